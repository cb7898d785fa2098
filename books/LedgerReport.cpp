/*
 * Prints the account ledger with opening balances, entries and totals, through a template or on a
 * text printer. OpenReportData builds the procedure call, starts a read-only transaction for the
 * run and offers the rows in one of two forms: a live cursor read while the pages are made, or,
 * for the printer, a temporary file filled beforehand. The template and PrintTextMode read either
 * form through the same data source interface. A cursor holds a reference to its transaction, so
 * wherever both are dropped the cursor goes first. Text mode keeps its carried-over history,
 * account names and last account in m_text, which printAccountHeader also reads.
 */
#include "books/LedgerReport.h"

#include "books/ProcedureRows.h"
#include "books/ReportFonts.h"
#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountCodes.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/TextPrinter.h"

#include <QDataStream>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace ld::books {

namespace {

using report::Pitch;

const QString kColumnTitle = QStringLiteral(
    "    LANC.  |   DATA   |               HISTORICO                             |    DEBITO     |"
    "   CREDITO     |    SD. ATUAL   ");

// A null batch number is what separates the totals, the spacers and accounts without entries from
// real entries; both tests below build on it.
bool hasBatch(const db::Row& row) {
  return !row.value(QStringLiteral("ID_LANCAMENTO")).isNull();
}

// The totals row: no batch number, a history ("TOTAIS ==== >").
bool isTotalsRow(const db::Row& row) {
  // Trimmed, so a history made only of blanks does not count as totals.
  return !hasBatch(row) && !row.value(QStringLiteral("IT_HISTORICO")).toString().trimmed().isEmpty();
}

// The blank row after an account's totals: no batch, no history and no
// balance (an account without entries carries its opening balance).
bool isSpacerRow(const db::Row& row) {
  return !hasBatch(row) && row.value(QStringLiteral("IT_HISTORICO")).isNull() &&
         row.value(QStringLiteral("IT_SALDO_OLD")).isNull();
}

// Used for a failed open and for a read that fails later, so both show the same heading followed
// by the cause.
QString openErrorText(const std::exception& e) {
  return QString::fromUtf8("Erro ao exibir o Livro Razão !!! ") + u'\n' + QString::fromUtf8(e.what());
}

// The rows are read while the pages are made: a failure there reaches the
// print or export that asked for the page, with the text of a failed open.
[[noreturn]] void throwReadError(const std::exception& e) {
  throw std::runtime_error(openErrorText(e).toStdString());
}

} // namespace

// Returns the amounts' top and the row's height, with inclusive limits. For 100 characters, 8 pt
// fits 55 a line and gives two lines, {4, 7}; 10 pt fits 43 a line, 100 exceeds 86, and the result
// is {7, 11}. Longer histories stay at 11.
LedgerRowGeometry ledgerRowGeometry(double historyPointSize, int historyLength) {
  const int size = static_cast<int>(std::lround(historyPointSize));
  const int oneLine = size == 7 ? 65 : size == 8 ? 55 : 43;
  if (historyLength <= oneLine) return {0, 4};
  if (historyLength <= 2 * oneLine) return {4, 7};
  return {7, 11};
}

const QStringList& LedgerReport::rowFields() {
  // ID_CUSTO must stay last: OpenReportData removes the last name from the select list and adds a
  // computed column of that name in its place. The spooled file also stores its values in this
  // order.
  static const QStringList fields{"ID_LANCAMENTO",
                                  "ID_ITEM",
                                  "ID_PLANO",
                                  "PL_COD_ORDEM",
                                  "PL_DESCRICAO",
                                  "ID_PLANO_PAR",
                                  "PL_COD_ORDEM_PAR",
                                  "PL_DESCRICAO_PAR",
                                  "IT_DATA",
                                  "IT_HISTORICO",
                                  "IT_DEBITO",
                                  "IT_CREDITO",
                                  "IT_SALDO_ANTERIOR",
                                  "IT_SALDO_ATUAL",
                                  "IT_SALDO_ANT_DATA",
                                  "IT_SALDO_OLD",
                                  "IT_TIPO",
                                  "ID_PLANO_DEBITO",
                                  "ID_FILIAL_DEBITO",
                                  "ID_CUSTO_DEBITO",
                                  "ID_PATRIMONIO_DEBITO",
                                  "ID_PLANO_CREDITO",
                                  "ID_FILIAL_CREDITO",
                                  "ID_CUSTO_CREDITO",
                                  "ID_PATRIMONIO_CREDITO",
                                  "ID_USUARIO",
                                  "DT_UPDATE",
                                  "ID_FILIAL",
                                  "ID_CUSTO"};
  return fields;
}

