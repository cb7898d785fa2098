#pragma once

#include "framework/record/RecordEditorDetail.h"
#include "platform/db/Value.h"

#include <QList>
#include <QPair>
#include <QString>

#include <map>
#include <vector>

namespace ld::fw {
class TSysTable;
}

// The detail datasets of the companies screen, written in the company's
// save transaction: the branches (FILIAL) and the switch row
// (PROPRIEDADE_EMPRESA). Each query also reads its key as OLD_<key>, the
// key the stored row had, so that changed rows are found by it and new rows
// (no OLD_ key) are told apart. Nothing is written until the company is
// saved; a failed save leaves the rows as typed.
namespace ld::masterdata {

class FiliaisDetail : public fw::RecordDetail {
public:
  FiliaisDetail(fw::SqlQuery& query, fw::TSysTable& master);

  void open(const fw::TDataSet& master) override;
  // Remembers the stored key of the current row, which is about to be deleted.
  void rememberDeletedRow();
  void applyUpdates(db::Connection& connection, db::Transaction& transaction) override;
  bool hasPendingUpdates() const override;

  // The branch codes the last write left in the database (new ones as
  // SP_INSERT_FILIAL numbered them), in grid order.
  const QList<int>& savedBranches() const { return m_saved; }
  // True when the current row was read from the database.
  bool isStoredRow() const;

private:
  bool rowChanged() const;

  fw::TSysTable& m_master;
  std::map<QPair<qint64, qint64>, std::vector<db::Value>> m_stored;
  QList<QPair<qint64, qint64>> m_deleted;
  QList<int> m_saved;
};

class PropriedadesDetail : public fw::RecordDetail {
public:
  PropriedadesDetail(fw::SqlQuery& query, fw::TSysTable& master);

  void open(const fw::TDataSet& master) override;
  void applyUpdates(db::Connection& connection, db::Transaction& transaction) override;
  bool hasPendingUpdates() const override;

  // The grade (PR_GRAU) the stored row had when it was read; empty for none.
  QString storedGrade() const { return m_storedGrade; }
  bool hasStoredRow() const { return !m_storedValues.empty(); }

private:
  fw::TSysTable& m_master;
  std::vector<db::Value> m_storedValues;
  QString m_storedGrade;
};

} // namespace ld::masterdata
