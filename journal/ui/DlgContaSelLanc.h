#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "journal/ChoiceLists.h"

#include <QDate>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ld::fw {
class TsysDataModules;
}

namespace ld::journal {

// "Alterar Lançamento": the account that replaces another in the searched
// entries. The lookup lists the company's accounts of the last grade; Enter
// in the code edit selects the typed account in it, and a choice in the
// lookup writes its id into the code edit. "&OK" needs an account ("Informe
// uma conta!").
class TDlgContaSelLanc : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  TDlgContaSelLanc(std::vector<IdName> accounts, const QString& currentAccount, const QDate& from,
                   const QDate& to, QWidget* parent = nullptr);
  ~TDlgContaSelLanc() override;

  // The account chosen in the lookup (0 for none).
  int chosenAccount() const;

  // Shows it for the session's company; the chosen account on OK, 0 when
  // cancelled or none is chosen.
  static int Execute(fw::TsysDataModules& modules, int lastGrade, const QString& currentAccount,
                     const QDate& from, const QDate& to, QWidget* parent = nullptr);

  // "&OK".
  void btnOkClick();

  QLineEdit* edtContaAtual = nullptr;
  QLabel* labPeriodo = nullptr;
  QLineEdit* edtCodigo = nullptr;
  QComboBox* cboConta = nullptr;
  QPushButton* btnOk = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void enterCode();

  std::vector<IdName> m_accounts;
};

} // namespace ld::journal
