/*
 * Keeps a table of captions and values in step with one dataset's current row. Toolbar actions and
 * cell edits pass through run(), which calls the owning editor or the dataset, reports errors and
 * updates the actions; the dataset's signals bring new values back through refresh(). The
 * m_filling flag stops that refill from being taken for typing. Open windows are recorded in one
 * shared list, which OpenDataInspector() searches before making a new one and
 * CloseDataInspectors() walks when a form goes.
 */
#include "framework/ui/record/DlgDataFields.h"

#include "framework/base/Messages.h"
#include "framework/record/RecordEditor.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>

namespace ld::fw {

namespace {

QList<QPointer<TDlgDataInspector>>& inspectors() {
  static QList<QPointer<TDlgDataInspector>> list;
  return list;
}

QAction* action(QWidget* owner, const char* name, const char* caption, const char* shortcut,
                const char* hint) {
  auto* a = new QAction(QString::fromUtf8(caption), owner);
  a->setObjectName(QString::fromLatin1(name));
  if (shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
  const QString h = QString::fromUtf8(hint);
  // A hint is "short|long": the part before the bar is the tool tip, the part after it the status
  // text. Without a bar both get the whole hint.
  a->setToolTip(h.section(QLatin1Char('|'), 0, 0));
  a->setStatusTip(h.section(QLatin1Char('|'), -1));
  owner->addAction(a);
  return a;
}

} // namespace

TDlgDataInspector::TDlgDataInspector(TDataSet& dataSet, TSecurityOptions rights, RecordEditor& owner,
                                     QWidget* ownerForm)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), m_dataSet(&dataSet), m_rights(rights),
      m_owner(&owner), m_ownerForm(ownerForm) {
  setObjectName(QStringLiteral("DlgDataInspector"));
  setWindowTitle(QStringLiteral("Data Inspector"));
  // Closing frees the window, and the destructor then takes it off the shared list, so a plain
  // pointer to an inspector must not be kept past its close.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(this);
  acNew = action(this, "acNew", "&Novo", "Ctrl+N", "Incluir|Incluir um novo ");
  acEdit = action(this, "acEdit", "E&ditar", "Ctrl+D", "Editar|Altera as informações do registro corrente");
  acSave = action(this, "acSave", "&Salvar", "Ctrl+S", "Salvar|Salva as informações no Banco de Dados.");
  acCancel = action(this, "acCancel", "Cancela&r", "Ctrl+R",
                    "Cancelar|Cancela as alterações feitas no registro corrente.");
  acDelete =
      action(this, "acDelete", "&Excluir", "Ctrl+E", "Excluir|Exclui o registro corrente do Banco de Dados.");
  acLocate =
      action(this, "acLocate", "&Pesquisar", "Ctrl+P", "Localizar|Localiza um registro no Banco de Dados.");
  acClose = action(this, "acClose", "Fechar", nullptr, "Fechar|Fechar a janela.");
  bar->addActions({acNew, acEdit, acSave, acCancel, acDelete, acLocate, acClose});
  layout->addWidget(bar);

  wwDataInspector = new QTableWidget(this);
  wwDataInspector->setObjectName(QStringLiteral("wwDataInspector"));
  wwDataInspector->setColumnCount(2);
  wwDataInspector->horizontalHeader()->hide();
  wwDataInspector->verticalHeader()->hide();
  wwDataInspector->setColumnWidth(0, 145);
  wwDataInspector->horizontalHeader()->setStretchLastSection(true);
  for (const auto& f : dataSet.fields()) {
    if (!f->visible()) continue;
    const int row = wwDataInspector->rowCount();
    wwDataInspector->insertRow(row);
    auto* caption = new QTableWidgetItem(f->displayLabel());
    caption->setFlags(Qt::ItemIsEnabled);
    wwDataInspector->setItem(row, 0, caption);
    auto* value = new QTableWidgetItem;
    // Leaving out ItemIsEditable makes the value read-only; other value items keep the default
    // flags, which allow editing.
    if (f->tag() == 999) value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    wwDataInspector->setItem(row, 1, value);
    // Hidden fields are skipped, so rows and field indexes part: with field 1 hidden, row 1 shows
    // field 2.
    m_fieldOfRow << f->index();
  }
  layout->addWidget(wwDataInspector);
  const int rowHeight = wwDataInspector->rowCount() > 0 ? wwDataInspector->rowHeight(0) : 24;
  // Leaves room for one row more than there are: ten rows of 24 pixels give 11 * 24 + 8 = 272 plus
  // the toolbar.
  resize(320, bar->sizeHint().height() + rowHeight * (wwDataInspector->rowCount() + 1) + 8);

  connect(acNew, &QAction::triggered, this, [this] { run([this] { m_owner->DetailAppend(*m_dataSet); }); });
  connect(acEdit, &QAction::triggered, this, [this] { run([this] { m_owner->DetailEdit(*m_dataSet); }); });
  connect(acDelete, &QAction::triggered, this,
          [this] { run([this] { m_owner->DetailDelete(*m_dataSet); }); });
  connect(acSave, &QAction::triggered, this, [this] { run([this] { m_owner->DetailPost(*m_dataSet); }); });
  connect(acCancel, &QAction::triggered, this, [this] { run([this] { m_dataSet->cancel(); }); });
  connect(acClose, &QAction::triggered, this, &QWidget::close);
  // Connected after the rows are put in, so that building the table does not count as editing.
  connect(wwDataInspector, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (column == 1) cellEdited(row);
  });
  for (auto signal : {&TDataSet::stateChanged, &TDataSet::recordsChanged})
    connect(&dataSet, signal, this, [this] {
      refresh();
      updateActions();
    });
  connect(&dataSet, &TDataSet::currentChanged, this, &TDlgDataInspector::refresh);
  connect(&dataSet, &TDataSet::fieldChanged, this, &TDlgDataInspector::refresh);
  connect(&dataSet, &QObject::destroyed, this, &QWidget::close);
  refresh();
  updateActions();
}

