#pragma once

#include "framework/record/RecordEditor.h"

#include <QIcon>
#include <QMap>
#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QToolBar;
class QTreeWidget;

namespace ld::fw {

class TDBEdit;
class TDuplicateDlg;
class LocateGridModel;

// The base window of every record-maintenance screen: a toolbar of record
// actions, the main page where a screen puts its controls, the search page
// with its range panels and result grid, the message list and the status
// bar. All logic lives in the RecordEditor the screen hands over; this form
// binds controls to it and shows what it says. Docked as a page of the main
// window; closing it asks about unsaved changes and frees it.
class TDlgDefault : public QWidget {
  Q_OBJECT

public:
  // Takes the editor (its fields and rules defined) and the menu entry
  // whose rights apply; opens the editor.
  TDlgDefault(std::unique_ptr<RecordEditor> editor, const SecuredItem* menuItem, QWidget* parent = nullptr);
  ~TDlgDefault() override;

  RecordEditor& editor() const { return *m_editor; }

  // A data-aware edit on the main page's field, tied to the field's rule
  // (if any) so that the message list can focus it.
  TDBEdit* addFieldEdit(const QString& fieldName);
  // The same for an edit the screen's .ui file created: binds it to the
  // field and returns it.
  TDBEdit* bindFieldEdit(TDBEdit* edit, const QString& fieldName);

  // The images by name ("NEW", "EDIT", ..., "LOCK_TABLE"). A second call
  // raises "LoadBitmaps: chamada invalida".
  void LoadBitmaps();
  QIcon image(const QString& name) const { return m_images.value(name); }

  // --- Components descendants and tests reach ------------------------------------
  QTabWidget* PageControl = nullptr;
  // The pages scroll in a window too small for them instead of squeezing
  // their fields.
  QScrollArea* PageScroll = nullptr;
  QWidget* tabMain = nullptr;
  QWidget* tabLocate = nullptr;
  QToolBar* def_Toolbar3 = nullptr;
  QAction* acNew = nullptr;
  QAction* acEdit = nullptr;
  QAction* acSave = nullptr;
  QAction* acCancel = nullptr;
  QAction* acDelete = nullptr;
  QAction* acLocate = nullptr;
  QAction* acExecuteLocate = nullptr;
  QAction* acClose = nullptr;
  QAction* acHelp = nullptr;
  QAction* acIgnorarError = nullptr;
  QAction* acViewError = nullptr;
  QMenu* defPopupMenu = nullptr;
  QAction* mnuDuplicate = nullptr;
  QWidget* LocateView = nullptr;
  QComboBox* cboFieldLocate = nullptr;
  QLineEdit* EditLocate = nullptr;
  QRadioButton* rbIniciado = nullptr;
  QRadioButton* rbContendo = nullptr;
  QRadioButton* rbSomente = nullptr;
  QWidget* def_panelString = nullptr;
  QWidget* def_panelDate = nullptr;
  QWidget* def_panelNumeric = nullptr;
  QWidget* def_panelInteger = nullptr;
  QDateEdit* def_datInicial = nullptr;
  QDateEdit* def_datFinal = nullptr;
  QLineEdit* def_edtValorInicial = nullptr;
  QLineEdit* def_edtValorFinal = nullptr;
  QLineEdit* edtValorInteiroInicial = nullptr;
  QLineEdit* edtValorInteiroFinal = nullptr;
  QTableView* gridLocate = nullptr;
  QWidget* ErrorView = nullptr;
  QTreeWidget* ListViewErrors = nullptr;
  QLabel* LabelLast_Change = nullptr;
  QLabel* DBStatusLabel = nullptr;
  QLabel* StatusMsg = nullptr;

  // Refills the search field list and shows the chosen field's panel.
  void FillLocateFields();
  // The carry-over dialog of the table.
  void EditDuplicates();
  // Opens the record inspector on one of the screen's datasets, with this
  // screen's rights and images; modal or not.
  void ShowDataInspector(TDataSet& dataSet, bool modal);
  // Focuses the control of the message list's selected error.
  void focusSelectedError();
  // The control the screen's focus goes to: the search text while the
  // search view is open, else the first field of the page shown that takes
  // typing (the first that takes the focus when none does).
  QWidget* firstField() const;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The screen given the focus hands it to its first field.
  void focusInEvent(QFocusEvent* event) override;
  // Tab and Shift+Tab go round the screen's own controls.
  bool focusNextPrevChild(bool next) override;

private:
  void buildActions();
  void buildToolbar();
  QWidget* buildLocateView();
  QWidget* buildErrorView();
  QWidget* buildStatusBar();
  void bindEditor();
  void updateActions();
  void refreshErrorView();
  void showLocate(bool open);
  void showRangePanel();
  void readRangeEdits();
  void writeRangeEdits();
  void chooseGridRow();
  void detach(QWidget* view, const QString& caption);
  void placeErrorView();
  bool takesFocus(const QWidget* w) const;
  void updateCaptions();

  std::unique_ptr<RecordEditor> m_editor;
  QMap<QString, QIcon> m_images;
  bool m_bitmapsLoaded = false;
  LocateGridModel* m_gridModel = nullptr;
  QWidget* m_locateHolder = nullptr;
  QWidget* m_errorHolder = nullptr;
  TDuplicateDlg* m_duplicates = nullptr;
  QList<QAction*> m_twins;
  bool m_syncingRanges = false;
  bool m_errorViewPlaced = false;
};

} // namespace ld::fw
