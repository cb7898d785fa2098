/*
 * Drives tables and plain datasets through opening, inserting, editing, posting, cancelling and
 * deleting in memory, and checks the rows, modes and error lists that result. Where rules matter
 * they are added before the table is opened, because opening derives the key list from them. A
 * post that breaks a rule aborts and leaves its reasons in PendingErrors, which the tests compare
 * as joined text. The expected messages are literal Portuguese, so a change of wording or of order
 * in the framework fails here.
 */
#include "framework/data/SysTable.h"
#include "framework/base/Messages.h"
#include "framework/data/RecordValidation.h"
#include "framework/session/SysControl.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace ld;
using namespace ld::fw;

namespace {

// Turns whatever f throws into its text so that a test can compare it in one expression; an empty
// result stands for a call that threw nothing. Exceptions not derived from std::exception pass
// through to the test runner.
template <class F> QString tableThrown(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

// The messages one per line, readable in a failure report.
std::string messages(const TErrorList& list) {
  QStringList out;
  for (const TRecordError& e : list)
    out << e.Message;
  return out.join(QLatin1Char('\n')).toStdString();
}

// Joins the expected texts exactly as messages() joins the real ones, so one comparison covers
// number, order and wording together.
std::string lines(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* i : items)
    out << QString::fromUtf8(i);
  return out.join(QLatin1Char('\n')).toStdString();
}

// A record of a company-level register with its rules, without a database:
// the checks that need none run, the searches are skipped (no query).
class Register : public ::testing::Test {
protected:
  void SetUp() override {
    control.setWriteBackOnDestroy(false);
    // The three numbers differ so that a mixed-up column shows: 12 turns up in ID_EMPRESA, 3 in
    // ID_FILIAL and 7 in ID_USUARIO.
    control.Empresa = 12;
    control.Estabelecimento = 3;
    control.UserId = 7;
    table.TableName = QStringLiteral("CENTRO_CUSTO");
    table.fields().add("ID_EMPRESA", TFieldType::Integer);
    table.fields().add("ID_FILIAL", TFieldType::Integer);
    // Error messages and the audit text use the display label. A column without one, such as
    // ID_EMPRESA, appears there under its column name.
    table.fields().add("ID_CUSTO", TFieldType::Integer).setDisplayLabel("Código");
    table.fields().add("CU_NOME", TFieldType::String, 60).setDisplayLabel("Nome");
    table.fields().add("CU_ATIVO", TFieldType::Boolean).setDisplayLabel("Ativo");
    table.fields().add("CU_NIVEL", TFieldType::SmallInt).setDisplayLabel("Nível");
    table.fields().add("ID_USUARIO", TFieldType::Integer);
    table.fields().add("DT_UPDATE", TFieldType::DateTime);
    table.MenuItem = &rights;
  }
  // The order of these members matters: they are destroyed in reverse, so the table goes first
  // while the control and the rights it refers to still exist.
  TsysControl control;
  FixedRights rights{{taBrowse, taInsert, taEdit, taDelete}};
  TSysTable table{control, nullptr};
};

// Compares the exact option bits, so an extra option fails as well as a missing one. For example,
// voKey alone brings voCheckDuplic and voOnlyInsert, while voKey with voCanIgnore brings only
// voOnlyInsert; voNotEmpty removes voAlertEmpty.
TEST(ValidOptions, SettingOptionsAppliesTheirImplications) {
  TValidCommands rules;
  const struct {
    TValidOptions given;
    TValidOptions expected;
  } cases[] = {
      {{voKey}, {voKey, voCheckDuplic, voOnlyInsert}},
      {{voKey, voCanIgnore}, {voKey, voOnlyInsert, voCanIgnore}},
      {{voNotEmpty, voAlertEmpty}, {voNotEmpty}},
      {{voMultiFilial}, {voMultiFilial, voMultiEmpresa}},
      {{voAlertEmpty, voDuplicate}, {voAlertEmpty, voDuplicate}},
  };
  for (const auto& c : cases) {
    TValidCommand& rule = rules.add();
    rule.SetValidOptions(c.given);
    EXPECT_EQ(rule.ValidOptions().bits(), c.expected.bits());
  }
}

// The last argument of add is the rule's group. A and B are keys and enter the list; C2 follows A
// in group 1 and joins it; C has the same group but stands before the first key, and D is in group
// 2, which has no key. That leaves A, B, C2.
TEST(ValidOptions, KeyFieldsFollowTheKeyRulesAndTheirGroup) {
  TsysControl control;
  TSysTable table(control, nullptr);
  // B and C2 have no column here and still reach KeyFields, so the list does not depend on the
  // fields that exist.
  table.fields().add("A", TFieldType::Integer);
  table.Commands.add("C", {voNotEmpty}, {}, 1); // before the key: not part of it
  table.Commands.add("A", {voKey}, {}, 1);
  table.Commands.add("B", {voKey}, {}, 0);
  table.Commands.add("C2", {voNotEmpty}, {}, 1);
  table.Commands.add("D", {voNotEmpty}, {}, 2);
  table.open();
  EXPECT_EQ(table.KeyFields, QStringList({"A", "B", "C2"}));

  // Without any key rule the list stays as it was.
  TSysTable other(control, nullptr);
  other.KeyFields = QStringList{"X"};
  other.Commands.add("A", {voNotEmpty});
  other.open();
  EXPECT_EQ(other.KeyFields, QStringList{"X"});
}

TEST_F(Register, WithoutAMenuItemEveryChangeIsRefused) {
  table.MenuItem = nullptr;
  table.open();
  // The refusal comes before the state changes: the table is still in Browse afterwards, not half
  // way into an insert.
  EXPECT_EQ(tableThrown([&] { table.append(); }), QStringLiteral("Acesso negado !"));
  EXPECT_EQ(table.state(), TDataSetState::Browse);

  table.LoadingRecords = true; // loading rows needs no insert right
  // This row also serves the checks below, which need a record that edit and deleteRecord could
  // otherwise act on.
  table.append();
  table.fieldByName("ID_CUSTO").setValue(1);
  table.post();
  table.LoadingRecords = false;

  EXPECT_EQ(tableThrown([&] { table.edit(); }), QStringLiteral("Acesso negado !"));
  EXPECT_EQ(tableThrown([&] { table.deleteRecord(); }), QStringLiteral("Acesso negado !"));
  EXPECT_EQ(table.state(), TDataSetState::Browse);
  EXPECT_EQ(table.recordCount(), 1);

  // tableThrown keeps only the text, so the type is checked separately: an exception of another
  // type would leave this block and fail the test.
  try {
    table.edit();
  } catch (const EsysDatabaseError&) {
    SUCCEED(); // the framework's database error, which the error dialog shows
  }
}

TEST_F(Register, RulesCheckedBeforeAPostGiveTheSystemsMessages) {
  table.Commands.add("CU_NOME", {voNotEmpty});
  table.Commands.add("CU_ATIVO", {voNotEmpty});
  // This rule has no options, only bounds. The field is still null at the first post and is
  // reported as below 1, so an empty number does not escape the range check.
  TValidCommand& level = table.Commands.add("CU_NIVEL", {});
  level.MinValue = 1;
  level.MaxValue = 5;
  table.open();
  table.append();

  // The aborted post keeps the record in Insert with its values, so the user can correct them and
  // post again.
  EXPECT_THROW(table.post(), EAbort);
  EXPECT_EQ(table.state(), TDataSetState::Insert);
  EXPECT_EQ(messages(table.PendingErrors),
            lines({"É obrigatório o preenchimento do campo [Nome]",
                   "É obrigatório o preenchimento do campo [Ativo]",
                   "O contéudo no campo [Nível] deve ser maior ou igual a [1]"}));
  EXPECT_EQ(table.PendingErrors[0].Kind, RecordErrorKind::Empty);
  EXPECT_FALSE(table.PendingErrors[0].Ignorable);
  EXPECT_EQ(table.PendingErrors[2].Kind, RecordErrorKind::BelowMinimum);

  // Blanks alone do not fill a text field, and 6 lies above the maximum of 5, so the third message
  // changes from the lower to the upper bound.
  table.fieldByName("CU_NOME").setValue(QStringLiteral("  "));
  table.fieldByName("CU_ATIVO").setValue(false); // False counts as empty
  table.fieldByName("CU_NIVEL").setValue(6);
  // Called directly, the validation reports through the list without throwing. It starts the list
  // afresh: three messages remain, not six.
  table.ValidateRecord();
  EXPECT_EQ(messages(table.PendingErrors),
            lines({"É obrigatório o preenchimento do campo [Nome]",
                   "É obrigatório o preenchimento do campo [Ativo]",
                   "O contéudo no campo [Nível] deve ser menor ou igual a [5]"}));

  table.fieldByName("CU_NOME").setValue(QStringLiteral("Vendas"));
  table.fieldByName("CU_ATIVO").setValue(true);
  // 5 equals MaxValue and is accepted, so the bound is inclusive.
  table.fieldByName("CU_NIVEL").setValue(5);
  table.post();
  EXPECT_EQ(table.state(), TDataSetState::Browse);
  EXPECT_TRUE(table.PendingErrors.isEmpty());
}

// An advice blocks the first post like an error, but is marked ignorable. Accepting it takes it
// off the pending list and remembers it, so the second post passes although CU_NOME is still
// empty.
TEST_F(Register, AcknowledgedAdvicesLetTheNextPostThrough) {
  table.Commands.add("CU_NOME", {voAlertEmpty});
  table.open();
  table.append();
  EXPECT_THROW(table.post(), EAbort);
  // A fatal check, because the next lines index the first entry.
  ASSERT_EQ(table.PendingErrorCount(), 1);
  EXPECT_EQ(table.PendingErrors[0].Message,
            QStringLiteral("É aconselhável que o campo [Nome] seja preenchido"));
  EXPECT_TRUE(table.PendingErrors[0].Ignorable);
  table.AcceptIgnorableErrors();
  EXPECT_EQ(table.PendingErrorCount(), 0);
  table.post();
  EXPECT_EQ(table.recordCount(), 1);
}

TEST_F(Register, ErrorListsKeepOneCopyOfAMessageAndEmptyOnEveryModeChange) {
  table.open();
  // The last argument marks an error as ignorable. Of these four calls two entries remain: the
  // repeated "Erro A" and the blank text are dropped.
  table.AddError("Erro A", nullptr, 0, true);
  table.AddError("Erro A", nullptr, 0, true);
  table.AddError("   ", nullptr, 0, false);
  table.AddError("Erro B", nullptr, 0, false);
  EXPECT_EQ(table.PendingErrors.size(), 2);
  // Only the ignorable "Erro A" moves to the acknowledged list; "Erro B" stays pending and would
  // still block a post.
  table.AcceptIgnorableErrors();
  EXPECT_EQ(table.AcknowledgedErrors.size(), 1);
  EXPECT_EQ(table.PendingErrorCount(), 1);
  // With the pending list empty, the next AddError can be turned away only by the acknowledged
  // list, not by the check for a duplicate among pending errors.
  table.PendingErrors.clear();
  table.AddError("Erro A", nullptr, 0, true); // already acknowledged
  EXPECT_TRUE(table.PendingErrors.isEmpty());

  table.SetMode(kModeBrowse); // browse again: both lists are emptied
  EXPECT_TRUE(table.AcknowledgedErrors.isEmpty());
  table.AddError("Erro C", nullptr, 0, false);
  // Going from browse to insert discards "Erro C", so an error raised for one record does not
  // hinder the next.
  table.append();
  EXPECT_EQ(table.Mode, kModeInsert);
  EXPECT_TRUE(table.PendingErrors.isEmpty());
}

// A voDuplicate rule carries the value of the last record into the next one. The first append has
// nothing to carry, the second takes "Vendas", and the third leaves the name null because the rule
// was unchecked, although its option is still set.
TEST_F(Register, NewRecordsTakeCompanyBranchAndCarriedValues) {
  TValidCommand& name = table.Commands.add("CU_NOME", {voDuplicate});
  name.Reserved = false;
  TValidCommand& level = table.Commands.add("CU_NIVEL", {voDuplicate});
  // This field has both a carried value and a default. On the empty table nothing can be carried,
  // so the default of 2 fills it.
  level.SetUseDefault(true);
  level.DefaultValue = 2;
  EXPECT_TRUE(table.DuplicatesModified);
  table.open();

  table.append();
  EXPECT_EQ(table.fieldByName("ID_EMPRESA").value(), db::Value(12));
  EXPECT_EQ(table.fieldByName("ID_FILIAL").value(), db::Value(3));
  EXPECT_TRUE(table.fieldByName("CU_NOME").isNull()); // the empty table carried nothing
  EXPECT_EQ(table.fieldByName("CU_NIVEL").value(), db::Value(2));
  // Values filled in by the append itself do not count as a change; the first setValue afterwards
  // does.
  EXPECT_FALSE(table.Modified);
  table.fieldByName("CU_NOME").setValue(QStringLiteral("Vendas"));
  EXPECT_TRUE(table.Modified);
  table.post();

  table.append();
  EXPECT_EQ(table.fieldByName("CU_NOME").value(), db::Value("Vendas"));
  table.cancel();

  name.SetChecked(false);
  table.append();
  EXPECT_TRUE(table.fieldByName("CU_NOME").isNull());
  table.cancel();

  // A negative tag on the company column leaves both columns alone.
  TSysTable noCompany(control, nullptr);
  noCompany.MenuItem = &rights;
  // Only the company column has the tag, yet the branch stays null too: the two are filled
  // together or not at all.
  noCompany.fields().add("ID_EMPRESA", TFieldType::Integer).setTag(-1);
  noCompany.fields().add("ID_FILIAL", TFieldType::Integer);
  noCompany.open();
  noCompany.append();
  EXPECT_TRUE(noCompany.fieldByName("ID_EMPRESA").isNull());
  EXPECT_TRUE(noCompany.fieldByName("ID_FILIAL").isNull());
}

// Loading mode lets the test post its own audit values, user 4 and a date in 2024, which the later
// edit finds unchanged.
TEST_F(Register, AuditColumnsAreStampedAndRestored) {
  table.open();
  table.LoadingRecords = true;
  table.append();
  table.fieldByName("ID_USUARIO").setValue(4);
  table.fieldByName("DT_UPDATE").setValue(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
  table.post();
  table.LoadingRecords = false;

  // Entering edit saves the audit values that RestoreAudit later puts back. The table stays in
  // edit for the rest of the test, since fields refuse new values outside an edit or insert.
  table.edit();
  EXPECT_EQ(table.SavedUserId, 4);
  table.StampAudit();
  EXPECT_EQ(table.fieldByName("ID_USUARIO").value(), db::Value(7));
  // The moment of stamping is not known in advance, so the test only requires that the old date is
  // gone.
  EXPECT_NE(table.fieldByName("DT_UPDATE").asDateTime().date(), QDate(2024, 1, 2));
  table.RestoreAudit();
  EXPECT_EQ(table.fieldByName("ID_USUARIO").value(), db::Value(4));
  EXPECT_EQ(table.fieldByName("DT_UPDATE").asDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
}

// The append fills company 12 and branch 3. The company is listed under its column name, the
// branch is left out because it is hidden, US_SENHA because it is secret, and the remaining fields
// because they are null.
TEST_F(Register, TheAuditTextListsVisibleFilledFieldsButNoSecret) {
  table.fields().add("US_SENHA", TFieldType::String).setSecret(true);
  table.fieldByName("ID_FILIAL").setVisible(false);
  table.open();
  table.append();
  table.fieldByName("ID_CUSTO").setValue(5);
  table.fieldByName("US_SENHA").setValue(QStringLiteral("segredo"));
  EXPECT_EQ(TsysDataModules::BuildLogText(opInsert, QString(), &table),
            QStringLiteral("Inclusão: [ID_EMPRESA:=12; Código:=5]"));
}

TEST_F(Register, EmptinessDependsOnTheFieldType) {
  // A plain dataset needs no menu item or rights, and its single unposted record is reused: each
  // case overwrites one field.
  TDataSet d;
  d.fields().add("S", TFieldType::String);
  d.fields().add("C", TFieldType::FixedChar);
  d.fields().add("I", TFieldType::Integer);
  d.fields().add("M", TFieldType::BCD);
  d.fields().add("B", TFieldType::Boolean);
  d.fields().add("D", TFieldType::Date);
  d.fields().add("T", TFieldType::Time);
  d.fields().add("U", TFieldType::Unknown);
  d.open();
  d.append();
  // Zero, False, blank text and midnight count as empty, but -1 does not. A field of unknown type
  // counts as empty even when it holds "x".
  const struct {
    const char* field;
    db::Value value;
    bool empty;
  } cases[] = {
      {"S", {}, true},          {"S", "  ", true},         {"S", " x", false},
      {"C", "   ", true},       {"C", "S", false},         {"I", 0, true},
      {"I", -1, false},         {"M", Money(), true},      {"M", Money::fromUnits(1), false},
      {"B", false, true},       {"B", true, false},        {"D", QDate(2024, 1, 1), false},
      {"T", QTime(0, 0), true}, {"T", QTime(8, 0), false}, {"U", "x", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    d.fieldByName(c.field).setValue(c.value);
    EXPECT_EQ(IsFieldEmpty(d.fieldByName(c.field)), c.empty);
  }
}

// A data-aware control: it names its field and its data source.
class Source : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* DataSet READ dataSet)
public:
  QObject* dataSet() const { return set; }
  QObject* set = nullptr;
};
// The framework gets this object as a QObject and reaches it through its properties, so the
// property names are what must match. Q_OBJECT in a source file also needs the .moc include at the
// end; without it the program does not link.
class Edit : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString DataField READ dataField)
  Q_PROPERTY(QObject* DataSource READ dataSource)
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
public:
  QString dataField() const { return field; }
  QObject* dataSource() const { return source; }
  bool enabled() const { return on; }
  void setEnabled(bool v) { on = v; }
  QString field;
  QObject* source = nullptr;
  bool on = true;
};