// The book's rows read forward from the procedure. Opening fetches the first
// row, so that an error of the procedure shows before anything prints; the
// first pass then starts from that row, a later pass runs the query again.
// After the last row the cursor is closed and the run's transaction ends:
// nothing of the database stays held while the pages are finished.
class LedgerReport::Rows : public report::DataSource {
public:
  // Keeps only a reference to the transaction, so the caller must keep the transaction alive
  // longer than this object.
  Rows(db::Connection& connection, db::Transaction& transaction, const QString& sql)
      : m_statement(connection, transaction, sql), m_transaction(transaction) {}

  db::Statement& statement() { return m_statement; }
  // Turns false once release() or a failed read has ended the transaction; OpenReportData relies
  // on it to discard finished runs.
  bool holdsDatabase() const { return m_transaction.isActive(); }
  // Whether the last open() found a row (the statement then holds it).
  bool hasFirst() const { return m_hasFirst; }

  // Serves the first run and every repeat: a cursor still open is closed, and a transaction ended
  // by release() is started again. A result without rows gives the database back at once.
  void open() {
    if (m_statement.isOpen()) m_statement.close();
    if (!m_transaction.isActive()) m_transaction.start();
    m_statement.open(m_transaction);
    m_hasFirst = m_statement.fetch();
    m_fresh = true;
    if (!m_hasFirst) release();
  }
  bool first() override {
    // The first row was already fetched by open(), so it is only handed out here. With rows A and
    // B, open() fetches A, first() returns true without fetching and next() fetches B; a second
    // first() runs the query again and returns to A.
    if (m_fresh) {
      m_fresh = false;
      return m_hasFirst;
    }
    try {
      open();
    } catch (const std::exception& e) {
      fail(e);
    }
    m_fresh = false;
    return m_hasFirst;
  }
  bool next() override {
    try {
      // After the last row the statement is closed, so further calls keep returning false instead
      // of fetching again.
      if (m_statement.isOpen() && m_statement.fetch()) return true;
      release();
      return false;
    } catch (const std::exception& e) {
      fail(e);
    }
  }
  db::Row row() const override { return m_statement.row(); }

  // Closes the cursor and ends the transaction (it only read).
  void release() {
    // The cursor is closed before its transaction ends. Both steps are guarded, so a repeated call
    // does nothing.
    if (m_statement.isOpen()) m_statement.close();
    if (m_transaction.isActive()) m_transaction.commit();
  }

private:
  // Ends the run with a rollback and never returns, which is why first() and next() have no return
  // value after calling it.
  [[noreturn]] void fail(const std::exception& e) {
    try {
      if (m_statement.isOpen()) m_statement.close();
      if (m_transaction.isActive()) m_transaction.rollback();
    } catch (const std::exception&) {
      // The read error is the one to report.
    }
    throwReadError(e);
  }

  db::Statement m_statement;
  db::Transaction& m_transaction;
  // True between open() and the first call of first(): a row is waiting that nobody has read yet.
  bool m_fresh = false;
  bool m_hasFirst = false;
};

// A book's rows kept in a temporary file: a book sent to the printer reads
// them all from the database first, so the database is released before the
// first page goes out and a failing row stops the run before anything is
// printed, whatever the size of the book.
class LedgerReport::SpooledRows : public report::DataSource {
public:
  explicit SpooledRows(QStringList names) : m_names(std::make_shared<const QStringList>(std::move(names))) {
    // The file is created here rather than at the first row; a failure throws and is shown by
    // OpenReportData like a failed query.
    if (!m_file.open())
      throw std::runtime_error(QStringLiteral("Não foi possível criar o arquivo temporário: %1")
                                   .arg(m_file.errorString())
                                   .toStdString());
    m_stream.setDevice(&m_file);
  }

  void append(const db::Row& row) {
    // Values are written in the order of m_names with no row marker, so next() must read exactly
    // as many in the same order. A name left out on one side would shift every later value.
    for (const QString& name : *m_names)
      write(row.value(name));
    ++m_count;
    // The stream only records a failed write, for example on a full disk; checking after each row
    // turns it into an exception before anything prints.
    if (m_stream.status() != QDataStream::Ok)
      throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo temporário: %1")
                                   .arg(m_file.errorString())
                                   .toStdString());
  }

  // Rewinds the file and clears the stream's status, so the rows can be passed any number of times
  // without the database. With no rows, next() returns false at once.
  bool first() override {
    m_read = 0;
    if (!m_file.seek(0)) return false;
    m_stream.resetStatus();
    return next();
  }
  bool next() override {
    // The end is found by the row count, not by the end of the file.
    if (m_read >= m_count) return false;
    std::vector<db::Value> values;
    values.reserve(static_cast<std::size_t>(m_names->size()));
    for (qsizetype i = 0; i < m_names->size(); ++i)
      values.push_back(read());
    m_row = db::Row(m_names, std::move(values));
    ++m_read;
    return true;
  }
  db::Row row() const override { return m_row; }

