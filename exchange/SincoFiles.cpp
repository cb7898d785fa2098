/*
 * Writes up to four fixed-width text files for one company and period: cost centres, chart of
 * accounts, entries and monthly balances. writeSincoFiles checks the request, opens one snapshot
 * transaction and lets SincoGenerator::run call the writers that were asked for. Each writer runs
 * its query, builds every record as bytes with SincoBytes and hands it to SincoOutput, which puts
 * the finished file in place on commit. Entries that belong to a group are collected first,
 * because their counterpart can only be worked out from the whole group. The functions that return
 * QString decode the same bytes, so they show what the files contain.
 */
#include "exchange/SincoFiles.h"

#include "exchange/TransferFields.h"
#include "framework/base/StrUtils.h"
#include "platform/StagedFile.h"
#include "platform/Win1252.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QFile>

#include <utility>

namespace ld::exchange {

namespace {

// Records are built as Windows-1252 bytes: only the texts need encoding,
// numbers and dates are written digit by digit.
class SincoBytes {
public:
  // The length only reserves memory; the real width of a record is the sum of the widths passed to
  // the calls that follow.
  explicit SincoBytes(int length) { m_bytes.reserve(length + 2); }

  // Day, month and year as eight digits: 5 March 2021 becomes 05032021. An invalid date is
  // replaced by zeroDate(), so the column keeps its width.
  SincoBytes& date(const QDate& value) {
    const QDate d = value.isValid() ? value : zeroDate();
    digits(d.day(), 2);
    digits(d.month(), 2);
    digits(d.year(), 4);
    return *this;
  }
  // The text cut or blank-filled to `width` characters; a character without
  // a Windows-1252 byte is "?", CR and LF are blanks.
  SincoBytes& text(const QString& value, int width) {
    // Encoding comes before the cut, so that the width counts the bytes that reach the file. The
    // replacements below swap one byte for one and do not change the length.
    QByteArray bytes = win1252::encode(value);
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return fitted(bytes, width);
  }
  // Left-aligned with blanks behind, unlike amount(), which fills with zeros in front. The digits
  // are produced from the lowest up, so the buffer is filled from its end; the longest 64-bit
  // value takes 20 of its 24 characters with the sign.
  SincoBytes& number(std::int64_t value, int width) {
    char buffer[24];
    int at = 24;
    // Negated as unsigned, because the smallest 64-bit integer has no positive counterpart and
    // negating it as signed would overflow.
    std::uint64_t magnitude =
        value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The test stands at the end so that zero still gives one digit, "0".
    do {
      buffer[--at] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0) buffer[--at] = '-';
    return fitted(QByteArrayView(buffer + at, 24 - at), width);
  }
  // A missing value takes the full width in blanks, so later columns stay in position; a value of
  // 0 is written as "0" and remains distinguishable.
  SincoBytes& optionalNumber(const std::optional<std::int64_t>& value, int width) {
    return value ? number(*value, width) : blanks(width);
  }
  SincoBytes& blanks(int count) {
    m_bytes.append(count, ' ');
    return *this;
  }
  SincoBytes& letter(char c) {
    m_bytes.append(c);
    return *this;
  }
  // Two decimals rounded half away from zero, digits only (at least "0"
  // before the cents), "0" in front up to 17; a negative keeps its "-"
  // after the fill zeros, as the zero-fill helpers write it.
  SincoBytes& amount(Money value) {
    // 1234.565 gives 123457 cents and is written as 00000000000123457. For -0.05 the cents are -5,
    // the field grows to "005", then "-005", and thirteen zeros go in front of it.
    const std::int64_t cents = value.toScaled(2, Rounding::HalfAwayFromZero);
    QByteArray field = QByteArray::number(cents < 0 ? -cents : cents);
    // Padded before the sign is added, so that the sign does not count as one of the three digits.
    if (field.size() < 3) field.prepend(3 - field.size(), '0');
    if (cents < 0) field.prepend('-');
    if (field.size() < 17) m_bytes.append(17 - field.size(), '0');
    m_bytes.append(field);
    return *this;
  }

