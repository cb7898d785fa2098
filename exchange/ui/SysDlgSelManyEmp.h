#pragma once

#include "framework/ui/record/SysFormDialogo.h"

#include <QString>

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld::exchange {

// The data of one branch node of the picker.
struct TRecordEmp {
  bool checked = false;
  int company = 0;
  int branch = 0;
  QString companyCaption;
  QString caption;
};

// "Seleção": the companies and branches the session's user may open, in a
// tree with check boxes; the session's branch starts checked.
class TsysDlgSelManyEmp : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  TsysDlgSelManyEmp(fw::TsysDataModules& modules, const fw::TsysControl& session, QWidget* parent = nullptr);

  QTreeWidget* EmpList = nullptr;
  QPushButton* btnOk = nullptr;

  // One record per branch node, in tree order.
  const std::vector<std::unique_ptr<TRecordEmp>>& records() const { return m_records; }

  // The caption of a company node: the name and "[" + its id in five
  // digits + "]".
  static QString companyCaption(const QString& name, int company);

private:
  void fillTree();
  void EmpListChecked(QTreeWidgetItem* item);

  fw::TsysDataModules& m_modules;
  const fw::TsysControl& m_session;
  std::vector<std::unique_ptr<TRecordEmp>> m_records;
};

} // namespace ld::exchange