private:
  // Each value as the index of its kind, then the value.
  void write(const db::Value& value) {
    const db::Value::Variant& v = value.variant();
    // The index is the value's position in db::Value::Variant, and the case numbers in read() are
    // those same positions. Reordering the variant means changing read() too.
    m_stream << static_cast<quint8>(v.index());
    std::visit(
        [this](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          // A null writes nothing after its index byte, and read() returns it through the default
          // case.
          if constexpr (std::is_same_v<T, db::Null>) {
          } else if constexpr (std::is_same_v<T, Money>) {
            // Money travels as its whole number of units, so no amount is rounded on the way: it
            // is written as one index byte and a 64-bit integer.
            m_stream << static_cast<qint64>(x.units());
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            m_stream << static_cast<qint64>(x);
          } else {
            m_stream << x;
          }
        },
        v);
  }
  template <typename T> T take() {
    // Initialised so that a failed read yields a zero or empty value rather than an undefined one.
    T x{};
    m_stream >> x;
    return x;
  }
  db::Value read() {
    switch (take<quint8>()) {
    case 1:
      return take<bool>();
    case 2:
      return static_cast<std::int64_t>(take<qint64>());
    case 3:
      return take<double>();
    case 4:
      return Money::fromUnits(take<qint64>());
    case 5:
      return take<QString>();
    case 6:
      return take<QDate>();
    case 7:
      return take<QTime>();
    case 8:
      return take<QDateTime>();
    case 9:
      return take<QByteArray>();
    default:
      return {};
    }
  }

  // Shared with every row that next() builds, so the names are not copied for each row.
  std::shared_ptr<const QStringList> m_names;
  QTemporaryFile m_file;
  QDataStream m_stream;
  qint64 m_count = 0;
  qint64 m_read = 0;
  db::Row m_row;
};

// Text mode's working state, reset at the start of each print.
struct LedgerReport::TextState {
  // The account of the last entry row printed; 0 means none yet, so the first entry gets an
  // account header.
  int lastAccount = 0;
  // The rest of the last entry's history. The amounts and the balance below wait with it and print
  // beside it.
  QString pendingText;
  db::Value pendingDebit;
  db::Value pendingCredit;
  // Null when the entry's row has no balance to show; the column then stays empty.
  db::Value pendingDay;
  QString parentName; // the account header's two texts
  QString accountName;
  QString previousParent; // the names of the previous entry row
  QString previousAccount;
  bool totalsRow = false;
  bool newPageForRow = false;
};

LedgerReport::LedgerReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : AccountRangeReport(session, modules), m_closed(rowFields()) {
  // The template starts on a source without rows; OpenReportData exchanges it in each run.
  m_report.setTemplateFileName(QString::fromLatin1(kTemplate));
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  bindHooks();
  SetReport(m_report);
}

LedgerReport::~LedgerReport() {
  // Statements go before their transactions.
  qryLivroRazao.reset();
  m_rowsTransaction.reset();
  // Each pair holds the transaction first and the rows second. Resetting the rows here leaves only
  // transactions for clear() to destroy.
  for (auto& run : m_earlierRuns)
    run.second.reset();
  m_earlierRuns.clear();
}

void LedgerReport::def_btnPrinterClick() {
  // Must be set before the base's click, which runs the report. The guard clears it even if that
  // call throws, so a later preview reads from the cursor again.
  m_spoolRows = device() == report::Device::Printer;
  const auto reset = qScopeGuard([this] { m_spoolRows = false; });
  AccountRangeReport::def_btnPrinterClick();
}

bool LedgerReport::holdsDatabase() const {
  // Counts the current run and also earlier ones that a preview may not have read to the end.
  if (qryLivroRazao && qryLivroRazao->holdsDatabase()) return true;
  return std::any_of(m_earlierRuns.begin(), m_earlierRuns.end(),
                     [](const auto& run) { return run.second && run.second->holdsDatabase(); });
}

report::FontSpec LedgerReport::defaultFont() {
  return ReportFonts::entriesFont();
}

void LedgerReport::loadFont() {
  // loadFont() and saveFont() must use the same key and name, or a saved font is not found again.
  loadReportFont(fontKey(), QStringLiteral("labFonteLancamentos"), labFonteLancamentos);
}

void LedgerReport::saveFont() const {
  saveReportFont(fontKey(), QStringLiteral("labFonteLancamentos"), labFonteLancamentos);
}

bool LedgerReport::FormCreate() {
  if (!AccountRangeReport::FormCreate()) return false;
  loadFont();
  readCostCentres();
  return true;
}

void LedgerReport::readCostCentres() {
  // Uses the form's read transaction, not the one OpenReportData creates for each run.
  db::Statement query(modules().VantorServer(), readTransaction(),
                      QStringLiteral("select * from CENTRO_CUSTO where ID_EMPRESA = :empresa"));
  query.setParam(QStringLiteral("empresa"), db::Value(std::int64_t(session().Empresa)));
  query.open(readTransaction());
  QStringList names;
  // The query selects every column, so the names are taken from the result rather than from a
  // fixed list.
  for (int i = 0; i < query.columnCount(); ++i)
    names << query.columnName(i);
  qryCentroCusto = std::make_unique<report::MemoryDataSource>(names);
  // All rows are copied into memory, so the cursor can be closed below while the report goes on
  // using them.
  while (query.fetch())
    qryCentroCusto->addRow(query.row().values());
  query.close();
  // Must follow the refill: the report is given the address of the new source, which the member
  // keeps alive.
  m_report.setDataSource(QString::fromLatin1(kCostCentres), qryCentroCusto.get());
}

