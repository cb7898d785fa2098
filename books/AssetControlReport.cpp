/*
 * Prints the fixed-asset listing from the rows of one stored procedure, using the range and
 * display switches kept by the base class. Opening the data turns those settings into the
 * procedure's inputs through queryParams and leaves the rows in m_rows; until then the report is
 * bound to the empty m_closed. While printing, the band hooks fill the page header, the account
 * code and the total captions. A row's ID_PLANO decides its role: above zero it is an account,
 * while null, 0 and -1 mark totals.
 */
#include "books/AssetControlReport.h"

#include "books/ProcedureRows.h"
#include "framework/base/StrUtils.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

namespace ld::books {

namespace {

const char* const kSummaryTemplate = "rbControlePatrimonio.rtm";
const char* const kAnalyticTemplate = "rbControlePatrimonio2.rtm";
const char* const kGroupTotal = "Total do Grupo = >";

} // namespace

AssetControlReport::AssetControlReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : AccountRangeReport(session, modules), m_closed(QStringList{QStringLiteral("ID_PLANO")}) {
  // m_closed has an ID_PLANO column and no rows, so the report already has a source under kRows
  // before the first open.
  chkAnalitico = false;
  m_report.setTemplateFileName(QString::fromLatin1(kSummaryTemplate));
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  bindHooks();
  SetReport(m_report);
}

AssetControlReport::~AssetControlReport() = default;

bool AssetControlReport::FormCreate() {
  chkAnalitico = false;
  return AccountRangeReport::FormCreate();
}

// Works from chkAnalitico as it stands, so the flag must be changed before the call; setting the
// flag alone leaves RptName on the former template.
void AssetControlReport::chkAnaliticoClick() {
  setRptName(reportsFolder() + QString::fromLatin1(chkAnalitico ? kAnalyticTemplate : kSummaryTemplate));
}

// Values are taken at the moment of the call, so a switch changed after an open has no effect
// until the rows are read again. chkAnalitico is not among the inputs: it changes the template,
// not the rows.
std::vector<std::pair<QString, db::Value>> AssetControlReport::queryParams() const {
  const auto p = [](const char* name, const db::Value& value) {
    return std::pair{QString::fromLatin1(name), value};
  };
  std::vector<std::pair<QString, db::Value>> params;
  params.reserve(15);
  params.push_back(p("PID_EMPRESA", session().Empresa));
  params.push_back(p("PVALOR_MOEDA", CurrencyRate));
  params.push_back(p("PEXERCICIO", ExerciseStart));
  params.push_back(p("PDATA_INI", def_datInicial));
  params.push_back(p("PDATA_FIM", def_datFinal));
  params.push_back(p("PPL_COD_INI", InitialCode));
  params.push_back(p("PPL_COD_FIM", FinalCode));
  params.push_back(p("PLAST_GRAU", QString::number(companyLastGrau())));
  params.push_back(p("PTIPO1", QStringLiteral("N")));
  params.push_back(p("PTIPO2", yesNo(def_cheImpSaldosCorrigidosDep, "D")));
  params.push_back(p("PTIPO3", yesNo(def_cheSaldosEncerrados, "E")));
  params.push_back(p("PEX_SALDOS_ZERO", yesNo(def_cheSaldosZerados, "S")));
  params.push_back(p("PEX_CONTAS_SEM_MOV", yesNo(def_cheContasSemMovimento, "S")));
  params.push_back(p("PSINAL_MOEDA", CurrencySign));
  // The procedure leaves the depreciation accounts out itself, so that the
  // totals still come.
  params.push_back(p("PEX_CONTA_DEP", yesNo(chkExibirContaDep, "S")));
  return params;
}

bool AssetControlReport::OpenReportData() {
  // The read is passed as a function so that it runs inside openReportRows, where a failing query
  // ends as the message given last and a false result.
  return openReportRows(
      m_report, QString::fromLatin1(kRows), m_closed, m_rows,
      [this] {
        return readProcedureRows(modules().VantorServer(), QStringLiteral("SP_LIST_CONTROLE_PATRIMONIO"),
                                 queryParams());
      },
      QString::fromUtf8("Erro ao exibir o Controle de Patrimônio !!! "));
}

// Falls back on the empty m_closed, so a caller can walk the result before an open without testing
// for null.
report::DataSource& AssetControlReport::rows() {
  if (m_rows) return *m_rows;
  return m_closed;
}

// A negative id other than -1 is no total here, nor an account for the group header hook, which
// asks for an id above 0.
bool AssetControlReport::isTotalRow(const db::Value& idPlano) {
  return idPlano.isNull() || idPlano.toInt() == 0 || idPlano.toInt() == -1;
}

// Null keeps the caption passed in, so a null row repeats the last total's text: the group caption
// after a 0 row, the grand total's after a -1 row.
QString AssetControlReport::totalText(const db::Value& idPlano, const QString& current) {
  if (idPlano.isNull()) return current;
  if (idPlano.toInt() == 0) return QString::fromUtf8(kGroupTotal);
  if (idPlano.toInt() == -1) return QString::fromUtf8("Total do Patrimônio = >");
  return current;
}

void AssetControlReport::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  hooks.onReportBeforePrint([this](report::ReportContext&) {
    m_firstPage = def_edtZodadInicial;
    // Each run starts from the template's caption.
    m_totalText = QString::fromUtf8(kGroupTotal);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    const auto set = [&c](const char* name, const QString& text) {
      c.component(QLatin1String(name)).setText(text);
    };
    setPageHeaderFields(c, m_firstPage, session().Empresa, CurrencyName);
    set("rblabPeriodo", QString::fromUtf8("Período de : ") + dmy(def_datInicial) + QString::fromUtf8(" à ") +
                            dmy(def_datFinal));
    for (const char* name : {"ppSaldoAnterior", "ppDebito", "ppCredito", "ppSaldoAtual"})
      c.component(QLatin1String(name)).setBlankWhenZero(def_cheValorZero);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppGroupHeaderBand1"), [](report::ReportContext& c) {
    const db::Value id = c.value(QStringLiteral("ID_PLANO"));
    report::ComponentRef code = c.component(QStringLiteral("pplabCodPlano"));
    // Account 42 prints as 00042; a code longer than five digits is kept whole, as rightJustified
    // does not cut it.
    const bool account = !id.isNull() && id.toInt() > 0;
    code.setVisible(account);
    if (account) code.setText(QString::number(id.toInt()).rightJustified(5, u'0'));
  });
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [this](report::ReportContext& c) {
    const db::Value id = c.value(QStringLiteral("ID_PLANO"));
    const bool total = isTotalRow(id);
    c.component(QStringLiteral("ppLinTotal")).setVisible(total);
    report::ComponentRef label = c.component(QStringLiteral("pplabTotal"));
    label.setVisible(total);
    if (total) {
      // Stored back so that a later null total row can reuse it; account rows leave it alone.
      m_totalText = totalText(id, m_totalText);
      label.setText(m_totalText);
    }
  });
}

} // namespace ld::books
