/*
 * Prints account balances of up to six periods side by side, each with its percentage of the
 * oldest period shown. OpenReportData works out the periods, turns them into procedure parameters
 * and reads the lines into memory; the hooks bound in the constructor then fill in titles, fonts
 * and percentages while the template prints. The detail band's hook stores the line's base in
 * BaseBalance and the percentage labels' hooks read it, so the band's hook has to run before
 * theirs. Period 1 is the latest in the arrays and column names.
 */
#include "books/HorizontalAnalysisReport.h"

#include "books/ProcedureRows.h"

#include "framework/base/StrUtils.h"
#include "framework/base/Words.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/ReportFormat.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace ld::books {

namespace {

// Money units times 10000 can pass the 64-bit range, so the percentage is worked out in 128 bits.
__extension__ using Wide = __int128;

// The percentage label of each period (1 .. 6).
const char* const kPercentLabels[6] = {"ppLabel22", "ppLabel20", "ppLabel19",
                                       "ppLabel18", "ppLabel17", "ppLabel16"};

QString balanceField(int period) {
  return QStringLiteral("IT_SALDO_ATUAL_%1").arg(period);
}

} // namespace

QString horizontalPercentText(const db::Value& balance, Money base, const report::FormatSettings& settings) {
  if (balance.isNull()) return QString();
  const Money value = balance.toMoney();
  // A zero base has to leave here, because the division below would otherwise divide by zero.
  if (value.isZero() || base.isZero()) return QStringLiteral("0,00");
  // value / base * 100 in hundredths, rounded half away from zero.
  const Wide numerator = static_cast<Wide>(value.units()) * 100 * 100;
  const Wide denominator = base.units();
  // For 2 units over a base of 3 the numerator is 20000, the quotient 6666 and the remainder 2;
  // twice 2 reaches 3, so the result becomes 6667, that is 66.67. For 1 over 3 the remainder is 1,
  // twice that stays below 3, and 3333 is kept.
  Wide quotient = numerator / denominator;
  const Wide remainder = numerator % denominator;
  // Division truncates toward zero and the remainder takes the numerator's sign, so magnitudes are
  // compared. The direction of the rounding step comes from the operands, since a quotient of 0
  // has no sign to go by.
  const Wide twice = remainder < 0 ? -2 * remainder : 2 * remainder;
  if (twice >= (denominator < 0 ? -denominator : denominator))
    quotient += ((numerator < 0) != (denominator < 0)) ? -1 : 1;
  report::Decimal percent{0, 2};
  constexpr Wide limit = static_cast<Wide>(INT64_MAX);
  // The mantissa holds 64 bits. A huge balance over a base of a few units can pass that even after
  // the decimals are dropped, hence the clamp in the first branch.
  if (quotient > limit || quotient < -limit) {
    // Beyond 92 quadrillion per cent: the whole number only.
    percent = {static_cast<std::int64_t>(std::clamp<Wide>(quotient / 100, -limit, limit)), 0};
  } else {
    percent.mantissa = static_cast<std::int64_t>(quotient);
  }
  return report::formatNumber(percent, QStringLiteral("#,0.00;(#,0.00)"), settings);
}

HorizontalAnalysisReport::HorizontalAnalysisReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : AccountRangeReport(session, modules),
      m_closed(QStringList{QStringLiteral("ID_PLANO"), QStringLiteral("PL_GRAU"), QStringLiteral("GRUPO1")}) {
  // Two periods match the initial cboAnos. The name has no folder here; cboAnosChange puts the
  // reports folder in front of it.
  m_report.setTemplateFileName(templateName(2));
  m_report.setDataSource(QString::fromLatin1(kLines), &m_closed);
  bindHooks();
  SetReport(m_report);
}

HorizontalAnalysisReport::~HorizontalAnalysisReport() = default;

bool HorizontalAnalysisReport::FormCreate() {
  if (!AccountRangeReport::FormCreate()) return false;
  fonts.load(fontKey());
  // A working month outside 1 to 12 is pulled into range, and periods() clamps again because the
  // field is public.
  cboMes = std::clamp(int(session().Mes), 1, 12);
  cboAno = session().Ano;
  // "Exibir contas sem movimento" is disabled here.
  def_cheContasSemMovimento = false;
  return true;
}

QStringList HorizontalAnalysisReport::yearList(int workingYear, const QDate& today) {
  // With today in 2024 and a working year of 2019 the maximum is 2025, which gives 36 entries from
  // 1990. The fixed 2020 keeps the list from being empty whatever the clock says.
  const int last = std::max({2020, today.year() + 1, workingYear});
  QStringList years;
  years.reserve(last - kFirstYear + 1);
  for (int year = kFirstYear; year <= last; ++year)
    years << QString::number(year);
  return years;
}

QString HorizontalAnalysisReport::labAnoMesText() const {
  return chkPesqAno ? QStringLiteral("Ano(s)") : QString::fromUtf8("Mês(es)");
}

QString HorizontalAnalysisReport::templateName(int periods) {
  return QStringLiteral("rbAnaliseH_%1.rtm").arg(std::clamp(periods, 2, 6));
}

