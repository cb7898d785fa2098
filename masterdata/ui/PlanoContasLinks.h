#pragma once

#include <QObject>

#include <memory>

namespace ld::masterdata {

class ChartLinks;
class PlanoContasEditor;
class TDlgCadPlanoContas;

// The chart form's structural operations and link items, attached to the
// form's hooks: "Incluir" and "Incluir Contas de 1º GRAU" (the new account's
// defaults, checks and write), deleting the selected account or link node,
// dropping an account on a node one grade up (move or copy), and the tree
// menu's "Selecionar Filiais" / "Selecionar Centros de Custo" submenus. The
// operations themselves are ChartStructure's and ChartLinks'.
class PlanoContasLinks : public QObject {
  Q_OBJECT

public:
  // Wires the form; the object lives as the form's child.
  static PlanoContasLinks* attach(TDlgCadPlanoContas& form);

  ~PlanoContasLinks() override;

  // The tree menu is opening: the link items are enabled and their submenus
  // rebuilt for the selected node.
  void updateLinkItems();
  // Deletes the selected node (account, branch, cost centre or asset).
  void deleteSelected();
  // The drop of an account on a node one grade up.
  void dropAccount(int accountId, int targetId);
  // "Incluir" and "Incluir Contas de 1º GRAU".
  void newAccount();
  void newFirstGradeAccount();

private:
  explicit PlanoContasLinks(TDlgCadPlanoContas& form);
  void newRecordDefaults(PlanoContasEditor& editor);
  void insertChecks(PlanoContasEditor& editor);
  void insertWrite(PlanoContasEditor& editor);
  void insertPosted(PlanoContasEditor& editor);
  void linkBranch(int branch);
  void linkCostCentre(int costCentre);
  bool mayInsert() const;
  ChartLinks links() const;

  TDlgCadPlanoContas& m_form;
  int m_newAccount = 0;
};

} // namespace ld::masterdata
