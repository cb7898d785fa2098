/*
 * Produces the cash book from the rows of SP_LIST_LIVRO_RAZAO as a template report, a text-mode
 * printout or a semicolon-separated file, and a second file from a query of its own on the
 * entries. OpenReportData has to fetch the rows before the first three can walk them through
 * rows(). The template is filled by hooks bound once in the constructor, while text mode moves
 * down the page through the shared TextLine. Both tell the kinds of row apart by ID_LANCAMENTO: an
 * entry has one, a totals or closing row does not. Both files leave through writeExport, which
 * settles the name and writes.
 */
#include "books/CashBookReport.h"

#include "books/LedgerReport.h"
#include "books/ProcedureRows.h"
#include "books/ReportFonts.h"
#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/data/SqlBuilder.h"
#include "framework/record/MultiClientFiles.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"
#include "platform/Win1252.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/TextPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <exception>
#include <limits>
#include <stdexcept>

namespace ld::books {

namespace {

// Characters of a history on its first text-mode line; the remainder goes to a line of its own.
constexpr int kWrapWidth = 48;
// Ends each line of both files, the last one included.
const QString kLineEnd = QStringLiteral("\r\n");

// "|", 125 blanks, "|": one line of the box.
QString frameLine() {
  // 127 characters in all, the length of the bottom rule in PrintTextMode, so the sides and the
  // floor of the box meet.
  return QLatin1Char('|') + QString(125, u' ') + QLatin1Char('|');
}

// Null, empty and spaces alone all count as blank, which is what separates a closing row from a
// totals row.
bool isBlank(const db::Value& value) {
  return value.isNull() || value.toString().trimmed().isEmpty();
}

// The date as eight digits, ddmmyyyy.
QString dateDigits(const QDate& date) {
  // 5 March 2024 gives "05032024"; an invalid date gives an empty text.
  return date.toString(QStringLiteral("ddMMyyyy"));
}

} // namespace

CashBookReport::CashBookReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : AccountRangeReport(session, modules), m_closed(QStringList{QStringLiteral("ID_PLANO")}) {
  m_report.setTemplateFileName(templateName());
  // The data source until rows are opened; rows() falls back on the same object.
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  // The hooks capture this, so they are tied to this very object and read its fields as they are
  // at print time, not as they are now.
  bindHooks();
  SetReport(m_report);
}

CashBookReport::~CashBookReport() = default;

// Saving and loading must agree on this key and on the value name, or a stored font is no longer
// found.
QString CashBookReport::fontKey() {
  return QStringLiteral("\\software\\vantor\\rovevozo\\forms\\Caixa");
}

report::FontSpec CashBookReport::defaultEntriesFont() {
  return ReportFonts::entriesFont();
}

void CashBookReport::saveFonts() const {
  saveReportFont(fontKey(), QStringLiteral("labFonteLancamentos"), labFonteLancamentos);
}

bool CashBookReport::FormCreate() {
  // The font is loaded only after the base form has succeeded; on failure the caller gets false
  // and nothing more is set up.
  if (!AccountRangeReport::FormCreate()) return false;
  loadReportFont(fontKey(), QStringLiteral("labFonteLancamentos"), labFonteLancamentos);
  return true;
}

// Presets both ends of the account range to the cash account, so the book opens on it. When no
// spelling is found, the ends stay as they were.
void CashBookReport::InitAccountRange() {
  readAccountNames();
  db::Transaction& tx = readTransaction();
  const masterdata::AccountingLib lib(modules(), companyLastGrau());
  db::StoredProc locate(modules().VantorServer(), QStringLiteral("SP_LOCATE_PLANO"));
  const QString grade = QString::number(companyLastGrau());
  // The spellings are tried in this order and the first account found ends the search, even if
  // showInitial then refuses it.
  for (const char* prefix : {"CAIXA", "Caixa", "caixa"}) {
    if (!lib.LocateAccount(locate, tx, 0, QString(), QString::fromLatin1(prefix), QStringLiteral("N"), grade))
      continue;
    // locate still holds the row that LocateAccount found, so the account number is read from it
    // without a second call.
    const int id = static_cast<int>(locate.value(QStringLiteral("RID_PLANO")).toInt());
    // The final end follows only an accepted initial one, which keeps the preset from filling just
    // the final end.
    if (showInitial(id)) showFinal(id);
    return;
  }
}

// --- Parameters ---------------------------------------------------------------------------

std::vector<std::pair<QString, db::Value>> CashBookReport::ledgerParams() const {
  // The ledger's parameters with the totals switch, on, as the twelfth.
  auto p = LedgerReport::livroRazaoParams(*this);
  // Offset 11 is the twelfth place, so the ledger's list must hold at least eleven parameters.
  // Adding or removing one among those eleven moves the switch to the wrong position.
  p.insert(p.begin() + 11, {QStringLiteral("Totais"), db::Value(QStringLiteral("S"))});
  return p;
}

bool CashBookReport::OpenReportData() {
  return openReportRows(
      m_report, QString::fromLatin1(kRows), m_closed, m_rows,
      [this] {
        // The parameters are built inside the function, when the read runs, so they take the range
        // values of that moment.
        return readProcedureRows(modules().VantorServer(), QStringLiteral("SP_LIST_LIVRO_RAZAO"),
                                 ledgerParams());
      },
      QString());
}

// Callers get a source to walk whether or not a read has succeeded, and need no null test.
report::DataSource& CashBookReport::rows() {
  if (m_rows) return *m_rows;
  return m_closed;
}

// Meant for the headings: the opening line of the csv file and the Carnê Leão query take
// def_datInicial itself.
QDate CashBookReport::printedStart() const {
  return printedStartDate(CkDataAbertura, def_datInicial);
}

QString CashBookReport::periodText() const {
  return QString::fromUtf8("Período de: ") + dmy(printedStart()) + QString::fromUtf8(" à ") +
         dmy(def_datFinal);
}

// --- Template -------------------------------------------------------------------------------

void CashBookReport::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  hooks.onReportBeforePrint([this](report::ReportContext& c) {
    // Copied once per print, so every page header of that print counts from the same first number.
    m_firstPage = def_edtZodadInicial;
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
    // The same switch that printAmounts tests in text mode, so both outputs hide zero amounts
    // alike.
    c.component(QStringLiteral("rbTOT_Debito")).setBlankWhenZero(def_cheValorZero);
    c.component(QStringLiteral("rbTOT_Credito")).setBlankWhenZero(def_cheValorZero);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppGroupHeaderBand1"), [](report::ReportContext& c) {
    c.component(QStringLiteral("rblabConta1"))
        .setText(c.value(QStringLiteral("PL_DESCRICAO_PAR")).toString());
    c.component(QStringLiteral("rblabConta2")).setText(c.value(QStringLiteral("PL_DESCRICAO")).toString());
    // The opening balance is set as formatted text, so it follows the same amount format as text
    // mode.
    c.component(QStringLiteral("rbSaldoAnterior"))
        .setText(report::formatMoney(c.value(QStringLiteral("IT_SALDO_OLD")).toMoney(), kAmountFormat,
                                     c.formatSettings()));
  });
  const auto detail = [this](report::ReportContext& c) {
    const char* const entryFields[] = {"rbLancamento", "ppDBText1",     "ppHistorico",
                                       "rbTOT_Debito", "rbTOT_Credito", "ppDBText5"};
    // The font has to be set before the rest: the point size read back from the history below
    // decides how many lines the row gets.
    for (const char* name : entryFields)
      c.component(QLatin1String(name)).setFont(labFonteLancamentos);
    const bool noBatch = c.value(QStringLiteral("ID_LANCAMENTO")).isNull();
    const db::Value debit = c.value(QStringLiteral("IT_DEBITO"));
    const db::Value credit = c.value(QStringLiteral("IT_CREDITO"));
    // The total line needs both amounts, so a batchless row that lacks either one is printed
    // without it.
    c.component(QStringLiteral("linTotal")).setVisible(noBatch && !debit.isNull() && !credit.isNull());
    report::ComponentRef history = c.component(QStringLiteral("ppHistorico"));
    report::ComponentRef batch = c.component(QStringLiteral("rbLancamento"));
    report::BandRef band = c.band(QStringLiteral("ppDetailBand2"));
    // Height goes to the history and its band together, while top moves the amounts and the
    // balance down beside the history's last line.
    const auto geometry = [&c, &history, &band](double top, double height) {
      for (const char* name : {"rbTOT_Debito", "rbTOT_Credito", "ppDBText5"})
        c.component(QLatin1String(name)).setTop(top);
      history.setHeight(height);
      band.setHeight(height);
    };
    // Batchless rows take one line, in bold and without a number; the return keeps them away from
    // the sizing of entries.
    if (noBatch) {
      geometry(0, 4);
      history.setBold(true);
      c.component(QStringLiteral("rbTOT_Debito")).setBold(true);
      c.component(QStringLiteral("rbTOT_Credito")).setBold(true);
      batch.setText(QString());
      return;
    }
    const QString text = c.value(QStringLiteral("IT_HISTORICO")).toString();
    const double size = history.font().pointSize;
    // Characters per line by font size. At size 8 a history of 50 characters takes one line and
    // height 4, one of 51 to 100 takes two and height 7, and anything longer gets height 11. A
    // size other than 7 or 8 counts as 35 a line.
    const int oneLine = size == 7 ? 65 : size == 8 ? 50 : 35;
    if (text.size() <= oneLine)
      geometry(0, 4);
    else if (text.size() <= 2 * oneLine)
      geometry(4, 7);
    else
      geometry(7, 11);
    // The components are reused from row to row, so the bold of a totals row must be taken off
    // again.
    history.setBold(false);
    c.component(QStringLiteral("rbTOT_Debito")).setBold(false);
    c.component(QStringLiteral("rbTOT_Credito")).setBold(false);
    const QString item = PadZeros(QString::number(c.value(QStringLiteral("ID_ITEM")).toInt()), 5);
    batch.setText(UseBatches
                      ? PadZeros(QString::number(c.value(QStringLiteral("ID_LANCAMENTO")).toInt()), 5) +
                            QStringLiteral(" - ") + item
                      : item);
  };
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand2"), detail);
  // The characters that fit a line depend on this width, so it and the counts per font size have
  // to change together.
  hooks.onComponentPrint(QStringLiteral("ppHistorico"),
                         [](report::ReportContext& c) { c.self().setWidth(75); });
  // Rows without a batch number: "TOTAL === > " on the totals row, nothing
  // on the others; entry rows keep their history.
  hooks.onComponentGetText(QStringLiteral("ppHistorico"), [](report::ReportContext& c, QString& text) {
    if (!c.value(QStringLiteral("ID_LANCAMENTO")).isNull()) return;
    text = c.value(QStringLiteral("IT_HISTORICO")).isNull() ? QString() : QStringLiteral("TOTAL === > ");
  });
  hooks.onComponentGetText(QStringLiteral("ppVariable1"), [this](report::ReportContext&, QString& text) {
    const auto& row = companyRow();
    // The row may be absent or lack this column; both are tested before the read, and the label is
    // then just ":".
    const QString office = row && row->contains(QStringLiteral("FL_RESPONSAVEL_FUNCAO_DESC"))
                               ? row->value(QStringLiteral("FL_RESPONSAVEL_FUNCAO_DESC")).toString()
                               : QString();
    text = office + QLatin1Char(':');
  });
}

