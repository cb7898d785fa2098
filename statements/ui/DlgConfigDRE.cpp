/*
 * Lets the user assign chart accounts to the groups of the income statement. The constructor
 * builds the controls, hooks the chart model to the tree view, fills the group trees from m_config
 * and then opens the chart. An add takes the chart's current account and a remove takes the group
 * tree's current item. Both go through m_config, and the group tree is then refilled from
 * groupRows() rather than patched by hand. The button lists, the group trees and dreGroups() share
 * one order, which turns a group code into its widgets.
 */
#include "statements/ui/DlgConfigDRE.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/MenuSecurity.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/ui/AccountTreeView.h"
#include "ui_DlgConfigDRE.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace ld::statements {

using masterdata::AccountTreeModel;
using masterdata::AccountTreeView;

namespace {

// Item data role holding the account id in the group trees. Group roots carry 0, and the handlers
// act only on ids above 0.
constexpr int kAccountRole = Qt::UserRole + 1;

} // namespace

TsysDlgConfigDRE::TsysDlgConfigDRE(QWidget* parent)
    : TsysDlgConfigDRE(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), parent) {}

TsysDlgConfigDRE::TsysDlgConfigDRE(fw::TsysDataModules& modules, fw::TsysControl& session,
                                   MessagePresenter& presenter, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_ui(std::make_unique<Ui::DlgConfigDRE>()),
      m_config(modules, session, presenter) {
  setObjectName(QStringLiteral("DlgConfigDRE"));
  setWindowTitle(QStringLiteral("Configuração DRE"));
  setAttribute(Qt::WA_DeleteOnClose);
  def_labComentario->setText(QStringLiteral("Demonstração de Resultado do Exercício"));
  def_labDescComentario->setText(QStringLiteral("Selecione as contas que deverão ser exibidas no DRE"));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));
  build();
  // The model is a child of the form, so Qt deletes it with the form. It needs the company and
  // last grade from m_config, which is therefore built earlier, in the initializer list.
  m_chart = new AccountTreeModel(modules.VantorServer(), m_config.company(), m_config.lastGrau(),
                                 masterdata::AccountTreeSwitches{}, this);
  TreeViewPlano->setAccountModel(m_chart);
  // Accounts two grades above the last are the deepest the chart offers.
  TreeViewPlano->setExpandRule([this](const QModelIndex& index) {
    // The grade is tested first: when m_config refuses it, the && stops there and expandNode() is
    // not called for that node.
    const int grade = m_chart->data(index, AccountTreeModel::GradeRole).toInt();
    return m_config.chartNodeExpands(grade) && m_chart->expandNode(index);
  });
  // This has to follow build(), because reloadGroup() takes the root item of the tree without
  // checking that it exists.
  for (const DreGroup& g : dreGroups())
    reloadGroup(g.code);
  loadChart();
  updateButtons();
  resize(760, 620);
}

TsysDlgConfigDRE::~TsysDlgConfigDRE() = default;

void TsysDlgConfigDRE::build() {
  m_ui->setupUi(addClientPage());
  TreeViewPlano = m_ui->TreeViewPlano;
  addButtons = {m_ui->btnAdicionarReceitas, m_ui->btnAdicionarCustos, m_ui->btnAdicionarDespesas,
                m_ui->btnAdicionarNOperacionais};
  removeButtons = {m_ui->btnRemoverReceitas, m_ui->btnRemoverCustos, m_ui->btnRemoverDespesas,
                   m_ui->btnRemoverNOperacionais};
  m_groupTrees = {m_ui->TreeViewDRE_Receitas, m_ui->TreeViewDRE_Custos, m_ui->TreeViewDRE_Despesas,
                  m_ui->TreeViewDRE_NOperacionais};
  // One index i picks the tree, both buttons and the group, so the three lists above must stay in
  // dreGroups() order. Each lambda keeps its own copy of the code.
  const std::vector<DreGroup>& groups = dreGroups();
  for (int i = 0; i < m_groupTrees.size(); ++i) {
    const QString code = groups.at(static_cast<size_t>(i)).code;
    connect(addButtons.at(i), &QPushButton::clicked, this, [this, code] { btnAdicionarClick(code); });
    connect(removeButtons.at(i), &QPushButton::clicked, this, [this, code] { btnRemoverClick(code); });
    auto* root = new QTreeWidgetItem(m_groupTrees.at(i), {groups.at(static_cast<size_t>(i)).caption});
    // Id 0 marks the caption row: with it selected, the remove button finds no account and does
    // nothing.
    root->setData(0, kAccountRole, 0);
    root->setIcon(0, AccountTreeView::imageIcon(masterdata::kImageSyntheticOpen));
  }
  // Keeps Enter from pressing a button that merely has the focus, which could otherwise add or
  // remove an account.
  for (QPushButton* b : addButtons + removeButtons)
    b->setAutoDefault(false);
  def_btnCancelar->setAutoDefault(false);
}

