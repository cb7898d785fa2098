#pragma once

// The income-statement configuration on a fresh database: company 1 with a
// five-grade chart whose result side has the roots "3", "4" and "6" (no
// "5"), with "3.1" next to "3.10" so that a prefix is no ancestor, and
// helpers that read back the configuration rows and the audit rows.

#include "tests/masterdata/db/ChartFixture.h"

#include <QStringList>

namespace ld::test {

class DreConfigFixture : public ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    exec(QStringLiteral("insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU) values (1, '5')"));
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(1, 30, QStringLiteral("3"), QStringLiteral("RESULTADO"));
    addAccount(1, 31, QStringLiteral("3.1"), QStringLiteral("RECEITA BRUTA"));
    addAccount(1, 32, QStringLiteral("3.1.01"), QStringLiteral("VENDAS"));
    addAccount(1, 33, QStringLiteral("3.1.01.001"), QStringLiteral("VENDAS A PRAZO"));
    addAccount(1, 34, QStringLiteral("3.1.01.001.00001"), QStringLiteral("CLIENTE A"));
    addAccount(1, 35, QStringLiteral("3.10"), QStringLiteral("OUTRAS RECEITAS"));
    addAccount(1, 36, QStringLiteral("3.2"), QStringLiteral("DEDUCOES"));
    addAccount(1, 40, QStringLiteral("4"), QStringLiteral("CUSTOS"));
    addAccount(1, 41, QStringLiteral("4.1"), QStringLiteral("CUSTO DAS VENDAS"));
    addAccount(1, 60, QStringLiteral("6"), QStringLiteral("NAO OPERACIONAL"));
  }

  // The company's configuration rows as "account:group:grade:order:parent".
  QStringList configRows(int company = 1) {
    QStringList rows;
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx,
                    QStringLiteral("select ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, ID_PLANO_PAI "
                                   "from CONFIGURACAO_DRE where ID_EMPRESA = :E order by ID_PLANO"));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    while (s.fetch())
      rows << QStringLiteral("%1:%2:%3:%4:%5")
                  .arg(s.value(0).toString(), s.value(1).toString(), s.value(2).toString(),
                       s.value(3).toString(), s.value(4).toString());
    return rows;
  }

  QStringList auditTexts(const QString& table = QStringLiteral("CONFIGURACAO_DRE")) {
    QStringList texts;
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(
        modules.VantorServer(), *tx,
        QStringLiteral("select LG_HISTORICO from LOG_RECORD where LG_TABELA = :T order by LG_DATA_MAQ"));
    s.setParam(QStringLiteral("T"), table);
    s.open(*tx);
    while (s.fetch())
      texts << s.value(0).toString();
    return texts;
  }
};

} // namespace ld::test
