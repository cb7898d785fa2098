#pragma once

#include "framework/services/AuditLogQuery.h"
#include "framework/services/AuditLogQueryAccess.h"

#include <QDate>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QTableView;

// The audit-log viewer "LOG": the audit log filtered by a time range, a user
// and a table, listed in the order chosen. Only the rows of the companies
// the user may open are listed. The window docks as a page of the main
// window.
namespace ld::fw {

class AuditLogModel;
class TsysControl;
class TsysDataModules;

namespace log_texts {
inline const QString Caption = QStringLiteral("LOG");
inline const QString AccessDenied = QStringLiteral("Acesso negado !");
} // namespace log_texts

class TsysDlgLOG : public QWidget {
  Q_OBJECT

public:
  // Fills the pickers from `today` (the first of its month at 00:00:00 to
  // today at 23:59:59) and reads the user list. The caller has checked
  // the right (NewDlgLog does).
  TsysDlgLOG(TsysDataModules& modules, TsysControl& control, std::unique_ptr<AuditLogAccess> access,
             QDate today, QWidget* parent = nullptr);
  ~TsysDlgLOG() override;

  // The filter the controls show.
  AuditLogFilter filter() const;
  // "Pesquisar": lists the rows of the filter. A database error is shown
  // and leaves the grid empty.
  void search();

  // Chooses a user of the lookup by id (nothing: every user); false when
  // the id is not listed.
  bool selectUser(std::optional<int> userId);

  QDateTimeEdit* startEdit() const { return m_start; }
  QDateTimeEdit* endEdit() const { return m_end; }
  QComboBox* userLookup() const { return m_user; }
  QLineEdit* tableEdit() const { return m_table; }
  QRadioButton* orderButton(AuditLogOrder order) const;
  QPushButton* searchButton() const { return m_search; }
  QPushButton* closeButton() const { return m_close; }
  QTableView* grid() const { return m_grid; }
  AuditLogModel* model() const { return m_model; }
  const std::vector<AuditLogUser>& users() const { return m_users; }

signals:
  // The window closed (the main window restores its desktop).
  void closed();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void loadUsers();

  TsysDataModules& m_modules;
  TsysControl& m_control;
  std::unique_ptr<AuditLogAccess> m_access;
  std::vector<AuditLogUser> m_users;
  QDateTimeEdit* m_start = nullptr;
  QDateTimeEdit* m_end = nullptr;
  QComboBox* m_user = nullptr;
  QLineEdit* m_table = nullptr;
  QRadioButton* m_orders[3] = {};
  QPushButton* m_search = nullptr;
  QPushButton* m_close = nullptr;
  QTableView* m_grid = nullptr;
  AuditLogModel* m_model = nullptr;
  QSortFilterProxyModel* m_proxy = nullptr;
};

// The menu entry "Log do sistema": checks the session user's right
// (kLogSistemaRight) and creates the viewer for the main window to dock
// (it frees itself when closed). Without the right it shows "Acesso negado !"
// and returns nullptr. `access` defaults to the database's answers;
// `today` to the current date.
TsysDlgLOG* NewDlgLog(QWidget* parent = nullptr, std::unique_ptr<AuditLogAccess> access = nullptr,
                      QDate today = QDate());

} // namespace ld::fw
