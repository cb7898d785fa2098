/*
 * Prints the accounting journal of a period, either through a report template or as fixed columns
 * on a text printer. OpenReportData reads the procedure's rows into m_rows; the template then
 * reads them as a named data source, while PrintTextMode walks them through rows(). Both paths
 * tell entry rows, day totals and blank rows apart by which fields are null or positive. The
 * template's handlers are bound once in the constructor and look up the form's fields while
 * printing, so a setting takes effect if it is changed before the run. Text mode carries
 * unfinished history lines from one row to the next and shares TextLine and m_lastDate with the
 * page breaks.
 */
#include "books/JournalBookReport.h"

#include "books/ProcedureRows.h"
#include "books/ReportFonts.h"
#include "framework/base/StrUtils.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/Registry.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/TextPrinter.h"

#include <QStringList>

namespace ld::books {

namespace {

// Both names are stored in the registry under settingsKey(); changing one makes the settings users
// have already saved unreachable.
const QString kFontCarrier = QStringLiteral("labFonteLancamentos");
const QString kNoBreak = QStringLiteral("chkNaoUsarQuebra.Checked");

// Tests for null, not for empty text: an empty history that is not null still counts as present.
bool isNullField(const db::Row& row, const char* name) {
  return row.value(QLatin1String(name)).isNull();
}

} // namespace

JournalBookReport::JournalBookReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : AccountRangeReport(session, modules), m_closed(QStringList{QStringLiteral("ID_PLANO")}) {
  m_report.setTemplateFileName(QStringLiteral("rbDiario.rtm"));
  // Until a run has read rows the template is bound to this source without rows, so the data
  // source's name is known from the start.
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  bindHooks();
  SetReport(m_report);
}

JournalBookReport::~JournalBookReport() = default;

QString JournalBookReport::settingsKey() {
  return QStringLiteral("\\software\\vantor\\rovevozo\\forms\\Diario");
}

report::FontSpec JournalBookReport::defaultEntriesFont() {
  return ReportFonts::entriesFont();
}

bool JournalBookReport::FormCreate() {
  // The stored settings are read only after the base has succeeded; when it fails, the members
  // keep their initial values.
  if (!AccountRangeReport::FormCreate()) return false;
  loadSettings();
  return true;
}

void JournalBookReport::loadSettings() {
  loadReportFont(settingsKey(), kFontCarrier, entriesFont);
  Registry registry;
  // If the key does not open or the value was never written, chkNaoUsarQuebra keeps the value it
  // has.
  if (registry.openKey(settingsKey(), false) && registry.valueExists(kNoBreak))
    chkNaoUsarQuebra = registry.readBool(kNoBreak, chkNaoUsarQuebra);
}

// Writes under the same key and names that loadSettings() reads, so the two must change together.
void JournalBookReport::saveSettings() const {
  saveReportFont(settingsKey(), kFontCarrier, entriesFont);
  Registry registry;
  registry.openKey(settingsKey(), true);
  registry.writeBool(kNoBreak, chkNaoUsarQuebra);
}

// --- Checks and data --------------------------------------------------------------------------

bool JournalBookReport::ValidateParameters() {
  // The ranges are not checked when the period has already failed.
  return validatePeriod() && validateRanges();
}

std::vector<std::pair<QString, db::Value>> JournalBookReport::diaryParams() const {
  const RangeSelection selection = rangeSelection();
  std::vector<std::pair<QString, db::Value>> p;
  // Room for the 13 pairs added below. The range ends go out exactly as rangeSelection() gives
  // them.
  p.reserve(13);
  p.emplace_back(QStringLiteral("PID_EMPRESA"), db::Value(std::int64_t(session().Empresa)));
  p.emplace_back(QStringLiteral("PDAT_INICIAL"), db::Value(def_datInicial));
  p.emplace_back(QStringLiteral("PDAT_FINAL"), db::Value(def_datFinal));
  p.emplace_back(QStringLiteral("PVALOR_MOEDA"), db::Value(CurrencyRate));
  p.emplace_back(QStringLiteral("PSINAL_MOEDA"), db::Value(CurrencySign));
  p.emplace_back(QStringLiteral("PID_FILIAL_INI"), db::Value(std::int64_t(selection.initialBranch)));
  p.emplace_back(QStringLiteral("PID_FILIAL_FIM"), db::Value(std::int64_t(selection.finalBranch)));
  p.emplace_back(QStringLiteral("PID_CUSTO_INI"), db::Value(std::int64_t(selection.initialCostCentre)));
  p.emplace_back(QStringLiteral("PID_CUSTO_FIM"), db::Value(std::int64_t(selection.finalCostCentre)));
  p.emplace_back(QStringLiteral("PTIPO1"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("PTIPO2"), db::Value(yesNo(def_cheSaldosEncerrados, "E")));
  p.emplace_back(QStringLiteral("PTIPO3"), db::Value(yesNo(def_cheImpSaldosCorrigidosDep, "D")));
  p.emplace_back(QStringLiteral("PTIPOSELECAO"), db::Value(selection.type));
  return p;
}

bool JournalBookReport::OpenReportData() {
  // The reader is handed over as a function, so diaryParams() takes the form's values at the
  // moment the rows are read.
  return openReportRows(
      m_report, QString::fromLatin1(kRows), m_closed, m_rows,
      [this] {
        return readProcedureRows(modules().VantorServer(), QStringLiteral("SP_LIST_LIVRO_DIARIO"),
                                 diaryParams());
      },
      QString::fromUtf8("Erro ao exibir o Livro Diário !!! "));
}

report::DataSource& JournalBookReport::rows() {
  // Before a run has rows, text mode gets the empty source and its loop simply does not run.
  if (m_rows) return *m_rows;
  return m_closed;
}

// --- Texts ------------------------------------------------------------------------------------

QString JournalBookReport::printedStart() const {
  // Affects the printed period only: diaryParams() sends def_datInicial whatever CkDataAbertura
  // says.
  return dmy(printedStartDate(CkDataAbertura, def_datInicial));
}

QString JournalBookReport::dayTotalText(const QDate& day) {
  return QStringLiteral("TOTAL DO DIA ") + dmy(day) + QStringLiteral(" = > ");
}

// Without a company row, or when the row lacks the role field, the label is just ":".
QString JournalBookReport::officerLabel() const {
  const auto& row = companyRow();
  const QString role = row && row->contains(QStringLiteral("FL_RESPONSAVEL_FUNCAO_DESC"))
                           ? row->value(QStringLiteral("FL_RESPONSAVEL_FUNCAO_DESC")).toString().trimmed()
                           : QString();
  return role + QLatin1Char(':');
}

// The size is rounded first, so 7.4 pt counts as 7. At 10 pt, 40 characters take one line, 41 to
// 79 take two, and 80 or more take three; the second limit is exclusive. An empty history still
// takes one line.
int JournalBookReport::historyLines(int length, double pointSize) {
  const int perLine = std::lround(pointSize) == 7 ? 70 : 40;
  if (length <= perLine) return 1;
  if (length < 2 * perLine) return 2;
  return 3;
}

QString JournalBookReport::textAmount(const db::Value& value) const {
  const Money amount = value.toMoney();
  // The empty string tells printAmounts() to leave the column untouched, which a padded blank
  // would not.
  if (chkValorZero && amount == Money()) return QString();
  return PadLeft(12, report::formatMoney(amount, kAmountFormat, formatSettings()));
}

// --- Template ---------------------------------------------------------------------------------

void JournalBookReport::bindHooks() {
  // Called once, from the constructor. The handlers capture this and work as a sequence: report
  // start resets the state, each page header sets m_headerJustPrinted, and the detail rows consume
  // it.
  report::ReportHooks& hooks = m_report.hooks();
  hooks.onReportBeforePrint([this](report::ReportContext& c) {
    // The first page number is taken when the report starts, so every page of the run counts from
    // the same base.
    m_firstPage = def_edtZodadInicial;
    m_headerJustPrinted = false;
    c.band(QStringLiteral("ppSummaryBand1")).setVisible(SignReports);
    c.component(QStringLiteral("ppVariable1")).setText(officerLabel());
  });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    const auto set = [&c](const char* name, const QString& text) {
      c.component(QLatin1String(name)).setText(text);
    };
    setPageHeaderFields(c, m_firstPage, session().Empresa, CurrencyName);
    set("rblabPeriodo",
        QString::fromUtf8("Período de: ") + printedStart() + QString::fromUtf8(" à ") + dmy(def_datFinal));
    setAddressFields(c);
    setRangeFields(c);
    // An entry brings a row per side and its day a totals row, so a result of one single row is
    // taken as a period without entries. The label is set to empty otherwise, which clears the
    // text of an earlier run.
    const bool empty = m_rows && m_rows->rowCount() == 1;
    set("lbSemMovimentacao", empty ? QString::fromUtf8("SEM MOVIMENTAÇÃO") : QString());
    c.component(QStringLiteral("ppDebito")).setBlankWhenZero(chkValorZero);
    c.component(QStringLiteral("ppCredito")).setBlankWhenZero(chkValorZero);
    // Read by the next detail row, to drop a blank line at the top of the page.
    m_headerJustPrinted = true;
  });
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [this](report::ReportContext& c) {
    report::ComponentRef date = c.component(QStringLiteral("ppDBText1"));
    report::ComponentRef code = c.component(QStringLiteral("ppDBText2"));
    report::ComponentRef name = c.component(QStringLiteral("ppDBText3"));
    report::ComponentRef debit = c.component(QStringLiteral("ppDebito"));
    report::ComponentRef credit = c.component(QStringLiteral("ppCredito"));
    report::ComponentRef history = c.component(QStringLiteral("ppHistorico"));
    report::BandRef band = c.band(QStringLiteral("ppDetailBand2"));
    // The font comes before the bold settings and before the line count below, which measures with
    // the history's font size.
    for (report::ComponentRef* ref : {&date, &code, &name, &debit, &credit, &history})
      ref->setFont(entriesFont);

    const db::Value account = c.value(QStringLiteral("ID_PLANO"));
    const db::Value historyValue = c.value(QStringLiteral("IT_HISTORICO"));
    // A totals row has no account but does have a history; a blank row has neither.
    const bool dayTotal = account.isNull() && !historyValue.isNull();
    c.component(QStringLiteral("linTotal")).setVisible(dayTotal);
    if (dayTotal) {
      date.setVisible(false);
      code.setVisible(false);
      band.setVisible(true);
      band.setHeight(4);
      debit.setTop(0);
      credit.setTop(0);
      debit.setBold(true);
      credit.setBold(true);
      history.setText(dayTotalText(c.value(QStringLiteral("IT_DATA")).toDate()));
      history.setBold(true);
      // Returns without clearing m_headerJustPrinted: a blank row that follows a totals row at the
      // top of a page is hidden too.
      return;
    }
    const bool blank = c.value(QStringLiteral("PL_COD_ORDEM")).isNull();
    date.setVisible(!blank);
    code.setVisible(!blank);
    // A page never begins with a blank line.
    band.setVisible(!blank || !m_headerJustPrinted);
    // Cleared even when the blank row was hidden, so only the first such row after a header is
    // dropped.
    m_headerJustPrinted = false;
    // Totals rows turn bold on, so entry rows have to turn it off explicitly.
    debit.setBold(false);
    credit.setBold(false);
    history.setBold(false);
    const QString text = historyValue.toString();
    history.setText(text);
    if (chkNaoUsarQuebra) {
      // Puts the amounts on the history's last line: with a history 11 high and an amount 4 high,
      // the top is 7. The heights of the history and the band are not set in this mode.
      debit.setTop(history.geometry().height - debit.geometry().height);
      credit.setTop(history.geometry().height - credit.geometry().height);
    } else {
      // Heights and the amounts' top by the number of lines the history takes.
      static constexpr double tops[] = {0, 4, 7};
      static constexpr double heights[] = {4, 7, 11};
      // For 100 characters at 8 pt the count is 3, giving top 7 and height 11; at 7 pt it is 2,
      // giving top 4 and height 7. historyLines() returns 1 to 3, so the index stays within both
      // tables.
      const int lines = historyLines(static_cast<int>(text.size()), history.font().pointSize);
      const auto k = static_cast<std::size_t>(lines - 1);
      debit.setTop(tops[k]);
      credit.setTop(tops[k]);
      band.setHeight(heights[k]);
      history.setHeight(heights[k]);
    }

    // The code is hidden on a blank row, so its text and the column widths need no update.
    if (blank) return;
    code.setText(accountCodeText(c, RGImpressao));
    const bool reduced = RGImpressao == AccountCodeStyle::Reduced;
    // The name's column gives way to the code: a reduced code is 5 wide and the name starts at 25,
    // any other code is 28 wide and the name starts at 44.
    code.setWidth(reduced ? 5 : 28);
    name.setLeft(reduced ? 25 : 44);
    name.setWidth(reduced ? 60 : 45);
  });
}

