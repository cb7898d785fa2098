#pragma once

#include "framework/record/RecordSearch.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace ld::fw {

class DataSetModel;

// "Pesquisa": the modal dialog in which the user looks up a row of a
// reference table by one of its fields and picks it; the caller receives
// the row's values. Enter on an empty result does nothing.
class TDlgLocateFile : public QDialog {
  Q_OBJECT

public:
  // The search runs on the data module's connection, limited to its
  // session's company.
  TDlgLocateFile(TsysDataModules& modules, LocateSearch& search, QWidget* parent = nullptr);

  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* ComboBoxLocate = nullptr;
  QLineEdit* EditLocate = nullptr;
  QToolButton* btnExecutar = nullptr;
  QRadioButton* rbExata = nullptr;
  QRadioButton* rbParcial = nullptr;
  QTableView* DbGridLocate = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancelar = nullptr;
  SqlQuery qryLocate;

  // Fills the field list from the search context and preselects a field.
  void setFields(int preselected);
  // Runs the search; an invalid one shows "Pesquisa inválida!!!".
  void btnExecutarClick();
  // Takes the current row's values and closes with OK; nothing without a row.
  void choose();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  LocateSearch& m_search;
  DataSetModel* m_model = nullptr;
};

// Shows, on the data module's connection, the search over `tableName` with the searchable fields of `source`
// and writes the chosen row's `returnFields` into the `targetFields` of
// `target` (its master, when given, goes into edit first). True when a row
// was chosen; a choice without a row writes nothing.
bool ExecuteLocateDialog(TsysDataModules& modules, TDataSet* target, TDataSet* master, const TDataSet& source,
                         const QString& tableName, bool exact, bool multiFilial, bool multiEmpresa,
                         const QStringList& targetFields, const QStringList& returnFields,
                         const QString& orderField, QWidget* parent = nullptr);

} // namespace ld::fw