TDlgDataInspector::~TDlgDataInspector() {
  inspectors().removeAll(this);
}

void TDlgDataInspector::updateActions() {
  if (!m_dataSet) return;
  const bool browsing = m_dataSet->state() == TDataSetState::Browse;
  acNew->setEnabled(browsing && m_rights.contains(taInsert));
  acEdit->setEnabled(browsing && m_rights.contains(taEdit));
  acSave->setEnabled(m_dataSet->isEditing());
  // acSave is set first because Delete and Cancel read its state: Cancel goes with Save, Delete is
  // off while Save is on.
  acDelete->setEnabled(!acSave->isEnabled() && m_rights.contains(taDelete));
  acCancel->setEnabled(acSave->isEnabled());
  acLocate->setEnabled(browsing);
}

void TDlgDataInspector::refresh() {
  if (!m_dataSet) return;
  m_filling = true;
  for (int row = 0; row < m_fieldOfRow.size(); ++row) {
    const TField& f = m_dataSet->fields().at(m_fieldOfRow[row]);
    wwDataInspector->item(row, 1)->setText(f.asString());
  }
  m_filling = false;
}

void TDlgDataInspector::cellEdited(int row) {
  if (m_filling || !m_dataSet || row < 0 || row >= m_fieldOfRow.size()) return;
  TField& f = m_dataSet->fields().at(m_fieldOfRow[row]);
  // The text is taken before the work starts: DetailEdit() may change the dataset's state, and the
  // refresh that follows overwrites the cell.
  const QString text = wwDataInspector->item(row, 1)->text();
  run([&] {
    if (!m_dataSet->isEditing()) m_owner->DetailEdit(*m_dataSet);
    // An emptied cell stores a default-constructed value, not an empty text.
    f.setValue(text.isEmpty() ? db::Value() : db::Value(text));
  });
  // Shows what the field now holds; text that was refused disappears from the cell.
  refresh();
}

// Runs nothing once the editor or the dataset is gone. EAbort ends the work without a message, a
// DbError or standard exception is shown, and the actions are updated in each of these cases.
void TDlgDataInspector::run(const std::function<void()>& work) {
  if (!m_owner || !m_dataSet) return;
  try {
    work();
  } catch (const EAbort&) {
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_owner->presenter(), e.message());
  } catch (const std::exception& e) {
    ShowErrorMessage(m_owner->presenter(), QString::fromUtf8(e.what()));
  }
  updateActions();
}

TDlgDataInspector* OpenDataInspector(TDataSet& dataSet, TSecurityOptions rights,
                                     const QMap<QString, QIcon>& images, RecordEditor& owner,
                                     QWidget* ownerForm) {
  // An inspector already open for the dataset is returned as it is, with the rights, images and
  // owner it was made with.
  for (const auto& i : inspectors())
    if (i && i->dataSet() == &dataSet) return i;
  auto* inspector = new TDlgDataInspector(dataSet, rights, owner, ownerForm);
  const QList<QAction*> actions = {inspector->acNew,    inspector->acEdit,   inspector->acSave,
                                   inspector->acCancel, inspector->acDelete, inspector->acLocate,
                                   inspector->acClose};
  const QStringList names = {"NEW", "EDIT", "SAVE", "CANCEL", "DELETE", "LOCATE", "CLOSE"};
  // Names and actions are matched by position, so both lists must keep one order.
  for (int i = 0; i < actions.size(); ++i)
    actions[i]->setIcon(images.value(names[i]));
  inspectors() << inspector;
  return inspector;
}

void CloseDataInspectors(QWidget* ownerForm) {
  // A copy is walked, since each delete removes its entry from the shared list.
  const auto list = inspectors();
  for (const auto& i : list)
    if (i && i->ownerForm() == ownerForm) delete i.data();
}

} // namespace ld::fw
