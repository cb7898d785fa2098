#pragma once

// The generated company of the books' benchmarks: the chart, branches and
// cost centres of bench/JournalBenchData.h (720 analytic accounts in 5
// grades, 2 branches x 3 cost centres), opening balances for 2024 on every
// account, and 1,000,000 entries over 2024 drawn from a fixed seed: about
// 94% normal ("N"), 3% depreciation ("D") and 3% closing ("E"). The
// accumulators are moved by the journal's own SP_SALDOS, with each kind's
// sums, as posting would.
//
// The database is built once and kept in the temporary folder under a name
// that carries a hash of every schema file except the books' procedures;
// those are replayed into it at every open, so a change of a books
// procedure is measured without building the million entries again.

#include "bench/JournalBenchData.h"
#include "platform/db/ScriptRunner.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace ld::bench {

constexpr int kBooksEntries = 1000000;
// Changing the generated data must change this.
constexpr int kBooksLayout = 1;

inline bool isBooksProcedure(const updater::SchemaFile& f) {
  return f.folder.endsWith(QStringLiteral("_books")) && !f.name.isEmpty() && !f.name.front().isDigit();
}

inline QString booksDataKey() {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(QByteArray::number(kBooksLayout));
  for (const auto& f : updater::schemaFiles()) {
    if (isBooksProcedure(f)) continue;
    hash.addData(f.folder.toUtf8());
    hash.addData(f.name.toUtf8());
    hash.addData(f.text.toUtf8());
  }
  return QString::fromLatin1(hash.result().toHex().left(12));
}

// The books' procedures as the sources have them now, in dependency order
// found by retrying (as the new-database creator does).
inline void replayBooksProcedures(db::Connection& c) {
  db::ScriptRunner runner(c);
  std::vector<updater::SchemaFile> pending;
  for (auto& f : updater::schemaFiles())
    if (isBooksProcedure(f)) pending.push_back(std::move(f));
  while (!pending.empty()) {
    std::vector<updater::SchemaFile> failed;
    QString firstError;
    for (auto& f : pending) {
      try {
        runner.run(f.text, f.name);
      } catch (const db::DbError& e) {
        if (firstError.isEmpty()) firstError = e.message();
        failed.push_back(std::move(f));
      }
    }
    if (failed.size() == pending.size())
      throw std::runtime_error("books procedures do not compile: " + firstError.toStdString());
    pending = std::move(failed);
  }
}

// Opening rows of 2024: every analytic account gets an amount drawn from
// its number, every synthetic account the sum of its subtree's analytic
// accounts.
inline void generateOpening(db::Connection& c) {
  run(c, QStringLiteral("INSERT INTO PLANO_SALDO_ANTERIOR (ID_EMPRESA, ID_PLANO, SD_EXERCICIO, "
                        "SD_SALDO_ANTERIOR) SELECT ID_EMPRESA, ID_PLANO, DATE '2024-01-01', "
                        "MOD(ID_PLANO * 7919, 100000) * 0.01 FROM PLANO_CONTA WHERE ID_EMPRESA = %1 "
                        "AND PL_GRAU = '5'")
             .arg(kCompany));
  run(c, QStringLiteral("INSERT INTO PLANO_SALDO_ANTERIOR (ID_EMPRESA, ID_PLANO, SD_EXERCICIO, "
                        "SD_SALDO_ANTERIOR) SELECT S.ID_EMPRESA, S.ID_PLANO, DATE '2024-01-01', "
                        "SUM(O.SD_SALDO_ANTERIOR) FROM PLANO_CONTA S "
                        "JOIN PLANO_CONTA L ON L.ID_EMPRESA = S.ID_EMPRESA AND L.PL_GRAU = '5' "
                        "AND L.PL_COD_ORDEM STARTING WITH S.PL_COD_ORDEM || '.' "
                        "JOIN PLANO_SALDO_ANTERIOR O ON O.ID_EMPRESA = L.ID_EMPRESA "
                        "AND O.ID_PLANO = L.ID_PLANO AND O.SD_EXERCICIO = DATE '2024-01-01' "
                        "WHERE S.ID_EMPRESA = %1 AND S.PL_GRAU <> '5' GROUP BY S.ID_EMPRESA, S.ID_PLANO")
             .arg(kCompany));
}

