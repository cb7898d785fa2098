#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace ld::updater {

// One step of the update collection: the statements that bring a database
// to `Version`. Statements end at lines holding "@" (see VersionScript.h).
class TQueryItem {
public:
  TQueryItem() = default;
  TQueryItem(QString version, QStringList sql);

  // Display name, "ver " followed by the version in the built-in collection.
  QString Name;
  QStringList Sql;
  QString Version = QStringLiteral("versão do executavel");

  // `Name`, or the collection's default display name when it is empty.
  QString displayName() const;
};

using TQueryList = std::vector<TQueryItem>;

// The ordered collection of update items. The items stand in ascending
// version order; one version may have more than one item, each of which runs.
class TSysUpdateVersion {
public:
  TSysUpdateVersion() = default;
  explicit TSysUpdateVersion(TQueryList items) : Querys(std::move(items)) {}

  TQueryList Querys;

  // The collection compiled into the program (updater/scripts/).
  static TSysUpdateVersion builtIn();

  // Reads a collection from a folder holding "items.txt" and the scripts it
  // names (a resource folder such as ":/updatescripts" or a plain folder).
  // items.txt: one item per line, "<version> <script file>", or
  // "<version> empty" for an item that only records its version, or
  // "<version> pending" for an item whose statements are not written yet
  // (it also runs as an empty item). Blank lines and lines starting with "#"
  // are skipped. Throws std::runtime_error on a malformed list or a missing
  // script file.
  static TSysUpdateVersion fromFolder(const QString& folder);

  // Versions of the items whose statements are not written yet.
  QStringList pendingVersions() const { return m_pending; }

private:
  QStringList m_pending;
};

} // namespace ld::updater