// --- Text mode --------------------------------------------------------------------------------

QString CashBookReport::textAmount(const db::Value& value, int width) const {
  // Padding on the left lines up the right edges of amounts with different numbers of digits.
  return PadLeft(width, report::formatMoney(value.toMoney(), kAmountFormat, formatSettings()));
}

void CashBookReport::def_NewPage() {
  using report::Pitch;
  // Title and company are set ahead of the base call, so they are in place when the base class
  // begins the page.
  TextTitle = QStringLiteral("LIVRO CAIXA");
  TextCompany = companyHeaderOrBlank().CompanyLegalName;
  AccountRangeReport::def_NewPage();
  report::TextPrinter& p = def_TextPrint;
  p.print(5, 4, QStringLiteral("C.N.P.J.: ") + companyHeaderOrBlank().HeadOfficeCNPJ, Pitch::Cpi17);
  const QString currency = QStringLiteral("Moeda: ") + CurrencyName;
  // The start column is 80 less the text's length, which fixes its end: "Moeda: REAL" has 11
  // characters and starts at column 69.
  p.print(5, 80 - static_cast<int>(currency.size()), currency, Pitch::Cpi17);
  p.print(6, 30,
          QStringLiteral("Periodo de : ") + dmy(printedStart()) + QStringLiteral(" a ") + dmy(def_datFinal),
          Pitch::Cpi17);
  int line = 7;
  const QString branches = branchRangeText(QStringLiteral("Estabelecimento: "), QStringLiteral("  a  "));
  if (!branches.isEmpty()) p.print(line++, 4, branches, Pitch::Cpi17);
  const QString costCentres = costCentreRangeText(QStringLiteral("Centro Custo: "), QStringLiteral("  a  "));
  if (!costCentres.isEmpty()) p.print(line++, 4, costCentres, Pitch::Cpi17);
  // With no range or one, line is 7 or 8 and the body starts at 8. With both it is 9, and starting
  // at 8 would overprint the cost centres.
  TextLine = line == 9 ? 9 : 8;
}

