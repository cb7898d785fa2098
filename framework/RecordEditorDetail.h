#pragma once

#include "framework/SqlBuilderQuery.h"

#include <QObject>
#include <QPointer>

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

// A detail dataset: rows that follow the master record (their query's
// parameters named after master fields) and, unless tagged 999, are saved
// in the master's transaction. A screen derives from it to write its rows
// (applyUpdates) and to drop what was not saved (cancelUpdates).
class RecordDetail {
public:
  explicit RecordDetail(SqlQuery& query, int tag = 0);
  virtual ~RecordDetail() = default;
  RecordDetail(const RecordDetail&) = delete;
  RecordDetail& operator=(const RecordDetail&) = delete;

  SqlQuery& dataSet() const { return *m_query; }
  int tag() const { return componentTag(m_query); }
  bool alone() const { return tag() == kTagDetailAlone; }

  // Closes the query, gives every parameter named like a field of the
  // master that field's value, and opens it again.
  virtual void open(const TDataSet& master);
  virtual void close();
  // Posts or cancels a row being edited (post when it was changed).
  virtual void checkBrowseMode();
  // Writes the rows' changes in the master's save transaction.
  virtual void applyUpdates(db::Connection& connection, db::Transaction& transaction);
  // Drops the changes not written.
  virtual void cancelUpdates();
  virtual bool hasPendingUpdates() const { return false; }

private:
  QPointer<SqlQuery> m_query;
};

} // namespace ld::fw