void HorizontalAnalysisReport::cboAnosChange(int periods) {
  // The count is clamped because it becomes part of the file name: 7 selects rbAnaliseH_6.rtm.
  cboAnos = std::clamp(periods, 2, 6);
  m_report.setTemplateFileName(reportsFolder() + templateName(cboAnos));
  RptName = m_report.templateFileName();
}

// --- Periods and parameters ------------------------------------------------------------------

std::array<AnalysisPeriod, 6> HorizontalAnalysisReport::periods() const {
  std::array<AnalysisPeriod, 6> result;
  const int month = std::clamp(cboMes, 1, 12);
  if (!chkPesqAno) {
    // Month mode takes its year from the session, not from cboAno. January 2024 gives 1 to 31
    // January 2024 as period 1, December 2023 as period 2 and August 2023 as period 6.
    QDate start(session().Ano, month, 1);
    for (AnalysisPeriod& p : result) {
      // Going to the next month's first day and one day back finds the last day for any month
      // length, leap Februaries included.
      p = {start, start.addMonths(1).addDays(-1)};
      start = start.addMonths(-1);
    }
    return result;
  }
  if (cboAno <= 0) throw std::invalid_argument("Selecione o ano.");
  const QDate lastMonth(cboAno, month, 1);
  // Each period spans twelve months up to the chosen month. March 2008 gives 1 April 2007 to 31
  // March 2008 as period 1, then 1 April 2006 to 31 March 2007 as period 2.
  for (std::size_t k = 0; k < result.size(); ++k) {
    const QDate endMonth = lastMonth.addYears(-int(k));
    result[k] = {endMonth.addMonths(-11), endMonth.addMonths(1).addDays(-1)};
  }
  return result;
}

std::vector<std::pair<QString, db::Value>> HorizontalAnalysisReport::analysisParams() const {
  // The trial balance's inputs with six periods in place of its one, the
  // zero switch of the form, "no unmoved accounts" and no balance sheet.
  const auto base = balanceListParams({def_datInicial, def_datFinal, def_cheSaldosZerados, false, false});
  const std::array<AnalysisPeriod, 6> p = periods();
  std::vector<std::pair<QString, db::Value>> params;
  params.reserve(40);
  for (const auto& param : base) {
    // The six start and end pairs go in where PDATA_INI stood, and PDATA_FIM is dropped because
    // its six values are already there. The other inputs keep their relative order. All six
    // periods are sent even when fewer are shown; PANOS carries the count.
    if (param.first == QLatin1String("PDATA_INI")) {
      for (std::size_t k = 0; k < p.size(); ++k) {
        params.emplace_back(QStringLiteral("PDATA_INI%1").arg(k + 1), db::Value(p[k].first));
        params.emplace_back(QStringLiteral("PDATA_FIM%1").arg(k + 1), db::Value(p[k].second));
      }
    } else if (param.first != QLatin1String("PDATA_FIM")) {
      params.push_back(param);
    }
  }
  params.emplace_back(QStringLiteral("PSALDO_ANTERIOR"), db::Value(yesNo(chkSaldoAnt)));
  params.emplace_back(QStringLiteral("PANOS"), db::Value(std::int64_t(std::clamp(cboAnos, 2, 6))));
  return params;
}

bool HorizontalAnalysisReport::OpenReportData() {
  // Every line is read here, so an error shows before anything runs.
  return openReportRows(
      m_report, QString::fromLatin1(kLines), m_closed, m_lines,
      [this] {
        // Kept from this read so that the titles go on naming the dates of the lines read, even if
        // the month or year is changed afterwards.
        m_periods = periods();
        return readProcedureRows(modules().VantorServer(), QStringLiteral("SP_LIST_ANALISE_H"),
                                 analysisParams());
      },
      QString::fromUtf8("Erro ao exibir o Balancete !!! "));
}

// Until a read has filled m_lines, the callers get the source that has only field names.
report::DataSource& HorizontalAnalysisReport::lines() {
  if (m_lines) return *m_lines;
  return m_closed;
}

// --- Texts ------------------------------------------------------------------------------------

QString HorizontalAnalysisReport::periodTitle(int period) const {
  // Periods count from 1 and the array from 0. Before the first read the dates are invalid, so the
  // title is empty.
  const QDate end = m_periods[std::size_t(std::clamp(period, 1, 6) - 1)].second;
  if (!end.isValid()) return QString();
  if (chkPesqAno) return QString::number(end.year());
  return MonthName(end.month()) + QLatin1Char('/') + QString::number(end.year());
}

QString HorizontalAnalysisReport::periodText() const {
  return QString::fromUtf8("Período de : ") + dmy(def_datInicial) + QString::fromUtf8(" à ") +
         dmy(def_datFinal);
}

QString HorizontalAnalysisReport::monthText() const {
  if (!chkPesqAno) return QString();
  // In year mode the six periods end in the same month, so the first one's name serves for all.
  return QString::fromUtf8("Mês: ") + MonthName(m_periods[0].second.month());
}

// --- The template's handlers ---------------------------------------------------------------------