// The rule starts with no field name. SetControl reads DataField for FieldName and Name, then
// follows DataSource to the source and its DataSet to reach the table.
TEST_F(Register, ABoundControlGivesItsRuleFieldAndDatasetAndFollowsTheMode) {
  Source source;
  source.set = &table;
  Edit edit;
  edit.field = QStringLiteral("CU_NOME");
  edit.source = &source;
  TValidCommand& rule = table.Commands.add();
  // The option is set before the control is bound, so binding can disable the control at once,
  // even though the table is not open yet.
  rule.SetValidOptions({voOnlyInsert});
  rule.SetControl(&edit);
  EXPECT_EQ(rule.FieldName, QStringLiteral("CU_NOME"));
  EXPECT_EQ(rule.Name, QStringLiteral("CU_NOME"));
  EXPECT_EQ(rule.DataSet, &table);
  EXPECT_FALSE(edit.on); // browse mode: an insert-only control is disabled

  table.open();
  table.append();
  EXPECT_TRUE(edit.on);
  table.cancel();
  EXPECT_FALSE(edit.on);
}

TEST_F(Register, ADatasetKeepsTheRecordBeforeTheEdit) {
  table.open();
  table.append();
  // Text given to an integer field is converted when set: after the post the old value compares
  // equal to the number 15.
  table.fieldByName("ID_CUSTO").setValue(QStringLiteral("15"));
  EXPECT_TRUE(table.fieldByName("ID_CUSTO").oldValue().isNull());
  table.post();
  table.edit();
  table.fieldByName("ID_CUSTO").setValue(16);
  EXPECT_EQ(table.fieldByName("ID_CUSTO").oldValue(), db::Value(15));
  EXPECT_EQ(table.fieldByName("ID_CUSTO").value(), db::Value(16));
  table.cancel();
  EXPECT_EQ(table.fieldByName("ID_CUSTO").value(), db::Value(15));
  EXPECT_THROW(table.fieldByName("ID_CUSTO").setValue(1), std::logic_error); // not editing
  table.edit();
  // std::invalid_argument is itself a std::logic_error, so this asks for the narrower type and
  // tells unconvertible text from a field that is not being edited.
  EXPECT_THROW(table.fieldByName("ID_CUSTO").setValue(QStringLiteral("x1")), std::invalid_argument);
  table.cancel();
  table.deleteRecord();
  EXPECT_TRUE(table.isEmpty());
  EXPECT_TRUE(table.Modified);
}

