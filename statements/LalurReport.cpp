/*
 * Runs one stored procedure twice to print Part A: the profit found in the previous period's rows
 * becomes the compensation input of the run for the chosen period. FormCreate fills the public
 * fields from the session and the company's row. Both buttons go through OpenReportData, which
 * sets the periods, the amounts and the row source before the base class prints. The free
 * functions hold the calendar, wording and layout rules and keep no state of their own. The
 * compensationPrinted flag links the rows while they print, so the hooks depend on the order in
 * which the procedure returns them.
 */
#include "statements/LalurReport.h"
#include "statements/StatementFormState.h"

#include "books/AccountRangeReport.h"
#include "framework/base/Messages.h"
#include "framework/base/Words.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "statements/ProcedureFields.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace ld::statements {

namespace {

using books::AccountRangeReport;

const QString kLalurOpenError = QStringLiteral("Erro ao exibir o Livro LALUR !!! ");

// One list serves the procedure's read and both empty sources, so the template finds the same
// columns whether or not rows were read.
const QStringList& lalurRowFields() {
  static const QStringList names{QStringLiteral("RDATA"),      QStringLiteral("RHISTORICO"),
                                 QStringLiteral("RAUXILIAR"),  QStringLiteral("RADICOES"),
                                 QStringLiteral("REXCLUSOES"), QStringLiteral("RTIPO_LALUR")};
  return names;
}

// Null becomes an empty type, which matches none of the letters in lalurRowText, so such a row
// prints its own history. Trimming lets a padded value still equal its letter.
QString typeOf(const db::Value& v) {
  return v.isNull() ? QString() : v.toString().trimmed();
}

// The first row of a type whose REXCLUSOES is not 0.
Money firstNonZero(report::MemoryDataSource& rows, const QString& type) {
  // The search moves the source's own cursor, so a source that will be printed afterwards has to
  // be rewound. With amounts 0, 0, 150 and 90 in rows of the type, the result is 150; a negative
  // amount also ends the search.
  for (bool any = rows.first(); any; any = rows.next()) {
    const db::Row row = rows.row();
    if (typeOf(row.value(QStringLiteral("RTIPO_LALUR"))) != type) continue;
    const Money value = row.value(QStringLiteral("REXCLUSOES")).toMoney();
    if (!value.isZero()) return value;
  }
  // No row of the type and only zero rows give the same answer, 0; callers cannot tell the two
  // apart.
  return Money();
}

} // namespace

// --- Periods and texts ------------------------------------------------------------------------

QStringList lalurQuarterNames() {
  return {QStringLiteral("Março"), QStringLiteral("Junho"), QStringLiteral("Setembro"),
          QStringLiteral("Dezembro")};
}

// Integer division groups the months in threes: March gives 2 / 3 = 0, April 3 / 3 = 1, December
// 11 / 3 = 3. The clamp keeps a month outside 1 to 12 within the four valid indexes.
int lalurQuarterOfMonth(int month) {
  return std::clamp((month - 1) / 3, 0, 3);
}

// The quarter is ignored for a whole year and clamped to 0 to 3 otherwise, so the start month is
// 1, 4, 7 or 10.
LalurPeriod lalurCurrentPeriod(int year, bool quarterly, int quarter) {
  if (!quarterly) return {QDate(year, 1, 1), QDate(year, 12, 31)};
  const int q = std::clamp(quarter, 0, 3);
  const QDate start(year, q * 3 + 1, 1);
  // Stepping three months on and one day back finds the last day without a table of month lengths.
  // Quarter 0 of 2024 goes from 1 January to 1 April and back to 31 March; quarter 3 crosses into
  // January and returns to 31 December.
  return {start, start.addMonths(3).addDays(-1)};
}

// Quarter 0 of 2024 leads to quarter 3 of 2023, 1 October to 31 December; quarter 2 of 2024 leads
// to quarter 1 of the same year. Clamping before the comparison with 0 makes a negative quarter
// follow the first path too.
LalurPeriod lalurPreviousPeriod(int year, bool quarterly, int quarter) {
  if (!quarterly) return lalurCurrentPeriod(year - 1, false, 0);
  const int q = std::clamp(quarter, 0, 3);
  return q == 0 ? lalurCurrentPeriod(year - 1, true, 3) : lalurCurrentPeriod(year, true, q - 1);
}

