#pragma once

#include "framework/data/SysTableDataSet.h"
#include "framework/session/SysTableSecurity.h"

#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QAction;
class QTableWidget;
class QToolBar;

namespace ld::fw {

class RecordEditor;

// "Data Inspector": a small floating window listing one dataset's current
// row, field by field (hidden fields left out, fields tagged 999 read-only),
// with New, Edit, Save, Cancel, Delete, Locate and Close. New, Edit and
// Delete go through the owning screen (so its record goes into edit first),
// with the screen's rights.
class TDlgDataInspector : public QWidget {
  Q_OBJECT

public:
  TDlgDataInspector(TDataSet& dataSet, TSecurityOptions rights, RecordEditor& owner, QWidget* ownerForm);
  ~TDlgDataInspector() override;

  TDataSet* dataSet() const { return m_dataSet; }
  QWidget* ownerForm() const { return m_ownerForm; }
  QTableWidget* wwDataInspector = nullptr;
  QAction* acNew = nullptr;
  QAction* acEdit = nullptr;
  QAction* acSave = nullptr;
  QAction* acCancel = nullptr;
  QAction* acDelete = nullptr;
  QAction* acLocate = nullptr;
  QAction* acClose = nullptr;

  // The enabled actions follow the dataset's state and the rights.
  void updateActions();
  // Shows the dataset's current values again.
  void refresh();

private:
  void run(const std::function<void()>& work);
  void cellEdited(int row);

  QPointer<TDataSet> m_dataSet;
  TSecurityOptions m_rights;
  QPointer<RecordEditor> m_owner;
  QPointer<QWidget> m_ownerForm;
  QList<int> m_fieldOfRow;
  bool m_filling = false;
};

// The inspector of that dataset (the open one, or a new one owned by the
// application), with the owner's rights and images; not shown yet.
TDlgDataInspector* OpenDataInspector(TDataSet& dataSet, TSecurityOptions rights,
                                     const QMap<QString, QIcon>& images, RecordEditor& owner,
                                     QWidget* ownerForm);
// Frees every inspector the form opened.
void CloseDataInspectors(QWidget* ownerForm);

} // namespace ld::fw
