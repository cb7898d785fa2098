#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ld::fw {

class TsysControl;
class TsysDataModules;

// A company the user may open.
struct CompanyChoice {
  int Id = 0;
  QString Name;      // EM_NOMERAZAO
  QString TradeName; // EM_FANTASIA
};

// The branch that becomes the working branch of a company.
struct WorkingBranch {
  int Id = 0;
  QString Name;
  QString CNPJ;
  QString StateRegistration;
  QString MunicipalRegistration;
};

// Company and period selection without widgets: the companies the session's
// user may open, the month and year lists, the pick, and the OK that writes
// the choice into the session. The dialog TsysDlgSelecaoEmpresa shows it.
class SelecaoEmpresa {
public:
  static constexpr int kFirstYear = 1980;
  static constexpr int kLastYear = 2030;

  SelecaoEmpresa(TsysDataModules& dataModules, TsysControl& control);

  // Reads the companies through SP_LIST_EMP_ACESSO for the session's user
  // (unlimited) and clears the pick. Database errors leave as exceptions.
  void loadCompanies();
  const std::vector<CompanyChoice>& companies() const { return m_companies; }
  const CompanyChoice* findCompany(int id) const;

  // "Janeiro" .. "Dezembro".
  static QStringList monthNames();
  // kFirstYear .. kLastYear as texts.
  static QStringList yearTexts();
  // The session's month when it is 1..12, else today's month.
  int initialMonth(QDate today = QDate::currentDate()) const;
  // The session's year when the year list holds it, else today's year.
  int initialYear(QDate today = QDate::currentDate()) const;
  // The session's company when the user may still open it.
  std::optional<int> initialCompany() const;

  // Picks a company by code; false (and no pick) when it is not listed.
  bool pickCompany(int id);
  void clearPick() { m_picked.reset(); }
  const CompanyChoice* pickedCompany() const;
  bool canAccept() const { return m_picked.has_value(); }

  // OK: reads the company's working branch and writes company, period and
  // branch into the session. A company without branches leaves branch 0 and
  // empty branch texts. Throws std::logic_error without a pick or with a
  // month or year outside the lists, and rethrows database errors; the
  // session is then unchanged.
  void accept(int month, int year);
  bool isAccepted() const { return m_accepted; }

  // The caption of the accepted company: its code as "00000", " - ", its
  // name; empty before OK.
  QString resultCaption() const;
  // " [ 00001 - <branch name> ]" of the session's working branch.
  static QString FormatBranchCaption(const TsysControl& control);

  // The working branch of a company: the head office (FL_MATRIZ 'S'), else
  // the lowest branch code; nothing when the company has no branch.
  static std::optional<WorkingBranch> readWorkingBranch(TsysDataModules& dataModules, int company);

  static QString companyCaption(int id, const QString& name);

private:
  TsysDataModules& m_dataModules;
  TsysControl& m_control;
  std::vector<CompanyChoice> m_companies;
  std::optional<size_t> m_picked;
  bool m_accepted = false;
  QString m_resultCaption;
};

} // namespace ld::fw