// Entries are written straight into their table (the entry trigger still
// checks every side; the lookup indexes are built once afterwards), one
// batch and one group per day; then SP_SALDOS moves the balances once per
// account, branch, cost centre, month and kind with the sums of its
// entries: the same rows, by the same walk, as posting each entry.
inline void generateEntries(db::Connection& c, int total) {
  QElapsedTimer t;
  t.start();
  run(c, QStringLiteral("EXECUTE BLOCK AS DECLARE DIA INTEGER = 1; BEGIN WHILE (DIA <= 366) DO BEGIN "
                        "INSERT INTO LANCAMENTO (ID_EMPRESA, ID_LANCAMENTO, ID_USUARIO, LA_TIPO, DT_UPDATE) "
                        "VALUES (%1, :DIA, 1, 'N', CURRENT_TIMESTAMP); "
                        "INSERT INTO ITEM_GRUPO (ID_EMPRESA, ID_ITEM_GRUPO, ID_USUARIO, DT_UPDATE) "
                        "VALUES (%1, :DIA, 1, CURRENT_TIMESTAMP); DIA = DIA + 1; END END")
             .arg(kCompany));
  // Every index of ITEM_LANCAMENTO that no key needs is built after the
  // rows are in.
  std::vector<QString> lookups;
  {
    db::TransactionGuard tx(c);
    db::Statement s(c, *tx,
                    QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = "
                                   "'ITEM_LANCAMENTO' AND RDB$FOREIGN_KEY IS NULL AND "
                                   "COALESCE(RDB$UNIQUE_FLAG, 0) = 0 AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0 "
                                   "AND RDB$INDEX_NAME NOT IN (SELECT RDB$INDEX_NAME FROM "
                                   "RDB$RELATION_CONSTRAINTS WHERE RDB$INDEX_NAME IS NOT NULL)"));
    s.open(*tx);
    while (s.fetch())
      lookups.push_back(s.value(0).toString());
  }
  for (const QString& index : lookups)
    run(c, QStringLiteral("ALTER INDEX %1 INACTIVE").arg(index));
  Lcg g;
  for (int done = 0; done < total; done += kChunk) {
    const int chunk = std::min(kChunk, total - done);
    run(c,
        QStringLiteral(
            "EXECUTE BLOCK AS "
            "DECLARE I INTEGER = 0; DECLARE X BIGINT = %2; DECLARE D INTEGER; DECLARE DF INTEGER; "
            "DECLARE DC INTEGER; DECLARE C INTEGER; DECLARE CF INTEGER; DECLARE CC INTEGER; "
            "DECLARE VALOR NUMERIC(15,3); DECLARE DIA INTEGER; DECLARE TIPO CHAR(1); "
            "BEGIN WHILE (I < %1) DO BEGIN "
            "  X = MOD(X * 1103515245 + 12345, 2147483648); D = %4 + MOD(X, %5); "
            "  X = MOD(X * 1103515245 + 12345, 2147483648); C = %4 + MOD(X, %5); "
            "  X = MOD(X * 1103515245 + 12345, 2147483648); DF = 1 + MOD(X, 2); DC = 1 + MOD(X / 2, 3); "
            "  X = MOD(X * 1103515245 + 12345, 2147483648); CF = 1 + MOD(X, 2); CC = 1 + MOD(X / 2, 3); "
            "  X = MOD(X * 1103515245 + 12345, 2147483648); VALOR = (1 + MOD(X, 1000000)) * 0.01; "
            "  X = MOD(X * 1103515245 + 12345, 2147483648); DIA = MOD(X, 366); "
            "  X = MOD(X * 1103515245 + 12345, 2147483648); "
            "  TIPO = CASE WHEN MOD(X / 7, 100) < 94 THEN 'N' WHEN MOD(X / 7, 100) < 97 THEN 'D' "
            "    ELSE 'E' END; "
            "  INSERT INTO ITEM_LANCAMENTO (ID_EMPRESA, ID_LANCAMENTO, ID_ITEM, ID_PLANO_DEBITO, "
            "    ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, ID_PLANO_CREDITO, ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, "
            "    IT_VALOR, IT_DATA, IT_HISTORICO, IT_TIPO, ID_USUARIO, DT_UPDATE, ID_ITEM_GRUPO) "
            "  VALUES (%6, :DIA + 1, %3 + :I + 1, :D, :DF, :DC, :C, :CF, :CC, :VALOR, "
            "    DATE '2024-01-01' + :DIA, 'LANÇAMENTO ' || (%3 + :I), :TIPO, 1, CURRENT_TIMESTAMP, "
            "    :DIA + 1); "
            "  I = I + 1; "
            "END END")
            .arg(chunk)
            .arg(g.x)
            .arg(done)
            .arg(kFirstLeaf)
            .arg(kLeaves)
            .arg(kCompany));
    for (int i = 0; i < chunk * 7; ++i)
      g.next(); // the block drew seven numbers per entry
    std::fprintf(stderr, "books company: %d entries written (%.0f s)\n", done + chunk,
                 static_cast<double>(t.elapsed()) / 1000.0);
  }
  for (const QString& index : lookups)
    run(c, QStringLiteral("ALTER INDEX %1 ACTIVE").arg(index));
  run(c,
      QStringLiteral(
          "EXECUTE BLOCK AS "
          "DECLARE P INTEGER; DECLARE F INTEGER; DECLARE K INTEGER; DECLARE M DATE; DECLARE T CHAR(1); "
          "DECLARE SD NUMERIC(18,3); DECLARE SC NUMERIC(18,3); "
          "BEGIN FOR SELECT P, F, K, DATEADD(1 MONTH TO (M - EXTRACT(DAY FROM M) + 1)) - 1, T, "
          "    SUM(D), SUM(C) FROM ("
          "      SELECT ID_PLANO_DEBITO, ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, IT_DATA, IT_TIPO, IT_VALOR, 0 "
          "        FROM ITEM_LANCAMENTO WHERE ID_EMPRESA = %1 "
          "      UNION ALL "
          "      SELECT ID_PLANO_CREDITO, ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, IT_DATA, IT_TIPO, 0, IT_VALOR "
          "        FROM ITEM_LANCAMENTO WHERE ID_EMPRESA = %1) S (P, F, K, M, T, D, C) "
          "    GROUP BY 1, 2, 3, 4, 5 INTO :P, :F, :K, :M, :T, :SD, :SC DO "
          "  EXECUTE PROCEDURE SP_SALDOS(%1, :M, :P, :F, :K, 0, :SD, 0, :P, :F, :K, 0, :SC, 0, :T); "
          "END")
          .arg(kCompany));
  std::fprintf(stderr, "books company: balances moved (%.0f s)\n", static_cast<double>(t.elapsed()) / 1000.0);
}

