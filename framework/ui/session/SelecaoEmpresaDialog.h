#pragma once

#include "framework/session/SelecaoEmpresa.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStandardItemModel;

namespace ld::fw {

// The company and period selection dialog over a SelecaoEmpresa: the company
// by code or by name (both look-ups match as the user types), the month and
// the year. "&Ok" stays disabled until a company is picked; a failed OK shows
// its error and keeps the dialog open.
class TsysDlgSelecaoEmpresa : public QDialog {
  Q_OBJECT
public:
  // `selection` must have its companies loaded.
  explicit TsysDlgSelecaoEmpresa(SelecaoEmpresa& selection, QWidget* parent = nullptr);

  QComboBox* codeLookup() const { return m_code; }
  QComboBox* nameLookup() const { return m_name; }
  QComboBox* monthList() const { return m_month; }
  QComboBox* yearList() const { return m_year; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }
  QGroupBox* branchGroup() const { return m_branchGroup; }

  // Picks a company as closing a look-up does (0 or an unknown code clears
  // the pick).
  void pickCompany(int id);
  // The "&Ok" button: accepts the selection; on an error shows it and stays.
  void confirm();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void codeTyped();
  void syncLookups();

  SelecaoEmpresa& m_selection;
  QStandardItemModel* m_byCode = nullptr;
  QStandardItemModel* m_byName = nullptr;
  QComboBox* m_code = nullptr;
  QComboBox* m_name = nullptr;
  QComboBox* m_month = nullptr;
  QComboBox* m_year = nullptr;
  QGroupBox* m_branchGroup = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_syncing = false;
};

// Shows the dialog for the session's user (owner: the main window) and
// returns the caption of the chosen company ("00012 - NAME"), or empty when
// it was cancelled; the session changes only on OK. A failure reading the
// company list leaves as an exception before the dialog shows.
QString SelectCompany(QWidget* mainWindow, TsysDataModules& dataModules, TsysControl& control);

} // namespace ld::fw
