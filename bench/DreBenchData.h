#pragma once

// The set-up shared by the income statement benchmarks: the kept books
// database of bench/BooksBenchData.h with the statements' tables and
// procedures, and every account of grades 2 and 3 configured into the four
// groups of the statement.

#include "bench/BooksBenchData.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ld::bench {

// An amount in thousandths, 0 for null.
inline int64_t thousandths(const db::Value& v) {
  return v.isNull() ? 0 : v.toMoney().units() / (Money::Scale / 1000);
}

inline bool hasTable(db::Connection& c, const QString& name) {
  db::TransactionGuard tx(c);
  db::Statement s(c, *tx, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"));
  s.setParam(QStringLiteral("N"), name);
  s.execute(*tx);
  return s.value(0).toInt() > 0;
}

inline void prepareStatements(db::Connection& c) {
  replayBooksProcedures(c);
  db::ScriptRunner runner(c);
  std::vector<updater::SchemaFile> procedures;
  for (auto& f : updater::schemaFiles()) {
    if (!f.folder.endsWith(QStringLiteral("_statements"))) continue;
    if (!f.name.isEmpty() && f.name.front().isDigit()) {
      // NNN_<TABLE>.sql
      const QString table = f.name.mid(4).section(QLatin1Char('.'), 0, 0);
      if (!hasTable(c, table)) runner.run(f.text, f.name);
    } else {
      procedures.push_back(std::move(f));
    }
  }
  while (!procedures.empty()) {
    std::vector<updater::SchemaFile> failed;
    for (auto& f : procedures) {
      try {
        runner.run(f.text, f.name);
      } catch (const db::DbError&) {
        failed.push_back(std::move(f));
      }
    }
    if (failed.size() == procedures.size()) throw std::runtime_error("statements procedures do not compile");
    procedures = std::move(failed);
  }
  // The 24 accounts of grades 2 and 3, dealt round the four groups.
  run(c, QStringLiteral("DELETE FROM CONFIGURACAO_DRE WHERE ID_EMPRESA = %1").arg(kCompany));
  run(c,
      QStringLiteral(
          "EXECUTE BLOCK AS DECLARE P INTEGER; DECLARE G CHAR(1); DECLARE N INTEGER = 0; DECLARE R INTEGER; "
          "BEGIN FOR SELECT ID_PLANO, PL_GRAU FROM PLANO_CONTA WHERE ID_EMPRESA = %1 "
          "AND PL_GRAU IN ('2', '3') ORDER BY PL_COD_ORDEM INTO :P, :G DO BEGIN "
          "EXECUTE PROCEDURE SP_INSERT_CONFIGURACAO_DRE(%1, :P, :G, 0, :P, "
          "SUBSTRING('1023' FROM MOD(N, 4) + 1 FOR 1)) RETURNING_VALUES :R; N = N + 1; END END")
          .arg(kCompany));
}

inline db::Connection& books() {
  static std::unique_ptr<db::Connection> c = [] {
    const QString path = booksPath();
    std::fprintf(stderr, "books benchmark database: %s\n", qPrintable(path));
    auto opened = open(path);
    prepareStatements(*opened);
    return opened;
  }();
  return *c;
}

} // namespace ld::bench
