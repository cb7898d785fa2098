#pragma once

#include <QGroupBox>

class QLineEdit;
class QTableView;
class QToolButton;

namespace ld::fw {
class RecordEditor;
class TsysDataModules;
} // namespace ld::fw

namespace ld::masterdata {

class ReferentialChartModel;

// "Plano de Conta Referencial" at the bottom of the chart editor's page
// "Principal": a search edit (Enter filters the descriptions), a button
// that opens a file, and the grid. Double click on a row gives the editor's
// record its PL_COD_REFERENCIAL.
class ReferentialChartPanel : public QGroupBox {
  Q_OBJECT

public:
  explicit ReferentialChartPanel(QWidget* parent = nullptr);

  QLineEdit* edtPesquisa = nullptr;
  QToolButton* btnAbrir = nullptr;
  QTableView* grdReferencial = nullptr;
  ReferentialChartModel* model() const { return m_model; }

  // The editor whose record a double click changes (not owned; none: the
  // double click only signals).
  void setRecordEditor(fw::RecordEditor* editor) { m_editor = editor; }

  // When the editor is shown: the working company's file beside the
  // executable, read through the direct connection (the main one when the
  // direct one is not open). Nothing loads without a file.
  void loadForCompany(fw::TsysDataModules& modules, int company);
  // Empties the grid and loads the file.
  void loadFile(const QString& path);
  // Enter in the search edit.
  void applyFilter();
  // Double click on a grid row.
  void chooseRow(int row);

signals:
  void codeChosen(const QString& code);

private:
  void openFile();

  ReferentialChartModel* m_model = nullptr;
  fw::RecordEditor* m_editor = nullptr;
};

} // namespace ld::masterdata
