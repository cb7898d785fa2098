#pragma once

#include "framework/base/Messages.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

// The bulk links of the chart: every cost centre, or every branch, linked
// to a whole group of accounts of the company's last grade at once (the
// procedures SP_IMPORT_CENTRO_CUSTO and SP_IMPORT_FILIAL), with an asset on
// each new link of an account that depreciates. The logic of the dialogs
// "Vincular Centros de Custos" and "Vincular Filiais", without widgets.
namespace ld::masterdata {

// The account groups, in the order of the dialogs' radio buttons; the index
// is the group the procedures receive.
enum class LinkAccountGroup {
  ImobilizadoResultado = 0,
  ReceitaDespesa = 1,
  Receita = 2,
  Despesa = 3,
  Custo = 4,
  Todas = 5,
};

// The radio buttons' captions, by index.
const QStringList& linkAccountGroupCaptions();

// The rights numbers of the two link commands.
inline constexpr int kAssociarFilialRight = 1030;
inline constexpr int kAssociarCustoRight = 1040;

// True when the session's user may open the link command with that right
// (kAssociarCustoRight or kAssociarFilialRight). Each run asks it again.
bool MayOpenLinkCommand(fw::TsysDataModules& modules, const fw::TsysControl& session, int right);

// What one committed (or cancelled) run made.
struct LinkRunCount {
  qint64 links = 0;  // new links of the run's level (cost centres, or branches)
  qint64 assets = 0; // new assets
  bool operator==(const LinkRunCount&) const = default;
};

class AssociarPlano {
public:
  AssociarPlano(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter);

  // The head-office branch of the working company (FL_MATRIZ 'S'); 0 when
  // it has none.
  int FindHeadOffice();
  // The head office, looked up once; without one the error box "Você
  // precisa informar uma matriz !!! " and false.
  bool CheckHeadOffice();
  int headOffice() const { return m_headOffice; }

  // Reads the working company's switches, last grade and exercise start.
  void Prepare();
  bool prepared() const { return m_prepared; }
  // What the company's switches enable in the cost-centre dialog.
  bool branchControl() const { return m_branchControl; }
  bool costCentreControl() const { return m_costCentreControl; }
  QString lastGrade() const { return m_lastGrade; }
  QDate exerciseStart() const { return m_exerciseStart; }

  // "&Vincular" of the cost-centre dialog: asks, then links every cost
  // centre to the group's accounts on the head office only or on every
  // branch each account is linked to, in a transaction of its own that is
  // committed before "O sistema concluiu a associação!" (rolled back on any
  // error, which is shown). True when the run was committed.
  bool LinkCostCentres(LinkAccountGroup group, bool headOfficeOnly);

  // "&Vincular" of the branch dialog: asks, links every branch (with cost
  // centre 1) to the group's accounts in a transaction that is rolled back,
  // then asks whether to keep that: "Não" leaves everything as it was; Yes
  // links them again in one transaction and commits, unless another
  // workstation changed the branches, cost centres, chart, links or assets
  // of the company meanwhile (then nothing is written and the user is
  // told). True when committed.
  bool LinkBranches(LinkAccountGroup group);

  // What the last run made (also when it was cancelled).
  const LinkRunCount& lastRun() const { return m_lastRun; }

private:
  // The head office, looked up on first use (0 when there is none).
  int HeadOfficeOnce();

  fw::TsysDataModules& m_modules;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  bool m_headOfficeChecked = false;
  int m_headOffice = 0;
  bool m_prepared = false;
  bool m_branchControl = false;
  bool m_costCentreControl = false;
  QString m_lastGrade;
  QDate m_exerciseStart;
  LinkRunCount m_lastRun;
};

} // namespace ld::masterdata
