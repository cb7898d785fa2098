// The chart editor's small dialogs at work on an account record: the
// depreciation source (whether a record needs one, its picker and "Limpar
// Conta Origem"), the integration codes and the referential code picked from
// the referential chart. The record is a plain record editor over
// PLANO_CONTA holding the fields these pieces touch (see the fixture).

#include "masterdata/DepreciationSource.h"
#include "masterdata/DepreciationSourcePicker.h"
#include "masterdata/IntegrationCodes.h"
#include "masterdata/ReferentialChart.h"
#include "tests/masterdata/db/ChartDialogsFixture.h"

using namespace ld;
using namespace ld::masterdata;
using ld::test::AccountRecord;
using ld::test::ChartDialogsFixture;
using ChartDialogsTest = ChartDialogsFixture;

namespace {

// Runs the chart dialogs' helper functions and small editor objects against the fixture's
// database. The usual path is to load an account into the shared `record`, apply one operation,
// check the data set's state and the pending field values, then save and read the row back with
// SQL. Operations that change the record put it in Edit but leave the save to the caller. The
// source picker and the referential plan lookup work from `modules` instead, without loading an
// account.
TEST_F(ChartDialogsTest, OnlyACreditAccountWithARateAndNoSourceNeedsOne) {
  const struct {
    const char* what;
    const char* sign;
    Money rate;
    db::Value source;
    bool needs;
  } cases[] = {
      {"rate 10, no source", "C", Money::fromInt(10), db::Value(), true},
      {"source 0 counts as none", "C", Money::fromInt(10), db::Value(0), true},
      {"rate 0.6 rounds to 1", "C", *Money::parse(QStringLiteral("0.6"), QLatin1Char('.')), db::Value(),
       true},
      {"rate 0.5 rounds to 0", "C", *Money::parse(QStringLiteral("0.5"), QLatin1Char('.')), db::Value(),
       false},
      {"debit account", "D", Money::fromInt(10), db::Value(), false},
      {"has a source", "C", Money::fromInt(10), db::Value(5), false},
  };
  // Account 9 is loaded afresh on each pass and the edit is cancelled at the end, so a row's
  // values cannot leak into the next row.
  for (const auto& c : cases) {
    loadAccount(9);
    ASSERT_TRUE(record->acEdit()) << c.what;
    field("PL_SINAL").setValue(QString::fromLatin1(c.sign));
    field("PL_TAXA").setValue(c.rate);
    field("ID_PLANO_DEPRECIACAO").setValue(c.source);
    // The decision is taken from the values pending in the data set: the three fields were just
    // set and nothing has been saved.
    EXPECT_EQ(NeedsDepreciationSource(record->defTable), c.needs) << c.what;
    record->defTable.cancel();
  }
}

TEST_F(ChartDialogsTest, AnalyticRecordDependsOnInsertOrEdit) {
  // The middle argument changes meaning with the first. On insert it is the parent's grade, so 4 +
  // 1 reaches the last grade 5; on edit it is the account's own grade and must itself equal 5.
  EXPECT_TRUE(IsAnalyticRecord(true, 4, 5));  // a new account under a grade-4 parent
  EXPECT_FALSE(IsAnalyticRecord(true, 5, 5)); // (the editor refuses that insert anyway)
  EXPECT_TRUE(IsAnalyticRecord(false, 5, 5));
  EXPECT_FALSE(IsAnalyticRecord(false, 4, 5));
}

TEST_F(ChartDialogsTest, ClearingTheSourceKeepsTheTwinAssets) {
  loadAccount(9);
  EXPECT_TRUE(CanClearDepreciationSource(record->defTable));
  ASSERT_TRUE(ClearDepreciationSource(*record));
  EXPECT_EQ(record->defTable.state(), fw::TDataSetState::Edit);
  // The answer turns false before the save, so it follows the record's pending values and not the
  // stored row.
  EXPECT_FALSE(CanClearDepreciationSource(record->defTable));
  ASSERT_TRUE(record->acSave()) << pendingText(*record);
  EXPECT_EQ(rows(QStringLiteral("select PL_TAXA, ID_PLANO_DEPRECIACAO from PLANO_CONTA where ID_PLANO = 9")),
            QStringList{"<null>|<null>"});
  // Clearing empties the rate and the source on the account, but its asset row must survive the
  // save.
  EXPECT_EQ(count(QStringLiteral("select count(*) from PATRIMONIO where ID_PLANO = 9")), 1);
  loadAccount(3);
  EXPECT_FALSE(CanClearDepreciationSource(record->defTable));
}

TEST_F(ChartDialogsTest, SourcePickerFindsAccountsOfTheGradeByName) {
  DepreciationSourcePicker picker(modules, 1, 3);
  // Searches again on the same picker, so each call replaces the previous result. With `contains`
  // true the text may stand anywhere in the name; with false the name must begin with it. The
  // names keep the result's order, which the checks compare too.
  const auto found = [&picker](const char* text, bool contains) {
    picker.search(QString::fromUtf8(text), contains);
    QStringList names;
    for (int row = 0; row < picker.result().recordCount(); ++row)
      names << picker.nameAt(row);
    return names;
  };
  EXPECT_EQ(found("*", false),
            (QStringList{"100% DEPRECIADO", "CAMINHAO VEICULO", "DEPRECIACAO DE VEICULOS", "VEICULOS"}));
  EXPECT_EQ(found("VEIC", true), (QStringList{"CAMINHAO VEICULO", "DEPRECIACAO DE VEICULOS", "VEICULOS"}));
  EXPECT_EQ(found("VEIC", false), QStringList{"VEICULOS"});
  // The percent sign is matched as a plain character. As a wildcard it would bring back all four
  // accounts instead of the one whose name holds it.
  EXPECT_EQ(found("%", true), QStringList{"100% DEPRECIADO"});
  EXPECT_EQ(found("_", true), QStringList{});
  // "100% DEPRECIADO" begins with "1" but not with "1%", so a literal prefix search finds nothing,
  // while a wildcard would have matched.
  EXPECT_EQ(found("1%", false), QStringList{});
  EXPECT_EQ(found("100%", false), QStringList{"100% DEPRECIADO"});

  // Called for its effect on the picker: the returned names are dropped, and the one-row result is
  // what the next checks read.
  found("CAMINHAO", false);
  EXPECT_EQ(picker.accountAt(0), 4);
  // A row past the end gives account 0.
  EXPECT_EQ(picker.accountAt(1), 0);
  QStringList visible;
  for (const auto& f : picker.result().fields())
    if (f->visible()) visible << f->displayLabel() + QLatin1Char('=') + f->asString().trimmed();
  EXPECT_EQ(visible, (QStringList{"Nome Conta=CAMINHAO VEICULO", "Conta Pai=IMOBILIZADO"}));
}

TEST_F(ChartDialogsTest, IntegrationCodeTypedIsShownPaddedAndStoredAsNumber) {
  loadAccount(3);
  IntegrationCodesEditor codes(*record);
  // An empty code is shown as empty text, not as a row of zeros.
  EXPECT_EQ(codes.text(QStringLiteral("ID_FISCAL")), QString());
  ASSERT_TRUE(codes.type(QStringLiteral("ID_FISCAL"), QStringLiteral("12")));
  EXPECT_EQ(record->defTable.state(), fw::TDataSetState::Edit);
  EXPECT_EQ(codes.text(QStringLiteral("ID_FISCAL")), QStringLiteral("00000000000000000012"));
  // Text that is already padded is accepted as well; its leading zeros are dropped and 7 is
  // stored.
  ASSERT_TRUE(codes.type(QStringLiteral("ID_ZODAD"), QStringLiteral("00000000000000000007")));
  ASSERT_TRUE(record->acSave()) << pendingText(*record);
  EXPECT_EQ(
      rows(QStringLiteral("select ID_FISCAL, ID_ZODAD, ID_AUTOMACAO from PLANO_CONTA where ID_PLANO = 3")),
      QStringList{"12|7|<null>"});
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(ChartDialogsTest, IntegrationCodeBeyondIntegerIsRefusedBeforeTheSave) {
  loadAccount(3);
  IntegrationCodesEditor codes(*record);
  // The first two are too large, 2147483648 by exactly one; the others fail on a letter and on a
  // minus sign.
  for (const char* typed : {"99999999999", "2147483648", "12a", "-5"}) {
    presenter.clear();
    EXPECT_FALSE(codes.type(QStringLiteral("ID_FISCAL"), QString::fromLatin1(typed))) << typed;
    EXPECT_EQ(presenter.texts(MessageKind::Error),
              QStringList{"Código de integração inválido! Informe apenas números, de 0 a 2147483647."})
        << typed;
    EXPECT_TRUE(field("ID_FISCAL").isNull()) << typed;
    // Refused text must not even open the edit. The loop relies on this, since it goes on with the
    // same loaded record without reloading it.
    EXPECT_EQ(record->defTable.state(), fw::TDataSetState::Browse) << typed;
  }
  presenter.clear();
  // The largest value a signed 32-bit integer holds is still accepted.
  ASSERT_TRUE(codes.type(QStringLiteral("ID_FISCAL"), QStringLiteral("2147483647")));
  ASSERT_TRUE(record->acSave()) << pendingText(*record);
  EXPECT_EQ(count(QStringLiteral("select ID_FISCAL from PLANO_CONTA where ID_PLANO = 3")), 2147483647);
}

TEST_F(ChartDialogsTest, IntegrationCodesNeedTheEditRight) {
  // Replaces the fixture's record with one opened for browsing alone, so the account has to be
  // loaded into the new one.
  record = open<AccountRecord>({fw::taBrowse});
  loadAccount(3);
  IntegrationCodesEditor codes(*record);
  EXPECT_FALSE(codes.type(QStringLiteral("ID_FISCAL"), QStringLiteral("12")));
  EXPECT_TRUE(field("ID_FISCAL").isNull());
  EXPECT_FALSE(ApplyReferentialCode(*record, QStringLiteral("1.01")));
}

TEST_F(ChartDialogsTest, ReferentialRowChosenBecomesTheAccountsCode) {
  loadAccount(3);
  // Puts the record in Edit by itself; the code reaches the table only with the save below.
  ASSERT_TRUE(ApplyReferentialCode(*record, QStringLiteral("1.01.02.03.01")));
  EXPECT_EQ(record->defTable.state(), fw::TDataSetState::Edit);
  ASSERT_TRUE(record->acSave()) << pendingText(*record);
  EXPECT_EQ(rows(QStringLiteral("select PL_COD_REFERENCIAL from PLANO_CONTA where ID_PLANO = 3")),
            QStringList{"1.01.02.03.01"});
}

TEST_F(ChartDialogsTest, ReferentialPlanCodeOfTheCompany) {
  // Two different answers: company 2 gives no value at all, while company 1 gives an empty code. A
  // caller must test the optional before it reads the text.
  EXPECT_EQ(ReadReferentialPlanCode(modules.VantorServer(), 2), std::nullopt);
  EXPECT_EQ(ReadReferentialPlanCode(modules.VantorServer(), 1), QString());
  exec(QStringLiteral("update PROPRIEDADE_EMPRESA set PR_COD_ENT_REF_PLANO = '10' where ID_EMPRESA = 1"));
  EXPECT_EQ(ReadReferentialPlanCode(modules.VantorServer(), 1), QStringLiteral("10"));
}

} // namespace
