/*
 * Turns the companies a user may open into a pick, and the pick into the session's working
 * company, period and branch. loadCompanies has to run first: initialCompany, pickCompany and
 * accept all work on the list it fills. The pick is kept as an index into that list; accept
 * resolves it, reads the branch from the database and only then writes to the TsysControl. Both
 * queries run through inTransaction, so they join a transaction the caller already has open.
 */
#include "framework/session/SelecaoEmpresa.h"

#include "framework/base/StrUtils.h"
#include "framework/base/Words.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"

#include <stdexcept>

namespace ld::fw {

namespace {

// Runs `work` in the data module's transaction: started (and committed) here
// when none is open, rolled back on an error when started here.
template <class Work> auto inTransaction(TsysDataModules& dataModules, Work work) {
  ScopedTransaction transaction(dataModules);
  // The result is complete before the commit, so `work` must return a value that holds its own
  // data and no open query. When the commit throws, the caller gets nothing.
  auto result = work();
  transaction.commit();
  return result;
}

} // namespace

SelecaoEmpresa::SelecaoEmpresa(TsysDataModules& dataModules, TsysControl& control)
    : m_dataModules(dataModules), m_control(control) {}

void SelecaoEmpresa::loadCompanies() {
  // The pick is an index into m_companies and could mean another company, or lie past the end,
  // once the list is replaced. It goes before the query, so a failed read leaves the old list in
  // place but no pick and no accepted caption.
  m_picked.reset();
  m_accepted = false;
  m_resultCaption.clear();
  m_companies = inTransaction(m_dataModules, [this] {
    db::Statement query(m_dataModules.VantorServer(), m_dataModules.transaction(),
                        QStringLiteral("select ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA "
                                       "from SP_LIST_EMP_ACESSO(:USUARIO)"));
    query.setParam(QStringLiteral("USUARIO"), static_cast<int>(m_control.UserId));
    query.open(m_dataModules.transaction());
    std::vector<CompanyChoice> companies;
    while (query.fetch()) {
      CompanyChoice c;
      c.Id = static_cast<int>(query.value(0).toInt());
      c.Name = query.value(1).toString();
      c.TradeName = query.value(2).toString();
      companies.push_back(std::move(c));
    }
    query.close();
    return companies;
  });
}

// The pointer leads into m_companies and is valid only until loadCompanies replaces the list.
const CompanyChoice* SelecaoEmpresa::findCompany(int id) const {
  for (const auto& c : m_companies)
    if (c.Id == id) return &c;
  return nullptr;
}

QStringList SelecaoEmpresa::monthNames() {
  QStringList names;
  for (int m = 1; m <= 12; ++m)
    names << MonthName(m);
  return names;
}

// Entry 0 is 1980 and entry 50 is 2030, so a row is the year minus kFirstYear: 2024 sits at 44.
QStringList SelecaoEmpresa::yearTexts() {
  QStringList years;
  for (int y = kFirstYear; y <= kLastYear; ++y)
    years << QString::number(y);
  return years;
}

int SelecaoEmpresa::initialMonth(QDate today) const {
  return m_control.Mes >= 1 && m_control.Mes <= 12 ? m_control.Mes : today.month();
}

int SelecaoEmpresa::initialYear(QDate today) const {
  return m_control.Ano >= kFirstYear && m_control.Ano <= kLastYear ? m_control.Ano : today.year();
}

std::optional<int> SelecaoEmpresa::initialCompany() const {
  if (findCompany(m_control.Empresa)) return m_control.Empresa;
  return std::nullopt;
}

// An unknown code drops the earlier pick too, so that accept cannot take a company the caller did
// not ask for. The result of an earlier accept stays until loadCompanies.
bool SelecaoEmpresa::pickCompany(int id) {
  for (size_t i = 0; i < m_companies.size(); ++i) {
    if (m_companies[i].Id == id) {
      m_picked = i;
      return true;
    }
  }
  m_picked.reset();
  return false;
}

const CompanyChoice* SelecaoEmpresa::pickedCompany() const {
  return m_picked ? &m_companies[*m_picked] : nullptr;
}

std::optional<WorkingBranch> SelecaoEmpresa::readWorkingBranch(TsysDataModules& dataModules, int company) {
  return inTransaction(dataModules, [&]() -> std::optional<WorkingBranch> {
    // The case expression sorts the head office first and the branch code settles the rest.
    // Branches 1 and 2 with 'N' and 5 with 'S' sort as (0,5), (1,1), (1,2), so 5 is taken; without
    // an 'S' it would be 1.
    db::Statement query(dataModules.VantorServer(), dataModules.transaction(),
                        QStringLiteral("select first 1 ff.ID_FILIAL, ff.FL_NOME, ff.FL_CGC, "
                                       "ff.FL_INSCRICAOESTADUAL, ff.FL_INSCRICAOMUNICIPAL "
                                       "from FILIAL ff where ff.ID_EMPRESA = :ID_EMPRESA "
                                       "order by case when ff.FL_MATRIZ = 'S' then 0 else 1 end, "
                                       "ff.ID_FILIAL"));
    query.setParam(QStringLiteral("ID_EMPRESA"), company);
    query.open(dataModules.transaction());
    std::optional<WorkingBranch> branch;
    if (query.fetch()) {
      WorkingBranch b;
      b.Id = static_cast<int>(query.value(0).toInt());
      b.Name = query.value(1).toString();
      b.CNPJ = query.value(2).toString().trimmed();
      b.StateRegistration = query.value(3).toString();
      b.MunicipalRegistration = query.value(4).toString();
      branch = std::move(b);
    }
    query.close();
    return branch;
  });
}

void SelecaoEmpresa::accept(int month, int year) {
  const CompanyChoice* company = pickedCompany();
  if (!company) throw std::logic_error("no company picked");
  if (month < 1 || month > 12 || year < kFirstYear || year > kLastYear)
    throw std::logic_error("month or year outside the lists");

  // Read first, so that a failure leaves the session as it was.
  const std::optional<WorkingBranch> branch = readWorkingBranch(m_dataModules, company->Id);

  m_control.Empresa = company->Id;
  // The range check above makes these two casts lossless: 1980..2030 and 1..12 fit in 16 bits.
  m_control.Ano = static_cast<uint16_t>(year);
  m_control.Mes = static_cast<uint16_t>(month);
  if (branch) {
    m_control.Estabelecimento = static_cast<uint16_t>(branch->Id);
    m_control.BranchName = branch->Name;
    m_control.BranchCNPJ = branch->CNPJ;
    m_control.BranchStateRegistration = branch->StateRegistration;
    m_control.BranchMunicipalRegistration = branch->MunicipalRegistration;
  } else {
    // No branch: nothing of the previous company's branch may stay behind.
    m_control.Estabelecimento = 0;
    m_control.BranchName.clear();
    m_control.BranchCNPJ.clear();
    m_control.BranchStateRegistration.clear();
    m_control.BranchMunicipalRegistration.clear();
  }
  m_accepted = true;
  m_resultCaption = companyCaption(company->Id, company->Name);
}

QString SelecaoEmpresa::resultCaption() const {
  return m_accepted ? m_resultCaption : QString();
}

QString SelecaoEmpresa::FormatBranchCaption(const TsysControl& control) {
  return QStringLiteral(" [ ") + ZeroPadInt(control.Estabelecimento, 5) + QStringLiteral(" - ") +
         control.BranchName + QStringLiteral(" ]");
}

// Code 7 named Alfa gives "00007 - Alfa".
QString SelecaoEmpresa::companyCaption(int id, const QString& name) {
  return ZeroPadInt(id, 5) + QStringLiteral(" - ") + name;
}

} // namespace ld::fw