// --- Parameters ---------------------------------------------------------------------------------

std::vector<std::pair<QString, db::Value>> LedgerReport::livroRazaoParams(const AccountRangeReport& form) {
  // 2147483647, sent in place of a final branch or cost centre that is not positive.
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  const RangeSelection s = form.rangeSelection();
  const auto id = [](int value) { return db::Value(std::int64_t(value)); };
  std::vector<std::pair<QString, db::Value>> p;
  // The 19 pairs stand in the order of the procedure's arguments. livroRazaoCall() writes them out
  // by position, so moving one changes the meaning of the call.
  p.reserve(19);
  p.emplace_back(QStringLiteral("Empresa"), id(form.session().Empresa));
  p.emplace_back(QStringLiteral("ValorMoeda"), db::Value(form.CurrencyRate));
  p.emplace_back(QStringLiteral("PlanoInicial"), db::Value(form.InitialCode));
  p.emplace_back(QStringLiteral("PlanoFinal"), db::Value(form.FinalCode));
  // The four ends always carry the form's values: a blank final end reads
  // as the highest number, so no selection runs on a stale or empty end.
  p.emplace_back(QStringLiteral("FilialInicial"), id(s.initialBranch));
  // With branch 3 as the start and 0 as the end, the procedure receives 3 to 2147483647.
  p.emplace_back(QStringLiteral("FilialFinal"), s.finalBranch > 0 ? id(s.finalBranch) : db::Value(highest));
  p.emplace_back(QStringLiteral("CustoInicial"), id(s.initialCostCentre));
  p.emplace_back(QStringLiteral("CustoFinal"),
                 s.finalCostCentre > 0 ? id(s.finalCostCentre) : db::Value(highest));
  p.emplace_back(QStringLiteral("Exercicio"), db::Value(form.ExerciseStart));
  p.emplace_back(QStringLiteral("DataInicial"), db::Value(form.def_datInicial));
  p.emplace_back(QStringLiteral("DataFinal"), db::Value(form.def_datFinal));
  p.emplace_back(QStringLiteral("Encerrado"), db::Value(yesNo(form.def_cheSaldosEncerrados, "E")));
  p.emplace_back(QStringLiteral("Depreciado"), db::Value(yesNo(form.def_cheImpSaldosCorrigidosDep, "D")));
  p.emplace_back(QStringLiteral("Normal"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("TipoSelecao"), db::Value(s.type));
  p.emplace_back(QStringLiteral("ExContaZerada"), db::Value(yesNo(form.def_cheSaldosZerados)));
  p.emplace_back(QStringLiteral("ExContaSemMov"), db::Value(yesNo(form.def_cheContasSemMovimento)));
  p.emplace_back(QStringLiteral("LastGrau"), db::Value(QString::number(companyLastGrau())));
  p.emplace_back(QStringLiteral("PSINAL_MOEDA"), db::Value(form.CurrencySign));
  return p;
}

// Turns the names into a call with placeholders, ending up with 20 arguments from 19 parameters:
// DataFinal is the eleventh, so 'S' lands in twelfth place. The values are not part of the text;
// OpenReportData binds them by name.
QString LedgerReport::livroRazaoCall(const std::vector<std::pair<QString, db::Value>>& params) {
  QStringList args;
  for (const auto& param : params) {
    args << u':' + param.first;
    // The totals switch is the twelfth argument, always on.
    if (param.first == QLatin1String("DataFinal")) args << QStringLiteral("'S'");
  }
  return QStringLiteral("SP_LIST_LIVRO_RAZAO(") + args.join(QStringLiteral(", ")) + u')';
}

// --- Data ---------------------------------------------------------------------------------------

bool LedgerReport::OpenReportData() {
  // The report is moved to the empty source first, so it does not point at rows that the next
  // steps destroy or put aside.
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  m_spooled.reset();
  // An earlier run whose rows are all read holds nothing more; one a
  // preview is still reading stays until the form closes.
  std::erase_if(m_earlierRuns, [](const auto& run) { return !run.second || !run.second->holdsDatabase(); });
  // The previous run is put aside with its transaction even if it has finished; the next call
  // clears it out. Moving the pointers does not move the objects, so the reference that Rows holds
  // to its transaction stays valid.
  if (qryLivroRazao) m_earlierRuns.emplace_back(std::move(m_rowsTransaction), std::move(qryLivroRazao));
  m_rowsTransaction.reset();
  try {
    const auto params = livroRazaoParams(*this);
    QStringList columns = rowFields();
    // Drops ID_CUSTO, which the query computes: the credit side's cost centre if it is above zero,
    // else the debit side's. Credit 7 and debit 3 give 7; credit 0 and debit 3, or a null credit,
    // give 3.
    columns.removeLast();
    const QString sql =
        QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
        QStringLiteral(", case when ID_CUSTO_CREDITO > 0 then ID_CUSTO_CREDITO else ID_CUSTO_DEBITO end "
                       "as ID_CUSTO from ") +
        livroRazaoCall(params);
    // A transaction of the run's own, kept while the pages read the rows:
    // read committed, so each run sees what was posted since the form opened.
    db::TransactionOptions options;
    options.readOnly = true;
    m_rowsTransaction = std::make_unique<db::Transaction>(modules().VantorServer(), options);
    m_rowsTransaction->start();
    qryLivroRazao = std::make_unique<Rows>(modules().VantorServer(), *m_rowsTransaction, sql);
    // Every placeholder must have its value before open(), which runs the query.
    for (const auto& [name, value] : params)
      qryLivroRazao->statement().setParam(name, value);
    // Fetches the first row too, so an error of the procedure is caught below and shown before any
    // page is made.
    qryLivroRazao->open();
    if (m_spoolRows) {
      // To the printer: every row first, the database released after the last.
      auto spooled = std::make_unique<SpooledRows>(rowFields());
      db::Statement& cursor = qryLivroRazao->statement();
      // The first row is already in the statement after open(), so it is appended before the first
      // fetch; starting with a fetch would lose it. When there is no row, the loop does not touch
      // the closed cursor.
      for (bool more = qryLivroRazao->hasFirst(); more; more = cursor.fetch())
        spooled->append(cursor.row());
      qryLivroRazao->release();
      // The cursor goes before the transaction it refers to, and the same order is kept in the
      // catch block.
      qryLivroRazao.reset();
      m_rowsTransaction.reset();
      // Handed over only when complete: an error halfway destroys the partial file and leaves
      // m_spooled empty.
      m_spooled = std::move(spooled);
      m_report.setDataSource(QString::fromLatin1(kRows), m_spooled.get());
      return true;
    }
    m_report.setDataSource(QString::fromLatin1(kRows), qryLivroRazao.get());
    return true;
  } catch (const std::exception& e) {
    // The report still points at m_closed here, because its source is exchanged only as the last
    // step of a successful run.
    qryLivroRazao.reset();
    m_rowsTransaction.reset();
    m_spooled.reset();
    ShowErrorMessage(openErrorText(e));
    return false;
  }
}

report::DataSource& LedgerReport::rows() {
  // A spooled run has already dropped its cursor, so at most one of the two sources exists;
  // without either, text mode gets the empty one.
  if (m_spooled) return *m_spooled;
  if (qryLivroRazao) return *qryLivroRazao;
  return m_closed;
}

// --- Texts -------------------------------------------------------------------------------------------

QDate LedgerReport::printedStart() const {
  // Affects the printed period only; livroRazaoParams() sends def_datInicial.
  return printedStartDate(CkDataAbertura, def_datInicial);
}

// Reduced pads the number to five digits, so account 42 gives "00042 - " and the name; Ordered
// applies the company's code mask; None gives the name alone. Only the template uses these
// headings: text mode prints the plain descriptions.
QString LedgerReport::parentHeading(const db::Row& row) const {
  const QString name = row.value(QStringLiteral("PL_DESCRICAO_PAR")).toString();
  switch (rdgVisualizarCodigo) {
  case LedgerCodeStyle::Reduced:
    return PadZeros(QString::number(row.value(QStringLiteral("ID_PLANO_PAR")).toInt()), 5) +
           QStringLiteral(" - ") + name;
  case LedgerCodeStyle::Ordered:
    return masterdata::FormatAccountCode(mascaraCodigo(),
                                         row.value(QStringLiteral("PL_COD_ORDEM_PAR")).toString()) +
           QStringLiteral(" - ") + name;
  case LedgerCodeStyle::None:
    break;
  }
  return name;
}

// Same three styles as parentHeading(), read from the account's own fields.
QString LedgerReport::accountHeading(const db::Row& row) const {
  const QString name = row.value(QStringLiteral("PL_DESCRICAO")).toString();
  switch (rdgVisualizarCodigo) {
  case LedgerCodeStyle::Reduced:
    return PadZeros(QString::number(row.value(QStringLiteral("ID_PLANO")).toInt()), 5) +
           QStringLiteral(" - ") + name;
  case LedgerCodeStyle::Ordered:
    return masterdata::FormatAccountCode(mascaraCodigo(),
                                         row.value(QStringLiteral("PL_COD_ORDEM")).toString()) +
           QStringLiteral(" - ") + name;
  case LedgerCodeStyle::None:
    break;
  }
  return name;
}

// Batch 12, item 3 gives "00012 - 00003", or "00003" when batches are not in use. Text mode builds
// its own shorter form with four digits.
QString LedgerReport::entryNumber(const db::Row& row) const {
  const QString item = PadZeros(QString::number(row.value(QStringLiteral("ID_ITEM")).toInt()), 5);
  if (!UseBatches) return item;
  return PadZeros(QString::number(row.value(QStringLiteral("ID_LANCAMENTO")).toInt()), 5) +
         QStringLiteral(" - ") + item;
}

// Formats a zero like any other amount; suppressing zeros is left to printAmount().
QString LedgerReport::textAmount(const db::Value& value, int width) const {
  return PadLeft(width, report::formatMoney(value.toMoney(), kAmountFormat, formatSettings()));
}

// --- The template's handlers ---------------------------------------------------------------------------

void LedgerReport::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  hooks.onReportBeforePrint([this](report::ReportContext& c) {
    // Page numbering and the blanking of zeros are taken from the form when the report starts and
    // hold for the whole run.
    m_firstPage = def_edtZodadInicial;
    c.band(QStringLiteral("ppSummaryBand1")).setVisible(SignReports);
    c.component(QStringLiteral("rbTOT_Debito")).setBlankWhenZero(def_cheValorZero);
    c.component(QStringLiteral("rbTOT_Credito")).setBlankWhenZero(def_cheValorZero);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    setPageHeaderFields(c, m_firstPage, session().Empresa, CurrencyName);
    setAddressFields(c);
    c.component(QStringLiteral("rblabPeriodo"))
        .setText(QString::fromUtf8("Período de: ") + dmy(printedStart()) + QString::fromUtf8(" à ") +
                 dmy(def_datFinal));
    // The cost-centre range is empty for a company without cost centres.
    setRangeFields(c);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppGroupHeaderBand1"), [this](report::ReportContext& c) {
    QStringList names;
    std::vector<db::Value> values;
    // The headings take a whole row, but the context gives single fields, so a small row is put
    // together from the six fields they read.
    for (const char* field : {"ID_PLANO", "PL_COD_ORDEM", "PL_DESCRICAO", "ID_PLANO_PAR", "PL_COD_ORDEM_PAR",
                              "PL_DESCRICAO_PAR"}) {
      names << QLatin1String(field);
      values.push_back(c.value(QLatin1String(field)));
    }
    const db::Row row(std::make_shared<const QStringList>(names), std::move(values));
    c.component(QStringLiteral("rblabConta1")).setText(parentHeading(row));
    c.component(QStringLiteral("rblabConta2")).setText(accountHeading(row));
    c.component(QStringLiteral("rbSaldoAnterior"))
        .setText(report::formatMoney(c.value(QStringLiteral("IT_SALDO_OLD")).toMoney(), kAmountFormat,
                                     c.formatSettings()));
  });
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [this](report::ReportContext& c) {
    const bool batch = !c.value(QStringLiteral("ID_LANCAMENTO")).isNull();
    const db::Value debit = c.value(QStringLiteral("IT_DEBITO"));
    const db::Value credit = c.value(QStringLiteral("IT_CREDITO"));
    const char* amounts[] = {"rbTOT_Debito", "rbTOT_Credito", "ppSaldoAnterior"};
    // The font is set again on every row. Nothing below turns bold off, so this is what gives an
    // entry the chosen style after a bold totals row.
    for (const char* name :
         {"rbLancamento", "ppData", "ppHistorico", "rbTOT_Debito", "rbTOT_Credito", "ppSaldoAnterior"})
      c.component(QLatin1String(name)).setFont(labFonteLancamentos);
    // The line belongs to totals: a row without a batch number that carries both amounts.
    c.component(QStringLiteral("linTotal")).setVisible(!batch && !debit.isNull() && !credit.isNull());
    report::ComponentRef history = c.component(QStringLiteral("ppHistorico"));
    report::ComponentRef number = c.component(QStringLiteral("rbLancamento"));
    LedgerRowGeometry geometry;
    if (batch) {
      // Measures with the font just set above, so a change of font size changes the line count as
      // well. Rows without a batch keep the default geometry.
      geometry = ledgerRowGeometry(history.font().pointSize,
                                   int(c.value(QStringLiteral("IT_HISTORICO")).toString().size()));
      // entryNumber() expects a row, so one is built with just the two fields it reads.
      number.setText(entryNumber(
          db::Row(std::make_shared<const QStringList>(QStringList{"ID_LANCAMENTO", "ID_ITEM"}),
                  {c.value(QStringLiteral("ID_LANCAMENTO")), c.value(QStringLiteral("ID_ITEM"))})));
    } else {
      history.setBold(true);
      number.setText(QString());
    }
    for (const char* name : amounts) {
      report::ComponentRef amount = c.component(QLatin1String(name));
      // Places the amounts beside the history's last line; the history and the band below take the
      // matching height.
      amount.setTop(geometry.amountTop);
      if (!batch) amount.setBold(true);
    }
    history.setHeight(geometry.height);
    c.band(QStringLiteral("ppDetailBand1")).setHeight(geometry.height);
  });
  // Rows without a batch number print no history of their own: the totals
  // row says "TOTAL === > ", the others nothing.
  hooks.onComponentGetText(QStringLiteral("ppHistorico"), [](report::ReportContext& c, QString& text) {
    // Entries keep the text from the data.
    if (!c.value(QStringLiteral("ID_LANCAMENTO")).isNull()) return;
    text = c.value(QStringLiteral("IT_HISTORICO")).isNull() ? QString() : QStringLiteral("TOTAL === > ");
  });
  hooks.onComponentPrint(QStringLiteral("ppHistorico"),
                         [](report::ReportContext& c) { c.self().setWidth(90); });
}