// Starts at TextLine, fills three lines and leaves TextLine on the one after them, where the
// caller goes on with its row.
void CashBookReport::printAccountHeader(const db::Row& row) {
  using report::Pitch;
  report::TextPrinter& p = def_TextPrint;
  const int l = TextLine;
  // A totals row that opens a page carries the account's final balance.
  const bool totals = row.value(QStringLiteral("ID_LANCAMENTO")).isNull() &&
                      !isBlank(row.value(QStringLiteral("IT_HISTORICO")));
  db::Value balance = row.value(QStringLiteral("IT_SALDO_OLD"));
  if (totals && !row.value(QStringLiteral("IT_SALDO_ANT_DATA")).isNull())
    balance = row.value(QStringLiteral("IT_SALDO_ANT_DATA"));
  p.print(l, 8, row.value(QStringLiteral("PL_DESCRICAO_PAR")).toString(), Pitch::Cpi17);
  p.print(l + 1, 4, QStringLiteral("CONTA: ") + row.value(QStringLiteral("PL_DESCRICAO")).toString(),
          Pitch::Cpi17);
  // A null balance leaves the label without a number instead of showing a zero.
  const QString amount =
      balance.isNull() ? QString() : report::formatMoney(balance.toMoney(), kAmountFormat, formatSettings());
  p.print(l + 1, 60, PadLeft(26, QStringLiteral("SALDO ANTERIOR: ") + amount), Pitch::Cpi17);
  // The underscores go on the lines that also hold text, so they underline the account line and
  // the column titles without taking up lines.
  const QString rule(126, u'_');
  p.print(l + 1, 3, rule, Pitch::Cpi17);
  p.print(l + 2, 3, rule, Pitch::Cpi17);
  p.print(l + 2, 3,
          QStringLiteral(
              "|    LANC.   |   DATA   |               HISTORICO                            |    DEBITO  "
              "   |   CREDITO     |    SD. ATUAL   |"),
          Pitch::Cpi17);
  TextLine = l + 3;
}

