#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "masterdata/AssociarPlano.h"

#include <memory>

class QButtonGroup;
class QGroupBox;

namespace ld::masterdata {

// "Vincular Filiais ao Plano de Contas": links every branch, with cost
// centre 1, to a group of accounts (AssociarPlano), and asks before the
// run is kept.
class TsysDlgAssociarFilialPlano : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  static constexpr int kHelpContext = 12;

  // On the process-wide data module, session and message presenter.
  explicit TsysDlgAssociarFilialPlano(QWidget* parent = nullptr);
  // On given ones (tests).
  TsysDlgAssociarFilialPlano(fw::TsysDataModules& modules, fw::TsysControl& session,
                             MessagePresenter& presenter, QWidget* parent = nullptr);
  ~TsysDlgAssociarFilialPlano() override;

  void setGroup(LinkAccountGroup group);
  LinkAccountGroup group() const;
  AssociarPlano& logic() const { return *m_logic; }

  QGroupBox* rgContas = nullptr;
  QButtonGroup* rgContasButtons = nullptr;
  QPushButton* btnVincular = nullptr;
  QPushButton* btnFechar = nullptr;

private:
  void build();

  std::unique_ptr<AssociarPlano> m_logic;
};

} // namespace ld::masterdata