// --- Text mode --------------------------------------------------------------------------------

void JournalBookReport::def_NewPage() {
  using report::Pitch;
  // Title and company name must be set before the base's def_NewPage(), which prints the common
  // page header.
  TextTitle = QStringLiteral("LIVRO DIARIO");
  TextCompany = companyHeaderOrBlank().CompanyLegalName;
  AccountRangeReport::def_NewPage();
  report::TextPrinter& p = def_TextPrint;
  p.print(5, 4, QStringLiteral("C.N.P.J.: ") + companyHeaderOrBlank().HeadOfficeCNPJ, Pitch::Cpi17);
  const QString currency = QStringLiteral("Moeda: ") + CurrencyName;
  // The start column depends on the text's length: 11 characters start at column 69, and a longer
  // currency name starts further left.
  p.print(5, 80 - static_cast<int>(currency.size()), currency, Pitch::Cpi17);
  p.print(6, 30, QStringLiteral("Periodo de : ") + printedStart() + QStringLiteral(" a ") + dmy(def_datFinal),
          Pitch::Cpi17);
  const QString rule(123, u'_');
  p.print(7, 4, rule, Pitch::Cpi17);
  // This second rule lies on the same line as the column titles and so underlines them.
  p.print(8, 4, rule, Pitch::Cpi17);
  p.print(
      8, 4,
      QStringLiteral("   DATA   |               CONTA                   |                  HISTORICO        "
                     "          |   DEBITO   |   CREDITO   "),
      Pitch::Cpi17);
  TextLine = 9;
}

