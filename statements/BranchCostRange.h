#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace ld::db {
class Connection;
}

namespace ld::fw {
class TsysControl;
}

// The branch and cost-centre range of the managerial statements and the
// financial ratios, without widgets: the company switches, the head office,
// the four code edits with the names shown beside them, the range checks
// (codes compared as numbers) and the selection the procedures take ("G"
// the whole company, "F" a branch range, "C" a branch and cost-centre
// range). The forms copy their edits' texts in and show the names out.
namespace ld::statements {

enum class RangeField { InitialBranch = 0, FinalBranch = 1, InitialCostCentre = 2, FinalCostCentre = 3 };

// The selection inputs of the report procedures.
struct RangeChoice {
  QString type = QStringLiteral("G");
  int initialBranch = 0;
  int finalBranch = 0;
  int initialCostCentre = 0;
  int finalCostCentre = 0;
};

class BranchCostRange {
public:
  BranchCostRange(fw::TsysControl& session, db::Connection& connection);

  // The switches pr_filial and pr_centro_custo, then the head office of the
  // working company (table FILIAL, or sp_locate_filiais for the first day of
  // the working month on databases whose version does not begin with "2").
  // False without a head office: the caller shows "Você precisa informar uma
  // matriz !!! " and closes. Without branches both branch ends become the
  // head office.
  bool open();

  bool UseBranches = false;
  bool UseCostCentres = false;
  int HeadOfficeBranch = 0;
  QString HeadOfficeName;
  int EnteredValue = 0;

  // A code edit's trimmed text as a number; 0 when it is none.
  static int codeNumber(const QString& text);

  // EditEnter: remembers the edit's number.
  void EditEnter(RangeField field, const QString& text);
  // EditExit (and Enter in the edit): a number that differs from the
  // remembered one becomes the edit's range end and its name is looked up:
  // "<<>>" below 1 or when not found. True when something changed.
  bool EditExit(RangeField field, const QString& text);

  int value(RangeField field) const { return m_values[index(field)]; }
  void setValue(RangeField field, int number) { m_values[index(field)] = number; }
  QString name(RangeField field) const { return m_names[index(field)]; }
  QString text(RangeField field) const { return m_texts[index(field)]; }
  void setText(RangeField field, const QString& text) { m_texts[index(field)] = text; }

  // FL_NOME of the company's branch / CU_DESCRICAO of its cost centre;
  // "<<>>" below 1 or when there is none.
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

  // The ranges as the procedures take them: the branch range with
  // branches when both ends are above 0 ("F"); the cost-centre range when
  // both ends are above 0 ("C", which wins), without branches with the head
  // office as the branch range.
  RangeChoice choice() const;

  // "Estabelecimento: 00001-MATRIZ  à  00003-LOJA" when branches are used
  // and both ends are above 0, else empty; "Centro Custo: ..." likewise.
  QString branchRangeText() const;
  QString costCentreRangeText() const;

private:
  static std::size_t index(RangeField field) { return static_cast<std::size_t>(field); }
  bool readsBranchTable() const;

  fw::TsysControl& m_session;
  db::Connection& m_connection;
  std::array<int, 4> m_values{};
  std::array<QString, 4> m_names;
  std::array<QString, 4> m_texts;
};

} // namespace ld::statements