// A dataset that caches its updates knows, until they are written, what
// every record was when read, and can put it all back.
TEST(CachedUpdates, ChangesAreKeptBesideTheRowsAsReadUntilWrittenOrDropped) {
  TDataSet set;
  set.fields().add("ID", TFieldType::Integer);
  set.fields().add("NOME", TFieldType::String);
  set.open();
  for (int id : {1, 2, 3}) {
    set.append();
    set.fieldByName("ID").setValue(id);
    set.fieldByName("NOME").setValue(QStringLiteral("N%1").arg(id));
    set.post();
  }
  // Switched on only after the three rows are posted, so they count as read and nothing is pending
  // yet.
  set.setCachedUpdates(true);
  EXPECT_FALSE(set.updatesPending());
  // Shows each row as ID/NOME. A null name leaves nothing after the slash, as in "4/".
  const auto ids = [&set] {
    QStringList out;
    for (int i = 0; i < set.recordCount(); ++i)
      out << set.recordValue(i, 0).toString() + QLatin1Char('/') + set.recordValue(i, 1).toString();
    return out;
  };

  set.moveTo(0);
  set.edit();
  set.fieldByName("ID").setValue(10);
  set.post();
  set.edit(); // a second edit still remembers the row as read
  set.fieldByName("NOME").setValue(QStringLiteral("DEZ"));
  set.post();
  // The first edit made the ID 10, yet the old value is 1: while updates are cached it means the
  // row as read, not the row before the latest edit.
  EXPECT_EQ(set.fieldByName("ID").oldValue(), db::Value(1));
  // Row 1 holds ID 2. Once it is deleted, 3 moves up to index 1 and the appended 4 lands at index
  // 2, which the status checks below rely on.
  set.moveTo(1);
  set.deleteRecord();
  set.append();
  set.fieldByName("ID").setValue(4);
  set.post();
  EXPECT_TRUE(set.fieldByName("ID").oldValue().isNull());
  EXPECT_EQ(ids(), (QStringList{"10/DEZ", "3/N3", "4/"}));
  EXPECT_EQ(set.updateStatus(0), TUpdateStatus::Modified);
  EXPECT_EQ(set.updateStatus(1), TUpdateStatus::Unmodified);
  EXPECT_EQ(set.updateStatus(2), TUpdateStatus::Inserted);
  // Must hold before front() is used. Column 1 of the kept record is NOME.
  ASSERT_EQ(set.deletedRecords().size(), 1u);
  EXPECT_EQ(set.deletedRecords().front().at(1), db::Value(QStringLiteral("N2")));
  EXPECT_TRUE(set.updatesPending());

  // Dropped: the rows as read come back, the added one goes.
  set.cancelUpdates();
  // The deleted row returns at the end and not in its former place, so code must not count on row
  // positions after cancelUpdates.
  EXPECT_EQ(ids(), (QStringList{"1/N1", "3/N3", "2/N2"}));
  EXPECT_FALSE(set.updatesPending());

  // Written: what the rows hold now is what counts as read.
  set.moveTo(0);
  set.edit();
  set.fieldByName("NOME").setValue(QStringLiteral("UM"));
  set.post();
  // Makes the current values the new baseline: the old value of NOME becomes "UM" and a later
  // cancelUpdates would no longer bring back "N1".
  set.commitUpdates();
  EXPECT_FALSE(set.updatesPending());
  EXPECT_EQ(set.updateStatus(0), TUpdateStatus::Unmodified);
  EXPECT_EQ(set.fieldByName("NOME").oldValue(), db::Value(QStringLiteral("UM")));
}

} // namespace

#include "SysTableTest.moc"