// Each repeat prints the same text at the same place, which makes totals darker where the printer
// strikes over. Debit and credit are tested for zero separately, so one can be hidden while the
// other prints.
void CashBookReport::printAmounts(int line, const db::Value& debit, const db::Value& credit, int times) {
  const auto shown = [this](const db::Value& v) { return !(def_cheValorZero && v.toMoney() == Money()); };
  for (int i = 0; i < times; ++i) {
    if (shown(debit)) def_TextPrint.print(line, 47, textAmount(debit, 16), report::Pitch::Cpi17);
    if (shown(credit)) def_TextPrint.print(line, 57, textAmount(credit, 16), report::Pitch::Cpi17);
  }
}

void CashBookReport::PrintTextMode() {
  using report::Pitch;
  AccountRangeReport::PrintTextMode();
  def_TextPrint.open();
  report::TextPrinter& p = def_TextPrint;
  const QString bottom(127, u'_');
  // The continuation of a wrapped history with the amounts of its row.
  struct Pending {
    // The text waits only while this is true; the amounts below are refreshed on every row and
    // mean nothing without it.
    bool active = false;
    QString text;
    db::Value debit, credit, dayBalance;
  } pending;
  // No account yet, so the first row with an account number other than 0 prints its header.
  int lastAccount = 0;
  report::DataSource& source = rows();
  for (bool any = source.first(); any; any = source.next()) {
    const db::Row row = source.row();
    // The previous row's remainder goes out before the page test, because it belongs with the line
    // just above and moves TextLine on by one.
    if (pending.active) {
      p.print(TextLine, 17, pending.text, Pitch::Cpi17);
      p.print(TextLine, 3, frameLine(), Pitch::Cpi17);
      printAmounts(TextLine, pending.debit, pending.credit, 1);
      if (!pending.dayBalance.isNull())
        p.print(TextLine, 68, textAmount(pending.dayBalance, 14), Pitch::Cpi17);
      TextLine += 1;
      pending.active = false;
      pending.text.clear();
    }
    const db::Value accountValue = row.value(QStringLiteral("ID_PLANO"));
    const int account = static_cast<int>(accountValue.toInt());
    const db::Value batch = row.value(QStringLiteral("ID_LANCAMENTO"));
    if (TextLine > kLastBodyLine) {
      // Closes the box on the page's last line.
      p.print(TextLine - 1, 3, bottom, Pitch::Cpi17);
      p.newPage();
      // A new page repeats the header even in the middle of an account; the comparison with
      // lastAccount matters only within a page.
      printAccountHeader(row);
    } else if (account != lastAccount) {
      printAccountHeader(row);
    }
    // The empty box line comes first and the row's own texts are then printed over it.
    p.print(TextLine, 3, frameLine(), Pitch::Cpi17);
    // Only a row with a batch number above 0 makes its account the current one; batchless rows
    // leave the last entry's account in place.
    if (!accountValue.isNull() && !batch.isNull() && batch.toInt() > 0) lastAccount = account;

    const db::Value debit = row.value(QStringLiteral("IT_DEBITO"));
    const db::Value credit = row.value(QStringLiteral("IT_CREDITO"));
    const db::Value dayBalance = row.value(QStringLiteral("IT_SALDO_ANT_DATA"));
    const db::Value history = row.value(QStringLiteral("IT_HISTORICO"));
    // The totals row: its text is printed twice and its amounts are asked for twice, below a short
    // rule drawn on the line above.
    if (batch.isNull() && !isBlank(history)) {
      for (int i = 0; i < 2; ++i)
        p.print(TextLine, 17, history.toString(), Pitch::Cpi17);
      p.print(TextLine - 1, 45, QString(30, u'_'), Pitch::Cpi17);
      printAmounts(TextLine, debit, credit, 2);
    } else if (batch.isNull()) {
      // Neither a batch nor a history: the row just draws the floor of the box.
      p.print(TextLine, 3, bottom, Pitch::Cpi17);
    } else {
      const QString item =
          QString::number(row.value(QStringLiteral("ID_ITEM")).toInt()).rightJustified(4, u'0');
      // Batch 12 with item 3 prints "0012-0003", or "0003" alone when batches are not used.
      p.print(TextLine, 4,
              UseBatches ? QString::number(batch.toInt()).rightJustified(4, u'0') + QLatin1Char('-') + item
                         : item,
              Pitch::Cpi17);
      p.print(TextLine, 11, dmy(row.value(QStringLiteral("IT_DATA")).toDate()), Pitch::Cpi17);
      QString first, rest;
      WrapLine(history.toString(), rest, kWrapWidth, first);
      p.print(TextLine, 17, first, Pitch::Cpi17);
      // A remainder of one space means the whole history fitted, and the amounts go on this line.
      // Otherwise they wait for the continuation, so that they stand beside the end of the
      // history.
      if (rest == QStringLiteral(" ")) {
        printAmounts(TextLine, debit, credit, 1);
        if (!dayBalance.isNull()) p.print(TextLine, 68, textAmount(dayBalance, 14), Pitch::Cpi17);
      } else {
        pending.active = true;
        pending.text = rest;
      }
    }
    // Kept outside the loop's own variables because the continuation prints in the next pass, when
    // row already holds another entry.
    pending.debit = debit;
    pending.credit = credit;
    pending.dayBalance = dayBalance;
    TextLine += 1;
  }
  // TextLine is now the first line after the last row, which is where the signature block is told
  // to begin.
  PrintSignature(def_TextPrint, TextLine, 4);
  def_TextPrint.close();
}

