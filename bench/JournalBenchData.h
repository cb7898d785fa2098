#pragma once

// The generated company of the journal's benchmarks (fixed seed): 720
// analytic accounts in 5 grades, 2 branches x 3 cost centres, entries
// spread over the 12 months of 2024; the schema database and the companies
// with entries are built once and kept in the temporary folder between
// runs (their names carry a hash of the schema).

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "updater/DatabaseCreator.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace ld::bench {

using namespace ld;

constexpr int kCompany = 1;
constexpr int kLeaves = 720;
constexpr int kFirstLeaf = 1001;
constexpr int kSeed = 20240101;
// Entries are written into a kept company this many at a time.
constexpr int kChunk = 100000;
// Changing the generated data must change this, so that a kept database
// of an older layout is not used.
constexpr int kLayout = 2;

// Seconds of each measured case by name; `ratio` prints one case against
// the floor it is compared with.
inline std::map<std::string, double> g_seconds;

inline void ratio(const char* text, const char* mine, const char* floor, double target) {
  if (!g_seconds.count(mine) || !g_seconds.count(floor)) return;
  const double r = g_seconds[mine] / g_seconds[floor];
  std::printf("%s: %.3f s against %.3f s, ratio %.2f (target <= %.2f) %s\n", text, g_seconds[mine],
              g_seconds[floor], r, target, r <= target ? "ok" : "MISSED");
}

// The generator both sides share: C++ below and PSQL in the loops.
struct Lcg {
  int64_t x = kSeed;
  int64_t next() {
    x = (x * 1103515245 + 12345) % 2147483648;
    return x;
  }
};

struct EntryValues {
  int debit, debitBranch, debitCost;
  int credit, creditBranch, creditCost;
  int64_t cents;
  QDate date;
};

inline EntryValues entryValues(Lcg& g) {
  EntryValues v{};
  v.debit = kFirstLeaf + static_cast<int>(g.next() % kLeaves);
  v.credit = kFirstLeaf + static_cast<int>(g.next() % kLeaves);
  const int64_t d = g.next();
  v.debitBranch = 1 + static_cast<int>(d % 2);
  v.debitCost = 1 + static_cast<int>((d / 2) % 3);
  const int64_t c = g.next();
  v.creditBranch = 1 + static_cast<int>(c % 2);
  v.creditCost = 1 + static_cast<int>((c / 2) % 3);
  v.cents = 1 + g.next() % 1000000;
  v.date = QDate(2024, 1, 1).addDays(g.next() % 366);
  return v;
}

inline QString schemaKey() {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(QByteArray::number(kLayout));
  for (const auto& f : updater::schemaFiles()) {
    hash.addData(f.folder.toUtf8());
    hash.addData(f.name.toUtf8());
    hash.addData(f.text.toUtf8());
  }
  return QString::fromLatin1(hash.result().toHex().left(12));
}

inline QString keptPath(const QString& what) {
  return QDir::tempPath() + QStringLiteral("/ld-journal-bench-%1-%2.fdb").arg(what, schemaKey());
}

inline std::unique_ptr<db::Connection> open(const QString& path) {
  db::ConnectOptions o;
  o.serverName = path;
  return db::Connection::open(o);
}

inline void run(db::Connection& c, const QString& sql) {
  db::TransactionGuard tx(c);
  db::Statement s(c, *tx, sql);
  s.execute(*tx);
  tx.commit();
}

