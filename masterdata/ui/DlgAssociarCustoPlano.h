#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "masterdata/AssociarPlano.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace ld::masterdata {

// The radio group "Contas do Plano" of the link dialogs: one button per
// account group, the button's id its index, "Ativo &Imobilizado e
// Resultado" checked.
QGroupBox* buildAccountGroupBox(QWidget* parent, QButtonGroup*& buttons);
// The buttons of the link dialogs: the base's "&Cancelar" closes as
// "&Fechar", and "&Vincular" (the default, returned) comes before it.
QPushButton* addLinkButton(fw::TsysFormDialogo& dialog);

// "Vincular Centros de Custos ao Plano de Contas": links every cost centre
// to a group of accounts (AssociarPlano). Without a head office it says so
// when created and closes as soon as it is shown. Prepare enables the
// controls the company's switches allow; the command runs it after creating
// the dialog, and so does the cost-centre register before opening it.
class TsysDlgAssociarCustoPlano : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  static constexpr int kHelpContext = 13;

  // On the process-wide data module, session and message presenter.
  explicit TsysDlgAssociarCustoPlano(QWidget* parent = nullptr);
  // On given ones (tests, the cost-centre register).
  TsysDlgAssociarCustoPlano(fw::TsysDataModules& modules, fw::TsysControl& session,
                            MessagePresenter& presenter, QWidget* parent = nullptr);
  ~TsysDlgAssociarCustoPlano() override;

  Q_INVOKABLE void Prepare();

  // False when the company has no head office (the dialog closes when shown).
  bool hasHeadOffice() const { return m_logic->headOffice() > 0; }
  void setGroup(LinkAccountGroup group);
  LinkAccountGroup group() const;
  AssociarPlano& logic() const { return *m_logic; }

  QGroupBox* rgContas = nullptr;
  QButtonGroup* rgContasButtons = nullptr;
  QCheckBox* chkMatriz = nullptr;
  QPushButton* btnVincular = nullptr;
  QPushButton* btnFechar = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void build();
  void btnVincularClick();

  std::unique_ptr<AssociarPlano> m_logic;
};

} // namespace ld::masterdata