// --- The two files ----------------------------------------------------------------------------

QString CashBookReport::fieldText(const QString& text) {
  // A field must not break the line or the columns, and nothing is quoted. The pair of line-end
  // characters goes first so that it leaves one space, not two: "A;B", a line end and "C" become
  // "A,B C".
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  out.replace(QLatin1Char('\r'), QLatin1Char(' '));
  out.replace(QLatin1Char('\n'), QLatin1Char(' '));
  out.replace(QLatin1Char(';'), QLatin1Char(','));
  return out;
}

// Two decimals after a comma and no thousands separator: 1234.5 gives "1234,50".
QString CashBookReport::fixedAmount(Money value) {
  return value.toString(2, QLatin1Char(','), QChar());
}

QString CashBookReport::shortAmount(Money value) {
  QString text = value.toString(Money::Decimals, QLatin1Char(','), QChar());
  // Zeros are dropped only behind a comma, so "100" keeps its own. "12,50" becomes "12,5", and
  // "3,00" loses its zeros and then the bare comma to give "3".
  if (text.contains(QLatin1Char(','))) {
    while (text.endsWith(QLatin1Char('0')))
      text.chop(1);
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
  }
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QStringList CashBookReport::csvLines() {
  QStringList lines;
  report::DataSource& source = rows();
  bool any = source.first();
  // Without rows there is no opening balance to state, so the list stays empty.
  if (!any) return lines;
  const QString opening = fixedAmount(source.row().value(QStringLiteral("IT_SALDO_OLD")).toMoney());
  // The opening line has the same six fields as an entry. A balance of 100 on 1 January 2024 gives
  // "01012024;0;SALDO ANTERIOR;100,00;0;100,00".
  lines << QStringList{dateDigits(def_datInicial),
                       QStringLiteral("0"),
                       QStringLiteral("SALDO ANTERIOR"),
                       opening,
                       QStringLiteral("0"),
                       opening}
               .join(QLatin1Char(';'));
  // Goes on from the row already fetched for the opening balance, which may itself be an entry and
  // gets its own line.
  for (; any; any = source.next()) {
    const db::Row row = source.row();
    const db::Value date = row.value(QStringLiteral("IT_DATA"));
    // A row without a date has nothing for the first field and is left out.
    if (date.isNull()) continue;
    lines << QStringList{dateDigits(date.toDate()),
                         QString::number(row.value(QStringLiteral("ID_ITEM")).toInt()),
                         fieldText(row.value(QStringLiteral("IT_HISTORICO")).toString()),
                         shortAmount(row.value(QStringLiteral("IT_DEBITO")).toMoney()),
                         shortAmount(row.value(QStringLiteral("IT_CREDITO")).toMoney()),
                         fixedAmount(row.value(QStringLiteral("IT_SALDO_ATUAL")).toMoney())}
                 .join(QLatin1Char(';'));
  }
  return lines;
}

// Reads the entry tables directly instead of the ledger rows, so the company and the period are
// the only filters: the account, branch and cost-centre ranges play no part.
QStringList CashBookReport::carneLeaoLines() {
  db::Connection& connection = modules().VantConection();
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction transaction(connection, options);
  transaction.start();
  // The account is the one credited. Being an inner join, it drops an entry whose credit account
  // has no match in PLANO_CONTA.
  db::Statement query(
      connection, transaction,
      QStringLiteral("select L.ID_EMPRESA, I.IT_DATA, P.ID_PLANO, P.PL_DESCRICAO, I.IT_VALOR, "
                     "I.IT_HISTORICO from ITEM_LANCAMENTO I "
                     "join LANCAMENTO L on L.ID_EMPRESA = I.ID_EMPRESA "
                     "and L.ID_LANCAMENTO = I.ID_LANCAMENTO "
                     "join PLANO_CONTA P on P.ID_EMPRESA = I.ID_EMPRESA "
                     "and P.ID_PLANO = I.ID_PLANO_CREDITO "
                     "where I.ID_EMPRESA = :id_empresa and I.IT_DATA between :data_inicio "
                     "and :data_fim order by I.IT_DATA, I.ID_LANCAMENTO, I.ID_ITEM"));
  query.setParam(QStringLiteral("id_empresa"), session().Empresa);
  query.setParam(QStringLiteral("data_inicio"), def_datInicial);
  query.setParam(QStringLiteral("data_fim"), def_datFinal);
  query.open(transaction);
  QStringList lines;
  // The two empty texts hold their places among the six fields: an entry of 150 on account 12
  // reads as its date, then "12;150,00;;;" and its history.
  while (query.fetch())
    lines << QStringList{dmy(query.value(QStringLiteral("IT_DATA")).toDate()),
                         QString::number(query.value(QStringLiteral("ID_PLANO")).toInt()),
                         fixedAmount(query.value(QStringLiteral("IT_VALOR")).toMoney()),
                         QString(),
                         QString(),
                         fieldText(query.value(QStringLiteral("IT_HISTORICO")).toString())}
                 .join(QLatin1Char(';'));
  // The lines are complete by now, so the query can be closed before its transaction is committed.
  // An exception on the way skips both and is shown by Carneleo1Click.
  query.close();
  transaction.commit();
  return lines;
}

// Only proposes where the file dialog starts; what the user picks there is checked afterwards by
// exportFileName. Without a client folder it proposes the user's documents.
QString CashBookReport::exportFolder() const {
  try {
    const QString folder = fw::MultiClientFileFolder(session());
    if (!folder.isEmpty()) return folder;
  } catch (const std::invalid_argument&) {
    // A client code that is no folder name: exportFileName refuses every name.
  }
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

std::optional<QString> CashBookReport::exportFileName(const QString& chosen) const {
  QString name = chosen;
  // Case is ignored: "Caixa.CSV" stays as it is, "caixa" becomes "caixa.csv" and "caixa.txt"
  // becomes "caixa.txt.csv".
  if (!name.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) name += QStringLiteral(".csv");
  QString folder;
  try {
    folder = fw::MultiClientFileFolder(session());
  } catch (const std::invalid_argument& e) {
    ShowErrorMessage(QString::fromUtf8(e.what()));
    return std::nullopt;
  }
  // Without a client folder there is nothing to confine the name to, and it is taken as chosen.
  if (folder.isEmpty()) return name;
  if (auto confined = fw::ConfinedFileName(folder, QDir::fromNativeSeparators(name))) return confined;
  // The message shows the name as the user typed it, without the extension added above.
  ShowErrorMessage(fw::FileOutsideFolderText(folder, chosen));
  return std::nullopt;
}

QString CashBookReport::replaceQuestion(const QString& fileName) {
  return QString::fromUtf8("O arquivo [ %1 ] já existe e será substituído!\nContinuar operação?")
      .arg(QDir::toNativeSeparators(fileName));
}

// Each way out before the write leaves the disk untouched. True means the file was written, and
// callers rely on that for their success message.
bool CashBookReport::writeExport(const QStringList& lines) {
  if (!askExportFileName) return false;
  const std::optional<QString> chosen = askExportFileName(exportFolder());
  if (!chosen || chosen->trimmed().isEmpty()) return false;
  const std::optional<QString> name = exportFileName(*chosen);
  if (!name) return false;
  // Asked about the final name, after the extension and the folder check, because that is the file
  // that would be overwritten.
  if (QFileInfo::exists(*name) && !ConfirmYesNo(replaceQuestion(*name))) return false;
  QString text;
  for (const QString& line : lines)
    text += line + kLineEnd;
  // Characters the code page lacks become "?": the file is written whole.
  QByteArray bytes = win1252::encode(text);
  try {
    // Encoding and decoding again turns the text into one the code page can hold completely before
    // it is handed to the writer.
    win1252::writeFile(*name, win1252::decode(bytes));
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromUtf8(e.what()));
    return false;
  }
  // Set only after a successful write, so a cancelled or failed export keeps the previous name.
  m_writtenFile = *name;
  return true;
}

void CashBookReport::CSV1Click() {
  if (!ValidateParameters()) return;
  // The range values must be assigned before the rows are opened, since the procedure's parameters
  // are taken from them.
  assignRangeValues();
  if (!OpenReportData()) return;
  writeExport(csvLines());
}

void CashBookReport::Carneleo1Click() {
  QStringList lines;
  {
    // Lives until the end of this block, so the wait cursor covers the query and not the question
    // for a file name.
    const fw::SqlWaitCursor cursor;
    try {
      lines = carneLeaoLines();
    } catch (const std::exception& e) {
      ShowErrorMessage(QString::fromUtf8(e.what()));
      return;
    }
  }
  // No message here when the export returns false: the user has cancelled, or writeExport and its
  // helpers have already shown the error.
  if (writeExport(lines)) ShowInfoMessage(QString::fromUtf8("Carnê Leão Salvo com Sucesso !!!"));
}

} // namespace ld::books
