/*
 * Prints a company's income statement, with an optional closing page of accumulated profits or
 * losses, either through a report template or as fixed-column text. FormCreate loads the defaults,
 * and each button then checks the dates, checks the configuration and reads the procedure's rows
 * before the base class takes over. Both outputs walk the rows in order, carrying the type of the
 * previous row, because a row without an account id is a total captioned by the group it closes.
 * The same walk leaves the statement's result in m_result, so ComputeDLPA has to run after the
 * rows have printed. The text path keeps its position in TextLine and its page kind in m_dlpaMode.
 */
#include "statements/IncomeStatementReport.h"

#include "books/AccountRangeReport.h"
#include "books/ProcedureRows.h"
#include "framework/base/Messages.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/TextPrinter.h"
#include "statements/ProcedureFields.h"

#include <exception>

namespace ld::statements {

namespace {

using books::AccountRangeReport;
using report::Pitch;

constexpr int kLastBodyLine = 60;
constexpr int kAmountColumn = 63;
constexpr int kAmountWidth = 10;
// The part after the semicolon formats negative amounts, which therefore print in parentheses
// without a minus sign.
const QString kAmountFormat = QStringLiteral("#,0.00;(#,0.00)");

// One list serves both the empty source bound at construction and the procedure read, so the
// template meets the same columns whether or not data is open.
const QStringList& rowFields() {
  static const QStringList names{QStringLiteral("ID_PLANO"),      QStringLiteral("PL_COD_ORDEM"),
                                 QStringLiteral("PL_DESCRICAO"),  QStringLiteral("PL_GRAU"),
                                 QStringLiteral("PL_SINAL"),      QStringLiteral("PL_TIPO"),
                                 QStringLiteral("PL_SALDO_ATUAL")};
  return names;
}

// The types S, R and T are left out on purpose of the match, so totals carrying them do not
// replace the figure that ComputeDLPA picks up.
bool isGroupType(const QString& type) {
  return type == QLatin1String("0") || type == QLatin1String("1") || type == QLatin1String("2") ||
         type == QLatin1String("3");
}

// Trimmed because the callers compare the type with exact one-character strings, and a padded
// value would match none of them.
QString typeOf(const db::Row& row) {
  return row.value(QStringLiteral("PL_TIPO")).toString().trimmed();
}

} // namespace

// --- Captions -----------------------------------------------------------------------------

QString dreTotalCaption(const QString& previousType, const Money& amount, DreModel model, bool* hidesAmount) {
  // Strictly greater than zero, so a total of exactly 0,00 takes the PREJUIZO wording. The DLPA
  // captions treat zero the other way.
  const bool profit = amount > Money();
  const bool model2 = model == DreModel::Modelo2;
  // The flag is optional and is written before the first return, so a caller that passes a pointer
  // gets a value on each path.
  if (hidesAmount)
    *hidesAmount = model2 && (previousType == QLatin1String("S") || previousType == QLatin1String("R"));
  if (previousType == QLatin1String("1")) return QStringLiteral("RECEITA LIQUIDA  = > ");
  if (previousType == QLatin1String("0"))
    return profit ? QStringLiteral("LUCRO BRUTO  = > ") : QStringLiteral("PREJUIZO BRUTO  = > ");
  if (previousType == QLatin1String("2")) {
    if (model2) return QStringLiteral("RESULTADO ANTES DO IR E CSLL = > ");
    return profit ? QStringLiteral("LUCRO OPERACIONAL = > ") : QStringLiteral("PREJUIZO OPERACIONAL = > ");
  }
  if (previousType == QLatin1String("3"))
    return profit ? QStringLiteral("LUCRO DO PERIODO = > ") : QStringLiteral("PREJUIZO DO PERIODO = > ");
  // In Modelo2 the S and R totals have no caption; this return pairs with hidesAmount, which tells
  // the caller to drop their amount and line as well.
  if (model2) return QString();
  if (previousType == QLatin1String("S"))
    return profit ? QStringLiteral("LUCRO ANTES DO IMPOSTO DE RENDA  = > ")
                  : QStringLiteral("PREJUIZO ANTES DO IMPOSTO DE RENDA  = > ");
  if (previousType == QLatin1String("R"))
    return profit ? QStringLiteral("LUCRO DEPOIS DO IMPOSTO DE RENDA  = > ")
                  : QStringLiteral("PREJUIZO DEPOIS DO IMPOSTO DE RENDA  = > ");
  return QString();
}

// The leading blanks are part of the layout: they bring the short and long wordings to one width.
// LUCRO BRUTO has three more blanks than PREJUIZO BRUTO, which is three letters longer. Changing a
// wording means adjusting its blanks too.
QString dreTextTotalCaption(const QString& previousType, const Money& amount) {
  const bool profit = amount > Money();
  const auto pick = [profit](const char* yes, const char* no) {
    return QString::fromLatin1(profit ? yes : no);
  };
  if (previousType == QLatin1String("1")) return QStringLiteral("                    RECEITA LIQUIDA  = >");
  if (previousType == QLatin1String("0"))
    return pick("                        LUCRO BRUTO  = >", "                     PREJUIZO BRUTO  = >");
  if (previousType == QLatin1String("2"))
    return pick("                   LUCRO OPERACIONAL = >", "                PREJUIZO OPERACIONAL = >");
  if (previousType == QLatin1String("3"))
    return pick("                    LUCRO DO PERIODO = >", "                 PREJUIZO DO PERIODO = >");
  if (previousType == QLatin1String("S"))
    return pick("    LUCRO ANTES DO IMPOSTO DE RENDA  = >", " PREJUIZO ANTES DO IMPOSTO DE RENDA  = >");
  if (previousType == QLatin1String("R"))
    return pick("   LUCRO DEPOIS DO IMPOSTO DE RENDA  = >", " PREJUIZO DEPOIS DO IMPOSTO DE RENDA = >");
  return QString();
}

// Decides whether a row survives the grade filter. With the filter "3;4", grade 4 is shown and
// grade 5 is hidden, unless the row is one of the two provision accounts. A row without a grade
// passes.
bool dreRowShown(const QString& grade, int accountId, const QString& gradeFilter, int provisionCs,
                 int provisionIr) {
  const QString g = grade.trimmed();
  if (g.isEmpty()) return true;
  // This is a substring test on the semicolon-separated list, which works as a membership test
  // because the offered grades are single digits.
  if (gradeFilter.contains(g)) return true;
  // An id of 0 stands for no account, both for rows without an id and for provisions that are not
  // set. Without the first test, such a row would match an unset provision and escape the filter.
  return accountId != 0 && (accountId == provisionCs || accountId == provisionIr);
}

// A balance of exactly zero counts as a profit here and in the five methods that follow. These
// three captions carry accents because they go to the template's labels.
QString DlpaLines::priorCaption() const {
  return prior >= Money() ? QString::fromUtf8("LUCRO ACUMULADO EXERCÍCIO ANTERIOR =>")
                          : QString::fromUtf8("PREJUÍZO ACUMULADO EXERCÍCIO ANTERIOR =>");
}

QString DlpaLines::periodCaption() const {
  return period >= Money() ? QString::fromUtf8("LUCRO LÍQUIDO DO PERÍODO =>")
                           : QString::fromUtf8("PREJUÍZO LÍQUIDO DO PERÍODO =>");
}

QString DlpaLines::accumulatedCaption() const {
  return accumulated() >= Money() ? QStringLiteral("LUCROS ACUMULADOS =>")
                                  : QString::fromUtf8("PREJUÍZOS ACUMULADOS =>");
}

// The text-mode wordings are plain ASCII and carry their own left indent, since they are printed
// as they stand at a fixed column.
QString DlpaLines::priorText() const {
  return prior >= Money() ? QStringLiteral("   LUCRO ACUMULADO EXERCICIO ANTERIOR  = >")
                          : QStringLiteral("   PREJUIZO ACUMULADO EXERCICIO ANTERIOR  = >");
}

QString DlpaLines::periodText() const {
  return period >= Money() ? QStringLiteral("   LUCRO LIQUIDO DO PERIODO  = >")
                           : QStringLiteral("   PREJUIZO LIQUIDO DO PERIODO  = >");
}

QString DlpaLines::accumulatedText() const {
  return accumulated() >= Money() ? QStringLiteral("   LUCROS ACUMULADOS  = >")
                                  : QStringLiteral("   PREJUIZOS ACUMULADOS  = >");
}

// --- Creation -------------------------------------------------------------------------------

IncomeStatementReport::IncomeStatementReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_modules(modules), m_closed(rowFields()),
      m_dlpaPages(QStringList{QStringLiteral("PAGINA")}) {
  // The DLPA sub-report reads two rows: the first prints nothing, the
  // second starts a new page (its group breaks with a new page).
  m_dlpaPages.addRow({db::Value(0)});
  // The value 1 is what the ppGroupHeaderDLPA hook tests for, so the two values and their order
  // must stay in step with it.
  m_dlpaPages.addRow({db::Value(1)});
  m_report.setTemplateFileName(QString::fromLatin1(kTemplate));
  // The report is handed the addresses of members, and the hooks capture this, so the object has
  // to stay in place for as long as the report can print.
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  m_report.setDataSource(QString::fromLatin1(kDlpaPages), &m_dlpaPages);
  bindHooks();
  SetReport(m_report);
}

IncomeStatementReport::~IncomeStatementReport() = default;

// The entries are ready-made filters for dreRowShown, which searches them as text. The default set
// in FormCreate is the second one.
QStringList IncomeStatementReport::gradeChoices() {
  return {QStringLiteral("3"), QStringLiteral("3;4"), QStringLiteral("3;4;5"), QStringLiteral("3;5"),
          QStringLiteral("4"), QStringLiteral("4;5"), QStringLiteral("5")};
}

// The two reads depend on session().Empresa, so the session must already have its working company.
// With the default "3;4", accounts of grade 5 stay hidden except for the provision accounts.
void IncomeStatementReport::FormCreate() {
  readFormDefaults(session(), m_modules);
  SignReports = session().CompanyProperties.value(QStringLiteral("pr_assinatura")) == QLatin1String("S");
  readCompanyRow();
  readProvisions();
  cboGrau = QStringLiteral("3;4");
}

void IncomeStatementReport::readCompanyRow() {
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(m_modules.VantorServer(), options);
  tx.start();
  setCompanyRow(AccountRangeReport::queryCompanyRow(m_modules.VantorServer(), tx, session().Empresa));
}

// Stores the row, builds the source from the stored copy and then binds it. The report holds a
// plain pointer to m_defEmpresa, so replacing the source without the last line would leave it
// pointing at a destroyed object.
void IncomeStatementReport::setCompanyRow(std::optional<db::Row> row) {
  m_companyRow = std::move(row);
  m_defEmpresa = AccountRangeReport::companySource(m_companyRow);
  m_report.setDataSource(QString::fromLatin1(kCompany), m_defEmpresa.get());
}

// Reads the ids of the two provision accounts that dreRowShown lets through at any grade.
void IncomeStatementReport::readProvisions() {
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(m_modules.VantorServer(), options);
  tx.start();
  db::Statement q(m_modules.VantorServer(), tx,
                  QStringLiteral("select PL_PROVISAO_CS, PL_PROVISAO_IR from PARAMETRO_CONTA "
                                 "where ID_EMPRESA = :EMPRESA"));
  q.setParam(QStringLiteral("EMPRESA"), session().Empresa);
  q.open(tx);
  // Cleared before the fetch, so a company without a parameter row ends with 0 in both, the same
  // as null columns, and does not keep values from an earlier read.
  ProvisionCs = ProvisionIr = 0;
  if (q.fetch()) {
    ProvisionCs = q.value(0).isNull() ? 0 : static_cast<int>(q.value(0).toInt());
    ProvisionIr = q.value(1).isNull() ? 0 : static_cast<int>(q.value(1).toInt());
  }
  q.close();
}

// Clearing the DLPA option also clears the typed opening balance and its switch, so that ticking
// the option again starts without an old figure. Ticking it changes nothing here.
void IncomeStatementReport::chkImprimirDLPAClick() {
  if (chkImprimirDLPA) return;
  edtDLPA = Money();
  chkInfoSaldoAntDLPA = false;
}

// --- Checks and data --------------------------------------------------------------------------

bool IncomeStatementReport::ValidateDates() {
  return checkPeriod();
}

QString IncomeStatementReport::notConfiguredText() {
  return QStringLiteral("A D.R.E. desta empresa não está configurada !!!\n"
                        "Selecione as contas da D.R.E. em Cadastro > Configurações > D.R.E.");
}

// Tests only that a row exists: the query returns at most one row with a constant, so the success
// of the fetch is the answer.
bool IncomeStatementReport::readConfigured() {
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(m_modules.VantorServer(), options);
  tx.start();
  db::Statement q(m_modules.VantorServer(), tx,
                  QStringLiteral("select first 1 1 from CONFIGURACAO_DRE where ID_EMPRESA = :EMPRESA"));
  q.setParam(QStringLiteral("EMPRESA"), session().Empresa);
  q.open(tx);
  const bool configured = q.fetch();
  q.close();
  return configured;
}

// Keeps two failures apart: a database error shows its own message and returns at once, so it is
// not also reported as a missing configuration. Both return false and stop the print.
bool IncomeStatementReport::CheckConfigured() {
  try {
    if (readConfigured()) return true;
  } catch (const std::exception& e) {
    ShowErrorMessage(QStringLiteral("Erro ao exibir D.R.E !!! ") + QLatin1Char('\n') +
                     QString::fromUtf8(e.what()));
    return false;
  }
  ShowWarningMessage(notConfiguredText());
  return false;
}

// The printed statement and the earlier one in ComputeDLPA both take their parameters from here
// and differ only in the two dates. That shared setup is what makes subtracting one result from
// the other meaningful.
std::vector<std::pair<QString, db::Value>> IncomeStatementReport::dreParams(const QDate& start,
                                                                            const QDate& end) const {
  std::vector<std::pair<QString, db::Value>> p;
  p.reserve(12);
  p.emplace_back(QStringLiteral("PID_EMPRESA"), db::Value(session().Empresa));
  p.emplace_back(QStringLiteral("PVALOR_MOEDA"), db::Value(CurrencyRate));
  p.emplace_back(QStringLiteral("PEXERCICIO"), db::Value(ExerciseStart));
  p.emplace_back(QStringLiteral("PDATA_INI"), db::Value(start));
  p.emplace_back(QStringLiteral("PDATA_FIM"), db::Value(end));
  p.emplace_back(QStringLiteral("PTIPO1"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("PTIPO2"), db::Value(QStringLiteral("D")));
  p.emplace_back(QStringLiteral("PTIPO3"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("PEX_SALDOS_ZERO"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("PLAST_GRAU"),
                 db::Value(QString::number(AccountRangeReport::companyLastGrau())));
  p.emplace_back(QStringLiteral("PANALITICO"), db::Value(QStringLiteral("S")));
  p.emplace_back(QStringLiteral("PSINAL_MOEDA"), db::Value(CurrencySign));
  return p;
}

std::unique_ptr<report::MemoryDataSource> IncomeStatementReport::readStatement(const QDate& start,
                                                                               const QDate& end) {
  return readProcedureFields(m_modules.VantorServer(), QStringLiteral("SP_LIST_DRE"), rowFields(),
                             dreParams(start, end));
}

// Before a successful read there is no m_rows, and the empty m_closed stands in, so that a caller
// can loop over the result without a null test.
report::DataSource& IncomeStatementReport::rows() {
  if (m_rows) return *m_rows;
  return m_closed;
}

// The read is passed as a callable so that it runs inside the helper, together with the error text
// for a failure. The button handlers print only when this returns true.
bool IncomeStatementReport::OpenReportData() {
  return books::openReportRows(
      m_report, QString::fromLatin1(kRows), m_closed, m_rows,
      [this] { return readStatement(def_datInicial, def_datFinal); },
      QStringLiteral("Erro ao exibir D.R.E !!! "));
}

void IncomeStatementReport::def_btnPrinterClick() {
  // The order matters: the dates are checked before they become procedure parameters, and the
  // short circuit spares the later queries, and their messages, once a step has failed.
  if (!ValidateDates() || !CheckConfigured() || !OpenReportData()) return;
  ReportFormEditor::def_btnPrinterClick();
}

void IncomeStatementReport::def_btnVisualizarClick() {
  if (!ValidateDates() || !CheckConfigured() || !OpenReportData()) return;
  ReportFormEditor::def_btnVisualizarClick();
}

// Splits the result at the start of the period. With a typed balance of 200, an earlier result of
// 400 and m_result at 1000, prior becomes 600 and period becomes 600. When no earlier total is
// found, result stays zero and the whole of m_result counts as the period's.
void IncomeStatementReport::ComputeDLPA() {
  m_dlpa.prior = chkInfoSaldoAntDLPA ? edtDLPA : Money();
  // Covers the exercise up to the day before the period: for a period starting on 1 March, the
  // last day read is the end of February.
  std::unique_ptr<report::MemoryDataSource> earlier =
      readStatement(ExerciseStart, def_datInicial.addDays(-1));
  // The last group total: the result before the provisions. Account and
  // detail rows carry a group type too, and never count.
  Money result;
  // Each qualifying total overwrites the one before, so the order of the procedure's rows decides
  // which figure is kept.
  for (bool any = earlier->first(); any; any = earlier->next()) {
    const db::Row row = earlier->row();
    if (row.value(QStringLiteral("ID_PLANO")).isNull() && isGroupType(typeOf(row)))
      result = row.value(QStringLiteral("PL_SALDO_ATUAL")).toMoney();
  }
  m_dlpa.prior += result;
  m_dlpa.period = m_result - result;
}

// --- Texts ------------------------------------------------------------------------------------

QString IncomeStatementReport::periodText() const {
  const QDate start = AccountRangeReport::printedStartDate(CkDataAbertura, def_datInicial);
  return QString::fromUtf8("Período de : ") + AccountRangeReport::dmy(start) + QString::fromUtf8(" à ") +
         AccountRangeReport::dmy(def_datFinal);
}

QString IncomeStatementReport::openingPeriodText() const {
  return QString::fromUtf8("Período de : ") +
         AccountRangeReport::dmy(AccountRangeReport::companyHeaderOrBlank().CompanyOpeningDate) +
         QString::fromUtf8(" à ") + AccountRangeReport::dmy(def_datFinal);
}

// A CPF that is not null wins and the CNPJ is read only in its absence; each has its own mask.
// Without a company row the text is empty.
QString IncomeStatementReport::accountantDocument() const {
  if (!m_companyRow) return QString();
  const db::Value cpf = m_companyRow->value(QStringLiteral("CO_CPF"));
  if (!cpf.isNull()) return fw::formatDigits(cpf.toString(), QStringLiteral("999.999.999-99"));
  return fw::formatDigits(m_companyRow->value(QStringLiteral("CO_CNPJ")).toString(),
                          QStringLiteral("99.999.999/9999-99"));
}

QString IncomeStatementReport::textAmount(const Money& value) const {
  return report::formatMoney(value, kAmountFormat, formatSettings());
}

// --- The template -------------------------------------------------------------------------------

void IncomeStatementReport::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  // Clears what the previous run left behind. A stale m_previousType would caption a leading
  // total, and a stale m_dlpaPage would give an ordinary page the DLPA title.
  hooks.onReportBeforePrint([this](report::ReportContext&) {
    m_firstPage = def_edtZodadInicial;
    m_previousType.clear();
    m_dlpaPage = 0;
    m_result = Money();
  });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    const auto set = [&c](const char* name, const QString& text) {
      c.component(QLatin1String(name)).setText(text);
    };
    set("defTitulo", c.pageNumber() == m_dlpaPage
                         ? QString::fromUtf8("Demonstração dos Lucros ou Prejuízos Acumulados")
                         : QString::fromUtf8("Demonstração de Resultado do Exercício"));
    // The page header holds two sets of the same fields, the second with names ending in 2, and
    // both are filled.
    for (const char* suffix : {"", "2"})
      AccountRangeReport::setPageHeaderFields(c, m_firstPage, session().Empresa, CurrencyName,
                                              QString::fromLatin1(suffix));
    set("rblabPeriodo", periodText());
    set("rblabPeriodo2", openingPeriodText());
    AccountRangeReport::setAddressFields(c, QStringLiteral("Uf: "));
    c.band(QStringLiteral("ppSummaryBand3")).setVisible(SignReports);
  });
  // Runs once per row and relies on row order: the caption needs the previous row's type, so
  // m_previousType is updated only after it has been used.
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [this](report::ReportContext& c) {
    c.component(QStringLiteral("ppSaldoAtual")).setVisible(true);
    report::ComponentRef amount = c.component(QStringLiteral("ppDBSaldo"));
    report::ComponentRef total = c.component(QStringLiteral("ppTotal"));
    report::ComponentRef line = c.component(QStringLiteral("linTotal"));
    // Visibility set for one row would carry over to the next, so the total's components are put
    // back to the state of an ordinary row first.
    amount.setVisible(true);
    total.setVisible(false);
    line.setVisible(false);
    const db::Value id = c.value(QStringLiteral("ID_PLANO"));
    const QString type = c.value(QStringLiteral("PL_TIPO")).toString().trimmed();
    // A row without an id closes the group before it. When it is the first row there is no group
    // to name, and it prints as an ordinary row.
    if (id.isNull() && !m_previousType.isEmpty()) {
      bool hides = false;
      total.setText(dreTotalCaption(m_previousType, c.value(QStringLiteral("PL_SALDO_ATUAL")).toMoney(),
                                    rdgModeloDRE, &hides));
      total.setVisible(true);
      line.setVisible(!hides);
      amount.setVisible(!hides);
    }
    if (type == QLatin1String("T")) m_result = c.value(QStringLiteral("PL_SALDO_ATUAL")).toMoney();
    // Updated before the grade filter is applied, so a row that stays hidden still determines the
    // caption of the total after it.
    m_previousType = type;
    c.band(QStringLiteral("ppDetailBand1"))
        .setVisible(dreRowShown(c.value(QStringLiteral("PL_GRAU")).toString(),
                                id.isNull() ? 0 : static_cast<int>(id.toInt()), cboGrau, ProvisionCs,
                                ProvisionIr));
  });
  hooks.onBandBeforePrint(QStringLiteral("ppSummaryBand1"), [this](report::ReportContext& c) {
    c.component(QStringLiteral("ppSubReport2")).setVisible(SignReports);
    // The DLPA takes the page after the one where the summary starts: if the statement ends on
    // page 3, page 4 gets the other title and loses the column headings. The test for 0 keeps the
    // first value if the band is prepared again.
    if (m_dlpaPage == 0) m_dlpaPage = c.pageNumber() + 1;
  });
  // The DLPA's page shows no column headings.
  for (const char* name : {"ppLine", "ppLabel"})
    hooks.onComponentPrint(QLatin1String(name), [this](report::ReportContext& c) {
      c.self().setVisible(c.pageNumber() != m_dlpaPage);
    });
  for (const char* name : {"ppAssinaturaDRE", "ppLineDRE"})
    hooks.onComponentPrint(QLatin1String(name),
                           [this](report::ReportContext& c) { c.self().setVisible(SignReports); });
  // Fills m_dlpa for the caption and amount labels bound below, which read it at the moment they
  // print. It uses the m_result left by the detail rows.
  hooks.onComponentPrint(QStringLiteral("ppSubReport1"), [this](report::ReportContext& c) {
    c.self().setVisible(chkImprimirDLPA);
    if (!chkImprimirDLPA) return;
    try {
      ComputeDLPA();
    } catch (const std::exception& e) {
      // Without the earlier result the DLPA would print wrong figures.
      c.self().setVisible(false);
      ShowErrorMessage(QStringLiteral("Erro ao exibir D.R.E !!! ") + QLatin1Char('\n') +
                       QString::fromUtf8(e.what()));
    }
  });
  // The sub-report's first row only opens it; the second prints the DLPA
  // on a page of its own.
  hooks.onBandBeforePrint(QStringLiteral("ppGroupHeaderDLPA"), [](report::ReportContext& c) {
    c.band(QStringLiteral("ppGroupHeaderDLPA")).setVisible(c.value(QStringLiteral("PAGINA")).toInt() == 1);
  });
  // Binds a label to one of the DlpaLines caption methods. The inner hook copies the method
  // pointer, since it runs long after this helper's arguments are gone.
  const auto caption = [this](const char* name, QString (DlpaLines::*text)() const) {
    m_report.hooks().onComponentPrint(QLatin1String(name), [this, text](report::ReportContext& c) {
      c.self().setText((m_dlpa.*text)());
      c.component(QStringLiteral("ppSaldoAtual")).setVisible(true);
    });
  };
  caption("ppLabel5", &DlpaLines::priorCaption);
  caption("ppLabel7", &DlpaLines::periodCaption);
  caption("ppLabel9", &DlpaLines::accumulatedCaption);
  // The same binding for amounts. The lambdas passed below capture nothing, which is what lets
  // them convert to plain function pointers.
  const auto amountLabel = [this](const char* name, Money (*value)(const DlpaLines&)) {
    m_report.hooks().onComponentPrint(QLatin1String(name), [this, value](report::ReportContext& c) {
      c.self().setText(report::formatMoney(value(m_dlpa), kAmountFormat, c.formatSettings()));
    });
  };
  amountLabel("ppLabel13", [](const DlpaLines& d) { return d.prior; });
  amountLabel("ppLabel14", [](const DlpaLines& d) { return d.period; });
  amountLabel("ppLabel15", [](const DlpaLines& d) { return d.accumulated(); });
}