// The company: 2 grade-1 accounts, each with 3 children, 3 grandchildren,
// 4 great-grandchildren and 10 analytic accounts (720 in all), each
// analytic account linked to both branches and all three cost centres.
inline void generateCompany(db::Connection& c) {
  run(c, QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_EXERCICIO) values (%1, "
                        "'EMPRESA GERADA LTDA', '2024-01-01')")
             .arg(kCompany));
  run(c, QStringLiteral(
             "insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_USAR_LOTE, PR_GRAU) values (%1, 'N', '5')")
             .arg(kCompany));
  db::TransactionGuard tx(c);
  for (int f = 1; f <= 2; ++f) {
    db::Statement s(
        c, *tx,
        QStringLiteral("insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME) values (%1, %2, 'FILIAL %2')")
            .arg(kCompany)
            .arg(f));
    s.execute(*tx);
  }
  for (int k = 1; k <= 3; ++k) {
    db::Statement s(
        c, *tx,
        QStringLiteral("insert into CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO) values (%1, %2, "
                       "'CENTRO %2')")
            .arg(kCompany)
            .arg(k));
    s.execute(*tx);
  }
  db::Statement account(
      c, *tx,
      QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                     "PL_COD_ORDEM_PARENTE, PL_GRAU) values (:E, :P, :D, :C, :PAI, :G)"));
  db::Statement link(
      c, *tx,
      QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                     "PC_EXIBIR) values (:E, :F, :P, :C, 'S')"));
  int synthetic = 0;
  int leaf = kFirstLeaf;
  const auto add = [&](int id, const QString& code, const QString& parent, int grade) {
    account.setParam(QStringLiteral("E"), kCompany);
    account.setParam(QStringLiteral("P"), id);
    account.setParam(QStringLiteral("D"), QStringLiteral("CONTA ") + code);
    account.setParam(QStringLiteral("C"), code);
    account.setParam(QStringLiteral("PAI"), parent.isEmpty() ? db::Value() : db::Value(parent));
    account.setParam(QStringLiteral("G"), QString::number(grade));
    account.execute(*tx);
  };
  for (int a = 1; a <= 2; ++a) {
    const QString g1 = QString::number(a);
    add(++synthetic, g1, QString(), 1);
    for (int b = 1; b <= 3; ++b) {
      const QString g2 = g1 + QStringLiteral(".%1").arg(b);
      add(++synthetic, g2, g1, 2);
      for (int d = 1; d <= 3; ++d) {
        const QString g3 = g2 + QStringLiteral(".%1").arg(d, 2, 10, QLatin1Char('0'));
        add(++synthetic, g3, g2, 3);
        for (int e = 1; e <= 4; ++e) {
          const QString g4 = g3 + QStringLiteral(".%1").arg(e, 3, 10, QLatin1Char('0'));
          add(++synthetic, g4, g3, 4);
          for (int l = 1; l <= 10; ++l) {
            const int id = leaf++;
            add(id, g4 + QStringLiteral(".%1").arg(l, 4, 10, QLatin1Char('0')), g4, 5);
            for (int f = 1; f <= 2; ++f)
              for (int k = 1; k <= 3; ++k) {
                link.setParam(QStringLiteral("E"), kCompany);
                link.setParam(QStringLiteral("F"), f);
                link.setParam(QStringLiteral("P"), id);
                link.setParam(QStringLiteral("C"), k);
                link.execute(*tx);
              }
          }
        }
      }
    }
  }
  tx.commit();
}

// Forced writes off for a database file no one has open.
inline void asyncWrites(const QString& path) {
  QProcess gfix;
  gfix.start(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), path});
  if (!gfix.waitForFinished(60000) || gfix.exitCode() != 0)
    std::fprintf(stderr, "gfix -write async failed; commits will wait for the disk\n");
}

// The schema and the generated company without entries, built once.
inline QString baseDatabase() {
  const QString path = keptPath(QStringLiteral("base"));
  if (QFile::exists(path)) return path;
  const QString building = path + QStringLiteral(".building");
  QFile::remove(building);
  {
    db::ConnectOptions o;
    o.serverName = building;
    auto c = updater::DatabaseCreator::create(o);
    generateCompany(*c);
    c->close();
  }
  asyncWrites(building);
  QFile::rename(building, path);
  return path;
}