// The known type letters replace the history by a fixed caption. The flag is an in-out argument:
// this function sets it but does not clear it, so the caller resets it before each pass over the
// rows.
LalurRowText lalurRowText(const QString& type, const QString& history, const Money& exclusions,
                          const QDate& periodEnd, bool& compensationPrinted) {
  // Strictly above 0: an amount of exactly 0 takes the loss wording in the "L", "R" and "U" rows.
  const bool positive = exclusions > Money();
  if (type == QLatin1String("T")) return {QStringLiteral("TOTAIS"), true};
  if (type == QLatin1String("D"))
    return {QStringLiteral("DEMONSTRAÇÃO DO LUCRO REAL EM ") + AccountRangeReport::dmy(periodEnd), true};
  if (type == QLatin1String("L"))
    return {positive ? QStringLiteral("1 - LUCRO LÍQUIDO ANTES DO IRPJ")
                     : QStringLiteral("1 - PREJUÍZO ANTES DO IRPJ"),
            false};
  if (type == QLatin1String("A")) return {QStringLiteral("2 - ADIÇÕES"), false};
  if (type == QLatin1String("E")) return {QStringLiteral("3 - EXCLUSÕES"), false};
  if (type == QLatin1String("R"))
    return {positive ? QStringLiteral("4 - LUCRO ANTES DAS COMPENSAÇÕES")
                     : QStringLiteral("4 - PREJUÍZO ANTES DAS COMPENSAÇÕES"),
            false};
  if (type == QLatin1String("C")) {
    // The later "U" row reads this, so the numbering holds only when the "C" row is worded first.
    // With a "C" row the last line is number 6; without one it is number 5 and the sequence has no
    // gap.
    compensationPrinted = true;
    return {QStringLiteral("5 - COMPENSAÇÃO (30% DO LUCRO DO PERÍODO)"), false};
  }
  if (type == QLatin1String("U"))
    return {(compensationPrinted ? QStringLiteral("6") : QStringLiteral("5")) +
                (positive ? QStringLiteral(" - LUCRO REAL TRIBUTÁVEL")
                          : QStringLiteral(" - PREJUÍZO REAL TRIBUTÁVEL")),
            false};
  return {history, false};
}

// The limits are strict: 80 characters still give height 4, 81 give 7, 160 give 7 and 161 give 11.
// The amounts move down as the text grows. The choice goes by character count, not by measured
// width.
LalurRowLayout lalurRowLayout(qsizetype historyLength) {
  if (historyLength > 160) return {11, 7};
  if (historyLength > 80) return {7, 4};
  return {4, 0};
}

// --- The report --------------------------------------------------------------------------------

LalurReport::LalurReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_modules(modules), m_closed(lalurRowFields()), m_partB(lalurRowFields()) {
  m_report.setTemplateFileName(QString::fromLatin1(kTemplate));
  // The sources are registered by address, so the report depends on these members staying alive.
  // The empty m_closed stands in for the rows until OpenReportData succeeds.
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  m_report.setDataSource(QString::fromLatin1(kPartB), &m_partB);
  bindHooks();
  SetReport(m_report);
}

LalurReport::~LalurReport() = default;

// For a working year of 2028 and a current year of 2031 the list ends at 2032 and has 43 entries.
// A working year below 1990 does not extend it downwards.
QStringList LalurReport::yearChoices(int workingYear, const QDate& today) {
  const int last = std::max({2030, today.year() + 1, workingYear});
  QStringList years;
  years.reserve(last - 1990 + 1);
  for (int y = 1990; y <= last; ++y)
    years << QString::number(y);
  return years;
}

void LalurReport::FormCreate() {
  fw::TsysControl& s = session();
  const fw::PropertyList& p = s.CompanyProperties;
  const CompanyCurrency currency = companyCurrency(p);
  CurrencyRate = currency.rate;
  CurrencyName = currency.name;
  CurrencySign = currency.sign;
  readCompany();
  // A year below 1990 is not in yearChoices, so it becomes 0, the "no year chosen" value that
  // OpenReportData refuses.
  cboAno = s.Ano >= 1990 ? s.Ano : 0;
  rdgTrimestre = lalurQuarterOfMonth(s.Mes >= 1 ? s.Mes : 1);
  chkTrimestral = false;
  def_edtZodadInicial = 1;
  chkImprimirA = true;
  chkImprimirB = false;
  chkImprimirContSocial = false;
}

