#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "masterdata/PlanoContasEditor.h"

#include <QPersistentModelIndex>
#include <QPoint>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace ld::fw {
class TDBEdit;
class FieldGrid;
} // namespace ld::fw

namespace ld::masterdata {

class AccountSearchListModel;
class AccountTreeView;
class ReferentialChartPanel;

// "Plano de Contas": the company's chart of accounts as a tree on the left
// and the selected account's record on the right (pages "Principal",
// "Saldos das Contas", "Filiais", "Centros de Custo", "Patrimônio"). The
// logic is PlanoContasEditor's; the form shows it. The link pages, the link
// items of the tree menu, "Incluir", "Incluir Contas de 1º GRAU" and the
// drop of an account onto another are attached from outside (the pages are
// left empty and the actions disabled until then).
class TDlgCadPlanoContas : public fw::TDlgDefault {
  Q_OBJECT

public:
  static constexpr int kHelpContext = 4;

  // On the process-wide data module, session and message presenter.
  explicit TDlgCadPlanoContas(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  // On given ones (tests).
  TDlgCadPlanoContas(std::unique_ptr<PlanoContasEditor> editor, const fw::SecuredItem* menuItem,
                     QWidget* parent = nullptr);
  ~TDlgCadPlanoContas() override;

  PlanoContasEditor& chart() const { return static_cast<PlanoContasEditor&>(editor()); }
  // False when the creation steps failed (no head office): the form closes.
  bool prepared() const { return m_prepared; }

  // --- The tree ----------------------------------------------------------------------------
  AccountTreeView* TreeViewPlano = nullptr;
  AccountTreeModel* treeModel() const { return chart().tree(); }
  // Rebuilds the tree from the grade-1 accounts (after a structural change).
  void reloadTree();
  // Refreshes the selected node (or its parent) and selects it.
  void refreshNode(bool parent = false);
  // Shows an account in the tree (rebuilt down to it) and selects it.
  bool showAccount(int accountId);
  // Selects an account among the nodes loaded, the rest of the tree left as
  // it is; an account not loaded is shown as showAccount shows it.
  bool selectAccount(int accountId);

  // --- Pages -------------------------------------------------------------------------------
  QWidget* tabPrincipal() const { return tabMain; }
  QWidget* tabSaldos = nullptr;
  QWidget* tabFiliais = nullptr;
  QWidget* tabCentrosCusto = nullptr;
  QWidget* tabPatrimonio = nullptr;

  // --- "Principal" ---------------------------------------------------------------------------
  QLineEdit* edtCodigo = nullptr;           // a reduced code typed to find an account
  QComboBox* cboPesquisarConta = nullptr;   // "Lista Conta Analítica e Sintética" order
  QComboBox* cboPesquisarConta2 = nullptr;  // "Lista Plano de Conta" order (names indented)
  QPushButton* btnListaPlano = nullptr;     // "Lista Plano de Conta"
  QPushButton* btnListaAnalitica = nullptr; // "Lista Conta Analítica e Sintética"
  QLineEdit* edtID_PLANO = nullptr;
  QLineEdit* edtPL_GRAU = nullptr;
  QLineEdit* edtPL_COD_ORDEM = nullptr;
  fw::TDBEdit* edtPL_COD_PERSONALIZADO = nullptr;
  QLabel* lblContaSuperior = nullptr;
  fw::FieldGrid* inspector = nullptr; // "Características da Conta"
  QPushButton* btnLimparContaOrigem = nullptr;
  QLabel* lblDiferenca = nullptr;
  // The referential chart panel (bottom of "Principal").
  ReferentialChartPanel* referentialHolder = nullptr;

  // --- The tree menu (PopupMenuSelecionar) ----------------------------------------------------
  QMenu* PopupMenuSelecionar = nullptr;
  QMenu* mnuSelecionarFiliais = nullptr;       // "Selecionar Filiais"
  QMenu* mnuSelecionarCentrosCusto = nullptr;  // "Selecionar Centros de Custo"
  QAction* mnuCadastrarPatrimonio = nullptr;   // "Cadastrar Patrimônio ..."
  QAction* mnuExpandirTodos = nullptr;         // "Expandir/Atualizar Todos", Ctrl+F5
  QAction* mnuExpandirSelecionados = nullptr;  // "Expandir/Atualizar Selecionados", F5
  QAction* mnuRestaurarTodos = nullptr;        // "Restaurar Todos"
  QAction* mnuRestaurarSelecionados = nullptr; // "Restaurar Selecionados"
  QAction* mnuDadosIntegracao = nullptr;       // "Dados Integração entre sistemas"
  QAction* mnuIncluirGrau1 = nullptr;          // "Incluir Contas de 1º GRAU"

  // --- Hooks for the structural operations ----------------------------------------------------
  // Replaces the toolbar's "Incluir" (new account under the selected node).
  std::function<void()> onNewAccount;
  // Replaces the toolbar's "Excluir" and the Delete key in the tree.
  std::function<void()> onDeleteSelected;
  // Opening the tree menu: enables or disables the link items.
  std::function<void()> onMenuAboutToShow;
  // Called for "Dados Integração entre sistemas".
  std::function<void()> onIntegrationData;
  // Called for "Limpar Conta Origem" and when the source picker is needed.
  std::function<void()> onClearSource;

signals:
  // An account node was dropped onto a node exactly one grade above it, in
  // browse state (the drop is refused otherwise).
  void accountDropped(int accountId, int targetId);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void buildMainPage();
  void buildInspector();
  void buildMenu();
  void buildSearchLists();
  void fillSearchLists();
  void showSelection();
  void updateFieldStates();
  void showRecordFields();
  void findTypedCode();
  void findFromCombo(QComboBox* combo);
  void expandAllNodes();
  void collapseAll(bool selectedOnly);
  bool dropAllowed(const QModelIndex& dragged, const QModelIndex& target) const;

  bool m_prepared = false;
  bool m_showing = false;
  bool m_referentialLoaded = false;
  AccountSearchListModel* m_alphabetical = nullptr;
  AccountSearchListModel* m_chartOrder = nullptr;
  QPoint m_pressAt;
  QPersistentModelIndex m_pressed;
  QPersistentModelIndex m_dragged;
};

} // namespace ld::masterdata
