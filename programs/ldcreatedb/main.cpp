// ldcreatedb <database> [user password]: creates a new client database with
// the schema of this version. A database that already exists is left alone.

#include "platform/db/DbError.h"
#include "updater/DatabaseCreator.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2 && args.size() != 4) {
    std::fprintf(stderr, "uso: ldcreatedb <banco de dados> [usuario senha]\n");
    return 2;
  }
  ld::db::ConnectOptions o;
  o.serverName = args[1];
  if (args.size() == 4) {
    o.user = args[2];
    o.password = args[3];
  }
  try {
    auto c = ld::updater::DatabaseCreator::create(o);
    c->close();
  } catch (const ld::db::DbError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("Banco de dados criado: %s (versão %s)\n", qPrintable(o.serverName),
              qPrintable(ld::updater::programVersion()));
  return 0;
}