// One read-only transaction covers both queries. The sources built here replace those of an
// earlier call, so each is registered with the report again after it is rebuilt.
void LalurReport::readCompany() {
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(m_modules.VantorServer(), options);
  tx.start();
  const std::optional<db::Row> company =
      AccountRangeReport::queryCompanyRow(m_modules.VantorServer(), tx, session().Empresa);
  m_defEmpresa = AccountRangeReport::companySource(company);
  m_report.setDataSource(QString::fromLatin1(kCompany), m_defEmpresa.get());

  // The source is created before the lookup and registered in any case, so a company without a
  // municipality leaves it with no rows.
  m_municipality = std::make_unique<report::MemoryDataSource>(QStringList{QStringLiteral("MU_DESCRICAO")});
  Municipality.clear();
  // A missing company row and a null municipality id end the same way: the query is skipped and
  // Municipality stays empty.
  const db::Value id = company ? company->value(QStringLiteral("ID_MUNICIPIO")) : db::Value();
  if (!id.isNull()) {
    db::Statement q(m_modules.VantorServer(), tx,
                    QStringLiteral("select MU_DESCRICAO from MUNICIPIO where ID_MUNICIPIO = :M"));
    q.setParam(QStringLiteral("M"), id);
    q.open(tx);
    if (q.fetch()) {
      Municipality = q.value(0).toString().trimmed();
      m_municipality->addRow({q.value(0)});
    }
    q.close();
  }
  m_report.setDataSource(QString::fromLatin1(kMunicipality), m_municipality.get());
}

// Both runs share this list; only the period and the compensation differ between them.
std::vector<std::pair<QString, db::Value>> LalurReport::partAParams(const LalurPeriod& period,
                                                                    const Money& compensation) const {
  std::vector<std::pair<QString, db::Value>> p;
  p.reserve(7);
  p.emplace_back(QStringLiteral("PID_EMPRESA"), db::Value(session().Empresa));
  p.emplace_back(QStringLiteral("PVALOR_MOEDA"), db::Value(CurrencyRate));
  p.emplace_back(QStringLiteral("PDATA_INI"), db::Value(period.start));
  p.emplace_back(QStringLiteral("PDATA_FIM"), db::Value(period.end));
  p.emplace_back(QStringLiteral("PSINAL_MOEDA"), db::Value(CurrencySign));
  p.emplace_back(QStringLiteral("PLAST_GRAU"),
                 db::Value(QString::number(AccountRangeReport::companyLastGrau())));
  p.emplace_back(QStringLiteral("PCOMPENSACAO"), db::Value(compensation));
  return p;
}

std::unique_ptr<report::MemoryDataSource> LalurReport::readPartA(const LalurPeriod& period,
                                                                 const Money& compensation) {
  return readProcedureFields(m_modules.VantorServer(), QStringLiteral("SP_LIST_LALUR_PARTE_A"),
                             lalurRowFields(), partAParams(period, compensation));
}

