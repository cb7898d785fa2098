/*
 * Recomputes a company's balance rows from its journal entries and its chart, and lists where the
 * stored tables disagree. The chart is loaded first, because posting an entry climbs from its
 * account to the ancestors through it. Recomputed and stored rows go into two maps with the same
 * text keys, which are then compared in both directions. Counting queries at the end check
 * batches, groups and entry numbers.
 */
#include "tests/support/JournalInvariant.h"

#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QHash>

#include <array>
#include <map>

namespace ld::test {

namespace {

// SD_DEBITO, SD_CREDITO, the *_DEPRECIADO pair, the *_ENCERRADO pair.
using Totals = std::array<Money, 6>;
// The order must match the column number worked out in addSide, pair * 2 plus 0 for debit or 1 for
// credit: the credit of pair 1 is index 3, SD_CREDITO_DEPRECIADO.
const QStringList kTotalColumns = {QStringLiteral("SD_DEBITO"),
                                   QStringLiteral("SD_CREDITO"),
                                   QStringLiteral("SD_DEBITO_DEPRECIADO"),
                                   QStringLiteral("SD_CREDITO_DEPRECIADO"),
                                   QStringLiteral("SD_DEBITO_ENCERRADO"),
                                   QStringLiteral("SD_CREDITO_ENCERRADO")};

struct Table {
  QString name;
  QStringList keys; // after ID_EMPRESA, SD_EXERCICIO last
};
// The keys stand in the order in which Recomputation passes them to add (branch before account,
// for instance); another order would make keys that match no recomputed row.
const std::array<Table, 4> kTables = {{
    {QStringLiteral("SALDO_PLANO"), {QStringLiteral("ID_PLANO")}},
    {QStringLiteral("SALDO_FILIAL"), {QStringLiteral("ID_FILIAL"), QStringLiteral("ID_PLANO")}},
    {QStringLiteral("SALDO_CENTRO_CUSTO"),
     {QStringLiteral("ID_FILIAL"), QStringLiteral("ID_PLANO"), QStringLiteral("ID_CUSTO")}},
    {QStringLiteral("SALDO_PATRIMONIO"),
     {QStringLiteral("ID_FILIAL"), QStringLiteral("ID_PLANO"), QStringLiteral("ID_CUSTO"),
      QStringLiteral("ID_PATRIMONIO")}},
}};

bool allZero(const Totals& t) {
  for (const Money& m : t)
    if (!m.isZero()) return false;
  return true;
}

QString describe(const Totals& t) {
  QStringList parts;
  for (size_t i = 0; i < t.size(); ++i)
    parts << kTotalColumns[static_cast<int>(i)] + QLatin1Char('=') + t[i].toString(3, QLatin1Char('.'));
  return parts.join(QLatin1Char(' '));
}

// Moves a date to the last day of its month, 2024-02-10 to 2024-02-29, the date under which the
// balance rows are looked up.
QDate monthKey(QDate date) {
  return QDate(date.year(), date.month(), date.daysInMonth());
}

// A chart account as the climb needs it. The parent is a null string when the column is null, and
// the grade stays text because it is compared as text.
struct Account {
  QString code;
  QString parent;
  QString grade;
};

// Collects the expected totals. setChart has to come before the first addSide, or the sides would
// reach no ancestor.
class Recomputation {
public:
  // "TABLE key1/key2/.../yyyy-mm-dd" -> totals.
  std::map<QString, Totals> rows;

  void setChart(QHash<qint64, Account> accounts) {
    m_accounts = std::move(accounts);
    for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it)
      m_byCode.insert(it.value().code, it.key());
  }

