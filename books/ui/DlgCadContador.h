#pragma once

#include "books/AccountantEditor.h"
#include "framework/ui/record/DlgDefault.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace Ui {
class DlgCadContador;
} // namespace Ui

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::masterdata {
class FieldBinder;
} // namespace ld::masterdata

namespace ld::books {

// "Contador": the accountant register on the base record-maintenance form.
// The person type enables the edit of its document (CNPJ, CEI or CPF) when
// the user picks it; the CPF, CNPJ and CEP are typed with their punctuation
// and kept as digits, the telephone is kept with its punctuation.
class TDlgCadContador : public fw::TDlgDefault {
  Q_OBJECT

public:
  // On the process-wide data module, session and message presenter.
  explicit TDlgCadContador(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  // On given ones (tests).
  TDlgCadContador(std::unique_ptr<AccountantEditor> editor, const fw::SecuredItem* menuItem,
                  QWidget* parent = nullptr);
  ~TDlgCadContador() override;

  AccountantEditor& accountants() const { return static_cast<AccountantEditor&>(editor()); }

  // The person type picked in the combo: stores it and enables the edits.
  void defTableCO_TIPO_PESSOASetText(int index);

  fw::TDBEdit* DBEdit1 = nullptr; // code
  QLineEdit* DBEdit2 = nullptr;   // name
  QComboBox* cboTipoPessoa = nullptr;
  QLineEdit* DBEdit4 = nullptr;  // CPF
  QLineEdit* DBEdit11 = nullptr; // CNPJ
  QLineEdit* DBEdit12 = nullptr; // CEI
  QLabel* lblCPF = nullptr;
  QLabel* lblCNPJ = nullptr;
  QLabel* lblCEI = nullptr;
  QComboBox* wwDBLookupCombo2 = nullptr; // municipality
  QLineEdit* DBEdit8 = nullptr;          // telephone
  QLineEdit* dt_validade_crc = nullptr;
  QLineEdit* edt_email = nullptr;

private:
  void applyDocumentEdits(const QString& personType);
  void bindRuleControl(const char* field, QObject* control);

  std::unique_ptr<Ui::DlgCadContador> m_ui;
  masterdata::FieldBinder* m_binder = nullptr;
};

} // namespace ld::books