// A fresh copy of the base database, removed when it goes.
struct Copy {
  explicit Copy(const QString& from = baseDatabase())
      : path(QDir::tempPath() + QStringLiteral("/ld-journal-bench-") +
             QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb")) {
    QFile::copy(from, path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    conn = open(path);
  }
  ~Copy() {
    conn->close();
    QFile::remove(path);
  }
  QString path;
  std::unique_ptr<db::Connection> conn;
};

// The generated company with `total` entries over 2024, built once and kept
// for later runs under the name `what`. Posting them one by one would take
// long (a million: most of an hour), so the entries are written straight into their table (the entry trigger
// still checks every side; the lookup indexes are built once afterwards), one batch and one group per day,
// and the balances are then moved by SP_SALDOS once per account side, branch, cost centre and month with the
// sums of its entries: the same rows, by the same walk, as posting each entry.
inline QString keptEntriesDatabase(const QString& what, int total) {
  const QString path = keptPath(what);
  if (QFile::exists(path)) return path;
  const QString building = path + QStringLiteral(".building");
  QFile::remove(building);
  QFile::copy(baseDatabase(), building);
  QFile::setPermissions(building, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  {
    auto c = open(building);
    QElapsedTimer t;
    t.start();
    run(*c,
        QStringLiteral("EXECUTE BLOCK AS DECLARE DIA INTEGER = 1; BEGIN WHILE (DIA <= 366) DO BEGIN "
                       "INSERT INTO LANCAMENTO (ID_EMPRESA, ID_LANCAMENTO, ID_USUARIO, LA_TIPO, DT_UPDATE) "
                       "VALUES (%1, :DIA, 1, 'N', CURRENT_TIMESTAMP); "
                       "INSERT INTO ITEM_GRUPO (ID_EMPRESA, ID_ITEM_GRUPO, ID_USUARIO, DT_UPDATE) "
                       "VALUES (%1, :DIA, 1, CURRENT_TIMESTAMP); DIA = DIA + 1; END END")
            .arg(kCompany));
    const QStringList lookups = {
        QStringLiteral("IDX7_ITEM_LANCAMENTO"),       QStringLiteral("IDX8_ITEM_LANCAMENTO"),
        QStringLiteral("IDX13_ITEM_LANCAMENTO"),      QStringLiteral("IDX20_ITEM_LANCAMENTO"),
        QStringLiteral("IDX21_ITEM_LANCAMENTO"),      QStringLiteral("IDX22_ITEM_LANCAMENTO"),
        QStringLiteral("IDX25_ITEM_LANCAMENTO"),      QStringLiteral("IDX7ITEM_LANCAMENTO"),
        QStringLiteral("IDX_ITEM_LANCAMENTO_ULTIMO"), QStringLiteral("IDX_ITEM_LANCAMENTO_ULTIMO_LOTE")};
    for (const QString& index : lookups)
      run(*c, QStringLiteral("ALTER INDEX %1 INACTIVE").arg(index));
    Lcg g;
    for (int done = 0; done < total; done += kChunk) {
      const int chunk = std::min(kChunk, total - done);
      run(*c,
          QStringLiteral(
              "EXECUTE BLOCK AS "
              "DECLARE I INTEGER = 0; DECLARE X BIGINT = %2; DECLARE D INTEGER; DECLARE DF INTEGER; "
              "DECLARE DC INTEGER; DECLARE C INTEGER; DECLARE CF INTEGER; DECLARE CC INTEGER; "
              "DECLARE VALOR NUMERIC(15,3); DECLARE DIA INTEGER; "
              "BEGIN WHILE (I < %1) DO BEGIN "
              "  X = MOD(X * 1103515245 + 12345, 2147483648); D = %4 + MOD(X, %5); "
              "  X = MOD(X * 1103515245 + 12345, 2147483648); C = %4 + MOD(X, %5); "
              "  X = MOD(X * 1103515245 + 12345, 2147483648); DF = 1 + MOD(X, 2); DC = 1 + MOD(X / 2, 3); "
              "  X = MOD(X * 1103515245 + 12345, 2147483648); CF = 1 + MOD(X, 2); CC = 1 + MOD(X / 2, 3); "
              "  X = MOD(X * 1103515245 + 12345, 2147483648); VALOR = (1 + MOD(X, 1000000)) * 0.01; "
              "  X = MOD(X * 1103515245 + 12345, 2147483648); DIA = MOD(X, 366); "
              "  INSERT INTO ITEM_LANCAMENTO (ID_EMPRESA, ID_LANCAMENTO, ID_ITEM, ID_PLANO_DEBITO, "
              "    ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, ID_PLANO_CREDITO, ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, "
              "    IT_VALOR, IT_DATA, IT_HISTORICO, IT_TIPO, ID_USUARIO, DT_UPDATE, ID_ITEM_GRUPO) "
              "  VALUES (%6, :DIA + 1, %3 + :I + 1, :D, :DF, :DC, :C, :CF, :CC, :VALOR, "
              "    DATE '2024-01-01' + :DIA, 'LANÇAMENTO ' || (%3 + :I), 'N', 1, CURRENT_TIMESTAMP, :DIA + "
              "1); "
              "  I = I + 1; "
              "END END")
              .arg(chunk)
              .arg(g.x)
              .arg(done)
              .arg(kFirstLeaf)
              .arg(kLeaves)
              .arg(kCompany));
      for (int i = 0; i < chunk * 6; ++i)
        g.next(); // the block drew six numbers per entry
      std::fprintf(stderr, "kept company: %d entries written (%.0f s)\n", done + chunk,
                   static_cast<double>(t.elapsed()) / 1000.0);
    }
    for (const QString& index : lookups)
      run(*c, QStringLiteral("ALTER INDEX %1 ACTIVE").arg(index));
    run(*c, QStringLiteral(
                "EXECUTE BLOCK AS "
                "DECLARE P INTEGER; DECLARE F INTEGER; DECLARE K INTEGER; DECLARE M DATE; "
                "DECLARE SD NUMERIC(18,3); DECLARE SC NUMERIC(18,3); "
                "BEGIN FOR SELECT P, F, K, DATEADD(1 MONTH TO (M - EXTRACT(DAY FROM M) + 1)) - 1, "
                "    SUM(D), SUM(C) FROM ("
                "      SELECT ID_PLANO_DEBITO, ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, IT_DATA, IT_VALOR, 0 "
                "        FROM ITEM_LANCAMENTO WHERE ID_EMPRESA = %1 "
                "      UNION ALL "
                "      SELECT ID_PLANO_CREDITO, ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, IT_DATA, 0, IT_VALOR "
                "        FROM ITEM_LANCAMENTO WHERE ID_EMPRESA = %1) S (P, F, K, M, D, C) "
                "    GROUP BY 1, 2, 3, 4 INTO :P, :F, :K, :M, :SD, :SC DO "
                "  EXECUTE PROCEDURE SP_SALDOS(%1, :M, :P, :F, :K, 0, :SD, 0, :P, :F, :K, 0, :SC, 0, 'N'); "
                "END")
                .arg(kCompany));
    std::fprintf(stderr, "kept company: balances moved (%.0f s)\n",
                 static_cast<double>(t.elapsed()) / 1000.0);
    c->close();
  }
  QFile::rename(building, path);
  return path;
}

} // namespace ld::bench