  const QByteArray& bytes() const { return m_bytes; }

private:
  // Writes the lowest `count` digits with leading zeros, so 7 in two places gives "07". The buffer
  // limits `count` to four.
  void digits(int value, int count) {
    char buffer[4];
    for (int i = count - 1; i >= 0; --i) {
      buffer[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    m_bytes.append(buffer, count);
  }
  // Brings a field to exactly `width` bytes: a short one gets blanks on the right, a long one
  // loses its end. In four places "AB" gets two blanks and "ABCDE" becomes "ABCD".
  SincoBytes& fitted(QByteArrayView bytes, int width) {
    if (bytes.size() >= width) {
      m_bytes.append(bytes.first(width));
    } else {
      m_bytes.append(bytes);
      m_bytes.append(width - bytes.size(), ' ');
    }
    return *this;
  }

  QByteArray m_bytes;
};

// Columns of 8, 28, 1, 28 and 45 bytes, 110 in all. An account without a parent has 28 blanks in
// the fourth column.
QByteArray sincoChartBytes(const QDate& updated, std::int64_t account, bool analytic,
                           const std::optional<std::int64_t>& parent, const QString& description) {
  SincoBytes b(110);
  b.date(updated)
      .number(account, 28)
      .letter(analytic ? 'A' : 'S')
      .optionalNumber(parent, 28)
      .text(description, 45);
  return b.bytes();
}

// Columns of 8, 28 and 45 bytes, 81 in all.
QByteArray sincoCostCentreBytes(const QDate& updated, std::int64_t costCentre, const QString& description) {
  SincoBytes b(81);
  b.date(updated).number(costCentre, 28).text(description, 45);
  return b.bytes();
}

// A date of 8, an account of 28, four amounts of 17 and two sides of 1 make 106 bytes. Each side
// follows the balance it belongs to; an empty side becomes a blank.
QByteArray sincoBalanceBytes(const QDate& periodEnd, std::int64_t account, Money previous,
                             const QString& previousSide, Money debits, Money credits, Money current,
                             const QString& currentSide) {
  SincoBytes b(106);
  b.date(periodEnd).number(account, 28).amount(previous).text(previousSide, 1);
  b.amount(debits).amount(credits).amount(current).text(currentSide, 1);
  return b.bytes();
}

std::optional<std::int64_t> sincoOptionalInt(const db::Value& value) {
  return value.asOptionalInt();
}

// One file under its temporary name, written in large pieces; commit() puts
// it in place.
class SincoOutput {
public:
  explicit SincoOutput(const QString& target) : m_staged(target), m_file(m_staged.temporaryPath()) {
    // Qt's own buffering is switched off because m_pending already gathers the records into large
    // writes.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
      throw StagedFileError(target, m_file.errorString());
    // The extra room takes the record that carries the buffer past the limit; the longest one, an
    // entry, needs 284 bytes plus the line end.
    m_pending.reserve(kPiece + 512);
  }

  // Adds the line end itself, so records must be passed without one.
  void write(const QByteArray& line) {
    m_pending.append(line);
    m_pending.append("\r\n", 2);
    if (m_pending.size() >= kPiece) flush();
  }

  // The order matters: the remaining bytes are written and the file is closed before the staged
  // file is put in place. If an exception ends a writer earlier, this step is not reached and the
  // unfinished file does not take the target name.
  QString commit() {
    flush();
    m_file.close();
    m_staged.commit();
    return m_staged.target();
  }

private:
  static constexpr qsizetype kPiece = 1 << 20;

  void flush() {
    if (m_pending.isEmpty()) return;
    // A write that takes fewer bytes than were given counts as a failure too, so a truncated file
    // is not committed.
    if (m_file.write(m_pending) != m_pending.size())
      throw StagedFileError(m_staged.target(), m_file.errorString());
    m_pending.clear();
  }

  // Must stay declared before m_file: members are initialised in this order, and m_file takes its
  // path from m_staged.
  StagedFile m_staged;
  QFile m_file;
  QByteArray m_pending;
};

} // namespace

// --- Names and periods ---------------------------------------------------------

QString sincoFileName(const QString& folder, SincoFile file, int company, const QDate& start,
                      const QDate& end) {
  QString prefix;
  switch (file) {
  case SincoFile::CostCentres:
    prefix = QStringLiteral("Centro de Custo-");
    break;
  case SincoFile::Chart:
    prefix = QStringLiteral("Plano de Contas-");
    break;
  case SincoFile::Entries:
    prefix = QStringLiteral("Lancamentos-");
    break;
  case SincoFile::Balances:
    prefix = QStringLiteral("Saldos-");
    break;
  }
  // Company and both dates are part of the name, so exports for different periods do not share a
  // file.
  return AddBackslash(folder) + prefix + PadZeros(QString::number(company), 4) + QLatin1Char('-') +
         start.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('-') +
         end.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt");
}

// Splits the request into one period per month, each ending on the last day of its month. From 1
// January to 15 March 2021 the result is January and February; 31 March lies after the end, so
// March gets no period. An invalid date gives an empty list.
std::vector<SincoPeriod> sincoPeriods(const QDate& start, const QDate& end) {
  std::vector<SincoPeriod> periods;
  if (!start.isValid() || !end.isValid()) return periods;
  QDate from = start;
  QDate to(start.year(), start.month(), start.daysInMonth());
  while (to <= end) {
    periods.push_back({from, to});
    // addMonths cuts the day to the new month's length; the cut day is kept
    // from then on, as each step starts from the previous start.
    from = from.addMonths(1);
    to = QDate(from.year(), from.month(), from.daysInMonth());
  }
  return periods;
}

// --- Records -------------------------------------------------------------------

QString sincoText(const QString& text, int width) {
  // Goes through the same builder as the files and back, so the result shows the cut, the fill and
  // any replaced characters.
  return win1252::decode(SincoBytes(width).text(text, width).bytes());
}

QString sincoAmount(Money amount) {
  return win1252::decode(SincoBytes(17).amount(amount).bytes());
}

QString sincoDate(const QDate& date) {
  return win1252::decode(SincoBytes(8).date(date).bytes());
}

QString sincoChartRecord(const QDate& updated, std::int64_t account, bool analytic,
                         std::optional<std::int64_t> parent, const QString& description) {
  return win1252::decode(sincoChartBytes(updated, account, analytic, parent, description));
}

QString sincoCostCentreRecord(const QDate& updated, std::int64_t costCentre, const QString& description) {
  return win1252::decode(sincoCostCentreBytes(updated, costCentre, description));
}

QString sincoBalanceRecord(const QDate& periodEnd, std::int64_t account, Money previous,
                           const QString& previousSide, Money debits, Money credits, Money current,
                           const QString& currentSide) {
  return win1252::decode(
      sincoBalanceBytes(periodEnd, account, previous, previousSide, debits, credits, current, currentSide));
}

// Columns: date 8, account, cost centre and counterpart 28 each, amount 17, side 1, twelve blanks,
// item 12 and history 150, together 284 bytes.
QByteArray SincoEntryRecord::bytes() const {
  SincoBytes b(284);
  b.date(date).optionalNumber(account, 28).optionalNumber(costCentre, 28).optionalNumber(counterpart, 28);
  b.amount(amount);
  // Only "C" is written as credit; every other side becomes "D".
  b.letter(side == QLatin1Char('C') ? 'C' : 'D').blanks(12).number(item, 12).text(history, 150);
  return b.bytes();
}

QString SincoEntryRecord::line() const {
  return win1252::decode(bytes());
}

// Turns an item outside any group into one record per side present, each naming the other side as
// counterpart. Debit 10 and credit 20 give a "D" record for 10 against 20 and a "C" record for 20
// against 10. With one side missing there is one record with a blank counterpart; with both
// missing there is none.
std::vector<SincoEntryRecord> plainItemRecords(const SincoItem& item) {
  // A blank separates the two texts here, whereas sincoGroupRow joins them directly.
  const QString history = item.history + QLatin1Char(' ') + item.complement;
  std::vector<SincoEntryRecord> records;
  records.reserve(2);
  if (item.debitAccount)
    records.push_back({item.date, item.debitAccount, item.debitCostCentre, item.creditAccount, item.amount,
                       QLatin1Char('D'), item.item, history});
  if (item.creditAccount)
    records.push_back({item.date, item.creditAccount, item.creditCostCentre, item.debitAccount, item.amount,
                       QLatin1Char('C'), item.item, history});
  return records;
}

// Missing accounts and cost centres become 0, and GravarGrupo then takes only an account above 0
// as present.
SincoGroupRow sincoGroupRow(const SincoItem& item) {
  SincoGroupRow row;
  row.data = item.date;
  row.plano_credito = item.creditAccount.value_or(0);
  row.custo_credito = item.creditCostCentre.value_or(0);
  row.plano_debito = item.debitAccount.value_or(0);
  row.custo_debito = item.debitCostCentre.value_or(0);
  row.valor = item.amount;
  row.numero_lancamento = item.item;
  row.historico = item.history + item.complement;
  return row;
}

// Works in two passes: the first looks for the account that the one-sided rows share as
// counterpart, the second writes the records in row order. With debit 10 and credits 20 and 30,
// the single debit is the counterpart: 20 and 30 are written against 10, and 10 itself has a blank
// counterpart.
std::vector<SincoEntryRecord> GravarGrupo(const std::vector<SincoGroupRow>& group) {
  // The shared counterpart of the one-sided items.
  int debits = 0;
  int credits = 0;
  std::int64_t lastDebit = 0;
  std::int64_t lastCredit = 0;
  for (const SincoGroupRow& r : group) {
    // Rows with both accounts already carry their own counterpart, so they must not influence the
    // count.
    if (r.plano_debito > 0 && r.plano_credito > 0) continue;
    if (r.plano_debito > 0) {
      ++debits;
      lastDebit = r.plano_debito;
    }
    if (r.plano_credito > 0) {
      ++credits;
      lastCredit = r.plano_credito;
    }
  }
  // The side with fewer rows supplies the counterpart, and its last row wins if it has several. On
  // a tie the last credit is taken. If the group has debits only, this is 0 and the counterpart
  // stays blank.
  const std::int64_t counterpart = debits < credits ? lastDebit : lastCredit;

  std::vector<SincoEntryRecord> records;
  for (const SincoGroupRow& r : group) {
    // A cost centre of 0 is passed on as a value, so a group record shows "0" where a plain record
    // leaves blanks.
    const auto record = [&r](std::int64_t account, std::int64_t cost, std::optional<std::int64_t> other,
                             QChar side) {
      return SincoEntryRecord{r.data, account, cost, other, r.valor, side, r.numero_lancamento, r.historico};
    };
    if (r.plano_debito > 0 && r.plano_credito > 0) {
      records.push_back(record(r.plano_debito, r.custo_debito, r.plano_credito, QLatin1Char('D')));
      records.push_back(record(r.plano_credito, r.custo_credito, r.plano_debito, QLatin1Char('C')));
      continue;
    }
    // A row without an account on either side produces no record.
    if (r.plano_debito <= 0 && r.plano_credito <= 0) continue;
    const bool debit = r.plano_debito > 0;
    // The counterpart is left blank when none was found or when the row's account is the
    // counterpart itself, so that an account is not set against itself.
    const bool own = counterpart <= 0 || r.plano_debito == counterpart || r.plano_credito == counterpart;
    const std::optional<std::int64_t> other = own ? std::nullopt : std::optional(counterpart);
    records.push_back(debit ? record(r.plano_debito, r.custo_debito, other, QLatin1Char('D'))
                            : record(r.plano_credito, r.custo_credito, other, QLatin1Char('C')));
  }
  return records;
}

// --- The request -----------------------------------------------------------------

SincoRequest SincoRequest::forCompany(db::Connection& connection, int company, const QDate& start,
                                      const QDate& end, const QString& folder) {
  SincoRequest r;
  r.company = company;
  r.start = start;
  r.end = end;
  r.folder = folder;
  db::TransactionGuard tx(connection, {db::TransactionOptions::Isolation::ReadCommitted, true, 0, true});
  db::Statement grade(connection, *tx,
                      QStringLiteral("select PR_GRAU from PROPRIEDADE_EMPRESA where ID_EMPRESA = :E"));
  grade.setParam(QStringLiteral("E"), company);
  grade.execute(*tx);
  bool numeric = false;
  // Trimmed before the conversion, so blanks around the number do no harm. A missing row, an empty
  // text or one that is not a number leaves `numeric` false and gives grade 5 below.
  const int g = grade.hasRow() ? grade.value(0).toString().trimmed().toInt(&numeric) : 0;
  r.lastGrau = numeric ? g : 5;
  db::Statement exercise(connection, *tx,
                         QStringLiteral("select EM_EXERCICIO from EMPRESA where ID_EMPRESA = :E"));
  exercise.setParam(QStringLiteral("E"), company);
  exercise.execute(*tx);
  // Without a company row the field keeps its default.
  if (exercise.hasRow()) r.exerciseStart = exercise.value(0).toDate();
  return r;
}

// Equal dates pass, and so does a request with an invalid date, since the comparison needs both.
std::optional<QString> SincoRequest::refusal() const {
  if (start.isValid() && end.isValid() && start > end)
    return QStringLiteral("Data inicial maior que data final!");
  return std::nullopt;
}

// The text is held twice: as UTF-8 for what(), and as the original QString in m_text.
SincoRefused::SincoRefused(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}

// --- The writers -------------------------------------------------------------------

SincoGenerator::SincoGenerator(db::Connection& connection, db::Transaction& transaction, SincoRequest request)
    : m_connection(connection), m_transaction(transaction), m_request(std::move(request)) {}

QString SincoGenerator::fileName(SincoFile file) const {
  return sincoFileName(m_request.folder, file, m_request.company, m_request.start, m_request.end);
}

QString SincoGenerator::GerarCentroCusto() {
  SincoOutput out(fileName(SincoFile::CostCentres));
  db::Statement q(m_connection, m_transaction,
                  QStringLiteral("select dt_update, id_Custo, cu_descricao from centro_custo "
                                 "where id_empresa=:pid_empresa order by id_custo"));
  q.setParam(QStringLiteral("pid_empresa"), m_request.company);
  q.open(m_transaction);
  while (q.fetch())
    out.write(sincoCostCentreBytes(q.value(0).toDate(), q.value(1).toInt(), q.value(2).toString()));
  q.close();
  // Reached only after the last row, so a query that fails midway does not put a partial file in
  // place. The other writers end the same way.
  return out.commit();
}

QString SincoGenerator::GerarPlanoContas() {
  SincoOutput out(fileName(SincoFile::Chart));
  db::Statement q(m_connection, m_transaction,
                  QStringLiteral("select dt_update, id_plano, pl_grau, pl_cod_ordem_parente, pl_cod_ordem, "
                                 "pl_descricao from Plano_Conta where id_empresa=:pid_empresa "
                                 "order by id_plano, pl_cod_ordem"));
  // One statement serves all rows: the company is bound once, and only the parent's code changes
  // before each execution.
  db::Statement parent(m_connection, m_transaction,
                       QStringLiteral("Select id_plano, pl_cod_ordem from plano_conta "
                                      "Where pl_cod_ordem=:PCod_ordem and id_empresa=:pid_empresa"));
  parent.setParam(QStringLiteral("pid_empresa"), m_request.company);
  q.setParam(QStringLiteral("pid_empresa"), m_request.company);
  q.open(m_transaction);
  // Compared as text with the trimmed grade of each account: with a last grade of 5, "5" is
  // written as "A" and "3" as "S".
  const QString lastGrau = QString::number(m_request.lastGrau);
  while (q.fetch()) {
    // Declared inside the loop so that no parent carries over from the previous row. It stays
    // empty when the account has no parent code or when no account of the company has that code.
    std::optional<std::int64_t> parentId;
    const db::Value parentCode = q.value(3);
    if (!parentCode.isNull()) {
      parent.setParam(QStringLiteral("PCod_ordem"), parentCode);
      parent.execute(m_transaction);
      if (parent.hasRow()) parentId = parent.value(0).asOptionalInt();
    }
    out.write(sincoChartBytes(q.value(0).toDate(), q.value(1).toInt(),
                              q.value(2).toString().trimmed() == lastGrau, parentId, q.value(5).toString()));
  }
  q.close();
  return out.commit();
}

// The order is part of the contract with GerarLancamentos, which recognises the end of a group by
// a change of number between neighbouring rows. The columns are read by position there, so a
// change in the select list must be made in both places.
QString SincoGenerator::entrySql() {
  return QStringLiteral("select it_data, it_valor, id_Item, id_custo_debito, id_custo_credito, "
                        "id_plano_credito, id_plano_debito, it_historico, it_historico_complemento, "
                        "id_item_grupo from item_lancamento where id_empresa=:pid_empresa "
                        "and it_data between :dataini and :dataFin "
                        "and it_tipo in (:tipo1, :tipo2, :tipo3, :tipo4) "
                        "order by it_data, id_item_grupo, id_lancamento, id_item");
}

void SincoGenerator::bindEntries(db::Statement& q, const SincoRequest& request) {
  q.setParam(QStringLiteral("pid_empresa"), request.company);
  q.setParam(QStringLiteral("dataini"), request.start);
  q.setParam(QStringLiteral("dataFin"), request.end);
  q.setParam(QStringLiteral("tipo1"), QStringLiteral("N"));
  q.setParam(QStringLiteral("tipo2"), QStringLiteral("I"));
  q.setParam(QStringLiteral("tipo3"), request.withDepreciation ? QStringLiteral("D") : QStringLiteral("N"));
  q.setParam(QStringLiteral("tipo4"), request.withClosing ? QStringLiteral("E") : QStringLiteral("N"));
}

QString SincoGenerator::GerarLancamentos() {
  SincoOutput out(fileName(SincoFile::Entries));
  // Typed and imported entries always; correction and depreciation, and
  // closing entries, when asked for (a kind left out repeats "N").
  db::Statement q(m_connection, m_transaction, entrySql());
  bindEntries(q, m_request);

  // Rows of the group still being read. They are held back because GravarGrupo needs the whole
  // group to find the counterpart.
  std::vector<SincoGroupRow> tabLancamentoGrupo;
  const auto writeAll = [&out](const std::vector<SincoEntryRecord>& records) {
    for (const SincoEntryRecord& r : records)
      out.write(r.bytes());
  };
  // 0 means that no group is open.
  std::int64_t previousGroup = 0;
  q.open(m_transaction);
  while (q.fetch()) {
    SincoItem item;
    item.date = q.value(0).toDate();
    item.amount = q.value(1).toMoney();
    item.item = q.value(2).toInt();
    item.debitCostCentre = sincoOptionalInt(q.value(3));
    item.creditCostCentre = sincoOptionalInt(q.value(4));
    item.creditAccount = sincoOptionalInt(q.value(5));
    item.debitAccount = sincoOptionalInt(q.value(6));
    item.history = q.value(7).toString();
    item.complement = q.value(8).toString();
    item.group = q.value(9).toInt(0);
    // The number has changed, for example from 7 to 8 or to 0, so group 7 is complete. It is
    // written before the current row is handled, which keeps the file in query order.
    if (previousGroup > 0 && previousGroup != item.group) {
      writeAll(GravarGrupo(tabLancamentoGrupo));
      tabLancamentoGrupo.clear();
    }
    if (item.group > 0)
      tabLancamentoGrupo.push_back(sincoGroupRow(item));
    else
      writeAll(plainItemRecords(item));
    previousGroup = item.group;
  }
  q.close();
  // The last group has no following row to close it, so it is written here.
  if (previousGroup > 0) writeAll(GravarGrupo(tabLancamentoGrupo));
  return out.commit();
}

// Runs the same procedure once per month. All parameters except the two dates are the same for
// every month and are bound once before the loop.
QString SincoGenerator::GerarSaldos() {
  SincoOutput out(fileName(SincoFile::Balances));
  db::Statement q(m_connection, m_transaction,
                  QStringLiteral("select ID_PLANO, IT_SINAL_INI, IT_SINAL, IT_SALDO_ANTERIOR, IT_DEBITO, "
                                 "IT_CREDITO, IT_SALDO_ATUAL from SP_LIST_SALDOS (:PID_EMPRESA, "
                                 ":PID_FILIAL_INI, :PID_FILIAL_FIM, :PID_CUSTO_INI, :PID_CUSTO_FIM, "
                                 ":PVALOR_MOEDA, :PEXERCICIO, :PDATA_INI, :PDATA_FIM, :PTIPO1, :PTIPO2, "
                                 ":PTIPO3, :PEX_SALDOS_ZERO, :PEX_CONTA_SEM_MOV, :PTIPOSELECAO, "
                                 ":PTIPOBALANCO, :PSINAL_MOEDA, :PGRAU)"));
  q.setParam(QStringLiteral("PID_EMPRESA"), m_request.company);
  for (const char* bound : {"PID_FILIAL_INI", "PID_FILIAL_FIM", "PID_CUSTO_INI", "PID_CUSTO_FIM"})
    q.setParam(QLatin1String(bound), 0);
  q.setParam(QStringLiteral("PVALOR_MOEDA"), Money::fromInt(1));
  q.setParam(QStringLiteral("PEXERCICIO"), m_request.exerciseStart);
  q.setParam(QStringLiteral("PTIPO1"), QStringLiteral("N"));
  // A kind left out is passed as an empty value here, not as a repeated "N" as in the entries
  // query.
  q.setParam(QStringLiteral("PTIPO2"),
             m_request.withDepreciation ? db::Value(QStringLiteral("D")) : db::Value());
  q.setParam(QStringLiteral("PTIPO3"), m_request.withClosing ? db::Value(QStringLiteral("E")) : db::Value());
  q.setParam(QStringLiteral("PEX_SALDOS_ZERO"), QStringLiteral("S"));
  q.setParam(QStringLiteral("PEX_CONTA_SEM_MOV"), QStringLiteral("N"));
  q.setParam(QStringLiteral("PTIPOSELECAO"), QStringLiteral("G"));
  q.setParam(QStringLiteral("PTIPOBALANCO"), QStringLiteral("N"));
  q.setParam(QStringLiteral("PSINAL_MOEDA"), QStringLiteral("*"));
  q.setParam(QStringLiteral("PGRAU"), QString::number(m_request.lastGrau));

  for (const SincoPeriod& period : sincoPeriods(m_request.start, m_request.end)) {
    q.setParam(QStringLiteral("PDATA_INI"), period.start);
    q.setParam(QStringLiteral("PDATA_FIM"), period.end);
    q.open(m_transaction);
    while (q.fetch()) {
      // The two totals are tested one by one, not their difference: an account with 50 debited and
      // 50 credited is still written.
      const Money debits = q.value(4).toMoney();
      const Money credits = q.value(5).toMoney();
      // Movement of either sign counts: an entry may carry a negative
      // amount, and the entries file lists it.
      if (debits.isZero() && credits.isZero()) continue;
      // The columns are not in record order: column 1 is the side of the previous balance and
      // column 2 that of the current one. The record carries the last day of the month as its
      // date.
      out.write(sincoBalanceBytes(period.end, q.value(0).toInt(), q.value(3).toMoney(), q.value(1).toString(),
                                  debits, credits, q.value(6).toMoney(), q.value(2).toString()));
    }
    // Closed in every round, so that the statement can be opened again with the next month's
    // dates.
    q.close();
  }
  return out.commit();
}

// Returns the paths in the order written. Each file is committed by its own writer, so an error in
// a later one leaves the earlier files in place.
QStringList SincoGenerator::run() {
  QStringList written;
  if (m_request.costCentres) written << GerarCentroCusto();
  if (m_request.chart) written << GerarPlanoContas();
  if (m_request.entries) written << GerarLancamentos();
  if (m_request.balances) written << GerarSaldos();
  return written;
}

QStringList writeSincoFiles(db::Connection& connection, const SincoRequest& request) {
  // Checked before the transaction and the first file are opened, so a refused request leaves
  // nothing behind.
  if (const auto refused = request.refusal()) throw SincoRefused(*refused);
  // All the files read from one snapshot, so changes committed by others during the export cannot
  // make the entries and the balances disagree.
  db::TransactionGuard tx(connection, {db::TransactionOptions::Isolation::Snapshot, true, 0, true});
  SincoGenerator generator(connection, *tx, request);
  QStringList written = generator.run();
  tx.commit();
  return written;
}

} // namespace ld::exchange
