#pragma once

#include "journal/BalanceRebuild.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;

namespace Ui {
class FrmUpdateSaldo;
}

namespace ld {
class MessagePresenter;
}

namespace ld::fw {
class TsysDataModules;
}

namespace ld::journal {

// "Atualizar Saldos dos Acumuladores": the balance synchronisation. The
// window only gathers the choices and shows the progress; BalanceRebuild
// does the work.
class TfrmUpdateSaldo : public QDialog {
  Q_OBJECT

public:
  // The company combos start on the session's company, the period combos
  // on its working month and year.
  TfrmUpdateSaldo(fw::TsysDataModules& modules, MessagePresenter& presenter, QWidget* parent = nullptr);
  explicit TfrmUpdateSaldo(fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TfrmUpdateSaldo() override;
  // The window for the program's session (the command "Sincronizar Saldos").
  static TfrmUpdateSaldo* createForSession();

  // The monthly rebuild of the months from `start` to `end` for the company
  // of the combos, as "Iniciar" runs it, then the window closes. The dates
  // are used as given (the year combos show them only when they list the
  // year). True when the run completed.
  bool RunMonthlyUpdate(QDate start, QDate end);

  // "Iniciar": true when the run completed. Errors are shown, not thrown.
  bool btnIniciarClick();

  // The company of the combos (0 when none).
  int selectedCompany() const;
  // Both combos to the company (none when the id is not listed).
  void selectCompany(int id);

  // "1995" to the latest of 2030, the current year + 1 and the working year.
  static QStringList yearList(int currentYear, int workingYear);
  // A period dialog's combos: both month lists with the month names, the
  // year list from yearList(); they open on the working month (January when
  // it is unset) and year.
  static void setUpPeriodCombos(QComboBox* firstMonth, QComboBox* lastMonth, QComboBox* year, int workingYear,
                                int workingMonth);
  // "janeiro" to "dezembro".
  static const QStringList& monthNames();

  QCheckBox* chkLancamentos = nullptr;
  QCheckBox* chkArredondamento = nullptr;
  QCheckBox* chkSaldosAnteriores = nullptr;
  QCheckBox* chkArredondamentoSaldoAnt = nullptr;
  QCheckBox* chkProcessarTodasEmpresas = nullptr;
  QComboBox* cboAnoInicial = nullptr;
  QComboBox* cboMesInicial = nullptr;
  QComboBox* cboMesFinal = nullptr;
  QComboBox* cboAnoFinal = nullptr;
  QLabel* labEmpresa = nullptr;
  QComboBox* cboNomeEmp = nullptr;
  QComboBox* cboCodigoEmp = nullptr;
  QLabel* lab_descricao = nullptr;
  QLabel* labEmpresaSel = nullptr;
  QProgressBar* prgProgresso = nullptr;
  QPushButton* btnIniciar = nullptr;
  QPushButton* btnFechar = nullptr;

private:
  bool run(QDate start, QDate end);
  void showStatus(const BalanceRebuildStatus& status);
  void setPeriodCombos(QDate start, QDate end);
  QDate comboDate(const QComboBox* year, const QComboBox* month, bool last) const;
  void fillCompanies();

  std::unique_ptr<Ui::FrmUpdateSaldo> m_ui;
  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
  QStandardItemModel* m_byName = nullptr;
  QStandardItemModel* m_byCode = nullptr;
};

} // namespace ld::journal