// The roots "3" to "6" that exist, then the whole offered chart open.
void TsysDlgConfigDRE::loadChart() {
  m_chart->clear();
  for (const DreChartAccount& a : m_config.chartRoots()) {
    // Each root is added with no node current in the model.
    m_chart->setCurrentIndex(QModelIndex());
    m_chart->AddAccountNode(m_config.company(), a.id, 1, 0, Money(), a.sign, QString(), a.code, a.name);
  }
  m_chart->setCurrentIndex(QModelIndex());
  for (int row = 0; row < m_chart->rowCount(); ++row)
    expandLoaded(m_chart->index(row, 0));
  TreeViewPlano->setCurrentIndex(QModelIndex());
}

void TsysDlgConfigDRE::expandLoaded(const QModelIndex& index) {
  // Walks down depth first. A branch ends at a placeholder or at a node that stays closed after
  // expand(), as when the expand rule refuses it. The rows are counted after the expand, so
  // children loaded by it are walked too.
  if (m_chart->isPlaceholder(index)) return;
  TreeViewPlano->expand(index);
  if (!TreeViewPlano->isExpanded(index)) return;
  for (int row = 0; row < m_chart->rowCount(index); ++row)
    expandLoaded(m_chart->index(row, 0, index));
}

bool TsysDlgConfigDRE::selectChartAccount(int account) {
  const QModelIndex index = m_chart->indexOfAccount(account);
  if (!index.isValid()) return false;
  // Makes the node current, which is the account btnAdicionarClick() will add.
  TreeViewPlano->setCurrentIndex(index);
  return true;
}

// --- Rights ------------------------------------------------------------------------------------

void TsysDlgConfigDRE::SetAccessRights(fw::TMenuSecurity* item) {
  setRightsItem(item);
}

void TsysDlgConfigDRE::setRightsItem(const fw::SecuredItem* item) {
  m_config.SetAccessRights(item);
  updateButtons();
}

void TsysDlgConfigDRE::updateButtons() {
  // Runs at the end of construction and again whenever the rights item changes, since m_config
  // derives both answers from it.
  for (QPushButton* b : addButtons)
    b->setEnabled(m_config.addEnabled());
  for (QPushButton* b : removeButtons)
    b->setEnabled(m_config.removeEnabled());
}

// --- Groups ------------------------------------------------------------------------------------

int TsysDlgConfigDRE::groupIndex(const QString& group) const {
  const std::vector<DreGroup>& groups = dreGroups();
  for (size_t i = 0; i < groups.size(); ++i)
    if (groups[i].code == group) return static_cast<int>(i);
  // groupTree() turns -1 into nullptr, so an unknown code makes reloadGroup() and
  // btnRemoverClick() return without doing anything.
  return -1;
}

QTreeWidget* TsysDlgConfigDRE::groupTree(const QString& group) const {
  const int i = groupIndex(group);
  return i < 0 ? nullptr : m_groupTrees.at(i);
}

QList<int> TsysDlgConfigDRE::groupAccounts(const QString& group) const {
  QList<int> ids;
  const QTreeWidget* tree = groupTree(group);
  if (!tree || tree->topLevelItemCount() == 0) return ids;
  const QTreeWidgetItem* root = tree->topLevelItem(0);
  ids.reserve(root->childCount());
  for (int i = 0; i < root->childCount(); ++i)
    ids << root->child(i)->data(0, kAccountRole).toInt();
  return ids;
}

void TsysDlgConfigDRE::reloadGroup(const QString& group) {
  QTreeWidget* tree = groupTree(group);
  if (!tree) return;
  QTreeWidgetItem* root = tree->topLevelItem(0);
  tree->setUpdatesEnabled(false);
  // takeChildren() hands over ownership of the detached items, so they are deleted here. The root
  // itself stays, with its caption and icon.
  qDeleteAll(root->takeChildren());
  for (const DreGroupRow& row : m_config.groupRows(group)) {
    auto* item = new QTreeWidgetItem(root, {row.name});
    item->setData(0, kAccountRole, row.account);
    item->setToolTip(0, row.code);
    // With a last grade of 5, a row of grade 5 gets the analytic icon and one of grade 3 the
    // synthetic icon.
    item->setIcon(0,
                  AccountTreeView::imageIcon(row.grade == m_config.lastGrau() ? masterdata::kImageAnalytic
                                                                              : masterdata::kImageSynthetic));
  }
  root->setExpanded(true);
  tree->setUpdatesEnabled(true);
}

void TsysDlgConfigDRE::btnAdicionarClick(const QString& group) {
  const QModelIndex current = TreeViewPlano->currentIndex();
  if (!current.isValid() || m_chart->isPlaceholder(current)) return;
  const int account = m_chart->data(current, AccountTreeModel::AccountIdRole).toInt();
  if (account <= 0) return;
  // The tree is read again only after a successful add; otherwise it stays as it is.
  if (m_config.addAccount(account, group)) reloadGroup(group);
}

void TsysDlgConfigDRE::btnRemoverClick(const QString& group) {
  const QTreeWidget* tree = groupTree(group);
  const QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
  if (!item) return;
  const int account = item->data(0, kAccountRole).toInt();
  if (account <= 0) return;
  // The account id alone decides what is removed; the group code serves to find the tree and
  // refresh it.
  m_config.removeAccount(account);
  // Whatever was removed, by this screen or another, the group shows the table.
  reloadGroup(group);
}

} // namespace ld::statements
