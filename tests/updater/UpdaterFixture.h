#pragma once

#include "platform/db/Connection.h"
#include "updater/UpdateEngine.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <optional>

namespace ld::test {

// An installation root of its own: KeldaRovevozo/ with the configuration
// file and the alias file, bin/ for the failed-statement file.
class Installation {
public:
  Installation();
  QString root() const { return m_dir.path(); }
  QString settingsFile() const;
  QString binFolder() const;
  // Replaces Davazedu.ini with these lines.
  void writeSettings(const QStringList& lines) const;
  void setAlias(const QString& alias, const QString& serverName) const;
  updater::UpdateOptions options() const;

private:
  QTemporaryDir m_dir;
};

// Records what the engine shows; answers its questions from a script.
class FakeView : public updater::UpdateView {
public:
  QStringList statuses;
  QStringList statementLines;
  QStringList questions;
  int progressMaximum = -1;
  int progressPosition = -1;
  bool visible = false;
  int clientCodePrompts = 0;
  std::optional<QString> clientCode;
  std::deque<updater::FailureAnswer> answers;

  void setStatus(const QString& text) override { statuses << text; }
  void setStatementLine(const QString& text) override {
    if (!text.isEmpty()) statementLines << text;
  }
  void setProgress(int position, int maximum) override {
    progressPosition = position;
    progressMaximum = maximum;
  }
  void setProgressVisible(bool v) override { visible = v; }
  std::optional<QString> askClientCode() override {
    ++clientCodePrompts;
    return clientCode;
  }
  updater::FailureAnswer askAfterFailure(const QString& text) override;
};

// Small helpers on a database.
QString storedVersion(db::Connection& c);
QDate storedDate(db::Connection& c);
int versionRows(db::Connection& c);
int countRows(db::Connection& c, const QString& table);
void exec(db::Connection& c, const QString& sql);

} // namespace ld::test
