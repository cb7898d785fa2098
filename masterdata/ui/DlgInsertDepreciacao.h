#pragma once

#include "masterdata/DepreciationSourcePicker.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace ld::fw {
class DataSetModel;
class TsysDataModules;
} // namespace ld::fw

namespace ld::masterdata {

// "Pesquisar Conta Origem": the picker of a depreciation account's source.
// Enter in the edit searches ("*" lists all), a click on a row copies its
// name into the edit, double click or Enter in the grid is "OK", Escape is
// "Cancel". "OK" stays disabled while the list is empty.
class TDlgInsertDepreciacao : public QDialog {
  Q_OBJECT

public:
  TDlgInsertDepreciacao(fw::TsysDataModules& modules, int company, int grade, QWidget* parent = nullptr);
  ~TDlgInsertDepreciacao() override;

  QLineEdit* edtConta = nullptr;
  QRadioButton* rbParcial = nullptr;
  QRadioButton* rbContendo = nullptr;
  QTableView* grdContas = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  DepreciationSourcePicker& picker() { return m_picker; }
  // Runs the search of the edit's text.
  void runSearch();
  // The reduced code of the grid's current row after "OK"; 0 otherwise.
  int chosenAccount() const { return m_chosen; }

  // Shows the picker modally, centred on the desktop: the reduced code of
  // the chosen account, or 0 when cancelled.
  static int Execute(fw::TsysDataModules& modules, int company, int grade, QWidget* parent = nullptr);

  // "OK": takes the grid's current row (nothing without one).
  void accept() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void refreshButtons();

  DepreciationSourcePicker m_picker;
  fw::DataSetModel* m_model = nullptr;
  int m_chosen = 0;
};

} // namespace ld::masterdata
