/*
 * Prints the managerial income statement in three forms: one amount column for a range of branches
 * and cost centres, several branches or cost centres side by side, or up to six periods side by
 * side. The kind and the Grouped flag choose the template, the procedure, its inputs and the row
 * fields, and these choices have to agree. FormCreate loads the defaults and the cost centres and
 * must come before SetGroupedMode. Both buttons run ValidateParameters, then OpenReportData, then
 * the base class. While printing, m_previousType carries a type from row to row to word the
 * totals, so the result depends on the order of the rows.
 */
#include "statements/ManagerialDreReport.h"

#include "books/AccountRangeReport.h"
#include "books/ProcedureRows.h"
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

namespace ld::statements {

using books::AccountRangeReport;
using books::RangeEdit;
using books::RangeSelection;

namespace {

// Without a branch line the period label takes its place.
constexpr double kPeriodTopMm = 17.0;

const QString kManagerialOpenError =
    QStringLiteral("Erro ao exibir Demonstrativo de Resultado Gerencial !!! ");

// The plain form has 6 account fields and 3 amounts, 9 names in all. The column form has the same
// 6 and 3 amounts for each of 6 columns, 24 names. The procedure's read and the empty source must
// be given the same choice.
QStringList rowFields(bool columns) {
  QStringList names{QStringLiteral("ID_PLANO"),     QStringLiteral("PL_COD_ORDEM"),
                    QStringLiteral("PL_DESCRICAO"), QStringLiteral("PL_GRAU"),
                    QStringLiteral("PL_SINAL"),     QStringLiteral("PL_TIPO")};
  if (!columns) {
    names << QStringLiteral("PL_SALDO_ATUAL") << QStringLiteral("PL_PER_VENDAS")
          << QStringLiteral("PL_PER_BRUTO");
    return names;
  }
  for (int k = 1; k <= 6; ++k)
    names << QStringLiteral("PL_SALDO_ATUAL_%1").arg(k) << QStringLiteral("PL_PER_VENDAS_%1").arg(k)
          << QStringLiteral("PL_PER_BRUTO_%1").arg(k);
  return names;
}

// Goes to the next month's first day and back by one, so leap years need no special case: February
// 2024 gives 29 February.
QDate lastDay(int year, int month) {
  const QDate first(year, month, 1);
  return first.addMonths(1).addDays(-1);
}

} // namespace

// Only the totals after "S" and "R" look at the amount, and exactly 0 takes the loss wording
// there. The other four captions are fixed whatever the sign. An unknown or empty type gives an
// empty caption.
QString managerialTotalCaption(const QString& previousType, const Money& amount) {
  const bool profit = amount > Money();
  if (previousType == QLatin1String("1")) return QStringLiteral("RECEITA LÍQUIDA  = > ");
  if (previousType == QLatin1String("0")) return QStringLiteral("LUCRO BRUTO  = > ");
  if (previousType == QLatin1String("2")) return QStringLiteral("LUCRO OPERACIONAL = > ");
  if (previousType == QLatin1String("3")) return QStringLiteral("LUCRO DO PERÍODO = > ");
  if (previousType == QLatin1String("S"))
    return profit ? QStringLiteral("LUCRO ANTES DO IMPOSTO DE RENDA  = > ")
                  : QStringLiteral("PREJUÍZO ANTES DO IMPOSTO DE RENDA  = > ");
  if (previousType == QLatin1String("R"))
    return profit ? QStringLiteral("LUCRO DEPOIS DO IMPOSTO DE RENDA  = > ")
                  : QStringLiteral("PREJUÍZO DEPOIS DO IMPOSTO DE RENDA  = > ");
  return QString();
}

// Keeps the type that will word the next total. Last-grade accounts do not change it, except the
// "S" and "R" rows that have an account. With a last grade of 5, a grade 3 row of type "1" sets
// "1", a grade 5 row of type "2" leaves "1", and a grade 5 account of type "S" sets "S". A row
// with an empty grade also sets its own type, because the empty text differs from "5".
QString nextPreviousType(const QString& previousType, const db::Value& id, const QString& type,
                         const QString& grade, int lastGrau) {
  const bool provision = !id.isNull() && (type == QLatin1String("S") || type == QLatin1String("R"));
  if (provision || grade.trimmed() != QString::number(lastGrau)) return type;
  return previousType;
}

// The periods run from the newest to the oldest. An impossible month or year returns six periods
// with null dates, which periodHeading turns into blank headings.
std::array<DrePeriod, 6> managerialPeriods(bool monthly, int month, int year) {
  std::array<DrePeriod, 6> p;
  if (month < 1 || month > 12 || year < 1) return p;
  if (monthly) {
    // Starting at March 2024, the first period is 1 to 31 March 2024, the second 1 to 29 February
    // 2024 and the sixth is October 2023. Moving the first day of the month avoids the shortening
    // that addMonths applies to days such as the 31st.
    QDate first(year, month, 1);
    for (DrePeriod& period : p) {
      period = {first, first.addMonths(1).addDays(-1)};
      first = first.addMonths(-1);
    }
    return p;
  }
  // Each period is the twelve months that end in the chosen month. March 2024 gives 1 April 2023
  // to 31 March 2024, then 1 April 2022 to 31 March 2023. The end is worked out anew for each
  // year, so February ends on the 29th or the 28th as that year requires.
  for (int k = 0; k < 6; ++k) {
    const QDate end = lastDay(year - k, month);
    p[static_cast<std::size_t>(k)] = {QDate(end.year(), end.month(), 1).addMonths(-11), end};
  }
  return p;
}

QString periodHeading(bool monthly, const DrePeriod& period) {
  if (!period.end.isValid()) return QString();
  // A yearly period is named after the year it ends in, so April 2023 to March 2024 is headed
  // "2024".
  if (!monthly) return QString::number(period.end.year());
  return MonthName(period.end.month()) + QLatin1Char('/') + QString::number(period.end.year());
}

// There is one template for each number of columns: 3 gives "rbDREGerencial_A3.rtm". The callers
// pass 2 to 6.
QString periodTemplate(int count) {
  return QStringLiteral("rbDREGerencial_A%1.rtm").arg(count);
}

// --- Creation -------------------------------------------------------------------------------

ManagerialDreReport::ManagerialDreReport(fw::TsysControl& session, fw::TsysDataModules& modules,
                                         ManagerialKind kind)
    : ReportFormEditor(session), m_modules(modules), m_kind(kind), m_range(session, modules),
      m_closed(std::make_unique<report::MemoryDataSource>(rowFields(kind != ManagerialKind::Plain))) {
  if (kind == ManagerialKind::Periods)
    caption = QStringLiteral("Demonstração de Resultado Gerencial ( Análise Horizontal )");
  // The two-column template matches the cboAnos value of 2 that FormCreate sets; a later choice
  // goes through cboAnosChange.
  m_report.setTemplateFileName(kind == ManagerialKind::Periods   ? periodTemplate(2)
                               : kind == ManagerialKind::Grouped ? QString::fromLatin1(kGroupedTemplate)
                                                                 : QString::fromLatin1(kTemplate));
  m_report.setDataSource(QString::fromLatin1(kRows), m_closed.get());
  bindHooks();
  SetReport(m_report);
}

ManagerialDreReport::~ManagerialDreReport() = default;

QStringList ManagerialDreReport::yearChoices(int workingYear) {
  QStringList years;
  // 1990 to 2030 is 41 entries, and one place more is kept for a working year outside that span.
  years.reserve(42);
  for (int y = 1990; y <= 2030; ++y)
    years << QString::number(y);
  // The working year is always offered, inside the usual span or not.
  if (workingYear > 0 && (workingYear < 1990 || workingYear > 2030)) {
    // Appended last and then sorted by number, so 1985 moves to the front and 2035 stays at the
    // end. A working year of 0 or less adds nothing.
    years << QString::number(workingYear);
    std::sort(years.begin(), years.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  }
  return years;
}

// The form defaults come first, because the month and year are taken from the initial date.
// Returns false, after a message, when the branch and cost-centre range cannot be opened.
bool ManagerialDreReport::FormCreate() {
  readFormDefaults(session(), m_modules);
  cboMes = def_datInicial.isValid() ? def_datInicial.month() : 1;
  // Without a valid initial date the year is 0, which OpenReportData refuses for the period form.
  cboAno = def_datInicial.isValid() ? def_datInicial.year() : 0;
  cboAnos = 2;

  // Emptied first, so a second call does not list the cost centres twice.
  m_costCentres.clear();
  {
    // The inner block ends the statement and its read-only transaction before m_range.open() runs.
    db::TransactionOptions options;
    options.readOnly = true;
    db::Transaction tx(m_modules.VantorServer(), options);
    tx.start();
    db::Statement q(
        m_modules.VantorServer(), tx,
        QStringLiteral("select ID_CUSTO, CU_DESCRICAO from CENTRO_CUSTO where ID_EMPRESA = :EMPRESA "
                       "order by ID_CUSTO"));
    q.setParam(QStringLiteral("EMPRESA"), session().Empresa);
    q.open(tx);
    while (q.fetch())
      m_costCentres.emplace_back(static_cast<int>(q.value(0).toInt()), q.value(1).toString().trimmed());
  }

  if (!m_range.open()) {
    ShowErrorMessage(QStringLiteral("Você precisa informar uma matriz !!! "));
    return false;
  }
  return true;
}

// Relies on FormCreate having filled m_costCentres and opened m_range. The kind given to the
// constructor does not set Grouped; this call does, and the procedure and its inputs are chosen by
// that flag.
void ManagerialDreReport::SetGroupedMode() {
  Grouped = true;
  caption = QStringLiteral("Demonstração de Resultado Gerencial Agrupado");
  branchLabel = QStringLiteral("Filial");
  m_report.setTemplateFileName(QString::fromLatin1(kGroupedTemplate));
  SetReport(m_report);
  // Zero means no choice for a column. With three cost centres the first three columns take their
  // codes and the others stay 0; centres beyond the number of columns are left out.
  custo.fill(0);
  for (std::size_t i = 0; i < custo.size() && i < m_costCentres.size(); ++i)
    custo[i] = m_costCentres[i].first;
  // The head office goes into the branch edit and its name is looked up.
  const QString code = QString::number(m_range.HeadOfficeBranch);
  // The enter and exit calls repeat what the edit does when a user types the code, so the range
  // does its own lookup instead of having its fields set directly.
  m_range.EditEnter(RangeEdit::InitialBranch, QString());
  m_range.EditExit(RangeEdit::InitialBranch, code);
}

// 0 makes the columns branches, the other choice cost centres. ValidateParameters uses the label
// again, with a question mark, as its message when no column is filled.
void ManagerialDreReport::RadioGroup1Click() {
  custoLabel =
      RadioGroup1 == 0 ? QStringLiteral("Informe as filias") : QStringLiteral("Informe os centros de custo");
}

void ManagerialDreReport::cboAnosChange() {
  // The clamp keeps the name within the templates for 2 to 6 columns: 1 gives 2 and 9 gives 6.
  // Only the template depends on this choice, since periodParams sends six periods in any case.
  m_report.setTemplateFileName(periodTemplate(std::clamp(cboAnos, 2, 6)));
  SetReport(m_report);
}

// --- Checks and data --------------------------------------------------------------------------

bool ManagerialDreReport::ValidateParameters() {
  // Each check stops at its first failure, so the user sees one message at a time.
  const auto fail = [](const QString& text) {
    ShowErrorMessage(text);
    return false;
  };
  // The period form takes its dates from the month and year, which OpenReportData checks, so the
  // date check is skipped for it.
  if (m_kind != ManagerialKind::Periods && !checkPeriod()) return false;
  if (Grouped) {
    // One filled column is enough; the others may stay 0. The single branch is required only when
    // the columns are cost centres, because otherwise the columns name the branches themselves.
    if (std::all_of(custo.begin(), custo.end(), [](int c) { return c == 0; })) return fail(custoLabel + u'?');
    if (RadioGroup1 == 1 && m_range.text(RangeEdit::InitialBranch).trimmed().isEmpty())
      return fail(QStringLiteral("Preencha a seleção de filiais corretamente !!!"));
  } else if (const QString m = m_range.checkBranches(); !m.isEmpty()) {
    return fail(m);
  }
  if (const QString m = m_range.checkCostCentres(); !m.isEmpty()) return fail(m);
  return true;
}

namespace {

using Params = std::vector<std::pair<QString, db::Value>>;

// Appends the inputs that end all three parameter lists, which keeps their order in one place. The
// three callers pass true for fatur, so PFATUR_GLOBAL is sent as "N" by each of them.
void addTail(Params& p, const ManagerialDreReport& r, bool fatur) {
  p.emplace_back(QStringLiteral("PTIPO1"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("PTIPO2"), db::Value(books::yesNo(r.def_cheImpSaldosCorrigidosDep, "D")));
  p.emplace_back(QStringLiteral("PTIPO3"), db::Value(books::yesNo(r.def_cheSaldosEncerrados, "E")));
  p.emplace_back(QStringLiteral("PEX_SALDOS_ZERO"), db::Value(books::yesNo(r.def_cheSaldosZerados)));
  p.emplace_back(QStringLiteral("PLAST_GRAU"),
                 db::Value(QString::number(AccountRangeReport::companyLastGrau())));
  p.emplace_back(QStringLiteral("PSINAL_MOEDA"), db::Value(r.CurrencySign));
  if (fatur) p.emplace_back(QStringLiteral("PFATUR_GLOBAL"), db::Value(QStringLiteral("N")));
}

// The plain and the period forms share these five inputs; the grouped form sends one branch and a
// list of columns instead.
void addRange(Params& p, const RangeSelection& c) {
  p.emplace_back(QStringLiteral("PID_FILIAL_INI"), db::Value(c.initialBranch));
  p.emplace_back(QStringLiteral("PID_FILIAL_FIM"), db::Value(c.finalBranch));
  p.emplace_back(QStringLiteral("PID_CUSTO_INI"), db::Value(c.initialCostCentre));
  p.emplace_back(QStringLiteral("PID_CUSTO_FIM"), db::Value(c.finalCostCentre));
  p.emplace_back(QStringLiteral("PTIPOSELECAO"), db::Value(c.type));
}

} // namespace

std::vector<std::pair<QString, db::Value>> ManagerialDreReport::plainParams() const {
  Params p;
  // 1 company, 5 range, 4 value and date inputs and 7 from addTail make 17. An input added here
  // has to follow the procedure's order.
  p.reserve(17);
  p.emplace_back(QStringLiteral("PID_EMPRESA"), db::Value(session().Empresa));
  addRange(p, m_range.choice());
  p.emplace_back(QStringLiteral("PVALOR_MOEDA"), db::Value(CurrencyRate));
  p.emplace_back(QStringLiteral("PEXERCICIO"), db::Value(ExerciseStart));
  p.emplace_back(QStringLiteral("PDATA_INI"), db::Value(def_datInicial));
  p.emplace_back(QStringLiteral("PDATA_FIM"), db::Value(def_datFinal));
  addTail(p, *this, true);
  return p;
}

std::vector<std::pair<QString, db::Value>> ManagerialDreReport::groupedParams() const {
  Params p;
  p.reserve(22);
  p.emplace_back(QStringLiteral("PID_EMPRESA"), db::Value(session().Empresa));
  p.emplace_back(QStringLiteral("PID_FILIAL"), db::Value(m_range.value(RangeEdit::InitialBranch)));
  // The first code is fixed at 0 and the user's columns start one place later: custo[0] goes out
  // as PID_CUSTO_2, custo[1] as PID_CUSTO_3. The captions do not shift: C1Custo shows custo[0].
  p.emplace_back(QStringLiteral("PID_CUSTO_1"), db::Value(0));
  for (std::size_t i = 0; i < custo.size(); ++i)
    p.emplace_back(QStringLiteral("PID_CUSTO_%1").arg(i + 2), db::Value(custo[i]));
  // Tells the procedure how to read the codes above: "F" as branches, "C" as cost centres.
  p.emplace_back(QStringLiteral("PTIPOSELECAO"),
                 db::Value(RadioGroup1 == 0 ? QStringLiteral("F") : QStringLiteral("C")));
  p.emplace_back(QStringLiteral("PVALOR_MOEDA"), db::Value(CurrencyRate));
  p.emplace_back(QStringLiteral("PEXERCICIO"), db::Value(ExerciseStart));
  p.emplace_back(QStringLiteral("PDATA_INI"), db::Value(def_datInicial));
  p.emplace_back(QStringLiteral("PDATA_FIM"), db::Value(def_datFinal));
  addTail(p, *this, true);
  return p;
}

std::vector<std::pair<QString, db::Value>> ManagerialDreReport::periodParams() const {
  Params p;
  // 1 company, 5 range and 2 value inputs, 6 pairs of dates and 7 from addTail make 27. The array
  // index starts at 0 and the input names at 1.
  p.reserve(27);
  p.emplace_back(QStringLiteral("PID_EMPRESA"), db::Value(session().Empresa));
  addRange(p, m_range.choice());
  p.emplace_back(QStringLiteral("PVALOR_MOEDA"), db::Value(CurrencyRate));
  p.emplace_back(QStringLiteral("PEXERCICIO"), db::Value(ExerciseStart));
  const auto list = periods();
  for (std::size_t k = 0; k < list.size(); ++k) {
    p.emplace_back(QStringLiteral("PDATA_INI_%1").arg(k + 1), db::Value(list[k].start));
    p.emplace_back(QStringLiteral("PDATA_FIM_%1").arg(k + 1), db::Value(list[k].end));
  }
  addTail(p, *this, true);
  return p;
}

// The period kind is tested before Grouped, so the flag has no effect on it. readStatement picks
// the inputs in the same order, and the two must change together or a procedure would receive
// another one's inputs.
QString ManagerialDreReport::procedureName() const {
  if (m_kind == ManagerialKind::Periods) return QStringLiteral("SP_LIST_DRE_GERENCIAL_A");
  return Grouped ? QStringLiteral("SP_LIST_DRE_GERENCIAL_C") : QStringLiteral("SP_LIST_DRE_GERENCIAL");
}

std::unique_ptr<report::MemoryDataSource> ManagerialDreReport::readStatement() {
  const Params params = m_kind == ManagerialKind::Periods ? periodParams()
                        : Grouped                         ? groupedParams()
                                                          : plainParams();
  // The condition for the numbered fields is the one OpenReportData uses for m_closed; both must
  // stay equal.
  return readProcedureFields(m_modules.VantorServer(), procedureName(),
                             rowFields(m_kind != ManagerialKind::Plain || Grouped), params);
}

bool ManagerialDreReport::OpenReportData() {
  // The rows are dropped and the empty source is rebuilt, because SetGroupedMode may have changed
  // the field list since construction. Registering the new source next replaces the old address in
  // the report before anything can read it.
  m_rows.reset();
  m_closed =
      std::make_unique<report::MemoryDataSource>(rowFields(m_kind != ManagerialKind::Plain || Grouped));
  m_report.setDataSource(QString::fromLatin1(kRows), m_closed.get());
  // Only the period form uses the month and year. Stopping here avoids running the procedure with
  // null dates.
  if (m_kind == ManagerialKind::Periods && (cboAno < 1 || cboMes < 1 || cboMes > 12)) {
    ShowErrorMessage(kManagerialOpenError + QLatin1Char('\n') + QStringLiteral("Ano inválido"));
    return false;
  }
  const auto read = [this] {
    // Cleared on each read, so branch names from an earlier run do not stay when the columns are
    // now cost centres.
    m_columnBranches.fill(QString());
    if (Grouped && RadioGroup1 == 0)
      for (std::size_t i = 0; i < custo.size(); ++i) {
        const QString name = m_range.branchName(custo[i]);
        // The "<<>>" text that branchName can return would otherwise print as a column heading, so
        // it becomes blank.
        m_columnBranches[i] = name == QLatin1String("<<>>") ? QString() : name;
      }
    return readStatement();
  };
  return books::openReportRows(m_report, QString::fromLatin1(kRows), *m_closed, m_rows, read,
                               kManagerialOpenError);
}

// The checks come first and the || stops at the first failure, so the procedure does not run with
// refused inputs. Each step shows its own message, so nothing more is said here.
void ManagerialDreReport::def_btnPrinterClick() {
  if (!ValidateParameters() || !OpenReportData()) return;
  ReportFormEditor::def_btnPrinterClick();
}

void ManagerialDreReport::def_btnVisualizarClick() {
  if (!ValidateParameters() || !OpenReportData()) return;
  ReportFormEditor::def_btnVisualizarClick();
}

// --- Printing ---------------------------------------------------------------------------------

QString ManagerialDreReport::periodText() const {
  // The period form names only the kind of period, as the dates themselves stand over the columns.
  if (m_kind == ManagerialKind::Periods)
    return rdgModelo == 1 ? QStringLiteral("Período: Mensal") : QStringLiteral("Período: Anual");
  return QStringLiteral("Período de : ") + AccountRangeReport::dmy(def_datInicial) + QStringLiteral(" à ") +
         AccountRangeReport::dmy(def_datFinal);
}

// Reads the column from the second character of the component's name: "C3Custo" gives 3, so index
// 2. A short name, or a digit outside 1 to 5, gives an empty caption.
QString ManagerialDreReport::columnCaption(const QString& componentName) const {
  if (componentName.size() < 2) return QString();
  const int digit = componentName.at(1).digitValue();
  if (digit < 1 || digit > 5) return QString();
  const auto column = static_cast<std::size_t>(digit - 1);
  // Branch names were looked up when the data was opened; cost-centre names come from the list
  // that FormCreate read. A code not in that list gives a blank heading.
  if (RadioGroup1 == 0) return m_columnBranches[column];
  const int code = custo[column];
  for (const auto& [id, name] : m_costCentres)
    if (id == code) return name;
  return QString();
}

void ManagerialDreReport::bindHooks() {
  // Bound in the constructor, before SetGroupedMode can run, so the hooks test m_kind and Grouped
  // when they print instead of when they are bound.
  report::ReportHooks& hooks = m_report.hooks();
  hooks.onReportBeforePrint([this](report::ReportContext&) {
    m_firstPage = def_edtZodadInicial;
    // Otherwise a second print would start with the last type of the first one and could caption
    // an early row without an account.
    m_previousType.clear();
  });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    AccountRangeReport::setPageHeaderFields(c, m_firstPage, session().Empresa, CurrencyName);
    report::ComponentRef period = c.component(QStringLiteral("rblabPeriodo"));
    period.setText(periodText());
    const QString branches = Grouped ? QString() : m_range.branchRangeText();
    c.component(QStringLiteral("ppFilial")).setText(branches);
    // The grouped form has no branch text, so its period label takes this place.
    if (branches.isEmpty()) period.setTop(kPeriodTopMm);
    c.component(QStringLiteral("ppCentroCusto")).setText(Grouped ? QString() : m_range.costCentreRangeText());
  });
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [this](report::ReportContext& c) {
    report::ComponentRef total = c.component(QStringLiteral("ppTotal"));
    report::ComponentRef line = c.component(QStringLiteral("linTotal"));
    // Every row starts with the caption and its line hidden; only a total turns them on, so an
    // account after a total does not keep them.
    total.setVisible(false);
    line.setVisible(false);
    const int lastGrau = AccountRangeReport::companyLastGrau();
    const db::Value id = c.value(QStringLiteral("ID_PLANO"));
    const QString type = c.value(QStringLiteral("PL_TIPO")).toString().trimmed();
    const QString grade = c.value(QStringLiteral("PL_GRAU")).toString().trimmed();
    // Last-grade rows print only with "Relatório Analítico".
    c.band(QStringLiteral("ppDetailBand1")).setVisible(grade != QString::number(lastGrau) || chkAnalitico);
    // A null account marks a row that is not an account. Before any type has been kept there is
    // nothing to name the total by, so the caption stays hidden.
    if (id.isNull() && !m_previousType.isEmpty()) {
      // The grouped and period rows word the provision results by column 1.
      const db::Value amount =
          c.value(m_kind == ManagerialKind::Plain && !Grouped ? QStringLiteral("PL_SALDO_ATUAL")
                                                              : QStringLiteral("PL_SALDO_ATUAL_1"));
      total.setText(managerialTotalCaption(m_previousType, amount.toMoney()));
      total.setVisible(true);
      line.setVisible(true);
    }
    // Has to come last: the caption above needs the type kept before this row. It also runs for
    // rows hidden by the grade test, so the totals read the same with or without the analytic
    // option.
    m_previousType = nextPreviousType(m_previousType, id, type, grade, lastGrau);
  });
  for (int k = 1; k <= 5; ++k)
    hooks.onComponentPrint(QStringLiteral("C%1Custo").arg(k), [this](report::ReportContext& c) {
      // The column comes from the component's own name, so one function body serves the five
      // hooks; a component that does not exist gives an empty name and a blank caption.
      c.self().setText(columnCaption(c.self().exists() ? c.self().get()->name : QString()));
    });
  // The loop variable is captured by value because the hooks run long after the loop has ended.
  // Heading 1 belongs to index 0 of the list, the same pairing periodParams uses for the dates it
  // sends.
  for (int k = 1; k <= 6; ++k)
    hooks.onComponentPrint(QStringLiteral("periodo%1").arg(k), [this, k](report::ReportContext& c) {
      c.self().setText(periodHeading(rdgModelo == 1, periods()[static_cast<std::size_t>(k - 1)]));
    });
}

} // namespace ld::statements
