/*
 * Produces the closing or the opening balance sheet from one class, with m_kind choosing the
 * template, fonts, texts, period and column positions. Both kinds read the same procedure:
 * dataPeriod and balanceParams build its inputs, OpenReportData stores the rows and rows() hands
 * them on. Output then takes one of two paths: the template, whose bands the hooks adjust, or
 * PrintTextMode, which walks the rows itself and places the columns by hand. A change to what a
 * line shows therefore usually has to be made in both paths.
 */
#include "books/BalanceSheetReport.h"

#include "books/ProcedureRows.h"
#include "framework/base/StrUtils.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/TextPrinter.h"

namespace ld::books {

namespace {

// A row's grade (PL_GRAU) is the company's last one.
bool isAnalytic(const db::Value& grade) {
  // The two sides are compared as text: with a last grade of 5, "5 " is analytic once trimmed,
  // while "05" is not.
  return grade.toString().trimmed() == QString::number(AccountRangeReport::companyLastGrau());
}

} // namespace

BalanceSheetReport::BalanceSheetReport(BalanceSheetKind kind, fw::TsysControl& session,
                                       fw::TsysDataModules& modules)
    : AccountRangeReport(session, modules), m_kind(kind), m_closed(QStringList{QStringLiteral("ID_PLANO")}) {
  m_report.setTemplateFileName(templateName());
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  bindHooks();
  SetReport(m_report);
}

BalanceSheetReport::~BalanceSheetReport() = default;

QString BalanceSheetReport::templateName() const {
  return isOpening() ? QStringLiteral("rbBalancoAbertura.rtm") : QStringLiteral("rbBalancoEnc.rtm");
}

QString BalanceSheetReport::fontKey() const {
  return isOpening() ? QStringLiteral("\\software\\vantor\\rovevozo\\forms\\BalanceteAbertura")
                     : QStringLiteral("\\software\\vantor\\rovevozo\\forms\\BalancetePatrimonial");
}

QString BalanceSheetReport::errorText() const {
  return isOpening() ? QString::fromUtf8("Erro ao exibir o Balanço de Abertura !!! ")
                     : QString::fromUtf8("Erro ao exibir o Balanço Patrimonial !!! ");
}

QString BalanceSheetReport::textTitle() const {
  return isOpening() ? QStringLiteral("BALANCO ABERTURA") : QStringLiteral("BALANCO PATRIMONIAL");
}

bool BalanceSheetReport::FormCreate() {
  // The base runs first because setOpeningDate below copies the initial date it leaves behind.
  // When it fails, the fonts are not loaded and the two dates are not aligned.
  if (!AccountRangeReport::FormCreate()) return false;
  fonts.load(fontKey());
  if (isOpening()) setOpeningDate(def_datInicial);
  return true;
}

// Moves both dates together; assigning def_datInicial directly on an opening sheet would leave the
// final date on the old day.
void BalanceSheetReport::setOpeningDate(const QDate& date) {
  def_datInicial = date;
  // The hidden final date is the chosen one, so that a date after today
  // passes the date check.
  def_datFinal = date;
}

// --- Parameters ---------------------------------------------------------------------------

std::pair<QDate, QDate> BalanceSheetReport::dataPeriod() const {
  if (!isOpening()) return {def_datInicial, def_datFinal};
  const QDate d = def_datInicial;
  const QDate monthStart(d.year(), d.month(), 1);
  // With a date of 10/04/2024 and an exercise from 01/01/2024, the exercise starts before 01/04,
  // so the period is 01/03/2024 to 31/03/2024. With an exercise from 01/04/2024 the month before
  // lies outside it, and the period is 01/04/2024 to 10/04/2024.
  if (ExerciseStart >= monthStart) return {monthStart, d};
  // addMonths crosses the year: a January date gives the whole of the December before it, provided
  // the exercise began before 1 January.
  const QDate previous = monthStart.addMonths(-1);
  return {previous, monthStart.addDays(-1)};
}

std::vector<std::pair<QString, db::Value>> BalanceSheetReport::balanceParams() const {
  // On the opening sheet the dates sent are not the date printed: periodText shows the chosen day
  // or the company's opening date, while the procedure gets the period worked out by dataPeriod.
  const auto [start, end] = dataPeriod();
  // The closing sheet hides both display switches: they always go as "N".
  return balanceListParams({start, end, isOpening() && def_cheSaldosZerados,
                            isOpening() && def_cheContasSemMovimento, !isOpening()});
}

bool BalanceSheetReport::OpenReportData() {
  return openReportRows(
      m_report, QString::fromLatin1(kRows), m_closed, m_rows,
      [this] {
        return readProcedureRows(modules().VantorServer(), QStringLiteral("SP_LIST_BALANCETE"),
                                 balanceParams());
      },
      errorText());
}

// PrintTextMode reaches its rows through this virtual call, so an override changes what text mode
// prints, while the template goes on using the source set on m_report.
report::DataSource& BalanceSheetReport::rows() {
  if (m_rows) return *m_rows;
  return m_closed;
}

// --- Template -------------------------------------------------------------------------------

QDate BalanceSheetReport::printedStart() const {
  // CkDataAbertura changes the printed date; dataPeriod does not look at it, so the period read
  // stays the same.
  return printedStartDate(CkDataAbertura, def_datInicial);
}

QString BalanceSheetReport::periodText() const {
  if (isOpening()) return QStringLiteral("Data : ") + dmy(printedStart());
  return QString::fromUtf8("Período de: ") + dmy(printedStart()) + QString::fromUtf8(" à ") +
         dmy(def_datFinal);
}

void BalanceSheetReport::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  hooks.onReportBeforePrint([this](report::ReportContext& c) {
    // The first page number, the page break per group and the signature band are settled here, as
    // the run starts.
    m_firstPage = def_edtZodadInicial;
    c.group(QStringLiteral("ppGroupHeaderBand1")).setNewPage(chePuloPagina);
    c.band(QStringLiteral("ppSummaryBand1")).setVisible(SignReports);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    const auto set = [&c](const char* name, const QString& text) {
      c.component(QLatin1String(name)).setText(text);
    };
    setPageHeaderFields(c, m_firstPage, session().Empresa, CurrencyName);
    set("rblabPeriodo", periodText());
    setAddressFields(c);
    setRangeFields(c);
  });
  // The closing template toggles a second detail band, the opening one its
  // only detail band.
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [this](report::ReportContext& c) {
    const bool analytic = isAnalytic(c.value(QStringLiteral("PL_GRAU")));
    const QString bandName = isOpening() ? QStringLiteral("ppDetailBand1") : QStringLiteral("ppDetailBand2");
    // Synthetic rows show in either case, analytic ones need chkAnalitico. Visibility is set again
    // for each row, since a band hidden for one row would otherwise stay hidden for the next.
    c.band(bandName).setVisible(!analytic || chkAnalitico);
    const report::FontSpec& font = analytic ? fonts.analytic : fonts.synthetic;
    const bool bold = c.value(QStringLiteral("PL_GRAU")).toString().trimmed() == QLatin1String("1");
    for (const char* name :
         {"ppLabCodConta", "ppLabDescricao", "ppLabGrau", "ppLabSaldoAtual", "ppLabSinal"}) {
      report::ComponentRef label = c.component(QLatin1String(name));
      // The font has to come before the bold. Nothing turns bold off again, so the row after a
      // grade 1 row depends on this call to bring back the configured weight.
      label.setFont(font);
      if (bold) label.setBold(true);
    }
    report::ComponentRef code = c.component(QStringLiteral("ppLabCodConta"));
    report::ComponentRef description = c.component(QStringLiteral("ppLabDescricao"));
    code.setText(accountCodeText(c, RGImpressao));
    const bool reduced = RGImpressao == AccountCodeStyle::Reduced;
    // The reduced code needs 8 units instead of 28, and the description moves left by 17 (33 to
    // 16, or 32 to 15) to use the room. Code width and description position must change together
    // or the two columns would overlap or drift apart.
    code.setWidth(reduced ? 8 : 28);
    if (isOpening()) {
      description.setLeft(reduced ? 16 : 33);
      description.setWidth(reduced ? 111 : 79);
      // The blank-zero switch is applied once both balance labels are known to be in the template.
      const bool both = c.component(QStringLiteral("ppLabSaldoAnterior")).exists() &&
                        c.component(QStringLiteral("ppLabSaldoAtual")).exists();
      if (both) c.component(QStringLiteral("ppLabSaldoAtual")).setBlankWhenZero(def_cheValorZero);
    } else {
      description.setLeft(reduced ? 15 : 32);
      description.setWidth(65);
    }
  });
}

