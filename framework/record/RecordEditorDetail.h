#pragma once

#include "framework/data/SqlBuilderQuery.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace ld::db {
class Connection;
class Transaction;
} // namespace ld::db

namespace ld::fw {

// Tags of the datasets a record-maintenance screen owns (the "Tag" property
// of the dataset object).
inline constexpr int kTagRefresh = 90;         // re-opened after any record is saved or deleted
inline constexpr int kTagDetailAlone = 999;    // detail only opened and closed with the master
inline constexpr int kTagDetailNoStamp = 9990; // detail saved with the master, rows not stamped

void setComponentTag(QObject* component, int tag);
int componentTag(const QObject* component);

// The kind of one pending change of a detail row.
enum class TUpdateKind { Modify, Insert, Delete };

// A detail dataset: rows that follow the master record (their query's
// parameters named after master fields) and, unless tagged 999, are saved
// in the master's transaction. The query caches its changes; at the save
// each changed, added or removed row is written by `onUpdateRecord` when a
// screen binds one, else through the update object: generated statements
// on `UpdateTable` that find a row by the values its `UpdateKeyFields` had
// when it was read. Added rows first take the master's values for the
// fields the query's parameters link (the key of a new master is only
// known at the save). Nothing counts as written until the save commits.
class RecordDetail {
public:
  explicit RecordDetail(SqlQuery& query, int tag = 0);
  virtual ~RecordDetail() = default;
  RecordDetail(const RecordDetail&) = delete;
  RecordDetail& operator=(const RecordDetail&) = delete;

  SqlQuery& dataSet() const { return *m_query; }
  int tag() const { return componentTag(m_query); }
  bool alone() const { return tag() == kTagDetailAlone; }

  // --- The update object ---------------------------------------------------------------
  QString UpdateTable;
  QStringList UpdateKeyFields;
  // Writes one pending change instead of the update object (the dataset is
  // on the changed row; for a removed row see deletedRow()).
  std::function<void(TUpdateKind)> onUpdateRecord;

  // Closes the query, gives every parameter named like a field of the
  // master that field's value, and opens it again.
  virtual void open(const TDataSet& master);
  virtual void close();
  // Posts or cancels a row being edited (post when it was changed).
  virtual void checkBrowseMode();
  // Writes the rows' changes in the master's save transaction.
  virtual void applyUpdates(db::Connection& connection, db::Transaction& transaction);
  // The save committed: the rows count as read.
  virtual void commitUpdates();
  // Drops the changes not written.
  virtual void cancelUpdates();
  virtual bool hasPendingUpdates() const;

  // Writes one change through the update object (generated insert, update
  // or delete). Raises "Registro não encontrado !" when the row to change
  // or remove is gone.
  void applyThroughUpdateObject(TUpdateKind kind, db::Connection& connection, db::Transaction& transaction);
  // While a removed row is being written: its values as read; else null.
  const std::vector<db::Value>* deletedRow() const { return m_deletedRow; }
  // A value of the removed row being written (NULL when there is none).
  db::Value deletedValue(const QString& fieldName) const;

private:
  void dispatch(TUpdateKind kind, db::Connection& connection, db::Transaction& transaction);
  void linkToMaster();

  QPointer<SqlQuery> m_query;
  const TDataSet* m_master = nullptr;
  const std::vector<db::Value>* m_deletedRow = nullptr;
};

} // namespace ld::fw