// --- Text mode -----------------------------------------------------------------------------------

void IncomeStatementReport::def_NewPage() {
  const fw::CompanyHeader& h = AccountRangeReport::companyHeaderOrBlank();
  report::TextPageHeader header;
  header.title = m_dlpaMode ? QStringLiteral("DEMONSTRACAO DOS LUCROS OU PREJUIZOS ACUMULADOS")
                            : QStringLiteral("DEMONSTRACAO DE RESULTADO DO EXERCICIO");
  header.pageLabel = QStringLiteral("Fol.: ");
  header.pageNumber = PageNumber;
  header.companyCode = session().Empresa;
  header.companyName = h.CompanyLegalName;
  header.printedAt = now();
  report::TextPrinter& p = def_TextPrint;
  report::printStandardHeader(p, header);
  PageNumber += 1;
  p.print(5, 4, QStringLiteral("C.N.P.J.: ") + h.HeadOfficeCNPJ, Pitch::Cpi17);
  const QString currency = QStringLiteral("Moeda: ") + CurrencyName;
  // Right-aligns the currency by its length: a text of 11 characters starts at column 69.
  p.print(5, 80 - static_cast<int>(currency.size()), currency, Pitch::Cpi17);
  const QDate start = AccountRangeReport::printedStartDate(CkDataAbertura, def_datInicial);
  p.print(6, 30,
          QStringLiteral("Periodo de : ") + AccountRangeReport::dmy(start) + QStringLiteral(" a ") +
              AccountRangeReport::dmy(def_datFinal),
          Pitch::Cpi17);
  if (!m_dlpaMode) {
    const QString rule(122, u'_');
    p.print(7, 4, rule, Pitch::Cpi17);
    QString heading(42, u' ');
    heading += QStringLiteral("CONTA") + QString(47, u' ') + QStringLiteral("|      SD. ATUAL    |D/C|GR.");
    p.print(8, 4, heading, Pitch::Cpi17);
    p.print(8, 4, rule, Pitch::Cpi17);
  }
  TextLine = 9;
}