// --- Text mode --------------------------------------------------------------------------------

QString BalanceSheetReport::textAmount(const db::Value& value, int width) const {
  // Separators come from formatSettings. A negative amount is put in brackets instead of carrying
  // a minus sign, so the width has to leave room for both.
  return PadLeft(width, report::formatMoney(value.toMoney(), kAmountFormat, formatSettings()));
}

void BalanceSheetReport::def_NewPage() {
  using report::Pitch;
  // Title and company are set ahead of the base call so that the page head it prints finds this
  // sheet's values.
  TextTitle = textTitle();
  TextCompany = companyHeaderOrBlank().CompanyLegalName;
  AccountRangeReport::def_NewPage();
  report::TextPrinter& p = def_TextPrint;
  p.print(5, 4, QStringLiteral("C.N.P.J.: ") + companyHeaderOrBlank().HeadOfficeCNPJ, Pitch::Cpi17);
  const QString currency = QStringLiteral("Moeda: ") + CurrencyName;
  // Makes the text end at column 80 whatever the currency is called: "Moeda: REAL" has 11
  // characters and starts at column 69.
  p.print(5, 80 - static_cast<int>(currency.size()), currency, Pitch::Cpi17);
  if (isOpening())
    p.print(7, 35, QStringLiteral("Data : ") + dmy(printedStart()), Pitch::Cpi17);
  else
    p.print(7, 30,
            QStringLiteral("Periodo de : ") + dmy(printedStart()) + QStringLiteral(" a ") + dmy(def_datFinal),
            Pitch::Cpi17);
  int line = 8;
  const QString branches = branchRangeText(QStringLiteral("Estabelecimento: "), QStringLiteral("  a  "));
  if (!branches.isEmpty()) p.print(line++, 4, branches, Pitch::Cpi17);
  const QString costCentres = costCentreRangeText(QStringLiteral("Centro Custo: "), QStringLiteral("  a  "));
  if (!costCentres.isEmpty()) p.print(line, 4, costCentres, Pitch::Cpi17);
  const QString rule(122, u'_');
  p.print(9, 4, rule, Pitch::Cpi17);
  QString heading(122, u' ');
  // Both replacements put in as many characters as they take out, so the heading keeps the 122
  // characters of the rule and its tail ends flush with the right edge.
  heading.replace(42, 5, QStringLiteral("CONTA"));
  const QString tail = QStringLiteral("|GR.|D/C|         SD. ATUAL ");
  heading.replace(122 - tail.size(), tail.size(), tail);
  p.print(10, 4, heading, Pitch::Cpi17);
  // Printed on the heading's own line, so the underscores underline it.
  p.print(10, 4, rule, Pitch::Cpi17);
  // First body line. PrintTextMode relies on this reset: without it TextLine would stay past
  // kLastBodyLine and each further row would ask for a new page.
  TextLine = 11;
}