  // Posts one side of an entry: an asset row when there is an asset, then the cost-centre, branch
  // and account rows of the account and of each ancestor reached. A side on a grade 3 account with
  // both ancestors present adds to nine rows, plus the asset row, which ancestors do not get.
  void addSide(qint64 account, qint64 branch, qint64 costCentre, qint64 asset, QDate month, int pair,
               bool debit, Money amount) {
    const int column = pair * 2 + (debit ? 0 : 1);
    const QString date = month.toString(Qt::ISODate);
    if (asset > 0)
      add(QStringLiteral("SALDO_PATRIMONIO"), {branch, account, costCentre, asset}, date, column, amount);
    addAccount(account, branch, costCentre, date, column, amount);
    // The side's own chain: parent by classified code, up to grade 1 or a
    // missing parent.
    auto it = m_accounts.constFind(account);
    // An account that is not in the chart gets a null grade, so its own rows are kept but nothing
    // is climbed.
    QString grade = it == m_accounts.cend() ? QString() : it->grade;
    QString parent = it == m_accounts.cend() ? QString() : it->parent;
    // The limit of nine steps ends the climb when parent codes form a circle.
    for (int steps = 0; grade > QLatin1String("1") && !parent.isNull() && steps < 9; ++steps) {
      const auto found = m_byCode.constFind(parent);
      if (found == m_byCode.cend()) break;
      addAccount(found.value(), branch, costCentre, date, column, amount);
      const Account& a = m_accounts[found.value()];
      grade = a.grade;
      parent = a.parent;
    }
  }

private:
  void addAccount(qint64 account, qint64 branch, qint64 costCentre, const QString& date, int column,
                  Money amount) {
    add(QStringLiteral("SALDO_CENTRO_CUSTO"), {branch, account, costCentre}, date, column, amount);
    add(QStringLiteral("SALDO_FILIAL"), {branch, account}, date, column, amount);
    add(QStringLiteral("SALDO_PLANO"), {account}, date, column, amount);
  }
  void add(const QString& table, std::initializer_list<qint64> keys, const QString& date, int column,
           Money amount) {
    QStringList parts;
    for (const qint64 k : keys)
      parts << QString::number(k);
    rows[table + QLatin1Char(' ') + parts.join(QLatin1Char('/')) + QLatin1Char('/') + date]
        [static_cast<size_t>(column)] += amount;
  }

  QHash<qint64, Account> m_accounts;
  QHash<QString, qint64> m_byCode;
};

// Runs a query that gives one row with one number and takes the company as its parameter E.
qint64 count(db::Connection& c, db::Transaction& tx, const QString& sql, int company) {
  db::Statement s(c, tx, sql);
  s.setParam(QStringLiteral("E"), company);
  s.execute(tx);
  return s.value(0).toInt();
}

} // namespace

