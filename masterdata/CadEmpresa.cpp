/*
 * Edits a company together with its branches and its one row of switches, which are detail queries
 * sharing the save transaction with the company row. Field and row hooks fill in defaults and keep
 * dependent values in step while the user types. On saving, defTableBeforePost gathers the errors
 * and turns the typed exercise into a date, AfterInsertRecord seeds a new company, and
 * ApplyDetails writes the details and then grants the creator access. SaveRecord finally re-reads
 * the details, refreshes the session if its own company was saved, and announces the save.
 */
#include "masterdata/CadEmpresa.h"

#include "framework/data/RecordValidation.h"
#include "framework/session/LoginProperties.h"
#include "masterdata/CadEmpresaDetails.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"

#include <QRegularExpression>

namespace ld::masterdata {

using namespace ld::fw;

namespace {

const QString kCompany = QStringLiteral("ID_EMPRESA");
const QString kCompanyName = QStringLiteral("EM_NOMERAZAO");
const QString kTradeName = QStringLiteral("EM_FANTASIA");
const QString kExercise = QStringLiteral("EM_EXERCICIO");
const QString kCompanyGrade = QStringLiteral("PR_GRAU");
const QString kMask = QStringLiteral("PR_MASCARA_CODIGO");

const QString kSeedCostCentre = QStringLiteral("ADM");
const QString kSeedCostCentreNote = QStringLiteral("Centro de custo cadastrado pelo sistema.");

// One first-grade account of a new chart. The texts go through fromLatin1 into SP_INSERT_PLANO, so
// an accented name in UTF-8 source would come out garbled.
struct RootAccount {
  const char* name;
  const char* code;
  const char* sign;
  const char* type;
};
constexpr RootAccount kRootAccounts[] = {
    {"ATIVO", "1", "D", "3"},
    {"PASSIVO", "2", "C", "3"},
    {"RESULTADO", "3", "C", "1"},
};

// The switches of a new company and their defaults.
struct SwitchDefault {
  // Kept as a db::Value because the defaults differ in type: PR_VALOR_MOEDA is Money, the others
  // are text.
  const char* field;
  db::Value value;
};
// The default mask is exactly what maskForGrade returns for the default grade "5", so change the
// two defaults together.
std::vector<SwitchDefault> switchDefaults() {
  return {{"PR_FILIAL", QStringLiteral("N")},      {"PR_CENTRO_CUSTO", QStringLiteral("N")},
          {"PR_PATRIMONIO", QStringLiteral("S")},  {"PR_CP_AUTOMATICA", QStringLiteral("S")},
          {"PR_PESQ_CODIGO", QStringLiteral("N")}, {"PR_USAR_LOTE", QStringLiteral("N")},
          {"PR_MOEDA", QStringLiteral("REAL")},    {"PR_VALOR_MOEDA", Money::fromInt(1)},
          {"PR_SINAL_MOEDA", QStringLiteral("/")}, {"PR_MASCARA_CODIGO", QStringLiteral("0.0.0.0.00000")},
          {"PR_GRAU", QStringLiteral("5")},        {"PR_ASSINATURA", QStringLiteral("N")}};
}

// Blank text counts as empty too, so a field holding just spaces still receives its default.
bool isEmptyValue(const db::Value& v) {
  return v.isNull() || v.toString().trimmed().isEmpty();
}

// A field the set lacks reads as empty text, so callers cannot tell it from a blank one.
QString trimmed(const TDataSet& set, const QString& field) {
  const TField* f = set.findField(field);
  return f ? f->asString().trimmed() : QString();
}

} // namespace

EmpresaEditor::EmpresaEditor(TsysDataModules& modules, TsysControl& session, MessagePresenter& presenter,
                             QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  const QString table = QStringLiteral("EMPRESA");
  defTable.TableName = table;
  defStoredProc_Insert = QStringLiteral("SP_INSERT_EMPRESA");

  auto& fields = defTable.fields();
  // The company's own code: not the working company that per-company
  // tables take into ID_EMPRESA.
  fields.add(kCompany, TFieldType::Integer).setDisplayLabel(QStringLiteral("Cód. Empresa")).setTag(-1);
  fields.add(kCompanyName, TFieldType::String, 150).setDisplayLabel(QStringLiteral("Nome Empresa"));
  fields.add(kTradeName, TFieldType::String, 60).setDisplayLabel(QStringLiteral("Nome Fantasia"));
  fields.add(kExercise, TFieldType::Date).setDisplayLabel(QStringLiteral("Mês/Ano Exercício"));
  fields.add(QStringLiteral("ID_USUARIO"), TFieldType::Integer).setVisible(false);
  fields.add(QStringLiteral("DT_UPDATE"), TFieldType::DateTime).setVisible(false);

  // Both names must be filled and unique. Unlike the per-company tables, no rule here carries
  // voMultiEmpresa, because the company code is itself the key.
  defTable.Commands.add(kCompany, {voKey}, table);
  defTable.Commands.add(kCompanyName, {voNotEmpty, voCheckDuplic}, table);
  defTable.Commands.add(kTradeName, {voNotEmpty, voCheckDuplic}, table);

  // Binds a detail query to the save transaction, so its changes commit or roll back together with
  // the company row.
  auto prepare = [&](SqlQuery& q, const char* name, const QString& sql) {
    q.setParent(this);
    q.setObjectName(QString::fromLatin1(name));
    q.setConnection(&modules.VantorServer(), &saveTransaction());
    q.SQL << sql;
  };
  // The key columns are selected a second time under OLD_ names, which keeps the key as it was
  // read at hand even after ID_EMPRESA or ID_FILIAL is given another value in the row.
  prepare(
      qryFilias, "qryFilias",
      QStringLiteral("select F.*, F.ID_EMPRESA as OLD_ID_EMPRESA, F.ID_FILIAL as OLD_ID_FILIAL from FILIAL F "
                     "where F.ID_EMPRESA = :ID_EMPRESA order by F.ID_FILIAL"));
  prepare(qryPropriedades, "qryPropriedades",
          QStringLiteral("select P.*, P.ID_EMPRESA as OLD_ID_EMPRESA from PROPRIEDADE_EMPRESA P "
                         "where P.ID_EMPRESA = :ID_EMPRESA"));
  auto branches = std::make_unique<FiliaisDetail>(qryFilias, defTable);
  auto switches = std::make_unique<PropriedadesDetail>(qryPropriedades, defTable);
  // The plain pointers are taken before the move, since addDetail receives ownership and leaves
  // the unique_ptrs empty. They are for calls to the details' own methods and must not be deleted
  // here.
  m_branches = branches.get();
  m_switches = switches.get();
  addDetail(std::move(branches));
  addDetail(std::move(switches));

  qryFilias.afterInsert = [this](TDataSet&) { branchAfterInsert(); };
  // The company code is stamped on the row at each post, so a branch takes the code the company
  // record holds at that moment and not one from when the row was appended. The switches do the
  // same below.
  qryFilias.beforePost = [this](TDataSet& q) { q.fieldByName(kCompany).setValue(companyCode()); };
  qryFilias.beforeDelete = [this](TDataSet&) { branchBeforeDelete(); };
  qryPropriedades.afterInsert = [this](TDataSet&) { switchesAfterInsert(); };
  qryPropriedades.beforePost = [this](TDataSet& q) { q.fieldByName(kCompany).setValue(companyCode()); };

  // Lookup lists of the branch dialog and the switches, re-read after any save.
  for (auto [q, name, sql] :
       {std::tuple{
            &qryMunicipio, "qryMunicipio",
            QStringLiteral("select ID_MUNICIPIO, MU_DESCRICAO, ID_UF from MUNICIPIO order by MU_DESCRICAO")},
        std::tuple{&qryPaises, "qryPaises",
                   QStringLiteral("select ID_PAIS, PA_DESCRICAO, PA_CODIGO from PAIS order by PA_DESCRICAO")},
        std::tuple{&qryUF, "qryUF", QStringLiteral("select ID_UF, UF_DESCRICAO from UF order by ID_UF")}}) {
    q->setParent(this);
    q->setObjectName(QString::fromLatin1(name));
    q->setConnection(&modules.VantorServer());
    q->SQL << sql;
    setComponentTag(q, kTagRefresh);
    q->open();
  }
  qryContador.setParent(this);
  qryContador.setObjectName(QStringLiteral("qryContador"));
  qryContador.setConnection(&modules.VantorServer());
  // CONTADOR may be absent from a database. The select is added only when the table exists, and an
  // empty SQL then tells the code below to leave the query closed instead of failing the
  // constructor.
  qryContador.runInTransaction([this](db::Connection& c, db::Transaction& tx) {
    if (c.tableExists(tx, QStringLiteral("CONTADOR")))
      qryContador.SQL << QStringLiteral("select ID_CONTADOR, CO_NOME from CONTADOR order by CO_NOME");
  });
  if (!qryContador.SQL.isEmpty()) qryContador.open();

  // Only a change of the name passes the index test, so the trade name that nameChanged writes
  // does not call it again.
  connect(&defTable, &TDataSet::fieldChanged, this, [this](int index) {
    if (index == defTable.fields().indexOf(kCompanyName)) nameChanged();
  });
}

EmpresaEditor::~EmpresaEditor() = default;

qint64 EmpresaEditor::companyCode() const {
  return defTable.fieldByName(kCompany).asInteger();
}

// --- Exercise, trade name -------------------------------------------------------------------------

QString EmpresaEditor::exercicioText() const {
  // During an insert the date field is not filled until the post, so the text as typed is
  // returned, even if incomplete. Otherwise the stored date is formatted: 2024-03-01 gives
  // "03/2024", and no date gives empty text.
  if (defTable.state() == TDataSetState::Insert) return m_exercicio;
  const QDate d = defTable.fieldByName(kExercise).value().toDate();
  return d.isValid() ? d.toString(QStringLiteral("MM/yyyy")) : QString();
}

// Outside an edit, or while records load, the name is just remembered. That gives the first later
// edit the stored name to compare with, and loading never alters the trade name.
void EmpresaEditor::nameChanged() {
  if (!defTable.isEditing() || defTable.LoadingRecords) {
    m_lastName = defTable.fieldByName(kCompanyName).asString();
    return;
  }
  // The trade name follows the name until it is typed on its own.
  TField& trade = defTable.fieldByName(kTradeName);
  const QString name = defTable.fieldByName(kCompanyName).asString();
  // The trade name still follows if it is blank or equals the previous name cut to the field size.
  // With "ALFA" in both, typing "ALFA SUL" changes both; with "BETA" as trade name, it stays.
  // m_lastName must be updated after this test, or the comparison would be with the new name.
  if (trade.asString().trimmed().isEmpty() || trade.asString() == m_lastName.left(trade.size()))
    trade.setValue(name.left(trade.size()));
  m_lastName = name;
}

// --- Switches ------------------------------------------------------------------------------------

QString EmpresaEditor::maskForGrade(const QString& grade) {
  // Grades 5 to 8 give one "0." for each grade but the last, then five zeros: "5" runs the loop
  // four times and yields "0.0.0.0.00000". Text that is not a number converts to 0 and, like other
  // grades out of range, returns an empty mask.
  const int n = grade.trimmed().toInt();
  if (n < 5 || n > 8) return QString();
  QString mask;
  for (int i = 1; i < n; ++i)
    mask += QStringLiteral("0.");
  return mask + QStringLiteral("00000");
}

// These are the grades maskForGrade accepts; one added here without widening its range would get
// no mask.
QStringList EmpresaEditor::grades() {
  return {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};
}

// Each choice pairs the label shown with the code stored in the field.
QList<ValueChoice> EmpresaEditor::pesquisaChoices() {
  return {{QStringLiteral("Nome"), QStringLiteral("N")},
          {QStringLiteral("Código"), QStringLiteral("S")},
          {QStringLiteral("Código Dig. Verificador"), QStringLiteral("D")}};
}

QList<ValueChoice> EmpresaEditor::entidadeReferencialChoices() {
  return {{QStringLiteral("PJ em Geral - Lucro Real"), QStringLiteral("1")},
          {QStringLiteral("PJ em Geral - Lucro Presumido"), QStringLiteral("2")},
          {QStringLiteral("Financeiras - Lucro Real"), QStringLiteral("3")},
          {QStringLiteral("Seguradoras - Lucro Real"), QStringLiteral("4")},
          {QStringLiteral("Imunes e Isentas em Geral"), QStringLiteral("5")},
          {QStringLiteral("Imunes e Isentas - Financeiras"), QStringLiteral("6")},
          {QStringLiteral("Imunes e Isentas - Seguradoras"), QStringLiteral("7")},
          {QStringLiteral("Entidades Fechadas de Previdência Complementar"), QStringLiteral("8")},
          {QStringLiteral("Partidos Políticos"), QStringLiteral("9")},
          {QStringLiteral("Financeiras - Lucro Presumido"), QStringLiteral("10")}};
}

// The codes skip 7, so a choice has to be stored by its code and not by its position in the list.
QList<ValueChoice> EmpresaEditor::situacaoEspecialChoices() {
  return {{QStringLiteral("0 - NORMAL (SEM OCORRÊNCIA DE SITUAÇÃO ESPECIAL OU EVENTO)"), QStringLiteral("0")},
          {QStringLiteral("1 - EXTINÇÃO"), QStringLiteral("1")},
          {QStringLiteral("2 - FUSÃO"), QStringLiteral("2")},
          {QStringLiteral("3 - INCORPORAÇÃO \\ INCORPORADA"), QStringLiteral("3")},
          {QStringLiteral("4 - INCORPORAÇÃO \\ INCORPORADORA"), QStringLiteral("4")},
          {QStringLiteral("5 - CISÃO TOTAL"), QStringLiteral("5")},
          {QStringLiteral("6 - CISÃO PARCIAL"), QStringLiteral("6")},
          {QStringLiteral("8 - DESENQUADRAMENTO DE IMUNE/ISENTA"), QStringLiteral("8")},
          {QStringLiteral("9 - INCLUSÃO NO SIMPLES NACIONAL"), QStringLiteral("9")}};
}

// A row just appended may not be counted yet, so an edit in progress also counts as having a row.
// With no open query, no row or no such field, the result is a null value.
db::Value EmpresaEditor::switchValue(const QString& field) const {
  if (!qryPropriedades.isActive() || (qryPropriedades.recordCount() == 0 && !qryPropriedades.isEditing()))
    return {};
  const TField* f = qryPropriedades.findField(field);
  return f ? f->value() : db::Value();
}

// With no switches row yet, append runs switchesAfterInsert first, so the value given here
// overrides the default. A new grade also rewrites the code mask: "6" sets "0.0.0.0.0.00000". A
// grade without a mask leaves the old one in place.
void EmpresaEditor::setSwitch(const QString& field, const db::Value& value) {
  // Editing a switch puts the company in edit (the details' hooks).
  if (qryPropriedades.recordCount() == 0 && !qryPropriedades.isEditing())
    qryPropriedades.append();
  else if (!qryPropriedades.isEditing())
    qryPropriedades.edit();
  qryPropriedades.fieldByName(field).setValue(value);
  if (field.compare(kCompanyGrade, Qt::CaseInsensitive) == 0) {
    const QString mask = maskForGrade(value.toString());
    if (!mask.isEmpty()) qryPropriedades.fieldByName(kMask).setValue(mask);
  }
  // Marks the company itself as changed, although the value went into the detail row.
  defTable.Modified = true;
}

void EmpresaEditor::switchesAfterInsert() {
  // Defaults go only into blank fields, so a value the row already holds survives. The two fields
  // set after the loop are overwritten regardless.
  for (const SwitchDefault& d : switchDefaults()) {
    TField& f = qryPropriedades.fieldByName(QString::fromLatin1(d.field));
    if (isEmptyValue(f.value())) f.setValue(d.value);
  }
  qryPropriedades.fieldByName(QStringLiteral("PR_COD_ENT_REF_PLANO")).setValue(QStringLiteral("1"));
  qryPropriedades.fieldByName(QStringLiteral("PR_IND_SIT_ESPECIAL")).clear();
  // A new company's exercise reaches its field in defTableBeforePost. If it is still null here,
  // the opening date stays empty and ApplyDetails fills it at the save.
  const TField& exercise = defTable.fieldByName(kExercise);
  if (!exercise.isNull())
    qryPropriedades.fieldByName(QStringLiteral("PR_DATA_ABERTURA")).setValue(exercise.value());
}

// --- Branches -------------------------------------------------------------------------------------

void EmpresaEditor::branchAfterInsert() {
  TDataSet& q = qryFilias;
  q.fieldByName(QStringLiteral("ID_USUARIO")).setValue(static_cast<int>(session().UserId));
  q.fieldByName(QStringLiteral("DT_UPDATE")).setValue(modules().now());
  q.fieldByName(QStringLiteral("FL_MATRIZ")).setValue(QStringLiteral("N"));
  q.fieldByName(QStringLiteral("FL_REGIME_TRIBUTARIO")).setValue(QStringLiteral("00"));
  q.fieldByName(QStringLiteral("FL_CART_JUCEB")).setValue(QStringLiteral("J"));
  q.fieldByName(QStringLiteral("FL_NUMERO_ORDEM")).clear();
  q.fieldByName(QStringLiteral("FL_NUMERO_ORDEM_FCONT")).clear();
  q.fieldByName(QStringLiteral("ID_PAIS")).setValue(kDefaultCountry);
  q.fieldByName(QStringLiteral("FL_RESPONSAVEL_FUNCAO")).setValue(QStringLiteral("203"));
  q.fieldByName(QStringLiteral("FL_COD_ENT_REF_EMPRESA")).setValue(QStringLiteral("BA"));
  // The company's opening date, when known, is proposed for both registration dates of the branch;
  // otherwise they are left untouched.
  const db::Value opening = switchValue(QStringLiteral("PR_DATA_ABERTURA"));
  if (!opening.isNull()) {
    q.fieldByName(QStringLiteral("FL_DT_JUCEB")).setValue(opening);
    q.fieldByName(QStringLiteral("FL_DT_ARQUIVAMENTO")).setValue(opening);
  }
}

// Runs before the row leaves the query. EAbort thrown here stops the deletion of a head office;
// otherwise the company goes into edit and the detail notes the row while it is still the current
// one.
void EmpresaEditor::branchBeforeDelete() {
  if (defTable.isEditing() && trimmed(qryFilias, QStringLiteral("FL_MATRIZ")) == QLatin1String("S")) {
    ShowErrorMessage(presenter(), empresa_texts::DeleteHeadOffice);
    throw EAbort();
  }
  EditRecord();
  m_branches->rememberDeletedRow();
}

bool EmpresaEditor::deleteSelectedBranch() {
  return guard([this] {
    // Needs the Edit state: for a company still being inserted, or one just being viewed, nothing
    // is asked or deleted.
    if (defTable.state() != TDataSetState::Edit || qryFilias.recordCount() == 0) return;
    if (!ConfirmYesNo(presenter(), empresa_texts::DeleteBranchQuestion)) return;
    qryFilias.deleteRecord();
  });
}

// Returns the first branch marked "S", or -1 when there is none. It reads by row number, so the
// current branch does not move.
int EmpresaEditor::headOfficeRow() const {
  for (int row = 0; row < qryFilias.recordCount(); ++row) {
    const int column = qryFilias.fields().indexOf(QStringLiteral("FL_MATRIZ"));
    if (column >= 0 && qryFilias.recordValue(row, column).toString().trimmed() == QLatin1String("S"))
      return row;
  }
  return -1;
}

// --- Saving ---------------------------------------------------------------------------------------

qint64 EmpresaEditor::countRows(const QString& sql, const QList<QPair<QString, db::Value>>& params) {
  db::Statement s(connection(), saveTransaction(), sql);
  for (const auto& [name, value] : params)
    s.setParam(name, value);
  s.execute(saveTransaction());
  return s.value(0).toInt();
}

// Any entry of the company blocks every grade change, and the chart is then not examined.
// ITEM_LANCAMENTO may not exist, hence the table test before the count.
void EmpresaEditor::checkGradeChange(const QString& grade) {
  const QList<QPair<QString, db::Value>> params{{kCompany, companyCode()}};
  if (connection().tableExists(saveTransaction(), QStringLiteral("ITEM_LANCAMENTO")) &&
      countRows(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = :ID_EMPRESA"),
                params) > 0) {
    defTable.AddError(empresa_texts::GradeWithEntries, m_gradeControl, RecordErrorKind::Empty, false);
    return;
  }
  // Accounts deeper than the new grade would fall outside the chart.
  if (countRows(QStringLiteral(
                    "select count(*) from PLANO_CONTA where ID_EMPRESA = :ID_EMPRESA and PL_GRAU > :GRAU"),
                {{kCompany, companyCode()}, {QStringLiteral("GRAU"), grade}}) > 0)
    defTable.AddError(empresa_texts::GradeWithDeeperAccounts, m_gradeControl, RecordErrorKind::Empty, false);
}

// Errors are added to the table instead of thrown, so one attempt to save can report several
// problems together.
void EmpresaEditor::defTableBeforePost() {
  RecordEditor::defTableBeforePost();
  const int kind = RecordErrorKind::Empty;
  if (qryFilias.recordCount() == 0) defTable.AddError(empresa_texts::NoBranch, m_branchGrid, kind, false);
  if (qryPropriedades.recordCount() == 0)
    defTable.AddError(empresa_texts::NoSwitches, m_branchGrid, kind, false);
  // A branch still being typed is posted first, so that the head office count below sees its
  // FL_MATRIZ.
  if (qryFilias.isEditing()) qryFilias.post();

  if (defTable.state() == TDataSetState::Insert) {
    // Accepts one or two month digits, a slash and a four-digit year, with spaces around them.
    // "3/2024" becomes 2024-03-01; "13/2024" matches the pattern but makes no valid date, and
    // years before 1900 are refused as well.
    static const QRegularExpression format(QStringLiteral("^\\s*(\\d{1,2})\\s*/\\s*(\\d{4})\\s*$"));
    const auto m = format.match(m_exercicio);
    const QDate first = m.hasMatch() ? QDate(m.captured(2).toInt(), m.captured(1).toInt(), 1) : QDate();
    if (first.isValid() && first.year() >= 1900)
      defTable.fieldByName(kExercise).setValue(first);
    else
      defTable.AddError(empresa_texts::BadExercise, m_exercicioControl, kind, false);
  } else if (qryPropriedades.recordCount() > 0 && saveTransaction().isActive()) {
    const QString grade = switchValue(kCompanyGrade).toString().trimmed();
    // The chart is queried only when a grade was stored before and differs from the present one,
    // so saving other changes skips these counts.
    if (!m_switches->storedGrade().isEmpty() && grade != m_switches->storedGrade()) checkGradeChange(grade);
  }

  int headOffices = 0;
  for (int row = 0; row < qryFilias.recordCount(); ++row) {
    const int column = qryFilias.fields().indexOf(QStringLiteral("FL_MATRIZ"));
    if (column >= 0 && qryFilias.recordValue(row, column).toString().trimmed() == QLatin1String("S"))
      ++headOffices;
  }
  // Exactly one head office is required. With no branches at all, just the NoBranch error above is
  // reported, not a second one about the missing head office.
  if (qryFilias.recordCount() > 0 && headOffices == 0)
    defTable.AddError(empresa_texts::NoHeadOffice, m_branchGrid, kind, false);
  else if (headOffices > 1)
    defTable.AddError(empresa_texts::TwoHeadOffices, m_branchGrid, kind, false);
}

// Clears what was typed for the previous record, so its month and name do not carry over into the
// new company.
void EmpresaEditor::defTableAfterInsert() {
  RecordEditor::defTableAfterInsert();
  m_exercicio.clear();
  m_lastName.clear();
}

// Gives a new company a first cost centre and the three root accounts of its chart. All calls use
// the caller's transaction and nothing is committed here, so a rollback removes the seeds along
// with the company.
void seedNewCompany(db::Connection& connection, db::Transaction& transaction, qint64 company, int user,
                    const QDateTime& now) {
  db::StoredProc custo(connection, QStringLiteral("SP_INSERT_CUSTO"));
  custo.setParam(QStringLiteral("PID_EMPRESA"), static_cast<long long>(company));
  custo.setParam(QStringLiteral("PID_CUSTO"), 0);
  custo.setParam(QStringLiteral("PCU_DESCRICAO"), kSeedCostCentre);
  custo.setParam(QStringLiteral("PCU_OBSERVACAO"), kSeedCostCentreNote);
  custo.setParam(QStringLiteral("PID_USUARIO"), user);
  custo.setParam(QStringLiteral("PDT_UPDATE"), now);
  custo.execute(transaction);

  for (const RootAccount& a : kRootAccounts) {
    // A fresh call object for each account, so no parameter carries over from the one before. The
    // first pass sends "ATIVO" with code "1", sign "D" and type "3".
    db::StoredProc plano(connection, QStringLiteral("SP_INSERT_PLANO"));
    plano.setParam(QStringLiteral("PID_EMPRESA"), static_cast<long long>(company));
    plano.setParam(QStringLiteral("PPL_DESCRICAO"), QString::fromLatin1(a.name));
    plano.setParam(QStringLiteral("PPL_COD_ORDEM"), QString::fromLatin1(a.code));
    plano.setParam(QStringLiteral("PPL_GRAU"), QStringLiteral("1"));
    plano.setParam(QStringLiteral("PPL_DEPRECIACAO"), QStringLiteral("0"));
    plano.setParam(QStringLiteral("PPL_SINAL"), QString::fromLatin1(a.sign));
    plano.setParam(QStringLiteral("PPL_TAXA"), Money());
    plano.setParam(QStringLiteral("PPL_CORRECAO"), QStringLiteral("N"));
    plano.setParam(QStringLiteral("PPL_TIPO"), QString::fromLatin1(a.type));
    plano.setParam(QStringLiteral("PID_USUARIO"), user);
    plano.setParam(QStringLiteral("PDT_UPDATE"), now);
    plano.setParam(QStringLiteral("PGRAU1"), QStringLiteral("S"));
    plano.execute(transaction);
  }
}

// Needs the new company's code already in the record, because companyCode() is the key under which
// the seeds are written.
void EmpresaEditor::AfterInsertRecord() {
  // Seeds the new company in the save transaction.
  seedNewCompany(connection(), saveTransaction(), companyCode(), session().UserId, modules().now());
}

void EmpresaEditor::ApplyDetails() {
  // Read before the base call, so the decision to grant access does not depend on the table's
  // state afterwards.
  const bool newCompany = defTable.state() == TDataSetState::Insert;
  // A new company opens on its first bookkeeping month unless told otherwise.
  if (newCompany && qryPropriedades.recordCount() > 0 &&
      switchValue(QStringLiteral("PR_DATA_ABERTURA")).isNull()) {
    // Must come before RecordEditor::ApplyDetails, which writes the details. The exercise was set
    // at the post, so "03/2024" opens the company on 2024-03-01.
    qryPropriedades.first();
    qryPropriedades.edit();
    qryPropriedades.fieldByName(QStringLiteral("PR_DATA_ABERTURA"))
        .setValue(defTable.fieldByName(kExercise).value());
    qryPropriedades.post();
  }
  RecordEditor::ApplyDetails();
  if (!newCompany) return;
  // The creator may open the new company: every branch saved with it.
  for (int branch : m_branches->savedBranches()) {
    db::StoredProc sp(connection(), QStringLiteral("SP_EMP_ACESSO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), static_cast<long long>(companyCode()));
    sp.setParam(QStringLiteral("PID_FILIAL"), branch);
    sp.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(session().UserId));
    sp.setParam(QStringLiteral("PAC_BROWSE"), QStringLiteral("S"));
    sp.execute(saveTransaction());
  }
}

void EmpresaEditor::SaveRecord() {
  // Noted beforehand because the save ends the edit. A call outside an edit still reaches the base
  // but skips the reload and the signal.
  const bool saving = defTable.isEditing();
  RecordEditor::SaveRecord();
  if (!saving) return;
  // Taken after the save, so a new company is announced under the code it was given. The session
  // settings are reloaded before the signal, so listeners find them up to date.
  const int company = static_cast<int>(companyCode());
  OpenDetails();
  if (company == session().Empresa) LoadSessionProperties(modules());
  emit companySaved(company);
}

// The company the session is working in cannot be deleted: EAbort leaves before the base method
// touches the database.
void EmpresaEditor::DeleteRecordInDatabase() {
  if (companyCode() == session().Empresa) {
    ShowInfoMessage(presenter(), empresa_texts::DeleteCurrentCompany);
    throw EAbort();
  }
  RecordEditor::DeleteRecordInDatabase();
}

} // namespace ld::masterdata