// --- Text mode -------------------------------------------------------------------------------------------

void LedgerReport::def_NewPage() {
  const fw::CompanyHeader& h = companyHeaderOrBlank();
  // Title and company name have to be in place before the base's def_NewPage() prints the common
  // header.
  TextTitle = QStringLiteral("LIVRO RAZAO ROVEVOZO");
  TextCompany = h.CompanyLegalName;
  AccountRangeReport::def_NewPage();
  report::TextPrinter& p = def_TextPrint;
  p.print(5, 4, QStringLiteral("C.N.P.J.: ") + h.HeadOfficeCNPJ, Pitch::Cpi17);
  const QString currency = QStringLiteral("Moeda: ") + CurrencyName;
  p.print(5, 80 - int(currency.size()), currency, Pitch::Cpi17);
  p.print(6, 30,
          QStringLiteral("Periodo de : ") + dmy(printedStart()) + QStringLiteral(" a ") + dmy(def_datFinal),
          Pitch::Cpi17);
  int line = 7;
  const QString branches = branchRangeText(QStringLiteral("Estabelecimento: "), QStringLiteral("  a  "));
  if (!branches.isEmpty()) p.print(line++, 4, branches, Pitch::Cpi17);
  const QString costCentres = costCentreRangeText(QStringLiteral("Centro Custo: "), QStringLiteral("  a  "));
  if (!costCentres.isEmpty()) p.print(line++, 4, costCentres, Pitch::Cpi17);
  TextLine = line == 9 ? 9 : 8;
}