void IncomeStatementReport::printTextAmount(int line, const Money& value) {
  // The amount ends where its 10-character field ends and grows to the left
  // when it is longer, so that no digit is lost.
  const QString text = textAmount(value);
  // A text of 8 characters is padded to 10 and starts at column 63; one of 12 is not padded and
  // starts at column 61.
  const int length = static_cast<int>(text.size());
  const QString shown = length < kAmountWidth ? QString(kAmountWidth - length, u' ') + text : text;
  def_TextPrint.print(line, kAmountColumn + kAmountWidth - static_cast<int>(shown.size()), shown,
                      Pitch::Cpi17);
}

// Handles three kinds of row: no id is a total, id 0 prints nothing, and any other id is an
// account line. Each of them takes one line and passes its type on through previousType.
void IncomeStatementReport::printTextRow(const db::Row& row, QString& previousType) {
  report::TextPrinter& p = def_TextPrint;
  const db::Value id = row.value(QStringLiteral("ID_PLANO"));
  const QString type = typeOf(row);
  const Money amount = row.value(QStringLiteral("PL_SALDO_ATUAL")).toMoney();
  if (id.isNull()) {
    if (!previousType.isEmpty()) {
      // Drawn on the line above the total, so that it underlines the last amount of the group
      // without taking a line of its own.
      p.printRight(TextLine - 1, 78, QString(20, u'_'), Pitch::Cpi17);
      const QString caption = dreTextTotalCaption(previousType, amount);
      // Printing the same text twice in the same place makes it darker on an impact printer; the
      // DLPA lines use the same device.
      for (int i = 0; i < 2; ++i) {
        printTextAmount(TextLine, amount);
        p.printRight(TextLine, 60, caption, Pitch::Cpi17);
      }
    }
  } else if (id.toInt() != 0) {
    p.print(TextLine, 4, row.value(QStringLiteral("PL_DESCRICAO")).toString().left(34), Pitch::Cpi17);
    printTextAmount(TextLine, amount);
    p.print(TextLine, 72, row.value(QStringLiteral("PL_SINAL")).toString(), Pitch::Cpi17);
    p.print(TextLine, 74, row.value(QStringLiteral("PL_GRAU")).toString(), Pitch::Cpi17);
    if (type == QLatin1String("T")) m_result = amount;
  }
  previousType = type;
  TextLine += 1;
}

