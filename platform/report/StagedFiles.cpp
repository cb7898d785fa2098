#include "platform/report/StagedFiles.h"

#include "platform/report/PageWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace ld::report {

namespace {

std::filesystem::path fsPath(const QString& name) {
  return std::filesystem::path(name.toStdU16String());
}

} // namespace

StagedFiles::~StagedFiles() {
  for (const Entry& e : m_entries)
    QFile::remove(e.temporary);
}

QString StagedFiles::stage(const QString& target) {
  // A name of our own beside the target, created exclusively so that two
  // exports of the same report never share one.
  QString error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = target + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                QLatin1Char('0'));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      error = file.errorString();
      if (file.exists()) continue;
      break;
    }
    file.close();
    m_entries.push_back({name, target});
    if (QFileInfo::exists(target)) QFile::setPermissions(name, QFile::permissions(target));
    return name;
  }
  throw ExportError::cannotWrite(target, error);
}

void StagedFiles::commit() {
  while (!m_entries.empty()) {
    const Entry e = m_entries.front();
    std::error_code code;
    std::filesystem::rename(fsPath(e.temporary), fsPath(e.target), code);
    if (code) throw ExportError::cannotWrite(e.target, QString::fromLocal8Bit(code.message()));
    m_entries.erase(m_entries.begin());
  }
}

} // namespace ld::report