void LedgerReport::printAmount(int line, int column, const db::Value& value, int times) {
  // The only place where text mode suppresses zeros; balances are printed directly and show even
  // when they are zero.
  if (def_cheValorZero && value.toMoney() == Money()) return;
  // Totals pass 2 for times: the amount is struck twice in the same place and comes out darker on
  // an impact printer.
  for (int i = 0; i < times; ++i)
    def_TextPrint.print(line, column, textAmount(value, 16), Pitch::Cpi17);
}

void LedgerReport::printAccountHeader(int line, const db::Value& balance) {
  report::TextPrinter& p = def_TextPrint;
  p.print(line, 8, m_text->parentName, Pitch::Cpi17);
  p.print(line + 1, 4, QStringLiteral("CONTA: ") + m_text->accountName, Pitch::Cpi17);
  const QString previous = QStringLiteral("SALDO ANTERIOR: ") + textAmount(balance, 26);
  p.print(line + 1, 60, previous, Pitch::Cpi17);
  p.print(line + 1, 60, previous, Pitch::Cpi17);
  const QString rule(125, u'_');
  // Each rule shares its line with text, underlining the account's line and the column titles.
  p.print(line + 1, 4, rule, Pitch::Cpi17);
  p.print(line + 2, 4, rule, Pitch::Cpi17);
  p.print(line + 2, 4, kColumnTitle, Pitch::Cpi17);
  TextLine = line + 3;
}

