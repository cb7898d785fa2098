/*
 * Picks one branch or one cost centre by code or from a list. SelectBranch and SelectCostCentre
 * read the session company's items, run the dialog and turn its outcome into an id through
 * result(). The form shows both pairs of edit and list, but only the pair of the dialog's Kind is
 * filled, enabled and connected. A code typed in the edit moves the list, and the list alone
 * decides the result.
 */
#include "journal/ui/DlgSelFilialCusto.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ui/CodeEditFilter.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace ld::journal {

// The items are moved into m_items, so the body must fill the list from the member; the parameter
// is no longer usable there.
TsysDlgSelFilialCusto::TsysDlgSelFilialCusto(Kind kind, std::vector<IdName> items, int current,
                                             QWidget* parent)
    : fw::TsysFormDialogo(parent), m_kind(kind), m_items(std::move(items)), m_current(current) {
  setObjectName(QStringLiteral("sysDlgSelFilialCusto"));
  setWindowTitle(QStringLiteral("Fixar Filial / Centro Custo"));
  const bool branch = m_kind == Kind::Branch;
  def_labComentario->setText(QStringLiteral("Fixar Filial / Centro Custo"));
  def_labDescComentario->setText(branch ? QStringLiteral("Selecione uma Filial")
                                        : QStringLiteral("Selecione um Centro de Custo"));

  auto* grid = new QGridLayout(clientArea());
  grid->setContentsMargins(8, 8, 8, 8);
  auto* labFilial = new QLabel(QStringLiteral("Filial"), clientArea());
  auto* labCusto = new QLabel(QStringLiteral("Centro de Custo"), clientArea());
  edtFilial = new QLineEdit(clientArea());
  edtFilial->setObjectName(QStringLiteral("edtFilial"));
  cboFilial = new QComboBox(clientArea());
  cboFilial->setObjectName(QStringLiteral("cboFilial"));
  edtCusto = new QLineEdit(clientArea());
  edtCusto->setObjectName(QStringLiteral("edtCusto"));
  cboCusto = new QComboBox(clientArea());
  cboCusto->setObjectName(QStringLiteral("cboCusto"));
  labFilial->setBuddy(edtFilial);
  labCusto->setBuddy(edtCusto);
  grid->addWidget(labFilial, 0, 0, 1, 2);
  grid->addWidget(edtFilial, 1, 0);
  grid->addWidget(cboFilial, 1, 1);
  grid->addWidget(labCusto, 2, 0, 1, 2);
  grid->addWidget(edtCusto, 3, 0);
  grid->addWidget(cboCusto, 3, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(4, 1);
  for (QLineEdit* e : {edtFilial, edtCusto}) {
    e->setFixedWidth(70);
    CodeEditFilter::install(e);
  }
  for (QComboBox* c : {cboFilial, cboCusto})
    c->setMinimumWidth(320);

  // From here on, edit and list stand for the pair in use; the other pair gets no items and no
  // connections.
  QLineEdit* edit = branch ? edtFilial : edtCusto;
  QComboBox* list = branch ? cboFilial : cboCusto;
  for (const IdName& i : m_items)
    list->addItem(i.name, i.id);
  // findData gives -1 when the current id is not among the items, for example 0 for nothing fixed,
  // and the list then starts with no row. The code edit stays empty and does not show the current
  // id.
  list->setCurrentIndex(list->findData(m_current));
  for (QWidget* w :
       {static_cast<QWidget*>(labFilial), static_cast<QWidget*>(edtFilial), static_cast<QWidget*>(cboFilial)})
    w->setEnabled(branch);
  for (QWidget* w :
       {static_cast<QWidget*>(labCusto), static_cast<QWidget*>(edtCusto), static_cast<QWidget*>(cboCusto)})
    w->setEnabled(!branch);

  btnOk = addButton(QStringLiteral("Ok"), QStringLiteral("btnOk"));
  for (QPushButton* b : {btnOk, def_btnCancelar})
    b->setAutoDefault(false);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(edit, &QLineEdit::textChanged, this,
          [this, edit, list](const QString& text) { codeChanged(edit, list, text); });
  // The filter installed last runs first, so this dialog sees Enter before CodeEditFilter does.
  edit->installEventFilter(this);
  setTabOrder(edit, list);
  setTabOrder(list, btnOk);
  setTabOrder(btnOk, def_btnCancelar);
  resize(480, 260);
  edit->setFocus();
}

TsysDlgSelFilialCusto::~TsysDlgSelFilialCusto() = default;

bool TsysDlgSelFilialCusto::eventFilter(QObject* watched, QEvent* event) {
  // Enter in a code edit only confirms the code typed.
  if ((watched == edtFilial || watched == edtCusto) && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Returning true swallows the key, so Enter never reaches the dialog's own key handling and
    // cannot close it.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
  }
  return fw::TsysFormDialogo::eventFilter(watched, event);
}

// Runs at each change of the text, not on Enter. With items 1 and 12, typing "12" first selects 1
// and then 12. Emptying the edit removes the selection without a message.
void TsysDlgSelFilialCusto::codeChanged(QLineEdit* edit, QComboBox* list, const QString& text) {
  if (text.isEmpty()) {
    list->setCurrentIndex(-1);
    return;
  }
  // The ids were stored as the rows' data, so the typed code is compared as a number: "007" finds
  // item 7.
  const int row = list->findData(text.toInt());
  if (row >= 0) {
    list->setCurrentIndex(row);
    return;
  }
  ShowInfoMessage(QStringLiteral("Código não encontrado"));
  list->setCurrentIndex(-1);
  // Without the blocker, clear() would emit textChanged and enter this method again with an empty
  // text.
  const QSignalBlocker quiet(edit);
  edit->clear();
  edit->setFocus();
}

// Must be called while the dialog exists, since it reads the list. A cancelled dialog gives back
// the id it was opened with; OK with no row selected gives 0, so emptying the code edit and
// confirming removes the fixed value.
int TsysDlgSelFilialCusto::result(bool accepted) const {
  if (!accepted) return m_current;
  const QComboBox* list = m_kind == Kind::Branch ? cboFilial : cboCusto;
  return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}

// The branches are read once, before the dialog opens. A caller can store the return value without
// asking whether the user cancelled, because it is then `current` unchanged.
int TsysDlgSelFilialCusto::SelectBranch(fw::TsysDataModules& modules, int current, QWidget* parent) {
  TsysDlgSelFilialCusto dialog(Kind::Branch, readBranches(modules.VantorServer(), modules.control().Empresa),
                               current, parent);
  return dialog.result(dialog.exec() == QDialog::Accepted);
}

int TsysDlgSelFilialCusto::SelectCostCentre(fw::TsysDataModules& modules, int current, QWidget* parent) {
  TsysDlgSelFilialCusto dialog(
      Kind::CostCentre, readCostCentres(modules.VantorServer(), modules.control().Empresa), current, parent);
  return dialog.result(dialog.exec() == QDialog::Accepted);
}

} // namespace ld::journal