bool LalurReport::OpenReportData() {
  compensationPrinted = false;
  // The old rows go first and the report is pointed at the empty source at once, because it would
  // otherwise keep the address of freed rows. A failed read then leaves nothing of an earlier
  // period to print.
  m_rows.reset();
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  try {
    // Thrown rather than shown here, so a missing year takes the same message path as a database
    // error.
    if (cboAno <= 0) throw std::runtime_error("Nenhum ano informado");
    currentPeriod = lalurCurrentPeriod(cboAno, chkTrimestral, rdgTrimestre);
    previousPeriod = lalurPreviousPeriod(cboAno, chkTrimestral, rdgTrimestre);
    // The previous period is read with a compensation of 0, since only its "R" profit is wanted.
    // If its "R" rows hold 0 and then 1000, the run for the current period receives 1000.
    std::unique_ptr<report::MemoryDataSource> previous = readPartA(previousPeriod, Money());
    previousProfit = firstNonZero(*previous, QStringLiteral("R"));
    std::unique_ptr<report::MemoryDataSource> current = readPartA(currentPeriod, previousProfit);
    currentCompensation = firstNonZero(*current, QStringLiteral("C"));
    currentProfit = firstNonZero(*current, QStringLiteral("R"));
    // The two searches above left the cursor on some later row or past the end; printing needs it
    // on the first.
    current->first();
    // The rows become the report's source only after everything that can fail has succeeded.
    m_rows = std::move(current);
    m_report.setDataSource(QString::fromLatin1(kRows), m_rows.get());
    return true;
  } catch (const std::exception& e) {
    ShowErrorMessage(kLalurOpenError + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    return false;
  }
}

// The data is read again for each print, so changed controls take effect. A failed read has
// already shown its message, and the base class is not called.
void LalurReport::def_btnPrinterClick() {
  if (!OpenReportData()) return;
  ReportFormEditor::def_btnPrinterClick();
}

void LalurReport::def_btnVisualizarClick() {
  if (!OpenReportData()) return;
  ReportFormEditor::def_btnVisualizarClick();
}

// Needs the period that OpenReportData sets; before that the dates are null.
QString LalurReport::periodText() const {
  return QStringLiteral("Período de : ") + AccountRangeReport::dmy(currentPeriod.start) +
         QStringLiteral(" à ") + AccountRangeReport::dmy(currentPeriod.end);
}

QString LalurReport::dateInWordsText() const {
  return Municipality + QStringLiteral(", ") + DateInWords(currentPeriod.end);
}

// --- The template -------------------------------------------------------------------------------

void LalurReport::bindHooks() {
  // Bound once, in the constructor. The hooks capture this object and read its fields while
  // printing, so later changes to the controls are seen.
  report::ReportHooks& hooks = m_report.hooks();
  hooks.onReportBeforePrint([this](report::ReportContext&) {
    m_firstPage = def_edtZodadInicial;
    // The flag may still be set from an earlier pass over the same rows, such as a preview before
    // the print.
    compensationPrinted = false;
  });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    const fw::CompanyHeader& h = AccountRangeReport::companyHeaderOrBlank();
    // The header has two sets of components, told apart by their suffix, and both receive the same
    // texts.
    for (const char* suffix : {"_A", "_B"}) {
      const QString s = QString::fromLatin1(suffix);
      // The first sheet carries the chosen number: with 12 as the first page, page 3 prints 3 + 12
      // - 1 = 14, as "00014".
      c.component(QStringLiteral("def_Pagina") + s)
          .setText(QString::number(c.pageNumber() + m_firstPage - 1).rightJustified(5, u'0'));
      c.component(QStringLiteral("rblabMoeda") + s).setText(QStringLiteral("Moeda: ") + CurrencyName);
      c.component(QStringLiteral("def_NomeEmpresa") + s)
          .setText(QString::number(session().Empresa).rightJustified(5, u'0') + QStringLiteral(" - ") +
                   h.CompanyLegalName);
      c.component(QStringLiteral("rblabCNPJ") + s).setText(QStringLiteral("CNPJ : ") + h.HeadOfficeCNPJ);
      c.component(QStringLiteral("rblabPeriodo") + s).setText(periodText());
    }
  });
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBandLalur_A"), [this](report::ReportContext& c) {
    const QString type = typeOf(c.value(QStringLiteral("RTIPO_LALUR")));
    const QString history = c.value(QStringLiteral("RHISTORICO")).toString();
    const LalurRowLayout layout = lalurRowLayout(history.size());
    report::ComponentRef text = c.component(QStringLiteral("ppHistorico_A"));
    c.band(QStringLiteral("ppDetailBandLalur_A")).setHeight(layout.height);
    text.setHeight(layout.height);
    for (const char* name : {"ppAdicoes", "ppExclusoes", "ppAuxiliar"})
      c.component(QLatin1String(name)).setTop(layout.amountTop);
    const bool totals = type == QLatin1String("T");
    c.component(QStringLiteral("LinTotal")).setVisible(totals);
    // This sets the history bold by the total alone. The row's own flag replaces that below, so a
    // "D" heading prints bold while its amounts stay regular.
    for (const char* name : {"ppHistorico_A", "ppAdicoes", "ppExclusoes", "ppAuxiliar"})
      c.component(QLatin1String(name)).setBold(totals);
    const LalurRowText row = lalurRowText(type, history, c.value(QStringLiteral("REXCLUSOES")).toMoney(),
                                          currentPeriod.end, compensationPrinted);
    text.setText(row.text);
    text.setBold(row.bold);
  });
  hooks.onComponentPrint(QStringLiteral("ppDataExtenso_A"),
                         [this](report::ReportContext& c) { c.self().setText(dateInWordsText()); });
  // Nothing in this class adds rows to m_partB, so the sub-report stays hidden even with the box
  // on.
  hooks.onComponentPrint(QStringLiteral("ppSubReport"), [this](report::ReportContext& c) {
    c.self().setVisible(chkImprimirB && m_partB.rowCount() > 0);
  });
}

} // namespace ld::statements
