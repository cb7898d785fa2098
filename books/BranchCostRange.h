#pragma once

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace ld::db {
class Transaction;
}
namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

// The branch and cost-centre range of the report forms, without widgets:
// the company switches, the head office, the four code edits with the names
// shown beside them, the range checks (codes compared as numbers) and the
// selection the procedures take. The account-range reports
// (books/AccountRangeReport.h) keep their own ends and checks and use it for
// the head office, the edits and their names; the managerial statements and
// the financial ratios use all of it.
namespace ld::books {

// The four branch and cost-centre edits.
enum class RangeEdit { InitialBranch = 0, FinalBranch = 1, InitialCostCentre = 2, FinalCostCentre = 3 };

// How the report procedures select: "N" (the account-range reports) or "G"
// (the managerial ones) the company, "F" a branch range, "C" a branch and a
// cost-centre range.
struct RangeSelection {
  QString type = QStringLiteral("N");
  int initialBranch = 0;
  int finalBranch = 0;
  int initialCostCentre = 0;
  int finalCostCentre = 0;
};

// Reads a text as an integer the way the range edits do: trimmed, 0 when it
// is not a number.
int rangeNumber(const QString& text);

// Whether branch data comes from table FILIAL (databases whose version
// begins with "2", or no installed header) or from sp_locate_filiais.
bool readsBranchTable();

// "Estabelecimento: 00001-MATRIZ  à  00003-LOJA": the label, each code
// trimmed and padded to five digits with its name, the separator between.
QString rangeEndsText(const QString& label, const QString& separator, const QString& firstCode,
                      const QString& firstName, const QString& lastCode, const QString& lastName);

class BranchCostRange {
public:
  BranchCostRange(fw::TsysControl& session, fw::TsysDataModules& modules);

  // The lookups run in this transaction while it is set; otherwise each in
  // a read-only transaction of its own.
  void setTransaction(db::Transaction* transaction) { m_transaction = transaction; }

  // The switches pr_filial and pr_centro_custo, then the head office.
  // False without a head office: the caller shows "Você precisa informar uma
  // matriz !!! " and closes. Without branches both branch ends become the
  // head office.
  bool open();
  // The head office of the working company: the first FILIAL row with
  // FL_MATRIZ "S", or sp_locate_filiais's for the first day of the working
  // month when the database does not read the branch table.
  std::optional<std::pair<int, QString>> readHeadOffice() const;

  bool UseBranches = false;
  bool UseCostCentres = false;
  int HeadOfficeBranch = 0;
  QString HeadOfficeName;
  int EnteredValue = 0;

  // EditEnter: remembers the edit's number.
  void EditEnter(RangeEdit field, const QString& text);
  // EditExit (and Enter in the edit): a number that differs from the
  // remembered one becomes the edit's range end and its name is looked up:
  // "<<>>" below 1 or when not found. True when something changed.
  bool EditExit(RangeEdit field, const QString& text);

  int value(RangeEdit field) const { return m_values[index(field)]; }
  void setValue(RangeEdit field, int number) { m_values[index(field)] = number; }
  QString name(RangeEdit field) const { return m_names[index(field)]; }
  QString text(RangeEdit field) const { return m_texts[index(field)]; }
  void setText(RangeEdit field, const QString& text) { m_texts[index(field)] = text; }

  // The company's branch name / cost-centre description; "<<>>" below 1 or
  // when there is none.
  QString branchName(int branch) const;
  QString costCentreName(int costCentre) const;

  // The branch pair (with branches): exactly one text empty or the initial
  // number above the final one gives "Preencha a seleção de filiais
  // corretamente !!!". Empty when it passes.
  QString checkBranches() const;
  // The cost-centre pair (with cost centres): the same rule, then with
  // branches a cost-centre start given while the final branch is empty;
  // "Preencha a seleção de centro de custo corretamente !!!".
  QString checkCostCentres() const;

  // The ranges as the managerial procedures take them: "G" the whole
  // company; the branch range with branches when both ends are above 0
  // ("F"); the cost-centre range when both ends are above 0 ("C", which
  // wins), without branches with the head office as the branch range.
  RangeSelection choice() const;

  // "Estabelecimento: 00001-MATRIZ  à  00003-LOJA" from the ends when
  // branches are used and both ends are above 0, else empty; "Centro Custo:
  // ..." likewise.
  QString branchRangeText() const;
  QString costCentreRangeText() const;

private:
  static std::size_t index(RangeEdit field) { return static_cast<std::size_t>(field); }

  fw::TsysControl& m_session;
  fw::TsysDataModules& m_modules;
  db::Transaction* m_transaction = nullptr;
  std::array<int, 4> m_values{};
  std::array<QString, 4> m_names;
  std::array<QString, 4> m_texts;
};

} // namespace ld::books