void IncomeStatementReport::printDlpaText() {
  // Set before the page break so that def_NewPage, when it writes this page's header, uses the
  // DLPA title and leaves out the column headings.
  m_dlpaMode = true;
  def_TextPrint.newPage();
  ComputeDLPA();
  const std::pair<QString, Money> lines[] = {{m_dlpa.priorText(), m_dlpa.prior},
                                             {m_dlpa.periodText(), m_dlpa.period},
                                             {m_dlpa.accumulatedText(), m_dlpa.accumulated()}};
  for (const auto& line : lines) {
    for (int i = 0; i < 2; ++i) {
      def_TextPrint.print(TextLine, 4, line.first, Pitch::Cpi17);
      printTextAmount(TextLine, line.second);
    }
    // Two lines per entry leave a blank one between them and put TextLine below the block, where
    // the signature starts counting.
    TextLine += 2;
  }
}

// Expects the rows to be open already. The run's state is reset first because printTextRow sets
// m_result only on a T row, and an old value would otherwise reach the DLPA.
void IncomeStatementReport::PrintTextMode() {
  PageNumber = def_edtZodadInicial;
  m_dlpaMode = false;
  m_dlpa = DlpaLines();
  m_result = Money();
  def_TextPrint.options().title = AccountRangeReport::companyHeaderOrBlank().CompanyLegalName;
  def_TextPrint.open();
  QString previousType;
  report::DataSource& source = rows();
  for (bool any = source.first(); any; any = source.next()) {
    if (TextLine > kLastBodyLine) def_TextPrint.newPage();
    printTextRow(source.row(), previousType);
  }
  if (chkImprimirDLPA) printDlpaText();
  PrintSignature(def_TextPrint, TextLine, 4);
  def_TextPrint.close();
}

void IncomeStatementReport::PrintSignature(report::TextPrinter& printer, int line, int column) {
  if (!SignReports) return;
  if (line + 3 > kLastBodyLine) {
    printer.newPage();
    line = TextLine;
  }
  // Without a company row the fields are empty, and the block still prints its labels and rule.
  const auto field = [this](const char* name) {
    return m_companyRow ? m_companyRow->value(QLatin1String(name)).toString().trimmed() : QString();
  };
  printer.print(line + 3, column, QString(46, u'_'), Pitch::Cpi17);
  printer.print(line + 4, column, QStringLiteral("Contador: ") + field("CO_NOME"), Pitch::Cpi17);
  printer.print(line + 5, column, QStringLiteral("CPF/CNPJ: ") + accountantDocument(), Pitch::Cpi17);
  printer.print(line + 6, column, QStringLiteral("CRC     : ") + field("CO_CRC"), Pitch::Cpi17);
}

} // namespace ld::statements
