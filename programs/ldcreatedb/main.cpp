// ldcreatedb [--demo] <database> [user password]: creates a new client
// database with the schema of this version. A database that already exists
// is left alone.
//
// ldcreatedb --sibling <sql folder> [--rows <sql folder>] <database>
// [user password]: creates a sibling module's database (fiscal, payroll)
// from the SQL files of a folder, in the phases of the client schema, then
// runs the SQL files of the rows folder when given (the demonstration set-up
// of the sibling modules).
//
// With --demo the database also receives the demonstration data: a
// supervisor, two companies with their branches, charts and opening
// balances, three months of entries, the special accounts, the DRE groups
// and a statement of the user's own. The
// supervisor's password is taken from the environment variable
// LD_DEMO_PASSWORD, or generated and printed when that is not set.

#include "journal/DemoEntries.h"
#include "masterdata/DemoData.h"
#include "platform/db/DbError.h"
#include "statements/DemoStatements.h"
#include "updater/DatabaseCreator.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr const char* kPasswordVariable = "LD_DEMO_PASSWORD";

int usage() {
  std::fprintf(stderr, "uso: ldcreatedb [--demo] <banco de dados> [usuario senha]\n"
                       "     ldcreatedb --sibling <pasta sql> [--rows <pasta sql>] <banco de dados> "
                       "[usuario senha]\n");
  return 2;
}

// Takes "<option> <value>" out of the arguments; empty when absent.
QString takeOption(QStringList& args, const QString& option, bool& bad) {
  const auto i = args.indexOf(option);
  if (i < 0) return {};
  if (i + 1 >= args.size()) {
    bad = true;
    return {};
  }
  const QString value = args.at(i + 1);
  args.remove(i, 2);
  return value;
}

// Runs `work` on a database just created; when it fails the database is
// dropped and the error passed on. The set-up keeps a database that exists,
// so half of one would stay forever: without it the next run creates it whole.
template <class F> void dropOnFailure(ld::db::Connection& c, F&& work) {
  try {
    work();
  } catch (...) {
    try {
      c.dropDatabase();
    } catch (...) {
      // The first error is the one to report.
    }
    throw;
  }
}

int createSibling(const ld::db::ConnectOptions& o, const QString& schemaFolder, const QString& rowsFolder) {
  try {
    const auto schema = ld::updater::schemaFilesIn(schemaFolder);
    const auto rows = rowsFolder.isEmpty() ? std::vector<ld::updater::SchemaFile>{}
                                           : ld::updater::schemaFilesIn(rowsFolder);
    auto c = ld::db::Connection::create(o);
    dropOnFailure(*c, [&] {
      ld::updater::runSchemaFiles(*c, schema);
      if (!rows.empty()) ld::updater::runSchemaFiles(*c, rows);
    });
    c->close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("Banco de dados criado: %s\n", qPrintable(o.serverName));
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
  bool bad = false;
  const QString sibling = takeOption(args, QStringLiteral("--sibling"), bad);
  const QString rows = takeOption(args, QStringLiteral("--rows"), bad);
  if (bad || (args.size() != 1 && args.size() != 3)) return usage();
  if ((demo && !sibling.isEmpty()) || (!rows.isEmpty() && sibling.isEmpty())) return usage();
  ld::db::ConnectOptions o;
  o.serverName = args[0];
  if (args.size() == 3) {
    o.user = args[1];
    o.password = args[2];
  }
  if (!sibling.isEmpty()) return createSibling(o, sibling, rows);

  QString password;
  bool generated = false;
  if (demo) {
    password = qEnvironmentVariable(kPasswordVariable);
    if (password.isEmpty()) {
      password = ld::masterdata::generateDemoPassword();
      generated = true;
    } else if (!ld::masterdata::isUsableDemoPassword(password)) {
      std::fprintf(stderr, "%s: a senha deve ter de 1 a 10 caracteres.\n", kPasswordVariable);
      return 2;
    }
  }

  try {
    auto c = ld::updater::DatabaseCreator::create(o);
    if (demo) {
      dropOnFailure(*c, [&] {
        const ld::masterdata::DemoData data = ld::masterdata::createDemoData(*c, password);
        ld::journal::createDemoEntries(*c, data.supervisorId);
        ld::statements::createDemoStatements(*c, data.supervisorId);
      });
    }
    c->close();
  } catch (const ld::db::DbError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("Banco de dados criado: %s (versão %s)\n", qPrintable(o.serverName),
              qPrintable(ld::updater::programVersion()));
  if (demo) {
    if (generated)
      std::printf("Usuário de demonstração: %s  senha: %s\n", ld::masterdata::kDemoSupervisorLogin,
                  qPrintable(password));
    else
      std::printf("Usuário de demonstração: %s  senha: a de %s\n", ld::masterdata::kDemoSupervisorLogin,
                  kPasswordVariable);
  }
  return 0;
}
