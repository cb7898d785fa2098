/*
 * Maintains history records through the base record form and a list beside it. The editor owns the
 * data: its signals refill the list and update what is enabled, while the current line in the list
 * tells the editor which record to show. Each line carries its record's id, which both showing and
 * deleting use. The toolbar, the popup menu and the Delete key all end in deleteSelected.
 */
#include "masterdata/ui/DlgCadHistorico.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "masterdata/HistoryMacros.h"
#include "ui_DlgCadHistorico.h"

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace ld::masterdata {

using namespace ld::fw;

namespace {
// Item data role for the record id, kept apart from the displayed text, so lines with equal texts
// remain distinguishable.
constexpr int kHistoryIdRole = Qt::UserRole + 1;
} // namespace

TDlgCadHistorico::TDlgCadHistorico(const SecuredItem* menuItem, QWidget* parent)
    : TDlgCadHistorico(
          std::make_unique<HistoricoEditor>(sysDataModules(), sysControl(), currentMessagePresenter()),
          menuItem, parent) {}

// The editor is moved into the base class first, so histories() already works in this body.
TDlgCadHistorico::TDlgCadHistorico(std::unique_ptr<HistoricoEditor> editor, const SecuredItem* menuItem,
                                   QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent), m_ui(std::make_unique<Ui::DlgCadHistorico>()) {
  setObjectName(QStringLiteral("DlgCadHistorico"));
  setWindowTitle(QStringLiteral("Cadastro de Históricos"));
  setProperty("HelpContext", kHelpContext);

  // Creates the widgets that the m_ui pointers refer to, so it must come before the field bindings
  // and connections below.
  m_ui->setupUi(tabMain);
  edtCodigo = bindFieldEdit(m_ui->edtID_HISTORICO, QStringLiteral("ID_HISTORICO"));
  edtDescricao = bindFieldEdit(m_ui->edtHI_DESCRICAO, QStringLiteral("HI_DESCRICAO"));
  edtDescricao->setToolTip(HistoryMacroLegend());
  macroButtons = {m_ui->SpeedButton1, m_ui->SpeedButton2, m_ui->SpeedButton3, m_ui->SpeedButton4,
                  m_ui->SpeedButton5};
  // The button's caption is itself the macro that gets appended, so changing a caption in the form
  // changes what is inserted.
  for (QAbstractButton* button : macroButtons)
    connect(button, &QAbstractButton::clicked, this, [this, button] { appendMacro(button->text()); });

  lstHistoricos = m_ui->lstHistoricos;
  lstHistoricos->installEventFilter(this);
  mnuExcluir = new QAction(QStringLiteral("Excluir..."), this);
  mnuExcluir->setObjectName(QStringLiteral("mnuExcluir"));
  connect(mnuExcluir, &QAction::triggered, this, &TDlgCadHistorico::deleteSelected);
  connect(lstHistoricos, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(mnuExcluir);
    // The position arrives in viewport coordinates and is mapped from there. The menu is
    // temporary, but the action belongs to the form and survives it.
    menu.exec(lstHistoricos->viewport()->mapToGlobal(at));
  });
  connect(lstHistoricos, &QListWidget::currentItemChanged, this, &TDlgCadHistorico::showCurrentLine);
  // Clicking the line that is already current changes nothing for currentItemChanged, so this
  // second connection lets a click show that record again.
  connect(lstHistoricos, &QListWidget::itemClicked, this, &TDlgCadHistorico::showCurrentLine);

  // The toolbar's delete takes the list's selection when there is one.
  disconnect(acDelete, &QAction::triggered, this, nullptr);
  // The disconnect just above removes every connection from this signal to this form; without it,
  // a handler connected by the base class would run as well.
  connect(acDelete, &QAction::triggered, this, &TDlgCadHistorico::deleteSelected);

  HistoricoEditor& e = histories();
  connect(&e, &HistoricoEditor::historiesChanged, this, &TDlgCadHistorico::fillList);
  connect(&e, &RecordEditor::actionsChanged, this, [this] {
    lstHistoricos->setEnabled(histories().listEnabled());
    updateDeleteAction();
  });
  connect(lstHistoricos, &QListWidget::itemSelectionChanged, this, &TDlgCadHistorico::updateDeleteAction);
  connect(&e, &RecordEditor::recordChanged, this, [this] {
    // A new record is typed from its text.
    if (histories().defTable.state() == TDataSetState::Insert) edtDescricao->setFocus();
  });
  lstHistoricos->setEnabled(e.listEnabled());
  // Comes last so that a historiesChanged signal sent during the refresh already finds fillList
  // connected.
  e.RefreshHistoryList();
}

TDlgCadHistorico::~TDlgCadHistorico() = default;

void TDlgCadHistorico::fillList() {
  // Clearing and refilling can change the current item, and showCurrentLine would then load
  // records halfway through. The flag makes it return at once.
  m_filling = true;
  lstHistoricos->clear();
  for (const THistorico& h : histories().histories()) {
    // Passing the list as parent appends the item and gives the list its ownership.
    auto* item = new QListWidgetItem(h.text, lstHistoricos);
    item->setData(kHistoryIdRole, h.id);
  }
  m_filling = false;
}

// Selected lines may be deleted even when no history is shown.
void TDlgCadHistorico::updateDeleteAction() {
  const HistoricoEditor& e = histories();
  const bool lines = !lstHistoricos->selectedItems().isEmpty() && e.listEnabled() && !e.locateOpen() &&
                     e.rights().contains(taDelete);
  // Either condition is enough. With no record to delete but two lines selected, the action is
  // enabled if the list is enabled, no locate is open and the delete right is held.
  acDelete->setEnabled(e.actions().deleteRecord || lines);
}

void TDlgCadHistorico::showCurrentLine() {
  if (m_filling) return;
  const QListWidgetItem* item = lstHistoricos->currentItem();
  // While a record is being edited or inserted, moving in the list does not load another one over
  // it.
  if (!item || histories().defTable.isEditing()) return;
  histories().ShowHistory(item->data(kHistoryIdRole).toInt());
}

void TDlgCadHistorico::appendMacro(const QString& macro) {
  if (!histories().AppendMacro(macro)) return;
  edtDescricao->setFocus();
  // Puts the cursor after the macro without selecting anything, so the next key adds to the text.
  edtDescricao->end(false);
}

void TDlgCadHistorico::deleteSelected() {
  // The ids are copied out first, because a refill of the list during the deletion destroys the
  // items. With nothing selected the list passed on is empty.
  QList<int> ids;
  for (const QListWidgetItem* item : lstHistoricos->selectedItems())
    ids << item->data(kHistoryIdRole).toInt();
  histories().DeleteHistories(ids);
}

// Delete pressed in the list is consumed here, so the list does not handle it too; everything else
// goes to the base form.
bool TDlgCadHistorico::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstHistoricos && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    deleteSelected();
    return true;
  }
  return TDlgDefault::eventFilter(watched, event);
}

} // namespace ld::masterdata
