/*
 * Runs two database listings through one form class: the kind given at construction picks the
 * caption, template, view names, stored procedure and parameter list. FormCreate has to come
 * before a run, because it fills the currency, grade and exercise values that queryParams sends
 * and binds the company source. A run goes from a button handler through the base class to
 * LoadTemplate, which queries with the dates and view set at that moment. querySql, queryParams
 * and viewLabel test the view in the same way, so filter, entry kinds and printed label agree.
 */
#include "books/PeriodicBalanceListings.h"

#include "books/AccountRangeReport.h"
#include "books/ProcedureRows.h"
#include "framework/base/Messages.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"
#include "platform/report/ReportHooks.h"

namespace ld::books {

namespace {

bool isAggregation(PeriodicListingKind kind) {
  return kind == PeriodicListingKind::Aggregation;
}

} // namespace

QString PeriodicBalanceListing::captionOf(PeriodicListingKind kind) {
  return isAggregation(kind) ? QString::fromUtf8("Conferência Balanço e DRE (Códigos Aglutinação)")
                             : QString::fromUtf8("Conferência Saldos Periódicos");
}

QString PeriodicBalanceListing::templateOf(PeriodicListingKind kind) {
  return isAggregation(kind) ? QStringLiteral("rbListaAglutinacao.rtm")
                             : QStringLiteral("rbListaSaldosPeriodicos.rtm");
}

QStringList PeriodicBalanceListing::viewItems(PeriodicListingKind kind) {
  if (isAggregation(kind))
    return {QString::fromUtf8("Balanço Patrimonial Registro J100 do SPED"),
            QString::fromUtf8("Resultado Exercício Registro J150 do SPED")};
  return {QString::fromUtf8("Detalhes dos Saldos Periódicos Registro I155"),
          QString::fromUtf8("Detalhes dos Saldos das Contas de Resultado Registro I355")};
}

// m_closed is a one-column source without rows that stands under the row name until a read
// succeeds, so the template's data name is bound from the start. The hooks capture this, which
// ties the report's callbacks to the form's lifetime.
PeriodicBalanceListing::PeriodicBalanceListing(PeriodicListingKind kind, fw::TsysControl& session,
                                               fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_kind(kind), m_modules(modules),
      m_closed(isAggregation(kind) ? QStringList{QStringLiteral("AC_COD_AGLUTINACAO")}
                                   : QStringList{QStringLiteral("ID_PLANO")}) {
  m_report.setTemplateFileName(templateOf(kind));
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  bindHooks();
  SetReport(m_report);
  setCaption(captionOf(kind));
}

PeriodicBalanceListing::~PeriodicBalanceListing() = default;

void PeriodicBalanceListing::FormCreate() {
  fw::TsysControl& s = session();
  const fw::PropertyList& p = s.CompanyProperties;
  CurrencyRate = AccountRangeReport::currencyRate(p);
  CurrencyName = p.value(QStringLiteral("pr_moeda"));
  CurrencySign = p.value(QStringLiteral("pr_sinal_moeda"));
  GradeCount = p.value(QStringLiteral("pr_grau")).trimmed();
  // A missing or blank pr_grau falls back to the company's last grade. The exercise start below
  // uses that last grade in either case, so pr_grau affects just the PGRAU input.
  if (GradeCount.isEmpty()) GradeCount = QString::number(AccountRangeReport::companyLastGrau());
  {
    // The inner block ends the query before the company source is read.
    fw::SqlQuery query(m_modules.VantorServer(), nullptr);
    ExerciseStart =
        masterdata::AccountingLib(m_modules, AccountRangeReport::companyLastGrau()).GetExerciseStart(query);
  }
  def_datInicial = s.GetPeriodStart();
  // One month on, less a day: 01/05/2024 gives 01/06/2024, then 31/05/2024. This is a month's end
  // only when the start is the first of a month. An invalid start leaves the final date null.
  def_datFinal = def_datInicial.isValid() ? def_datInicial.addMonths(1).addDays(-1) : QDate();

  m_company = AccountRangeReport::readCompanySource(m_modules.VantorServer(), s.Empresa);
  // The report gets a plain pointer, so m_company must own the source for as long as the report
  // may read it, and a new source has to be bound again here.
  m_report.setDataSource(QString::fromLatin1(kCompany), m_company.get());
}

// The nature filter works on the rows the procedure returns. In the aggregation listing the two
// views are disjoint, and a row whose nature is outside "01" to "04" appears in neither. In the
// other listing the first view has no filter, so it includes the result accounts shown by the
// second.
QString PeriodicBalanceListing::querySql() const {
  const bool result = rdgTipoListagem == 1;
  if (isAggregation(m_kind))
    return procedureSelect(QStringLiteral("SP_LIST_SALDOS_AGLUTINACAO"), queryParams()) +
           (result ? QStringLiteral(" where PL_COD_NATUREZA = '04'")
                   : QStringLiteral(" where PL_COD_NATUREZA in ('01', '02', '03')")) +
           QStringLiteral(" order by AC_ORDEM");
  return procedureSelect(QStringLiteral("SP_LIST_SALDOS"), queryParams()) +
         (result ? QStringLiteral(" where PL_COD_NATUREZA = '04'") : QString()) +
         QStringLiteral(" order by PL_COD_ORDEM");
}

// Both the statement text and the values bound to it are built from this list, so a change in
// names or order reaches both. The list has 18 entries for the periodic balances and 17 for the
// aggregation.
std::vector<std::pair<QString, db::Value>> PeriodicBalanceListing::queryParams() const {
  const bool aggregation = isAggregation(m_kind);
  std::vector<std::pair<QString, db::Value>> p;
  p.reserve(18);
  p.emplace_back(QStringLiteral("PID_EMPRESA"), db::Value(std::int64_t(session().Empresa)));
  // The form offers no such choice, so both ends of each range go in as zero.
  for (const char* bound : {"PID_FILIAL_INI", "PID_FILIAL_FIM", "PID_CUSTO_INI", "PID_CUSTO_FIM"})
    p.emplace_back(QLatin1String(bound), db::Value(std::int64_t(0)));
  p.emplace_back(QStringLiteral("PVALOR_MOEDA"), db::Value(CurrencyRate));
  p.emplace_back(QStringLiteral("PEXERCICIO"), db::Value(ExerciseStart));
  p.emplace_back(QStringLiteral("PDATA_INI"), db::Value(def_datInicial));
  p.emplace_back(QStringLiteral("PDATA_FIM"), db::Value(def_datFinal));
  // "9" is no entry kind: the result view leaves the closing entries out.
  p.emplace_back(QStringLiteral("PTIPO1"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("PTIPO2"), db::Value(QStringLiteral("D")));
  p.emplace_back(QStringLiteral("PTIPO3"),
                 db::Value(rdgTipoListagem == 1 ? QStringLiteral("9") : QStringLiteral("E")));
  p.emplace_back(QStringLiteral("PEX_SALDOS_ZERO"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("PEX_CONTA_SEM_MOV"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("PTIPOSELECAO"), db::Value(aggregation ? QStringLiteral("N") : QString()));
  // Sent to SP_LIST_SALDOS alone; this is the one entry by which the two lists differ in length.
  if (!aggregation) p.emplace_back(QStringLiteral("PTIPOBALANCO"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("PSINAL_MOEDA"), db::Value(CurrencySign));
  p.emplace_back(QStringLiteral("PGRAU"), db::Value(GradeCount));
  return p;
}

QString PeriodicBalanceListing::viewLabel() const {
  const QStringList items = viewItems(m_kind);
  // Any value other than 1 takes the first text, matching the query, which also treats it as the
  // first view.
  return QStringLiteral("Tipo: ") + items.value(rdgTipoListagem == 1 ? 1 : 0);
}

QString PeriodicBalanceListing::periodText() const {
  return QString::fromUtf8("Período de : ") + AccountRangeReport::dmy(def_datInicial) +
         QString::fromUtf8(" à ") + AccountRangeReport::dmy(def_datFinal);
}

void PeriodicBalanceListing::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  // The starting page number is copied once per run, so a later edit of the control does not shift
  // the numbering of pages still being made. The period and view texts are built when their band
  // or label prints.
  hooks.onReportBeforePrint([this](report::ReportContext&) { m_firstPage = def_edtZodadInicial; });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    AccountRangeReport::setPageHeaderFields(c, m_firstPage, session().Empresa, CurrencyName);
    c.component(QStringLiteral("rblabPeriodo")).setText(periodText());
  });
  hooks.onComponentPrint(QStringLiteral("ppLabel9"),
                         [this](report::ReportContext& c) { c.self().setText(viewLabel()); });
}

std::unique_ptr<report::MemoryDataSource> PeriodicBalanceListing::readRows() const {
  return readQueryRows(m_modules.VantorServer(), querySql(), queryParams());
}

void PeriodicBalanceListing::LoadTemplate() {
  ReportFormEditor::LoadTemplate();
  // The rows are read after the base has loaded the template. The exception is what keeps the
  // base's run from going on to print when the read fails.
  if (!openReportRows(
          m_report, QString::fromLatin1(kRows), m_closed, m_rows, [this] { return readRows(); },
          QString::fromUtf8("Erro ao exibir o Relatório !!! ")))
    throw EAbort();
}

// Swallows just the abort, whose message has already been shown; other exceptions still reach the
// caller.
void PeriodicBalanceListing::def_btnPrinterClick() {
  try {
    ReportFormEditor::def_btnPrinterClick();
  } catch (const EAbort&) {
  }
}

void PeriodicBalanceListing::def_btnVisualizarClick() {
  try {
    ReportFormEditor::def_btnVisualizarClick();
  } catch (const EAbort&) {
  }
}

} // namespace ld::books
