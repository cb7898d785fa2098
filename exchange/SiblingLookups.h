#pragma once

#include "framework/session/ConnectDatabase.h"

#include <QString>

#include <vector>

namespace ld::fw {
class TsysDataModules;
}

namespace ld::exchange {

// A company of a sibling module's database.
struct SiblingCompany {
  int id = 0;        // ID_EMPRESA
  QString name;      // EM_NOMERAZAO
  QString tradeName; // EM_FANTASIA
};

// A branch of a sibling company, as its SP_LOCATE_FILIAL_DADOS gives it today.
struct SiblingBranch {
  int company = 0; // ID_EMPRESA
  QString name;    // FL_NOME
  int id = 0;      // ID_FILIAL
};

// The wizard's company and branch look-ups on the fiscal (action 3) or the
// payroll (action 4) module's database: read on that module's connection,
// each in a read-only transaction of its own there, with the values as
// parameters. A database that cannot be reached or read leaves the look-ups
// empty and unavailable; nothing else depends on it.
class SiblingLookups {
public:
  explicit SiblingLookups(fw::TsysDataModules& modules);

  // Connects the action's module (ConnectModuleDatabase: 1 fiscal, 2
  // payroll; `prompts` asks for the payroll alias) and reads its companies
  // and the branches of `linkedCompany`. True when the look-ups are usable.
  bool ConnectSiblingModule(int action, int linkedCompany, const fw::ConnectPrompts& prompts = {});

  // Reads the branches of another company of the module (the company
  // look-ups' choice). False (and unavailable) when the read fails.
  bool openBranches(int company);

  bool available() const { return m_available; }
  int moduleKind() const { return m_kind; }
  // qryEmpresaSel: every company of the module, by name.
  const std::vector<SiblingCompany>& qryEmpresaSel() const { return m_companies; }
  // qryFilialSel: the branches of the company last read.
  const std::vector<SiblingBranch>& qryFilialSel() const { return m_branches; }
  // The index of a company in qryEmpresaSel; -1 when absent.
  int indexOfCompany(int company) const;

private:
  void fail();

  fw::TsysDataModules& m_modules;
  int m_kind = 0;
  bool m_available = false;
  std::vector<SiblingCompany> m_companies;
  std::vector<SiblingBranch> m_branches;
};

} // namespace ld::exchange
