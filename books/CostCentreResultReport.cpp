/*
 * Turns the values of an account-range report into one stored-procedure call and prints the rows
 * as a managerial result. InitAccountRange() proposes the accounts, ValidateParameters() adds
 * branch and cost-centre checks to the base's, and OpenReportData() runs the procedure with
 * queryParams(). The hooks fill the header and the total captions while the bands print, from the
 * same members the query used.
 */
#include "books/CostCentreResultReport.h"

#include "books/ProcedureRows.h"
#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <algorithm>

namespace ld::books {

CostCentreResultReport::CostCentreResultReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : AccountRangeReport(session, modules), m_closed(QStringList{QStringLiteral("ID_PLANO")}) {
  m_report.setTemplateFileName(QStringLiteral("rbCustoGerencial.rtm"));
  // The report starts on a source without rows, so that the template finds its data source before
  // the first OpenReportData().
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  bindHooks();
  SetReport(m_report);
}

CostCentreResultReport::~CostCentreResultReport() = default;

void CostCentreResultReport::InitAccountRange() {
  const std::vector<std::pair<int, QString>> accounts = readAnalyticAccounts();
  // The code must be exactly "3"; "3.1" does not match. With accounts (10, "1"), (20, "3"), (25,
  // "3.1") the range becomes 20 to 25. Finding a match also proves that the list is not empty,
  // which back() below needs.
  const auto result = std::find_if(accounts.begin(), accounts.end(),
                                   [](const auto& account) { return account.second == QLatin1String("3"); });
  if (result != accounts.end()) {
    showInitial(result->first);
    showFinal(accounts.back().first);
  } else {
    // No result group: the user picks the accounts; until then the base's
    // checks refuse the empty range.
    clearInitialSide();
    clearFinalSide();
  }
  readAccountNames();
}

bool CostCentreResultReport::ValidateParameters() {
  // The base's checks go first and each failure returns at once, so the user sees one error box at
  // a time.
  if (!AccountRangeReport::ValidateParameters()) return false;
  const auto below1 = [this](RangeEdit edit) { return rangeNumber(rangeText(edit)) < 1; };
  // Both ends must be at least 1. A company without branches skips this test, since queryParams()
  // then sends the head office instead of the typed range.
  if (UseBranches && (below1(RangeEdit::InitialBranch) || below1(RangeEdit::FinalBranch))) {
    ShowErrorMessage(QString::fromUtf8("Preencha a seleção de Filiais corretamente !!!"));
    return false;
  }
  if (UseCostCentres && (below1(RangeEdit::InitialCostCentre) || below1(RangeEdit::FinalCostCentre))) {
    ShowErrorMessage(QString::fromUtf8("Preencha a seleção de centro de custo corretamente !!!"));
    return false;
  }
  return true;
}

std::vector<std::pair<QString, db::Value>> CostCentreResultReport::queryParams() const {
  const auto p = [](const char* name, const db::Value& value) {
    return std::pair{QString::fromLatin1(name), value};
  };
  std::vector<std::pair<QString, db::Value>> params;
  params.reserve(17);
  params.push_back(p("Empresa", session().Empresa));
  params.push_back(p("ValorMoeda", CurrencyRate));
  params.push_back(p("PlanoInicial", InitialCode));
  params.push_back(p("PlanoFinal", FinalCode));
  // Without branches both ends are the head office, a range of one branch; with branches, a typed
  // 2 to 5 goes out as 2 and 5.
  params.push_back(p("FilialInicial", UseBranches ? InitialBranch : HeadOfficeBranch));
  params.push_back(p("FilialFinal", UseBranches ? FinalBranch : HeadOfficeBranch));
  // A company without cost centres keeps its entries on cost centre 1.
  params.push_back(p("CustoInicial", UseCostCentres ? InitialCostCentre : 1));
  params.push_back(p("CustoFinal", UseCostCentres ? FinalCostCentre : 1));
  params.push_back(p("Exercicio", ExerciseStart));
  params.push_back(p("DataInicial", def_datInicial));
  params.push_back(p("DataFinal", def_datFinal));
  params.push_back(p("Encerrado", yesNo(def_cheSaldosEncerrados, "E")));
  params.push_back(p("Depreciado", yesNo(def_cheImpSaldosCorrigidosDep, "D")));
  params.push_back(p("Normal", QStringLiteral("N")));
  params.push_back(p("ExContaZerada", yesNo(def_cheSaldosZerados, "S")));
  params.push_back(p("LastGrau", QString::number(companyLastGrau())));
  params.push_back(p("PSINAL_MOEDA", CurrencySign));
  return params;
}

bool CostCentreResultReport::OpenReportData() {
  // The read is passed as a function, so that it runs inside openReportRows(), where a database
  // error becomes the message headed by the last argument and a result of false.
  return openReportRows(
      m_report, QString::fromLatin1(kRows), m_closed, m_rows,
      [this] {
        return readProcedureRows(modules().VantorServer(), QStringLiteral("SP_LIST_CUSTO_GERENCIAL"),
                                 queryParams());
      },
      QString::fromUtf8("Erro ao exibir Centro de Custo Gerencial !!! "));
}

report::DataSource& CostCentreResultReport::rows() {
  // m_rows is null until the first open. Callers should fetch the reference again after another
  // open, which may put a new source in its place.
  if (m_rows) return *m_rows;
  return m_closed;
}

QString CostCentreResultReport::totalText(const QString& type) {
  static const std::pair<const char*, const char*> texts[] = {
      {"RL", "Receita Líquida = >"},
      {"TC", "Total dos Custos = >"},
      {"LB", "Total das receitas (Lucro Bruto) = >"},
      {"TD", "Total das Despesas = >"},
      {"LP", "Lucro do Período = >"},
      {"PP", "Prejuízo do Período = >"},
  };
  // Blanks around the type are dropped before the comparison, which respects case: "RL " finds the
  // net revenue caption, "rl" finds nothing.
  const QString key = type.trimmed();
  for (const auto& entry : texts)
    if (key == QLatin1String(entry.first)) return QString::fromUtf8(entry.second);
  return QString();
}

QString CostCentreResultReport::periodText() const {
  return QString::fromUtf8("Período de : ") + dmy(def_datInicial) + QString::fromUtf8(" à ") +
         dmy(def_datFinal);
}

void CostCentreResultReport::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  // The first page number is fixed when the report starts, so that the headers of one run agree
  // even if the field is edited during a preview.
  hooks.onReportBeforePrint([this](report::ReportContext&) { m_firstPage = def_edtZodadInicial; });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    const auto set = [&c](const char* name, const QString& text) {
      c.component(QLatin1String(name)).setText(text);
    };
    setPageHeaderFields(c, m_firstPage, session().Empresa, CurrencyName);
    set("rblabPeriodo", periodText());
    setRangeFields(c);
    for (const char* name : {"rbTOT_Credito", "rbTOT_Debito", "rbSaldoAnterior", "rbSaldoAtual"})
      c.component(QLatin1String(name)).setBlankWhenZero(def_cheValorZero);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [](report::ReportContext& c) {
    // A null PL_TIPO hides both the line and the caption. A type without a caption, such as "G",
    // keeps both visible but with an empty text.
    const db::Value type = c.value(QStringLiteral("PL_TIPO"));
    c.component(QStringLiteral("ppLinha")).setVisible(!type.isNull());
    report::ComponentRef total = c.component(QStringLiteral("ppTotal"));
    total.setVisible(!type.isNull());
    total.setText(totalText(type.toString()));
  });
}

} // namespace ld::books