void HorizontalAnalysisReport::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  hooks.onReportBeforePrint([this](report::ReportContext& c) {
    // The starting page is taken at the beginning of each run; the header then adds it to the page
    // count, so with a start of 10 the third page shows 00012.
    m_firstPage = def_edtZodadInicial;
    c.group(QStringLiteral("ppGroupHeaderBand1")).setNewPage(false);
    c.band(QStringLiteral("ppSummaryBand1")).setVisible(SignReports);
    for (const char* name : {"ppLabSaldoAnterior", "ppLabDebito", "ppLabCredito", "ppLabSaldoAtual"})
      c.component(QString::fromLatin1(name)).setBlankWhenZero(def_cheValorZero);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    const fw::CompanyHeader& h = companyHeaderOrBlank();
    c.component(QStringLiteral("def_Pagina"))
        .setText(PadZeros(QString::number(c.pageNumber() + m_firstPage - 1), 5));
    c.component(QStringLiteral("rblabMoeda")).setText(QStringLiteral("Moeda: ") + CurrencyName);
    c.component(QStringLiteral("def_NomeEmpresa"))
        .setText(PadZeros(QString::number(session().Empresa), 5) + QStringLiteral(" - ") +
                 h.CompanyLegalName);
    c.component(QStringLiteral("rblabCNPJ")).setText(QStringLiteral("CNPJ : ") + h.HeadOfficeCNPJ);
    c.component(QStringLiteral("ppCentroCusto"))
        .setText(costCentreRangeText(QStringLiteral("Centro Custo: "), QString::fromUtf8("  à  ")));
    report::ComponentRef year = c.component(QStringLiteral("ppAno"));
    year.setText(monthText());
    year.setVisible(chkPesqAno);
    report::ComponentRef period = c.component(QStringLiteral("rblabPeriodo"));
    period.setText(periodText());
    const QString branches = branchRangeText(QStringLiteral("Estabelecimento: "), QString::fromUtf8("  à  "));
    c.component(QStringLiteral("ppFilial")).setText(branches);
    // Without a branch range the period takes the branch line's place.
    if (branches.isEmpty()) period.setTop(21);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [this](report::ReportContext& c) {
    // The highest period shown is the base: three periods read IT_SALDO_ATUAL_3. A null base
    // becomes zero, so a line's other balances print "0,00" instead of a percentage.
    const db::Value base = c.value(balanceField(std::clamp(cboAnos, 2, 6)));
    BaseBalance = base.isNull() ? Money() : base.toMoney();
    const QString grade = c.value(QStringLiteral("PL_GRAU")).toString().trimmed();
    // A line is analytic when its grade equals the company's last one; such lines show only with
    // chkAnalitico set.
    const bool analytic = grade == QString::number(companyLastGrau());
    c.band(QStringLiteral("ppDetailBand2")).setVisible(!analytic || chkAnalitico);
    // The font is a copy, so the bold of grade 1 does not carry over to the following lines.
    report::FontSpec font = analytic ? fonts.analytic : fonts.synthetic;
    if (grade == QLatin1String("1")) font.bold = true;
    for (const char* name : {"ppLabCodConta", "ppLabDescricao", "ppLabSaldoAnterior", "ppLabDebito",
                             "ppLabCredito", "ppLabSaldoAtual", "ppDBText29", "ppDBText27", "ppSaldo1",
                             "ppSaldo2", "ppSaldo3", "ppSaldo4", "ppSaldo5", "ppSaldo6"})
      c.component(QString::fromLatin1(name)).setFont(font);
    if (!analytic)
      for (const char* name : {"ppLabGrau", "ppLabSinal"})
        c.component(QString::fromLatin1(name)).setFont(font);
    report::FontSpec smaller = font;
    // One point smaller than the line, but never below 1.
    smaller.pointSize = std::max(1.0, font.pointSize - 1);
    for (const char* name : kPercentLabels)
      c.component(QString::fromLatin1(name)).setFont(smaller);
    // No branch or cost-centre lines in this report; the code is always
    // the reduced one.
    c.component(QStringLiteral("ppSubFilial")).setVisible(false);
    c.component(QStringLiteral("ppSubCusto1")).setVisible(false);
    c.component(QStringLiteral("ppDBText1")).setLeft(21);
    c.component(QStringLiteral("ppDBText13")).setLeft(24);
  });
  for (int k = 1; k <= 6; ++k) {
    // pp1 is the oldest of six periods, pp6 period 1.
    hooks.onComponentPrint(QStringLiteral("pp%1").arg(k),
                           [this, k](report::ReportContext& c) { c.self().setText(periodTitle(7 - k)); });
    // The percentage labels run the other way from the titles: the first entry of kPercentLabels
    // belongs to period 1, while pp1 belongs to period 6. The hooks capture k by value because
    // they run after the loop has ended.
    hooks.onComponentPrint(QString::fromLatin1(kPercentLabels[k - 1]), [this, k](report::ReportContext& c) {
      c.self().setText(horizontalPercentText(c.value(balanceField(k)), BaseBalance, c.formatSettings()));
    });
  }
}

} // namespace ld::books
