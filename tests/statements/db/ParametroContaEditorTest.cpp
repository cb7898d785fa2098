// The company's special accounts and texts on a fresh database: the first
// new row's history texts, one row per company, the row shown on opening
// and the two lookup lists.

#include "statements/ParametroContaEditor.h"
#include "tests/statements/db/DreConfigFixture.h"

using namespace ld;
using namespace ld::fw;
using ld::statements::ParametroContaEditor;

namespace {

class ParametroContaEditorTest : public test::DreConfigFixture {
protected:
  QString stored(const QString& column, int company = 1) {
    const db::Value v = scalar(
        QStringLiteral("select %1 from PARAMETRO_CONTA where ID_EMPRESA = :E").arg(column), {{"E", company}});
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
  }
  static QString text(const ParametroContaEditor& e, const char* field) {
    const db::Value v = e.defTable.fieldByName(QString::fromLatin1(field)).value();
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
  }
};

TEST_F(ParametroContaEditorTest, TheFirstNewRowGetsTheHistoryTextsAndASecondRowIsRefused) {
  auto e = open<ParametroContaEditor>();
  ASSERT_TRUE(e->acNew());
  EXPECT_EQ(text(*e, "PL_HISTORICO_LUCRO"), QStringLiteral("LUCRO ACUMULADO"));
  EXPECT_EQ(text(*e, "PL_HISTORICO_PREJUIZO"), QStringLiteral("PREJUIZO ACUMULADO"));
  type(*e, "PL_LUCRO_ACUMULADO", 34);
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(stored("ID_EMPRESA"), QStringLiteral("1"));
  EXPECT_EQ(stored("PL_LUCRO_ACUMULADO"), QStringLiteral("34"));
  EXPECT_EQ(stored("PL_HISTORICO_LUCRO"), QStringLiteral("LUCRO ACUMULADO"));
  EXPECT_EQ(stored("PL_HISTORICO_PREJUIZO"), QStringLiteral("PREJUIZO ACUMULADO"));
  // The final-line captions keep the table's defaults when left empty.
  EXPECT_EQ(stored("PL_DESCRICAO_LUCRO_DRE"), QStringLiteral("LUCRO LIQUIDO DO PERIODO"));

  // The save started the next new record: it starts empty, and the company
  // already has its row.
  if (e->defTable.state() != TDataSetState::Insert) {
    ASSERT_TRUE(e->acNew());
  }
  EXPECT_EQ(text(*e, "PL_HISTORICO_LUCRO"), QStringLiteral("<null>"));
  EXPECT_EQ(text(*e, "PL_HISTORICO_PREJUIZO"), QStringLiteral("<null>"));
  type(*e, "PL_RESULTADO_EXERCICIO", 41);
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e),
            QStringList{"Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Empresa]"});
  EXPECT_EQ(count("select count(*) from PARAMETRO_CONTA"), 1);
  EXPECT_EQ(stored("PL_RESULTADO_EXERCICIO"), QStringLiteral("<null>"));
}

TEST_F(ParametroContaEditorTest, OpeningShowsTheCompanyRowOrAnEmptyForm) {
  addCompany(2, QStringLiteral("OUTRA EMPRESA"));
  exec(QStringLiteral("insert into PARAMETRO_CONTA (ID_EMPRESA, PL_PROVISAO_IR, PL_HISTORICO_LUCRO) "
                      "values (2, 41, 'LUCRO DA OUTRA')"));
  auto e = open<ParametroContaEditor>();
  ASSERT_TRUE(e->LoadCompanyRow());
  EXPECT_TRUE(e->defTable.isEmpty()); // company 1 has no row
  EXPECT_TRUE(e->actions().newRecord);

  exec(QStringLiteral("insert into PARAMETRO_CONTA (ID_EMPRESA, PL_PROVISAO_IR, PL_HISTORICO_LUCRO) "
                      "values (1, 34, 'LUCRO DA MATRIZ')"));
  ASSERT_TRUE(e->LoadCompanyRow());
  EXPECT_EQ(text(*e, "ID_EMPRESA"), QStringLiteral("1"));
  EXPECT_EQ(text(*e, "PL_PROVISAO_IR"), QStringLiteral("34"));
  EXPECT_EQ(text(*e, "PL_HISTORICO_LUCRO"), QStringLiteral("LUCRO DA MATRIZ"));
  EXPECT_TRUE(presenter.calls().empty());
}

TEST_F(ParametroContaEditorTest, TheLookupsListLastGradeAccountsOrEveryAccount) {
  auto e = open<ParametroContaEditor>();
  ASSERT_TRUE(e->RefreshAccountLists());
  QStringList lastGrade;
  for (const auto& a : e->lastGradeAccounts())
    lastGrade << QStringLiteral("%1 %2 / %3").arg(a.id).arg(a.name, a.parentName);
  EXPECT_EQ(lastGrade, QStringList{"34 CLIENTE A / VENDAS A PRAZO"});
  EXPECT_EQ(e->allAccounts().size(), 11);

  // F5 reads the last-grade list again; the other stays as it was read.
  addAccount(1, 37, QStringLiteral("3.1.01.001.00002"), QStringLiteral("CLIENTE B"));
  ASSERT_TRUE(e->RefreshLastGradeAccounts());
  EXPECT_EQ(e->lastGradeAccounts().size(), 2);
  EXPECT_EQ(e->allAccounts().size(), 11);

  // The rows: fifteen accounts, the two of the funds statement over every account.
  QStringList all;
  for (const auto& f : ParametroContaEditor::accountFields())
    if (f.allAccounts) all << f.field;
  EXPECT_EQ(ParametroContaEditor::accountFields().size(), 15u);
  EXPECT_EQ(all, (QStringList{"PL_ID_ATIVO_CIRCULANTE", "PL_ID_PASSIVO_CIRCULANTE"}));
}

} // namespace