void BalanceSheetReport::printRow(const db::Row& row) {
  using report::Pitch;
  report::TextPrinter& p = def_TextPrint;
  const bool reduced = RGImpressao == AccountCodeStyle::Reduced;
  const bool analytic = isAnalytic(row.value(QStringLiteral("PL_GRAU")));
  p.print(TextLine, 4, accountCodeText(row, RGImpressao), Pitch::Cpi17);
  // Longer text is cut to keep it clear of the grade at column 60: to 30 characters on a synthetic
  // opening row with full codes, to 40 otherwise.
  const int descriptionWidth = isOpening() && !reduced && !analytic ? 30 : 40;
  p.print(TextLine, reduced ? 10 : 16,
          row.value(QStringLiteral("PL_DESCRICAO")).toString().left(descriptionWidth), Pitch::Cpi17);
  p.print(TextLine, 60, row.value(QStringLiteral("PL_GRAU")).toString(), Pitch::Cpi17);
  p.print(TextLine, 63, row.value(QStringLiteral("IT_SINAL")).toString(), Pitch::Cpi17);
  const db::Value balance = row.value(QStringLiteral("IT_SALDO_ATUAL"));
  // With the switch on, a zero balance leaves its column blank, but the row still takes up its
  // line.
  if (!(def_cheValorZero && balance.toMoney() == Money()))
    p.print(TextLine, isOpening() ? 69 : 67, textAmount(balance, isOpening() ? 15 : 14), Pitch::Cpi17);
  TextLine += 1;
}

void BalanceSheetReport::PrintTextMode() {
  AccountRangeReport::PrintTextMode();
  def_TextPrint.open();
  report::DataSource& source = rows();
  bool any = source.first();
  // Seeded from the first row, so that the first group does not count as a change and push out an
  // empty page.
  int previousGroup = any ? static_cast<int>(source.row().value(QStringLiteral("GRUPO1")).toInt()) : 0;
  while (any) {
    const db::Row row = source.row();
    const int group = static_cast<int>(row.value(QStringLiteral("GRUPO1")).toInt());
    // A full page, or a new grade-1 group with "Pulo de página".
    if (TextLine > kLastBodyLine || (group != previousGroup && chePuloPagina)) def_TextPrint.newPage();
    // Updated for hidden analytic rows too, so the group test follows the source and not the
    // printed lines.
    previousGroup = group;
    // A skipped row leaves TextLine as it is and so takes no room on the page.
    if (chkAnalitico || !isAnalytic(row.value(QStringLiteral("PL_GRAU")))) printRow(row);
    any = source.next();
  }
  PrintSignature(def_TextPrint, TextLine, 4);
  def_TextPrint.close();
}

} // namespace ld::books
