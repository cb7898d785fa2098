// Writes many registry keys of its own, for the test of several processes
// writing one registry file at the same time.
//
//     registry_writer <registry file> <key prefix> <count>
//
// Creates the keys "<prefix>\K<i>" for i in [0, count) and writes "N" = i in
// each. Exits 0 on success, 1 with the error on stderr otherwise.
#include "platform/Registry.h"

#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: registry_writer <file> <prefix> <count>\n");
    return 2;
  }
  try {
    ld::Registry registry(QString::fromLocal8Bit(argv[1]));
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLatin1(argv[3]).toInt();
    for (int i = 0; i < count; ++i) {
      if (!registry.openKey(prefix + QStringLiteral("\\K") + QString::number(i), true)) return 1;
      registry.writeInteger(QStringLiteral("N"), i);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