void LedgerReport::PrintTextMode() {
  AccountRangeReport::PrintTextMode();
  // Created anew for each print, so neither a carried-over history nor the last account of an
  // earlier run can leak into this one.
  m_text = std::make_unique<TextState>();
  TextState& state = *m_text;
  report::TextPrinter& p = def_TextPrint;
  p.open();
  report::DataSource& source = rows();
  for (bool more = source.first(); more; more = source.next()) {
    const db::Row row = source.row();
    const bool batch = hasBatch(row);
    const int account = int(row.value(QStringLiteral("ID_PLANO")).toInt());
    state.totalsRow = isTotalsRow(row);
    state.newPageForRow = false;
    // The continuation of the previous entry's history, with its amounts.
    const bool pending = !state.pendingText.isEmpty();
    // A history has at most two lines here: the remainder prints in one piece when the next row
    // arrives, before that row's own output and before the page check.
    if (pending) {
      p.print(TextLine, 17, state.pendingText, Pitch::Cpi17);
      printAmount(TextLine, 48, state.pendingDebit, 1);
      printAmount(TextLine, 58, state.pendingCredit, 1);
      if (!state.pendingDay.isNull()) p.print(TextLine, 68, textAmount(state.pendingDay, 14), Pitch::Cpi17);
      ++TextLine;
      state.pendingText.clear();
      // Cleared together, so old amounts cannot appear beside a later entry's history.
      state.pendingDebit = state.pendingCredit = state.pendingDay = db::Value();
    }
    // The names normally come from the current row. After a carried-over history, and on totals,
    // they come from the last entry row, so a page break there repeats the heading of the account
    // being continued.
    if (pending || state.totalsRow) {
      state.parentName = state.previousParent;
      state.accountName = state.previousAccount;
    } else {
      state.parentName = row.value(QStringLiteral("PL_DESCRICAO_PAR")).toString();
      state.accountName = row.value(QStringLiteral("PL_DESCRICAO")).toString();
    }
    // A blank line at the bottom of a page is dropped: it never opens a page
    // of its own (whose account header would state a balance of zero).
    if (isSpacerRow(row) && TextLine >= 58) continue;
    const bool nearEnd = TextLine >= 58 && TextLine <= 61;
    if ((nearEnd && !batch) || (nearEnd && account != state.lastAccount) || TextLine >= 61) {
      p.newPage();
      state.newPageForRow = true;
      // On the page that holds the totals the brought-forward balance is
      // the account's final one.
      printAccountHeader(TextLine, state.totalsRow ? row.value(QStringLiteral("IT_SALDO_ANT_DATA"))
                                                   : row.value(QStringLiteral("IT_SALDO_OLD")));
    } else if (account != state.lastAccount) {
      printAccountHeader(TextLine, row.value(QStringLiteral("IT_SALDO_OLD")));
    }
    // Only entry rows move lastAccount on; totals and rows without a batch number leave it
    // unchanged.
    if (account > 0 && batch && row.value(QStringLiteral("ID_LANCAMENTO")).toInt() > 0)
      state.lastAccount = account;

    if (state.totalsRow) {
      const QString history = row.value(QStringLiteral("IT_HISTORICO")).toString();
      p.print(TextLine, 17, history, Pitch::Cpi17);
      p.print(TextLine, 17, history, Pitch::Cpi17);
      // Drawn on the line above, so the rule closes the column of amounts over the totals.
      p.print(TextLine - 1, 46, QString(30, u'_'), Pitch::Cpi17);
      printAmount(TextLine, 48, row.value(QStringLiteral("IT_DEBITO")), 2);
      printAmount(TextLine, 58, row.value(QStringLiteral("IT_CREDITO")), 2);
    } else if (batch) {
      QString rest;
      QString first;
      // The first 50 characters or so print now; whatever is left over waits in pendingText.
      WrapLine(row.value(QStringLiteral("IT_HISTORICO")).toString(), rest, 50, first);
      p.print(TextLine, 17, first, Pitch::Cpi17);
      // Four digits here: batch 12, item 3 prints as "0012-0003".
      const QString item = PadZeros(QString::number(row.value(QStringLiteral("ID_ITEM")).toInt()), 4);
      p.print(TextLine, 4,
              UseBatches ? PadZeros(QString::number(row.value(QStringLiteral("ID_LANCAMENTO")).toInt()), 4) +
                               u'-' + item
                         : item,
              Pitch::Cpi17);
      p.print(TextLine, 11, dmy(row.value(QStringLiteral("IT_DATA")).toDate()), Pitch::Cpi17);
      const db::Value debit = row.value(QStringLiteral("IT_DEBITO"));
      const db::Value credit = row.value(QStringLiteral("IT_CREDITO"));
      const db::Value day = row.value(QStringLiteral("IT_SALDO_ANT_DATA"));
      // WrapLine leaves one blank when nothing is left.
      state.pendingText = rest.trimmed().isEmpty() ? QString() : rest;
      // The amounts stand on the history's last line, so they print now only if nothing is left
      // over; otherwise the values stored below print with the remainder.
      if (state.pendingText.isEmpty()) {
        printAmount(TextLine, 48, debit, 1);
        printAmount(TextLine, 58, credit, 1);
        if (!day.isNull()) p.print(TextLine, 68, textAmount(day, 14), Pitch::Cpi17);
      }
      state.pendingDebit = debit;
      state.pendingCredit = credit;
      state.pendingDay = day;
      // Remembered for the header of a page that begins with this entry's continuation or with the
      // account's totals.
      state.previousParent = row.value(QStringLiteral("PL_DESCRICAO_PAR")).toString();
      state.previousAccount = row.value(QStringLiteral("PL_DESCRICAO")).toString();
    }
    ++TextLine;
  }
  // The signature follows directly after the last row and has to be printed before the printer is
  // closed.
  PrintSignature(p, TextLine, 4);
  p.close();
}

} // namespace ld::books