// The kept database of the books' benchmarks, built on first use; its path
// is printed so that it can be removed by hand.
inline QString keptBooksDatabase() {
  const QString path = QDir::tempPath() + QStringLiteral("/ld-books-bench-1m-%1.fdb").arg(booksDataKey());
  if (!QFile::exists(path)) {
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    QFile::copy(baseDatabase(), building);
    QFile::setPermissions(building, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
      auto c = open(building);
      generateOpening(*c);
      generateEntries(*c, kBooksEntries);
      c->close();
    }
    QFile::rename(building, path);
  }
  std::fprintf(stderr, "books benchmark database: %s\n", qPrintable(path));
  return path;
}

// The kept books database; when the schema moved on since it was built
// (its name carries a hash of the schema), the newest kept one is used
// rather than generating the million entries again; the caller brings its
// tables and procedures up to date.
inline QString booksPath() {
  const QString wanted = QDir::tempPath() + QStringLiteral("/ld-books-bench-1m-%1.fdb").arg(booksDataKey());
  if (QFile::exists(wanted)) return wanted;
  const QFileInfoList kept =
      QDir(QDir::tempPath())
          .entryInfoList({QStringLiteral("ld-books-bench-1m-*.fdb")}, QDir::Files, QDir::Time);
  return kept.isEmpty() ? keptBooksDatabase() : kept.first().absoluteFilePath();
}

// The kept database opened with the books' procedures of the sources.
inline std::unique_ptr<db::Connection> openBooksDatabase() {
  auto c = open(keptBooksDatabase());
  replayBooksProcedures(*c);
  return c;
}

// The best of three runs that fetch every row, after one to warm the
// cache; `row` sees the rows of the last run.
inline double bestSeconds(db::Connection& c, const QString& sql,
                          const std::function<void(db::Statement&)>& row) {
  double best = 1e9;
  for (int attempt = 0; attempt < 4; ++attempt) {
    db::TransactionGuard tx(c);
    QElapsedTimer t;
    t.start();
    db::Statement s(c, *tx, sql);
    s.open(*tx);
    while (s.fetch())
      if (attempt == 3) row(s);
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    if (attempt > 0) best = std::min(best, seconds);
  }
  return best;
}

} // namespace ld::bench
