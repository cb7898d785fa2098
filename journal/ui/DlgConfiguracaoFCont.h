#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "journal/ChoiceLists.h"
#include "journal/EntryLalurFCont.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class DlgConfiguracaoFCont;
}

namespace ld::journal {

// "Configuração FCont": the fiscal entry that replaces a purged entry in
// the tax-basis bookkeeping ("Lançamento Fiscal") and the fiscal closing
// entry ("Lançamento de Encerramento Fiscal"), each with a date, a debit
// and a credit account and a history. Each account is a code edit beside a
// lookup of the company's last-grade accounts: leaving the code edit
// selects its account in the lookup, a choice in the lookup writes its id
// into the code edit.
class TsysDlgConfiguracaoFCont : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  TsysDlgConfiguracaoFCont(std::vector<IdName> accounts, const FContValues& shown, QWidget* parent = nullptr);
  ~TsysDlgConfiguracaoFCont() override;

  // The dialog's values (an account 0 when its lookup is empty).
  FContValues values() const;

  // One account of a section: the code edit and its lookup.
  struct AccountField {
    QLineEdit* code = nullptr;
    QComboBox* lookup = nullptr;
  };
  QGroupBox* grpFiscal = nullptr;
  QDateEdit* edtDataF = nullptr;
  AccountField debitoF;
  AccountField creditoF;
  QLineEdit* edtHistoricoF = nullptr;
  QGroupBox* grpEncerramento = nullptr;
  QDateEdit* edtDataEF = nullptr;
  AccountField debitoEF;
  AccountField creditoEF;
  QLineEdit* edtHistoricoEF = nullptr;
  QCheckBox* chkExpurgado = nullptr;
  QPushButton* btnOk = nullptr;

private:
  AccountField accountField(QLineEdit* code, QComboBox* lookup);
  void showAccount(const AccountField& field, int account);
  static int accountOf(const AccountField& field);
  void setDate(QDateEdit* edit, const QDate& date);
  static QDate dateOf(const QDateEdit* edit);

  std::unique_ptr<Ui::DlgConfiguracaoFCont> m_ui;
  std::vector<IdName> m_accounts;
};

} // namespace ld::journal