QStringList journalInvariantProblems(db::Connection& connection, int company) {
  QStringList problems;
  // A snapshot keeps all the queries below on one state of the database, so entries posted
  // meanwhile by others do not show up as differences.
  db::TransactionOptions options;
  options.isolation = db::TransactionOptions::Isolation::Snapshot;
  options.readOnly = true;
  db::TransactionGuard tx(connection, options);

  Recomputation expected;
  {
    QHash<qint64, Account> accounts;
    db::Statement s(connection, *tx,
                    QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_GRAU "
                                   "from PLANO_CONTA where ID_EMPRESA = :E"));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    // The grade is trimmed because a padded "1 " would sort after "1" and the climb would go on
    // past the top.
    while (s.fetch())
      accounts.insert(s.value(0).toInt(),
                      {s.value(1).toString(), s.value(2).asOptionalString().value_or(QString()),
                       s.value(3).toString().trimmed()});
    expected.setChart(std::move(accounts));
  }
  {
    db::Statement s(connection, *tx,
                    QStringLiteral("select ID_PLANO_DEBITO, ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, "
                                   "ID_PATRIMONIO_DEBITO, ID_PLANO_CREDITO, ID_FILIAL_CREDITO, "
                                   "ID_CUSTO_CREDITO, ID_PATRIMONIO_CREDITO, IT_VALOR, IT_DATA, IT_TIPO, "
                                   "ID_LANCAMENTO, ID_ITEM from ITEM_LANCAMENTO where ID_EMPRESA = :E"));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    while (s.fetch()) {
      const Money amount = s.value(8).toMoney();
      const QDate date = s.value(9).toDate();
      // Without a date there is no month to post to, so the entry is reported and left out of the
      // totals.
      if (!date.isValid()) {
        problems
            << QStringLiteral("I1 entry %1/%2 has no date").arg(s.value(11).toInt()).arg(s.value(12).toInt());
        continue;
      }
      const QString type = s.value(10).toString().trimmed();
      // "D" goes to the *_DEPRECIADO pair, "E" to the *_ENCERRADO pair and other types to the
      // plain one. The credit side of an "E" entry thus lands in column 2 * 2 + 1 = 5.
      const int pair = type == QLatin1String("D") ? 1 : type == QLatin1String("E") ? 2 : 0;
      for (int side = 0; side < 2; ++side) {
        // The query lists account, branch, cost centre and asset for debit in columns 0 to 3 and
        // for credit in 4 to 7.
        const int base = side * 4;
        const qint64 account = s.value(base).toInt();
        if (account <= 0) continue;
        expected.addSide(account, s.value(base + 1).toInt(), s.value(base + 2).toInt(),
                         s.value(base + 3).toInt(), monthKey(date), pair, side == 0, amount);
      }
    }
  }

  // I1 and I2: the stored rows against the recomputed ones.
  std::map<QString, Totals> stored;
  for (const Table& table : kTables) {
    db::Statement s(connection, *tx,
                    QStringLiteral("select %1, SD_EXERCICIO, %2 from %3 where ID_EMPRESA = :E")
                        .arg(table.keys.join(QStringLiteral(", ")), kTotalColumns.join(QStringLiteral(", ")),
                             table.name));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    const int keys = static_cast<int>(table.keys.size());
    while (s.fetch()) {
      QStringList parts;
      for (int k = 0; k < keys; ++k)
        parts << QString::number(s.value(k).toInt());
      // The date follows the key columns and the totals follow the date: for SALDO_FILIAL the keys
      // are columns 0 and 1, the date is 2 and the totals are 3 to 8.
      const QString key = table.name + QLatin1Char(' ') + parts.join(QLatin1Char('/')) + QLatin1Char('/') +
                          s.value(keys).toDate().toString(Qt::ISODate);
      Totals totals;
      for (int i = 0; i < 6; ++i) {
        if (s.value(keys + 1 + i).isNull())
          problems << QStringLiteral("I2 %1: %2 is null").arg(key, kTotalColumns[i]);
        totals[static_cast<size_t>(i)] = s.value(keys + 1 + i).toMoney();
      }
      if (!allZero(totals)) stored[key] = totals;
    }
  }
  for (const auto& [key, totals] : expected.rows) {
    // Entries of 5 and -5 in one column leave a zero row here, which the tables may hold or lack.
    if (allZero(totals)) continue;
    const auto it = stored.find(key);
    if (it == stored.end())
      problems << QStringLiteral("I1 %1 missing, expected %2").arg(key, describe(totals));
    else if (it->second != totals)
      problems
          << QStringLiteral("I1 %1 holds %2, expected %3").arg(key, describe(it->second), describe(totals));
  }
  // The second direction catches stored rows that no entry explains, including those whose
  // recomputed totals cancel out to zero. Rows with other totals were compared above.
  for (const auto& [key, totals] : stored) {
    const auto it = expected.rows.find(key);
    if (it == expected.rows.end() || allZero(it->second))
      problems << QStringLiteral("I1 %1 holds %2, expected nothing").arg(key, describe(totals));
  }

  // I3: batches and groups.
  const qint64 orphans =
      count(connection, *tx,
            QStringLiteral("select count(*) from ITEM_LANCAMENTO i where i.ID_EMPRESA = :E and ("
                           "not exists (select 1 from LANCAMENTO l where l.ID_EMPRESA = "
                           "i.ID_EMPRESA and l.ID_LANCAMENTO = i.ID_LANCAMENTO) or "
                           "(i.ID_ITEM_GRUPO is not null and not exists (select 1 from ITEM_GRUPO g "
                           "where g.ID_EMPRESA = i.ID_EMPRESA and g.ID_ITEM_GRUPO = i.ID_ITEM_GRUPO)))"),
            company);
  // An entry that lacks both its batch and its group counts once, and a null group is accepted.
  if (orphans > 0) problems << QStringLiteral("I3 %1 entries without their batch or group").arg(orphans);

  // I4: entry numbers of a company that does not work by batch.
  const qint64 byBatch =
      count(connection, *tx,
            QStringLiteral("select count(*) from PROPRIEDADE_EMPRESA where ID_EMPRESA = :E "
                           "and PR_USAR_LOTE = 'S'"),
            company);
  // A company without a property row counts as not working by batch, so the rule applies to it
  // too.
  if (byBatch == 0) {
    const qint64 repeated =
        count(connection, *tx,
              QStringLiteral("select count(*) from (select ID_ITEM from ITEM_LANCAMENTO "
                             "where ID_EMPRESA = :E group by ID_ITEM having count(*) > 1)"),
              company);
    // This counts numbers, not entries: 7, 7, 7, 9, 9 gives 2.
    if (repeated > 0) problems << QStringLiteral("I4 %1 entry numbers used more than once").arg(repeated);
  }
  return problems;
}

} // namespace ld::test
