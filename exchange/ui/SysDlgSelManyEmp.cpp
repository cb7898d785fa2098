/*
 * Builds a dialog with a check-box tree of the companies and branches returned for the session's
 * user, and keeps one record per branch node in step with its check box. The constructor creates
 * the controls, fills the tree in one transaction and only then listens to item changes. A branch
 * node stores the index of its record, so a changed item leads to its record through that number.
 * The choice is read back through records().
 */
#include "exchange/ui/SysDlgSelManyEmp.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ld::exchange {

namespace {
// The index of a branch node's record, kept in the node.
constexpr int kRecordRole = Qt::UserRole + 1;
} // namespace

TsysDlgSelManyEmp::TsysDlgSelManyEmp(fw::TsysDataModules& modules, const fw::TsysControl& session,
                                     QWidget* parent)
    : fw::TsysFormDialogo(parent), m_modules(modules), m_session(session) {
  setObjectName(QStringLiteral("sysSelManyEmp"));
  setWindowTitle(QString::fromUtf8("Seleção"));
  def_labComentario->setText(QStringLiteral("Selecionando Empresa(s)"));
  def_labDescComentario->setText(
      QStringLiteral("Selecione abaixo a(s) empresa(s) para o relatório e pressione Ok."));
  def_btnCancelar->hide();

  auto* layout = new QVBoxLayout(clientArea());
  EmpList = new QTreeWidget(clientArea());
  EmpList->setObjectName(QStringLiteral("EmpList"));
  EmpList->setHeaderHidden(true);
  layout->addWidget(EmpList);
  btnOk = addButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

  if (EmpList->topLevelItemCount() == 0) fillTree();
  // Connected after the fill: setting the initial check states also emits itemChanged, and
  // fillTree writes those states to the records itself.
  connect(EmpList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { EmpListChecked(item); });
}

// Pads the id with zeros on the left: name Loja and company 12 give Loja[00012]. An id of more
// than five digits is written in full.
QString TsysDlgSelManyEmp::companyCaption(const QString& name, int company) {
  return name + QStringLiteral("[%1]").arg(company, 5, 10, QLatin1Char('0'));
}

void TsysDlgSelManyEmp::fillTree() {
  db::Connection& c = m_modules.VantorServer();
  db::TransactionGuard tx(c, {db::TransactionOptions::Isolation::ReadCommitted, true, 0, true});
  db::Statement companies(c, *tx, QStringLiteral("select * from sp_list_emp_acesso( :usuario )"));
  // Reopened for each company below with only the company parameter changing; the user parameter
  // is set once.
  db::Statement branches(c, *tx, QStringLiteral("select * from sp_list_filial_acesso( :usuario, :empresa )"));
  companies.setParam(QStringLiteral("usuario"), int(m_session.UserId));
  branches.setParam(QStringLiteral("usuario"), int(m_session.UserId));

  auto* root = new QTreeWidgetItem(EmpList, {QStringLiteral("Empresa(s)")});
  auto* all = new QTreeWidgetItem(root, {QStringLiteral("Selecionar Todas")});
  for (QTreeWidgetItem* item : {root, all}) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  companies.open(*tx);
  while (companies.fetch()) {
    const int company = static_cast<int>(companies.value(QStringLiteral("ID_EMPRESA")).toInt());
    const QString bracket = QStringLiteral("[%1]").arg(company, 5, 10, QLatin1Char('0'));
    const QString caption =
        companyCaption(companies.value(QStringLiteral("EM_NOMERAZAO")).toString(), company);
    auto* companyNode = new QTreeWidgetItem(all, {caption});
    companyNode->setFlags(companyNode->flags() | Qt::ItemIsUserCheckable);
    companyNode->setCheckState(0, Qt::Unchecked);
    branches.setParam(QStringLiteral("empresa"), company);
    branches.open(*tx);
    while (branches.fetch()) {
      auto record = std::make_unique<TRecordEmp>();
      record->company = company;
      record->branch = static_cast<int>(branches.value(QStringLiteral("ID_FILIAL")).toInt());
      record->companyCaption = caption;
      // Branch 3 named Centro of company 12 becomes 3 - Centro[00012]. The name is filled in last,
      // so a %1 or %2 inside it is not taken for a placeholder.
      record->caption = QStringLiteral("%1 - %2")
                            .arg(record->branch)
                            .arg(branches.value(QStringLiteral("FL_NOME")).toString()) +
                        bracket;
      record->checked = company == m_session.Empresa && record->branch == m_session.Estabelecimento;
      auto* branchNode = new QTreeWidgetItem(companyNode, {record->caption});
      branchNode->setFlags(branchNode->flags() | Qt::ItemIsUserCheckable);
      branchNode->setCheckState(0, record->checked ? Qt::Checked : Qt::Unchecked);
      // The size before push_back is the index this record is about to get: 0 for the first
      // branch, 1 for the next. Removing or reordering records later would make nodes point at the
      // wrong ones.
      branchNode->setData(0, kRecordRole, static_cast<int>(m_records.size()));
      if (record->checked) companyNode->setCheckState(0, Qt::Checked);
      m_records.push_back(std::move(record));
    }
    branches.close();
  }
  EmpList->expandAll();
}

void TsysDlgSelManyEmp::EmpListChecked(QTreeWidgetItem* item) {
  const QVariant index = item->data(0, kRecordRole);
  // Nodes without an index, such as company nodes, have no record to update.
  if (!index.isValid()) return;
  const auto i = static_cast<std::size_t>(index.toInt());
  if (i < m_records.size()) m_records[i]->checked = item->checkState(0) == Qt::Checked;
}

} // namespace ld::exchange
