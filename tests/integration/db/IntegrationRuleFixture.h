#pragma once

// A five-grade chart of company 1 (accounts 1 to 6: one per grade down to
// 1.01.001.0001.00001, and 1.01.001.0001.00002) with helpers to write
// mapping rules directly and read them back.

#include "integration/IntegrationRuleEditor.h"
#include "tests/masterdata/db/ChartFixture.h"

namespace ld::test {

class IntegrationRuleFixture : public ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    addFiveGradeBankChart();
  }

  // A rule written directly; `columns` adds or replaces columns.
  void addIntegrationRule(int company, int id, const Params& columns) {
    QStringList names{"ID_EMPRESA", "ID_INTEGRACAO", "IN_DESCRICAO", "IN_HISTORICO", "IN_TIPO"};
    Params params{{"ID_EMPRESA", company},
                  {"ID_INTEGRACAO", id},
                  {"IN_DESCRICAO", QStringLiteral("REGRA %1").arg(id)},
                  {"IN_HISTORICO", QStringLiteral("HISTORICO %1").arg(id)},
                  {"IN_TIPO", "0"}};
    for (const auto& [column, value] : columns) {
      const qsizetype at = names.indexOf(column);
      if (at >= 0) {
        params[at].second = value;
      } else {
        names << column;
        params.append({column, value});
      }
    }
    QStringList marks;
    for (const QString& n : names)
      marks << QLatin1Char(':') + n;
    exec(QStringLiteral("insert into INTEGRACAO (%1) values (%2)").arg(names.join(", "), marks.join(", ")),
         params);
  }

  // A fiscal document rule of a code, accounts 5 and 6.
  void addDocumentRule(int id, const QString& code, const Params& details = {}) {
    Params p{{"IN_SISTEMA", "0"},     {"IN_CONDICAO_6", "0"},  {"IN_CONDICAO", code},
             {"ID_PLANO_DEBITO", 5},  {"ID_PLANO_CREDITO", 6}, {"IN_GRAU_DEBITO", "5"},
             {"IN_GRAU_CREDITO", "5"}};
    p.append(details);
    addIntegrationRule(1, id, p);
  }

  std::unique_ptr<integration::IntegrationRuleEditor> openRules() {
    auto e = open<integration::IntegrationRuleEditor>();
    EXPECT_TRUE(e->RefreshLists());
    return e;
  }

  QStringList storedRules(const QString& columns) {
    return rows(QStringLiteral("select ID_INTEGRACAO, %1 from INTEGRACAO where ID_EMPRESA = 1 order by 1")
                    .arg(columns));
  }
};

} // namespace ld::test
