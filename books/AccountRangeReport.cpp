/*
 * Holds the shared part of reports that run over a period and a range of accounts, branches and
 * cost centres. FormCreate loads company settings, the head office and two account trees; the
 * choose and exit methods then keep the selected codes and numbers. A run goes through
 * def_btnPreviewClick, which validates, turns the edit texts into numbers and calls
 * OpenReportData, and after that balanceListParams and the heading helpers read those numbers.
 * Reads made for the form share one lazily started read-only transaction, which m_range borrows.
 */
#include "books/AccountRangeReport.h"

#include "books/ProcedureRows.h"
#include "framework/base/Messages.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/AccountTreeRecords.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportHooks.h"
#include "platform/report/TextPrinter.h"

#include <QStringList>

#include <exception>
#include <limits>
#include <memory>

namespace ld::books {

namespace {} // namespace

// Number of the deepest account grade, the one analytic accounts have. Without a loaded company
// header it falls back to 5.
int AccountRangeReport::companyLastGrau() {
  return fw::hasCompanyHeader() ? fw::companyHeader().LastGrau : 5;
}

// The blank header is static so that the returned reference stays valid after the call. Callers
// can read its fields without first testing whether a company is loaded.
const fw::CompanyHeader& AccountRangeReport::companyHeaderOrBlank() {
  static const fw::CompanyHeader blank;
  return fw::hasCompanyHeader() ? fw::companyHeader() : blank;
}

// The opening date replaces the initial date only when it is asked for and valid; a company
// without one still prints the chosen start.
QDate AccountRangeReport::printedStartDate(bool fromOpeningDate, const QDate& initialDate) {
  const QDate opening = companyHeaderOrBlank().CompanyOpeningDate;
  return fromOpeningDate && opening.isValid() ? opening : initialDate;
}

// The property may be written with a decimal comma: "5,25" becomes "5.25" before parsing. Text
// that can't be parsed yields a zero rate and no error.
Money AccountRangeReport::currencyRate(const fw::PropertyList& properties) {
  const QString rate = properties.value(QStringLiteral("pr_valor_moeda")).trimmed();
  return Money::parse(QString(rate).replace(QLatin1Char(','), QLatin1Char('.')), QLatin1Char('.'))
      .value_or(Money());
}

// The suffix is added to each component name, so one template can carry several header sets. The
// printed page counts on from firstPage: report page 1 with firstPage 10 gives 10 + 1 - 1 = 10,
// shown as "00010".
void AccountRangeReport::setPageHeaderFields(report::ReportContext& c, int firstPage, int company,
                                             const QString& currencyName, const QString& suffix) {
  const fw::CompanyHeader& h = companyHeaderOrBlank();
  c.component(QStringLiteral("def_Pagina") + suffix)
      .setText(QString::number(c.pageNumber() + firstPage - 1).rightJustified(5, u'0'));
  c.component(QStringLiteral("rblabMoeda") + suffix).setText(QStringLiteral("Moeda: ") + currencyName);
  c.component(QStringLiteral("def_NomeEmpresa") + suffix)
      .setText(QString::number(company).rightJustified(5, u'0') + QStringLiteral(" - ") + h.CompanyLegalName);
  c.component(QStringLiteral("rblabCNPJ") + suffix).setText(QStringLiteral("CNPJ : ") + h.HeadOfficeCNPJ);
}

void AccountRangeReport::setAddressFields(report::ReportContext& c, const QString& ufLabel) {
  const fw::CompanyHeader& h = companyHeaderOrBlank();
  const auto set = [&c](const char* name, const QString& text) {
    c.component(QLatin1String(name)).setText(text);
  };
  set("ppInscricao", QStringLiteral("INSC EST: ") + h.HeadOfficeStateRegistration);
  set("ppJuceb", h.HeadOfficeRegistryOffice + QStringLiteral(": ") + h.HeadOfficeJucebNumber);
  set("ppEnd", QStringLiteral("END: ") + h.HeadOfficeAddress);
  set("ppCep", QStringLiteral("CEP: ") + h.HeadOfficeCEP);
  set("ppBairro", QStringLiteral("BAIRRO: ") + h.HeadOfficeDistrict);
  set("ppCidade", QStringLiteral("CIDADE: ") + h.HeadOfficeMunicipality);
  set("ppUf", ufLabel + h.HeadOfficeUF);
}

// An invalid date gives an empty string, so a missing date prints as blank.
QString AccountRangeReport::dmy(const QDate& date) {
  return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Builds the named parameters for the balance procedures. The branch and cost-centre numbers come
// from rangeSelection(), so assignRangeValues() must have run since the last edit, and InitialCode
// and FinalCode must match the trees.
std::vector<std::pair<QString, db::Value>>
AccountRangeReport::balanceListParams(const BalanceListOptions& options) const {
  // Stands for an open upper end: a final branch or cost centre of zero or less is sent as the
  // largest 32-bit integer, which leaves the range without an upper limit.
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  const RangeSelection selection = rangeSelection();
  const int grau = companyLastGrau();
  const std::array<QString, 8> grades = accountCodeGrades(InitialCode);
  std::vector<std::pair<QString, db::Value>> p;
  // The exact number of entries added below, the eight grade codes included; raise it when adding
  // a parameter.
  p.reserve(28);
  p.emplace_back(QStringLiteral("PID_EMPRESA"), db::Value(std::int64_t(session().Empresa)));
  p.emplace_back(QStringLiteral("PID_FILIAL_INI"), db::Value(std::int64_t(selection.initialBranch)));
  p.emplace_back(QStringLiteral("PID_FILIAL_FIM"),
                 db::Value(selection.finalBranch > 0 ? std::int64_t(selection.finalBranch) : highest));
  p.emplace_back(QStringLiteral("PID_CUSTO_INI"), db::Value(std::int64_t(selection.initialCostCentre)));
  p.emplace_back(
      QStringLiteral("PID_CUSTO_FIM"),
      db::Value(selection.finalCostCentre > 0 ? std::int64_t(selection.finalCostCentre) : highest));
  p.emplace_back(QStringLiteral("PVALOR_MOEDA"), db::Value(CurrencyRate));
  for (std::size_t k = 0; k < grades.size(); ++k) {
    // Only the grades above the last one are ancestors of the first account.
    const bool used = grau > int(k) + 1 && !grades[k].isEmpty();
    p.emplace_back(QStringLiteral("PCOD_GRAU%1").arg(k + 1), used ? db::Value(grades[k]) : db::Value());
  }
  p.emplace_back(QStringLiteral("PCOD_PLANO_INI"), db::Value(InitialCode));
  p.emplace_back(QStringLiteral("PCOD_PLANO_FIM"), db::Value(FinalCode));
  p.emplace_back(QStringLiteral("PLAST_GRAU"), db::Value(QString::number(grau)));
  p.emplace_back(QStringLiteral("PEXERCICIO"), db::Value(ExerciseStart));
  p.emplace_back(QStringLiteral("PDATA_INI"), db::Value(options.start));
  p.emplace_back(QStringLiteral("PDATA_FIM"), db::Value(options.end));
  p.emplace_back(QStringLiteral("PTIPO1"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("PTIPO2"), db::Value(yesNo(def_cheImpSaldosCorrigidosDep, "D")));
  p.emplace_back(QStringLiteral("PTIPO3"), db::Value(yesNo(def_cheSaldosEncerrados, "E")));
  p.emplace_back(QStringLiteral("PEX_SALDOS_ZERO"), db::Value(yesNo(options.zeroBalances, "S")));
  p.emplace_back(QStringLiteral("PEX_CONTA_SEM_MOV"), db::Value(yesNo(options.unmovedAccounts, "S")));
  p.emplace_back(QStringLiteral("PTIPOSELECAO"), db::Value(selection.type));
  p.emplace_back(QStringLiteral("PTIPOBALANCO"), db::Value(yesNo(options.balanceSheet, "S")));
  p.emplace_back(QStringLiteral("PSINAL_MOEDA"), db::Value(CurrencySign));
  return p;
}

// Returns, for each level, the code from its start down to that level without a trailing point.
// "1.1.02" gives "1", "1.1" and "1.1.02", with the other five entries empty; an empty code leaves
// all eight empty.
std::array<QString, 8> accountCodeGrades(const QString& code) {
  std::array<QString, 8> grades;
  QString running;
  std::size_t level = 0;
  for (const QChar c : code) {
    // The point is kept in the running text, so the next level's entry begins with its whole
    // parent code.
    running += c;
    if (c == QLatin1Char('.')) {
      ++level;
      // There is no slot for a ninth level; stopping here keeps the write below inside the array,
      // and deeper parts of the code are dropped.
      if (level >= grades.size()) break;
    } else {
      // Rewritten for each character of a level, so the entry ends up holding the complete prefix
      // once the next point or the end is reached.
      grades[level] = running;
    }
  }
  return grades;
}

AccountRangeReport::AccountRangeReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_modules(modules), m_range(session, modules) {}

// m_range holds a plain pointer to the transaction, so it is detached before the transaction is
// destroyed.
AccountRangeReport::~AccountRangeReport() {
  m_defEmpresa.reset();
  m_range.setTransaction(nullptr);
  m_transaction.reset();
}

QString AccountRangeReport::explanation() {
  return QString::fromUtf8("Selecione o Período ( Data Inicial e Data Final ); Conta Inicial e Conta Final e "
                           "outros detalhes para impressão. E em seguida clique em Imprimir");
}

// Starts the read-only transaction on first use and returns the same one afterwards; it stays open
// until the destructor. Binding it to m_range here means that code about to query through m_range
// has to call this first, as readHeadOffice and exitRangeEdit do.
db::Transaction& AccountRangeReport::readTransaction() {
  if (!m_transaction) {
    db::TransactionOptions options;
    options.readOnly = true;
    m_transaction = std::make_unique<db::Transaction>(m_modules.VantorServer(), options);
    m_transaction->start();
    m_range.setTransaction(m_transaction.get());
  }
  return *m_transaction;
}

// --- Creation ---------------------------------------------------------------------------

bool AccountRangeReport::FormCreate() {
  fw::TsysControl& s = session();
  if (Report) RptName = Report->templateFileName();

  const fw::PropertyList& p = s.CompanyProperties;
  // A switch is on only when the property is exactly "S"; any other text, lower case included,
  // counts as off.
  const auto on = [&p](const char* name) { return p.value(QLatin1String(name)) == QLatin1String("S"); };
  UseBranches = on("pr_filial");
  UseCostCentres = on("pr_centro_custo");
  UseAssets = on("pr_patrimonio");
  AutoCounterEntry = on("pr_cp_automatica");
  UseBatches = on("pr_usar_lote");
  SearchByCode = on("pr_pesq_codigo");
  SignReports = on("pr_assinatura");
  CurrencyRate = currencyRate(p);
  CurrencySign = p.value(QStringLiteral("PR_SINAL_MOEDA"));
  CurrencyName = p.value(QStringLiteral("pr_moeda"));

  {
    // The block ends the query's life as soon as the exercise start is read. validatePeriod later
    // uses that date as the lower limit for both ends of the period.
    fw::SqlQuery query(m_modules.VantorServer(), nullptr);
    ExerciseStart = masterdata::AccountingLib(m_modules, companyLastGrau()).GetExerciseStart(query);
  }

  def_datInicial = s.GetPeriodStart();
  // One month on and one day back: a start of 1 February 2024 gives 29 February 2024. An invalid
  // start leaves the end invalid too.
  def_datFinal = def_datInicial.isValid() ? def_datInicial.addMonths(1).addDays(-1) : QDate();
  def_edtZodadInicial = 1;
  InitialAccountId = FinalAccountId = 0;
  InitialCode.clear();
  FinalCode.clear();

  // Creation fails here when there is no head office, because HeadOfficeBranch is the branch used
  // whenever the company does not work with branches. The trees are not built in that case, and
  // showInitial and showFinal return false while their tree is null.
  const auto head = readHeadOffice();
  if (!head) {
    ShowErrorMessage(QString::fromUtf8("Você precisa informar uma matriz !!! "));
    return false;
  }
  HeadOfficeBranch = head->first;
  HeadOfficeName = head->second;
  if (!UseBranches) InitialBranch = FinalBranch = HeadOfficeBranch;

  readCompanyRow();
  // Each end of the range needs its own tree, since the selected account is that tree's current
  // node. The second tree takes over the switches read for the first, which saves reading them
  // again.
  m_initialTree = std::make_unique<masterdata::AccountTreeModel>(
      m_modules.VantorServer(), s.Empresa, companyLastGrau(),
      masterdata::AccountTreeSwitches::read(m_modules.VantorServer(), s.Empresa));
  m_finalTree = std::make_unique<masterdata::AccountTreeModel>(m_modules.VantorServer(), s.Empresa,
                                                               companyLastGrau(), m_initialTree->switches());
  return true;
}

// The returned reference is ignored on purpose: the call makes sure m_range has a started
// transaction before it queries.
std::optional<std::pair<int, QString>> AccountRangeReport::readHeadOffice() {
  readTransaction();
  return m_range.readHeadOffice();
}

// Reads the company joined to its head-office branch, its properties and its accountant. The inner
// joins mean that a company lacking a head-office branch or a properties row yields nullopt, while
// the outer join leaves the CO_ columns null when no accountant is set. If several rows match, the
// first one fetched is used.
std::optional<db::Row> AccountRangeReport::queryCompanyRow(db::Connection& connection, db::Transaction& tx,
                                                           int company) {
  // The table name can't be a bound parameter, so it is joined into the text from two fixed
  // literals. Either table must supply ID_EMPRESA and FL_MATRIZ.
  const QString branchTable = readsBranchTable() ? QStringLiteral("FILIAL") : QStringLiteral("FILIAL_DADOS");
  db::Statement q(connection, tx,
                  QStringLiteral("select * from EMPRESA E join ") + branchTable +
                      QStringLiteral(" F on F.ID_EMPRESA = E.ID_EMPRESA "
                                     "join PROPRIEDADE_EMPRESA P on P.ID_EMPRESA = E.ID_EMPRESA "
                                     "left outer join CONTADOR C on C.ID_CONTADOR = P.ID_CONTADOR "
                                     "where E.ID_EMPRESA = :EMPRESA and F.FL_MATRIZ = 'S'"));
  q.setParam(QStringLiteral("EMPRESA"), company);
  q.open(tx);
  std::optional<db::Row> row;
  if (q.fetch()) row = q.row();
  q.close();
  return row;
}

// Turns the row into a one-row data source with the same column names in the same order. Without a
// row the caller still gets a source, with no columns and no rows, so the pointer needs no null
// test.
std::unique_ptr<report::MemoryDataSource>
AccountRangeReport::companySource(const std::optional<db::Row>& row) {
  QStringList names;
  std::vector<db::Value> values;
  if (row) {
    values.reserve(static_cast<size_t>(row->size()));
    for (int i = 0; i < row->size(); ++i) {
      names << row->name(i);
      values.push_back(row->value(i));
    }
  }
  auto source = std::make_unique<report::MemoryDataSource>(names);
  if (row) source->addRow(std::move(values));
  return source;
}

// Uses a short transaction of its own instead of readTransaction(), so it needs just a connection
// and leaves nothing open. The source is filled before the commit, and the caller owns it.
std::unique_ptr<report::MemoryDataSource> AccountRangeReport::readCompanySource(db::Connection& connection,
                                                                                int company) {
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(connection, options);
  tx.start();
  auto source = companySource(queryCompanyRow(connection, tx, company));
  tx.commit();
  return source;
}

// Replacing m_defEmpresa destroys the previous source, so the report must be given the new pointer
// straight away. Ownership stays with this object; the report receives a plain pointer.
void AccountRangeReport::readCompanyRow() {
  m_companyRow = queryCompanyRow(m_modules.VantorServer(), readTransaction(), session().Empresa);
  m_defEmpresa = companySource(m_companyRow);
  if (Report) Report->setDataSource(QStringLiteral("DefEmpresa"), m_defEmpresa.get());
}

// The CPF is taken when it is present and the CNPJ otherwise, each with its own punctuation mask.
// Without a company row the result is empty.
QString AccountRangeReport::accountantDocument() const {
  if (!m_companyRow) return QString();
  const db::Value cpf = m_companyRow->value(QStringLiteral("CO_CPF"));
  if (!cpf.isNull()) return fw::formatDigits(cpf.toString(), QStringLiteral("999.999.999-99"));
  return fw::formatDigits(m_companyRow->value(QStringLiteral("CO_CNPJ")).toString(),
                          QStringLiteral("99.999.999/9999-99"));
}

// --- The account range ------------------------------------------------------------------

void AccountRangeReport::readAccountNames() {
  // Cleared first, so a repeated call replaces the list instead of doubling it. The positions read
  // below follow the select list, so a column added in the middle shifts them.
  m_accountNames.clear();
  db::Transaction& tx = readTransaction();
  db::Statement q(m_modules.VantorServer(), tx,
                  QStringLiteral("select ID_PLANO, PL_DESCRICAO, PL_DESCRICAO_PARENTE, PL_COD_ORDEM, PL_GRAU "
                                 "from SP_LIST_PLANO(:EMPRESA, 'N', '', '', '', 0)"));
  q.setParam(QStringLiteral("EMPRESA"), session().Empresa);
  q.open(tx);
  while (q.fetch())
    m_accountNames.push_back({static_cast<int>(q.value(0).toInt()), q.value(1).toString(),
                              q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
}

// Lists the accounts of the last grade with their codes. The statement has no ORDER BY, so the
// order is the one the procedure returns, and InitAccountRange depends on it when it takes the
// first and last entries as range ends.
std::vector<std::pair<int, QString>> AccountRangeReport::readAnalyticAccounts() {
  db::Transaction& tx = readTransaction();
  db::Statement q(
      m_modules.VantorServer(), tx,
      QStringLiteral("select ID_PLANO, PL_COD_ORDEM from SP_LIST_PLANO(:EMPRESA, 'P', :GRAU, '', '', 0)"));
  q.setParam(QStringLiteral("EMPRESA"), session().Empresa);
  q.setParam(QStringLiteral("GRAU"), QString::number(companyLastGrau()));
  q.open(tx);
  std::vector<std::pair<int, QString>> accounts;
  while (q.fetch())
    accounts.emplace_back(static_cast<int>(q.value(0).toInt()), q.value(1).toString().trimmed());
  return accounts;
}

// Preselects the whole chart, from the first analytic account to the last. With no analytic
// accounts the current selection stays as it is, and the name list is read in either case.
void AccountRangeReport::InitAccountRange() {
  const std::vector<std::pair<int, QString>> accounts = readAnalyticAccounts();
  if (!accounts.empty()) {
    showInitial(accounts.front().first);
    showFinal(accounts.back().first);
  }
  readAccountNames();
}

namespace {

// The classified code of the tree's current node (empty when the node
// carries no account record).
QString currentCode(const masterdata::AccountTreeModel& tree) {
  // A null record needs no separate test, because dynamic_cast of a null pointer is null; a record
  // of another type also ends in an empty code.
  const masterdata::TRecord* record = tree.recordAt(tree.currentIndex());
  const auto* account = dynamic_cast<const masterdata::TRecordPlano*>(record);
  return account ? account->CodOrdem : QString();
}

} // namespace

// The id and the code are stored together, and only after the tree has found the account and has a
// valid current node. On failure both keep their previous values, so callers must test the result
// before updating texts.
bool AccountRangeReport::showInitial(int accountId) {
  if (!m_initialTree || !m_initialTree->ShowAccountPath(accountId, false)) return false;
  if (!m_initialTree->currentIndex().isValid()) return false;
  InitialAccountId = accountId;
  InitialCode = currentCode(*m_initialTree);
  return true;
}

// Follows the same rule as showInitial, for the final tree, FinalAccountId and FinalCode.
bool AccountRangeReport::showFinal(int accountId) {
  if (!m_finalTree || !m_finalTree->ShowAccountPath(accountId, false)) return false;
  if (!m_finalTree->currentIndex().isValid()) return false;
  FinalAccountId = accountId;
  FinalCode = currentCode(*m_finalTree);
  return true;
}

namespace {

// The name an account has in the name list (its description).
QString nameOf(const std::vector<AccountNameRow>& names, int id) {
  // Linear search by account id. An id missing from the list, or a list not yet read, gives an
  // empty name and no error.
  for (const AccountNameRow& row : names)
    if (row.id == id) return row.description;
  return QString();
}

// Shows a standard exception as a message and ends the action there. Nothing is rolled back, so
// whatever the work assigned before the exception remains.
template <typename Work> void guarded(Work&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    ShowErrorMessage(QStringLiteral("Ocorreu o seguinte erro: ") + QString::fromUtf8(e.what()));
  }
}

} // namespace

// The text is the numeric account id, not the dotted code. The shown texts change only if the tree
// accepts the account, which keeps them in step with FinalCode.
void AccountRangeReport::chooseFinalByCode(const QString& text) {
  guarded([&] {
    const int id = rangeNumber(text);
    if (!showFinal(id)) return;
    finalCodeText = text;
    finalNameText = nameOf(m_accountNames, id);
  });
}

// If the final tree exists but has no rows, the first initial choice is copied to the final side,
// giving a range of one account. A final account already chosen is left alone.
void AccountRangeReport::chooseInitialByCode(const QString& text) {
  guarded([&] {
    const int id = rangeNumber(text);
    const bool finalEmpty = m_finalTree && m_finalTree->rowCount() == 0;
    if (!showInitial(id)) return;
    initialCodeText = text;
    initialNameText = nameOf(m_accountNames, id);
    if (finalEmpty) chooseFinalByCode(text);
  });
}

// Takes the id directly and writes it out as the code text. That same text is handed to
// chooseFinalByCode, so an empty final side is filled the same way as after a choice by code.
void AccountRangeReport::chooseInitialByName(int accountId) {
  guarded([&] {
    const bool finalEmpty = m_finalTree && m_finalTree->rowCount() == 0;
    if (!showInitial(accountId)) return;
    initialCodeText = QString::number(accountId);
    initialNameText = nameOf(m_accountNames, accountId);
    if (finalEmpty) chooseFinalByCode(initialCodeText);
  });
}

void AccountRangeReport::chooseFinalByName(int accountId) {
  guarded([&] {
    if (!showFinal(accountId)) return;
    finalCodeText = QString::number(accountId);
    finalNameText = nameOf(m_accountNames, accountId);
  });
}

void AccountRangeReport::clearInitialSide() {
  if (m_initialTree) m_initialTree->clear();
  InitialAccountId = 0;
  InitialCode.clear();
}

// With FinalCode empty, ValidateParameters refuses to run whatever the initial side holds. The
// code and name texts are not touched here.
void AccountRangeReport::clearFinalSide() {
  if (m_finalTree) m_finalTree->clear();
  FinalAccountId = 0;
  FinalCode.clear();
}

// --- Branch and cost-centre edits ---------------------------------------------------------

void AccountRangeReport::enterRangeEdit(RangeEdit edit, const QString& text) {
  // EnteredValue exists both here and in m_range. It is copied out on entry and back in on exit,
  // so both sides compare with the same earlier value.
  m_range.EditEnter(edit, text);
  EnteredValue = m_range.EnteredValue;
}

// When m_range rejects the edit, the method returns before the switch and the stored numbers stay
// as they were. On success the accepted number goes to the field for that edit.
bool AccountRangeReport::exitRangeEdit(RangeEdit edit, const QString& text) {
  readTransaction();
  m_range.EnteredValue = EnteredValue;
  if (!m_range.EditExit(edit, text)) return false;
  const int number = m_range.value(edit);
  switch (edit) {
  case RangeEdit::InitialBranch:
    InitialBranch = number;
    break;
  case RangeEdit::FinalBranch:
    FinalBranch = number;
    break;
  case RangeEdit::InitialCostCentre:
    InitialCostCentre = number;
    break;
  case RangeEdit::FinalCostCentre:
    FinalCostCentre = number;
    break;
  }
  // The value now shown is the one a later exit compares with.
  EnteredValue = m_range.EnteredValue;
  return true;
}

QString AccountRangeReport::rangeName(RangeEdit edit) const {
  return m_range.name(edit);
}

QString AccountRangeReport::rangeText(RangeEdit edit) const {
  return m_range.text(edit);
}

// Changes the text alone. The matching number follows when the edit is left or when
// assignRangeValues() runs before a report.
void AccountRangeReport::setRangeText(RangeEdit edit, const QString& text) {
  m_range.setText(edit, text);
}

// An empty name is remembered in RptName but not passed on, so the report keeps the template it
// already has.
void AccountRangeReport::setRptName(const QString& fileName) {
  RptName = fileName;
  if (Report && !fileName.isEmpty()) Report->setTemplateFileName(fileName);
}

// --- Checks and runs ----------------------------------------------------------------------

namespace {

bool fail(const char* text) {
  ShowErrorMessage(QString::fromUtf8(text));
  return false;
}

} // namespace

// Stops at the first problem, so one message appears at a time. With an exercise start of 1
// January 2024, a period beginning on 31 December 2023 is refused even if it ends in 2024.
bool AccountRangeReport::validatePeriod() const {
  if (def_datInicial > def_datFinal) return fail("Data Final menor que data Inicial !!!");
  if (def_datInicial < ExerciseStart) return fail("Data Inicial Inferior ao ano Exercício !!!");
  if (def_datFinal < ExerciseStart) return fail("Data Final Inferior ao ano Exercício !!!");
  return true;
}

// Compares the edit texts and not the stored numbers, because this runs before assignRangeValues()
// has brought those up to date.
bool AccountRangeReport::validateRanges() const {
  if (UseBranches &&
      rangeNumber(rangeText(RangeEdit::FinalBranch)) < rangeNumber(rangeText(RangeEdit::InitialBranch)))
    return fail("Preencha a seleção de filiais corretamente !!!");
  if (UseCostCentres && rangeNumber(rangeText(RangeEdit::FinalCostCentre)) <
                            rangeNumber(rangeText(RangeEdit::InitialCostCentre)))
    return fail("Preencha a seleção de centro de custo corretamente !!!");
  // When both features are in use, an initial cost centre also requires a final branch to be
  // filled in.
  if (UseCostCentres && UseBranches && !rangeText(RangeEdit::InitialCostCentre).trimmed().isEmpty() &&
      rangeText(RangeEdit::FinalBranch).trimmed().isEmpty())
    return fail("Informe uma filial !!!");
  return true;
}

// Codes are compared character by character, not by numeric value: "1.10" sorts before "1.9", so a
// range from "1.9" to "1.10" is refused. This holds as long as the levels are not padded to equal
// width.
bool AccountRangeReport::ValidateParameters() {
  if (!validatePeriod()) return false;
  if (InitialCode.isEmpty() && FinalCode.isEmpty())
    return fail("Você precisa informa Conta Inicial e Conta Final !!!");
  if (!InitialCode.isEmpty() && FinalCode.isEmpty()) return fail("Informe a conta FINAL  !!!");
  // Plain character order, the order of the procedures' ranges.
  if (InitialCode.compare(FinalCode) > 0)
    return fail("CONTA inicial maior que CONTA Final ( Código de Ordem ) !!!");
  return validateRanges();
}

// There is nothing to open at this level, so it reports success. def_btnPreviewClick returns this
// result, and a false one keeps the print and view actions from going on.
bool AccountRangeReport::OpenReportData() {
  return true;
}

// Turns the edit texts into the numbers the queries use. A blank final end becomes the largest
// int: initial "2" with a blank final selects 2 to 2147483647. If branches are not in use, both
// ends are the head office whatever the edits contain.
void AccountRangeReport::assignRangeValues() {
  constexpr int highest = std::numeric_limits<int>::max();
  const auto initialEnd = [this](RangeEdit e) { return rangeNumber(rangeText(e)); };
  const auto finalEnd = [this](RangeEdit e) {
    return rangeText(e).trimmed().isEmpty() ? highest : rangeNumber(rangeText(e));
  };
  if (UseBranches) {
    InitialBranch = initialEnd(RangeEdit::InitialBranch);
    FinalBranch = finalEnd(RangeEdit::FinalBranch);
  } else {
    InitialBranch = FinalBranch = HeadOfficeBranch;
  }
  InitialCostCentre = initialEnd(RangeEdit::InitialCostCentre);
  FinalCostCentre = finalEnd(RangeEdit::FinalCostCentre);
}

// The order matters: the texts are checked first, then converted, and only then is data opened,
// since rangeSelection() and balanceListParams() read the converted numbers.
bool AccountRangeReport::def_btnPreviewClick() {
  if (!ValidateParameters()) return false;
  assignRangeValues();
  return OpenReportData();
}

// Runs the whole check and data opening again before the base class prints, so changes made since
// the last preview are taken into account.
void AccountRangeReport::def_btnPrinterClick() {
  if (def_btnPreviewClick()) ReportFormEditor::def_btnPrinterClick();
}

void AccountRangeReport::def_btnVisualizarClick() {
  if (def_btnPreviewClick()) ReportFormEditor::def_btnVisualizarClick();
}

RangeSelection AccountRangeReport::rangeSelection() const {
  RangeSelection s;
  s.initialBranch = InitialBranch;
  s.finalBranch = FinalBranch;
  s.initialCostCentre = InitialCostCentre;
  s.finalCostCentre = FinalCostCentre;
  // Cost centres win over branches because their test comes second. Branches 1 to 3 with initial
  // cost centre 0 give "F"; with cost centres 5 to 9 the type becomes "C". If neither test holds,
  // the type keeps its default.
  if (UseBranches && InitialBranch > 0 && FinalBranch > 0) s.type = QStringLiteral("F");
  if (InitialCostCentre > 0 && FinalCostCentre > 0) s.type = QStringLiteral("C");
  return s;
}

// Empty when branches are off or either end is not positive. It passes on the edit texts, not the
// stored numbers, so an open final end does not reach the heading as 2147483647.
QString AccountRangeReport::branchRangeText(const QString& label, const QString& separator) const {
  if (!UseBranches || InitialBranch <= 0 || FinalBranch <= 0) return QString();
  return rangeEndsText(label, separator, rangeText(RangeEdit::InitialBranch),
                       rangeName(RangeEdit::InitialBranch), rangeText(RangeEdit::FinalBranch),
                       rangeName(RangeEdit::FinalBranch));
}

// Same rule as branchRangeText, governed by UseCostCentres and the cost-centre numbers.
QString AccountRangeReport::costCentreRangeText(const QString& label, const QString& separator) const {
  if (!UseCostCentres || InitialCostCentre <= 0 || FinalCostCentre <= 0) return QString();
  return rangeEndsText(label, separator, rangeText(RangeEdit::InitialCostCentre),
                       rangeName(RangeEdit::InitialCostCentre), rangeText(RangeEdit::FinalCostCentre),
                       rangeName(RangeEdit::FinalCostCentre));
}

// The company row is preferred to the session's properties. If the column is present it decides,
// even when null, and the property is used only without a row or without that column.
QString AccountRangeReport::mascaraCodigo() const {
  if (m_companyRow && m_companyRow->contains(QStringLiteral("PR_MASCARA_CODIGO")))
    return m_companyRow->value(QStringLiteral("PR_MASCARA_CODIGO")).toString();
  return session().CompanyProperties.value(QStringLiteral("PR_MASCARA_CODIGO"));
}

QString AccountRangeReport::accountCodeText(const db::Row& row, AccountCodeStyle style) const {
  switch (style) {
  case AccountCodeStyle::Reduced:
    // Pads to at least four digits: 37 becomes "0037", while 12345 stays whole because
    // rightJustified does not cut by default.
    return QString::number(row.value(QStringLiteral("ID_PLANO")).toInt()).rightJustified(4, u'0');
  case AccountCodeStyle::Ordered:
    return masterdata::FormatAccountCode(mascaraCodigo(),
                                         row.value(QStringLiteral("PL_COD_ORDEM")).toString());
  case AccountCodeStyle::Custom:
    return row.value(QStringLiteral("PL_COD_PERSONALIZADO")).toString();
  }
  return QString();
}

// Copies the current record's three code fields into a temporary row so that both overloads share
// the same formatting. A style that reads another column needs that column added to this list.
QString AccountRangeReport::accountCodeText(report::ReportContext& c, AccountCodeStyle style) const {
  QStringList names;
  std::vector<db::Value> values;
  for (const char* field : {"ID_PLANO", "PL_COD_ORDEM", "PL_COD_PERSONALIZADO"}) {
    names << QLatin1String(field);
    values.push_back(c.value(QLatin1String(field)));
  }
  return accountCodeText(db::Row(std::make_shared<const QStringList>(names), std::move(values)), style);
}

void AccountRangeReport::setRangeFields(report::ReportContext& c) const {
  // Both components are written on every call; an unused range yields empty text, which clears
  // anything they showed before.
  c.component(QStringLiteral("ppFilial"))
      .setText(branchRangeText(QStringLiteral("Estabelecimento: "), QString::fromUtf8("  à  ")));
  c.component(QStringLiteral("ppCentroCusto"))
      .setText(costCentreRangeText(QStringLiteral("Centro Custo: "), QString::fromUtf8("  à  ")));
}

// --- Text mode ------------------------------------------------------------------------------

void AccountRangeReport::PrintTextMode() {
  // Page numbering starts at the number chosen on the form; def_NewPage then prints and advances
  // it.
  PageNumber = def_edtZodadInicial;
}

void AccountRangeReport::def_NewPage() {
  report::TextPageHeader header;
  header.title = TextTitle;
  header.pageLabel = pageLabel();
  header.pageNumber = PageNumber;
  header.companyCode = session().Empresa;
  header.companyName = TextCompany;
  header.printedAt = now();
  report::printStandardHeader(def_TextPrint, header);
  // Advanced after the header is printed, so the first page carries the starting number itself.
  PageNumber += 1;
  // Body text starts below the standard header, so this must change if the header's height does.
  TextLine = 7;
}

void AccountRangeReport::PrintSignature(report::TextPrinter& printer, int line, int column) {
  if (!SignReports) return;
  // If the signature rule would fall below the last body line, the block moves to a new page and
  // its position is taken afresh from TextLine; the old line number belongs to the previous page.
  if (line + 3 > kLastBodyLine) {
    printer.newPage();
    line = TextLine;
  }
  const auto field = [this](const char* name) {
    // Without a company row the values are empty, yet the rule and the labels are still printed.
    return m_companyRow ? m_companyRow->value(QLatin1String(name)).toString().trimmed() : QString();
  };
  using report::Pitch;
  printer.print(line + 3, column, QString(46, u'_'), Pitch::Cpi17);
  printer.print(line + 4, column, QStringLiteral("Contador: ") + field("CO_NOME"), Pitch::Cpi17);
  printer.print(line + 5, column, QStringLiteral("CPF/CNPJ: ") + accountantDocument(), Pitch::Cpi17);
  printer.print(line + 6, column, QStringLiteral("CRC     : ") + field("CO_CRC"), Pitch::Cpi17);
}

} // namespace ld::books
