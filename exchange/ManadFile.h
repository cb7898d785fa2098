#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

class QIODevice;

namespace ld::db {
class Connection;
class Statement;
class Transaction;
} // namespace ld::db

// The MANAD file of one company and date range: block 0 (company,
// accountant, software supplier), block I (chart, cost centres, monthly
// balances of the analytic accounts, every entry item, balances of the
// result accounts) and block 9 (the line counts), in Windows-1252 with
// CR LF. Lines are written as they are built; only their counts per
// register are kept for block 9, so a year of a large company is never held
// in memory.
namespace ld::exchange {

struct ManadOptions {
  int company = 0;
  QDate start;
  QDate end;
  // Purpose of the file: "61", "62" or "90".
  QString purpose;
  QDate contractStart;
  // Register 0100: the software supplier.
  QString supplierName;
  QString supplierCnpj;
  // The company's grade count: accounts of that grade are analytic.
  int gradeCount = 5;
  QDate exerciseStart;
  // Amounts are written "0.00" with this separator (the layout's comma).
  QChar decimalSeparator = QLatin1Char(',');
  // The value of FL_MATRIZ that marks the head office.
  QString headOffice = QStringLiteral("S");
};

// A month the balances cover: the part of one calendar month inside the
// range.
struct ManadMonth {
  QDate first;
  QDate last;
};

class ManadFile {
public:
  // The registers in the order block 9 counts them.
  static const QStringList& registerOrder();

  explicit ManadFile(db::Connection& connection);

  // Writes the file to `path` through a staged file: the target changes
  // only when the whole file is written, and an existing file stays as it
  // was after any error. Throws what the database or the file throws.
  void generate(const ManadOptions& options, const QString& path);
  // The same into an open device (no staging).
  void write(const ManadOptions& options, QIODevice& out);

  // The query of the entry items (I200) and its parameters for a company
  // and range: every item dated in the range, by date, batch and item.
  static QString entrySql();
  static void bindEntries(db::Statement& statement, int company, const QDate& start, const QDate& end);

  // The query of the analytic accounts' balances (I150 by month, I250 over
  // the range with a nature filter appended) and its parameters for a
  // period; `withoutMovement` is PEX_CONTA_SEM_MOV.
  static QString balanceSql();
  static void bindBalances(db::Statement& statement, const ManadOptions& options,
                           const QString& withoutMovement, const QDate& first, const QDate& last);
  // The same restricted to the result accounts (nature :NATUREZA, "04").
  static QString resultBalanceSql();

  // Lines written per register by the last run.
  int count(const QString& registerCode) const;

  // Every calendar month the range touches, each cut to the range; none
  // when the start is after the end.
  static std::vector<ManadMonth> months(const QDate& start, const QDate& end);
  // The account nature of I050 from PL_COD_NATUREZA and PL_TIPO.
  static QString natureCode(const QString& nature, const QString& type);
  // "0.00" with the given separator, rounded half away from zero.
  static QString amount(const Money& value, QChar decimalSeparator);

private:
  void writeBlock0(db::Transaction& tx, const ManadOptions& o, QIODevice& out);
  void writeBlockI(db::Transaction& tx, const ManadOptions& o, QIODevice& out);
  void writeBlock9(QIODevice& out);
  void put(QIODevice& out, const QString& code, const QString& line);

  db::Connection& m_connection;
  std::map<QString, int> m_counts;
};

} // namespace ld::exchange