void JournalBookReport::breakPage() {
  // Forgetting the date makes the first entry on the new page print its date again, even in the
  // middle of a day.
  m_lastDate = QDate();
  def_TextPrint.newPage();
}

void JournalBookReport::printAmounts(int line, const db::Value& debit, const db::Value& credit) {
  using report::Pitch;
  const QString d = textAmount(debit);
  const QString c = textAmount(credit);
  // An empty text means a suppressed zero; the other side's amount still prints.
  if (!d.isEmpty()) def_TextPrint.print(line, 61, d, Pitch::Cpi17);
  if (!c.isEmpty()) def_TextPrint.print(line, 69, c, Pitch::Cpi17);
}

void JournalBookReport::PrintTextMode() {
  using report::Pitch;
  AccountRangeReport::PrintTextMode();
  report::TextPrinter& p = def_TextPrint;
  // Without this reset, a date left by an earlier run could keep the first row's date from
  // printing.
  m_lastDate = QDate();
  p.open();
  // The history lines still to print and the amounts of their entry.
  QString pending1;
  QString pending2;
  db::Value pendingDebit;
  db::Value pendingCredit;
  // Moves down one line inside an entry; the main loop checks for the page end itself before each
  // row.
  const auto advance = [&] {
    TextLine += 1;
    if (TextLine > kLastBodyLine) breakPage();
  };
  report::DataSource& source = rows();
  for (bool any = source.first(); any; any = source.next()) {
    const db::Row row = source.row();
    if (TextLine > kLastBodyLine) breakPage();
    // A long history is finished here, when the next row arrives and before anything of that row
    // prints. The amounts go on the last history line: beside pending1 when there are two lines,
    // beside pending2 when there are three.
    if (!pending1.isEmpty()) {
      p.print(TextLine, 34, pending1, Pitch::Cpi17);
      if (pending2.isEmpty()) printAmounts(TextLine, pendingDebit, pendingCredit);
      pending1.clear();
      advance();
      if (!pending2.isEmpty()) {
        p.print(TextLine, 34, pending2, Pitch::Cpi17);
        printAmounts(TextLine, pendingDebit, pendingCredit);
        pending2.clear();
        advance();
      }
    }
    const db::Value debit = row.value(QStringLiteral("IT_DEBITO"));
    const db::Value credit = row.value(QStringLiteral("IT_CREDITO"));
    // A positive account marks an entry row. Any other row is the day's totals if it has a
    // history, and otherwise prints nothing but still takes up a line.
    const bool side = row.value(QStringLiteral("ID_PLANO")).toInt() > 0;
    if (!side && !isNullField(row, "IT_HISTORICO")) {
      // The day's totals.
      const QString text = dayTotalText(row.value(QStringLiteral("IT_DATA")).toDate());
      // Printing the same text twice in the same place is a double strike, which comes out darker
      // on an impact printer.
      for (int i = 0; i < 2; ++i)
        p.print(TextLine, 10, text, Pitch::Cpi17);
      // Drawn on the line above, so the rule sits under the last entry's amounts.
      p.print(TextLine - 1, 61, QString(24, u'_'), Pitch::Cpi17);
      for (int i = 0; i < 2; ++i)
        printAmounts(TextLine, debit, credit);
      m_lastDate = QDate();
    } else if (side) {
      const QDate date = row.value(QStringLiteral("IT_DATA")).toDate();
      // The date prints only when it differs from the previous entry row's, or when m_lastDate was
      // cleared by a totals row, a page break or the start of the run.
      if (!m_lastDate.isValid() || date != m_lastDate)
        for (int i = 0; i < 2; ++i)
          p.print(TextLine, 4, dmy(date), Pitch::Cpi17);
      const QString name = row.value(QStringLiteral("PL_DESCRICAO")).toString().left(20);
      if (RGImpressao == AccountCodeStyle::Reduced) {
        p.print(TextLine, 10, accountCodeText(row, RGImpressao), Pitch::Cpi17);
        p.print(TextLine, 13, name, Pitch::Cpi17);
      } else {
        // Code and name are both cut to 20 characters to stay within their columns.
        p.print(TextLine, 10, accountCodeText(row, RGImpressao).left(20), Pitch::Cpi17);
        p.print(TextLine, 22, name, Pitch::Cpi17);
      }
      QString first;
      QString rest;
      WrapLine(row.value(QStringLiteral("IT_HISTORICO")).toString(), rest, 50, first);
      p.print(TextLine, 34, first, Pitch::Cpi17);
      // WrapLine() leaves a single blank when nothing remains, hence the comparison with " ". A
      // history of about 120 characters is split into a first line printed now, a second kept in
      // pending1 and a remainder kept in pending2, which is not wrapped again.
      if (rest != QLatin1String(" ")) {
        QString second;
        QString third;
        WrapLine(rest, third, 50, second);
        pending1 = second;
        if (third != QLatin1String(" ")) pending2 = third;
      }
      m_lastDate = date;
      // When the history goes on, its amounts wait for the last line; otherwise they belong on
      // this one.
      if (pending1.isEmpty()) {
        printAmounts(TextLine, debit, credit);
      } else {
        pendingDebit = debit;
        pendingCredit = credit;
      }
    }
    TextLine += 1;
  }
  PrintSignature(p, TextLine, 4);
  p.close();
}

} // namespace ld::books
