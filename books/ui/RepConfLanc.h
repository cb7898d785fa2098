#pragma once

#include "books/EntryCheckListing.h"
#include "framework/report/ui/SysFormReport.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace Ui {
class RepConfLanc;
}

namespace ld::books {

// "Conferência de Lançamentos Contábeis": the entry listing's dialog. The
// search field chooses the notebook page of its criteria ("Data" hides the
// notebook and keeps "Período" on); printing copies the controls into the
// listing (EntryCheckListing) first. There is no text mode.
class TsysRepConfLanc : public fw::TsysFormReport {
  Q_OBJECT

public:
  explicit TsysRepConfLanc(QWidget* parent = nullptr);
  TsysRepConfLanc(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysRepConfLanc() override;

  EntryCheckListing& listing() const { return static_cast<EntryCheckListing&>(editor()); }

  // The handlers of the search field and of "Período".
  void cboFieldLocateChange();
  void chkPeriodoClick();
  // The controls' values into the listing.
  void copyToEditor();
  void printClicked();

  QSpinBox* def_edtZodadInicial = nullptr;
  QComboBox* cboFieldLocate = nullptr;
  QCheckBox* chkPeriodo = nullptr;
  QDateEdit* DataInicial = nullptr;
  QDateEdit* DataFinal = nullptr;
  QLabel* labA = nullptr;
  QStackedWidget* ntbPesquisa = nullptr;
  QComboBox* cboPlano = nullptr;
  QLineEdit* edtValorInicial = nullptr;
  QLineEdit* edtValorFinal = nullptr;
  QLineEdit* EditLocate = nullptr;
  QRadioButton* rbIniciado = nullptr;
  QRadioButton* rbContendo = nullptr;
  QRadioButton* rbSomente = nullptr;
  QSpinBox* edtLancamentoInicial = nullptr;
  QSpinBox* edtLancamentoFinal = nullptr;
  QSpinBox* edtNumLote = nullptr;
  QSpinBox* edtNumLoteFinal = nullptr;
  QSpinBox* edtNumLoteInicial = nullptr;
  QSpinBox* edtLancamentoInicialCL = nullptr;
  QSpinBox* edtLancamentoFinalCL = nullptr;

private:
  void fillAccountList();
  void showNotebookPage(const QString& caption);

  std::unique_ptr<Ui::RepConfLanc> m_ui;
};

} // namespace ld::books
