/*
 * Edits a statement's header and its tree of lines and formulas, with the StatementEditor holding
 * the data and the form drawing it. User actions go to the editor, whose signals lead back to
 * fillHeader, fillTree and fillInspector. These fills set m_filling, so that the change signals of
 * the widgets are not taken for user input and written back. Tree items are matched to editor
 * nodes through m_nodes, which is rebuilt with each redraw, and tree redraws asked for by the
 * editor wait for the event loop.
 */
#include "statements/ui/DlgCadDemonstrativo.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "masterdata/ui/DlgCadFormula.h"
#include "ui_DlgCadDemonstrativo.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

namespace ld::statements {

using namespace ld::fw;

namespace {

// The type combo's entries and their codes.
const QStringList kTypeCodes{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("06"),
                             QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("20")};

// The values are row numbers of the grid and must keep the order of kInspectorLabels: rOrdem is
// row 0 and rExercicioFim is row 7, the last label.
enum InspectorRow { rOrdem, rCodigo, rNome, rGrau, rSaldoAnterior, rExercicio, rTotalizar, rExercicioFim };

const QStringList kInspectorLabels{QStringLiteral("Cod. Ordem"),     QStringLiteral("Código"),
                                   QStringLiteral("Nome"),           QStringLiteral("Grau"),
                                   QStringLiteral("Saldo Anterior"), QStringLiteral("Exercício"),
                                   QStringLiteral("Totalizar"),      QStringLiteral("Exercício Fim")};

// Only the text "1" reads as SIM; null, "0" or anything else reads as NÃO.
QString yesNo(const db::Value& v) {
  return v.toString() == QLatin1String("1") ? QStringLiteral("SIM") : QStringLiteral("NÃO");
}

// The dot of an abbreviated month is removed, so a date in May 2016 shows as "mai/2016", a form
// that readMonth accepts back.
QString monthText(const db::Value& v) {
  if (v.isNull()) return {};
  return QLocale(QLocale::Portuguese, QLocale::Brazil)
      .toString(v.toDate(), QStringLiteral("MMM/yyyy"))
      .remove(QLatin1Char('.'));
}

// "mai/2016", "05/2016" or "5/2016"; nullopt when empty, an invalid date
// when unreadable.
std::optional<QDate> readMonth(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  const QString month = t.section(QLatin1Char('/'), 0, 0).toLower();
  // A missing or unreadable year becomes 0, which QDate does not accept, so "mai" alone gives an
  // invalid date.
  const int year = t.section(QLatin1Char('/'), 1, 1).toInt();
  bool numeric = false;
  int m = month.toInt(&numeric);
  if (!numeric) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Dots are ignored on both sides: "Mai./2016" is compared as "mai" and stops the loop at m =
    // 5. Without a match m stays 0, and the date built below is invalid.
    m = 0;
    for (int i = 1; i <= 12 && m == 0; ++i)
      if (br.monthName(i, QLocale::ShortFormat).toLower().remove(QLatin1Char('.')) ==
          QString(month).remove(QLatin1Char('.')))
        m = i;
  }
  // The month is kept as its first day, so "5/2016" gives 1 May 2016. A number out of range, as in
  // "13/2016", gives an invalid date.
  return QDate(year, m, 1);
}

} // namespace

TDlgCadDemonstrativo::TDlgCadDemonstrativo(const SecuredItem* menuItem, QWidget* parent)
    : TDlgCadDemonstrativo(
          std::make_unique<StatementEditor>(sysDataModules(), sysControl(), currentMessagePresenter()),
          menuItem, parent) {}

// statements() casts editor() to StatementEditor without a check, so this type must be the one
// passed to the base.
TDlgCadDemonstrativo::TDlgCadDemonstrativo(std::unique_ptr<StatementEditor> editor,
                                           const SecuredItem* menuItem, QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent), m_ui(std::make_unique<Ui::DlgCadDemonstrativo>()) {
  setObjectName(QStringLiteral("DlgCadDemonstrativo"));
  setWindowTitle(QStringLiteral("Demonstrativo"));
  m_ui->setupUi(tabMain);
  m_edtCodigo = bindFieldEdit(m_ui->edtID_DEMONSTRATIVO, QStringLiteral("ID_DEMONSTRATIVO"));
  m_edtNome = bindFieldEdit(m_ui->edtDE_NOME, QStringLiteral("DE_NOME"));
  pgcDemonstrativo = m_ui->pgcDemonstrativo;
  TreeViewDemo = m_ui->TreeViewDemo;
  ComboBoxTipo = m_ui->ComboBoxTipo;
  btnDuplicar = m_ui->btnDuplicar;
  memDI_TEXTO = m_ui->memDI_TEXTO;

  m_ui->TreeViewDemo->setToolTip(QStringLiteral("Variáveis :\n@AnoAnterior = Ano do Período Inicial\n"
                                                "@AnoAtual     = Ano do Período Final"));
  const QString memoHint = QStringLiteral("Variáveis :\n@Total = Total da Expressão");
  m_ui->pgcMemo->setToolTip(memoHint);
  m_ui->memDI_COMENTARIO->setToolTip(memoHint);
  m_ui->memDI_TEXTO->setToolTip(memoHint);

  m_ui->wwDataInspectorItem->setRowCount(static_cast<int>(kInspectorLabels.size()));
  // All eight rows in sight.
  const int rowHeight = m_ui->wwDataInspectorItem->fontMetrics().height() + 8;
  // With a font 16 pixels high a row takes 24, and the eight rows plus the 4 extra pixels need
  // 196.
  m_ui->wwDataInspectorItem->verticalHeader()->setDefaultSectionSize(rowHeight);
  m_ui->wwDataInspectorItem->setMinimumHeight(rowHeight * static_cast<int>(kInspectorLabels.size()) + 4);
  m_ui->wwDataInspectorItem->setColumnWidth(0, 120);
  // Both cells of each row are created here, because fillInspector and inspectorEdited use
  // item(row, 1) without testing for null. The labels are enabled but not editable. cellChanged is
  // connected further down, so creating the cells triggers no edit.
  for (int r = 0; r < kInspectorLabels.size(); ++r) {
    auto* label = new QTableWidgetItem(kInspectorLabels.at(r));
    label->setFlags(Qt::ItemIsEnabled);
    m_ui->wwDataInspectorItem->setItem(r, 0, label);
    m_ui->wwDataInspectorItem->setItem(r, 1, new QTableWidgetItem);
  }

  // Adding the action to the dialog, together with this shortcut context, lets the key work while
  // the focus is on the dialog or a child of it. The dialog is the parent and owns the action.
  auto makeAction = [this](const QString& name, const QString& text, const QKeySequence& key,
                           const QIcon& icon) {
    auto* a = new QAction(icon, text, this);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    return a;
  };
  const QStyle* st = style();
  mnuNovoItem = makeAction(QStringLiteral("mnuNovoItem"), QStringLiteral("Novo Item"),
                           QKeySequence(QStringLiteral("Ctrl+I")), st->standardIcon(QStyle::SP_FileIcon));
  mnuNovoSubItem =
      makeAction(QStringLiteral("mnuNovoSubItem"), QStringLiteral("Novo SubItem"),
                 QKeySequence(QStringLiteral("Ctrl+U")), st->standardIcon(QStyle::SP_FileDialogNewFolder));
  mnuFormula =
      makeAction(QStringLiteral("mnuFormula"), QStringLiteral("Fórmula"),
                 QKeySequence(QStringLiteral("Ctrl+F")), st->standardIcon(QStyle::SP_FileDialogDetailedView));
  mnuExcluirItem = makeAction(QStringLiteral("mnuExcluirItem"), QStringLiteral("Excluir Item"),
                              QKeySequence(QStringLiteral("Ctrl+X")), st->standardIcon(QStyle::SP_TrashIcon));
  m_ui->btnNovoItem->setDefaultAction(mnuNovoItem);
  m_ui->btnNovoSubItem->setDefaultAction(mnuNovoSubItem);
  m_ui->btnFormula->setDefaultAction(mnuFormula);
  m_ui->btnExcluirItem->setDefaultAction(mnuExcluirItem);

  StatementEditor& e = statements();
  connect(mnuNovoItem, &QAction::triggered, this, [this] { statements().novoItem(); });
  connect(mnuNovoSubItem, &QAction::triggered, this, [this] { statements().novoSubItem(); });
  connect(mnuFormula, &QAction::triggered, this, &TDlgCadDemonstrativo::editFormula);
  connect(mnuExcluirItem, &QAction::triggered, this, [this] { statements().excluirItem(); });
  connect(m_ui->btnDuplicar, &QPushButton::clicked, this, &TDlgCadDemonstrativo::duplicate);

  connect(m_ui->TreeViewDemo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The item under the mouse becomes current first, which also selects its node in the editor,
    // so the menu acts on what was clicked. A click on empty space keeps the current item.
    if (QTreeWidgetItem* item = m_ui->TreeViewDemo->itemAt(at)) m_ui->TreeViewDemo->setCurrentItem(item);
    updateTreeActions();
    QMenu menu(this);
    menu.addActions({mnuNovoItem, mnuNovoSubItem, mnuFormula, mnuExcluirItem});
    menu.exec(m_ui->TreeViewDemo->viewport()->mapToGlobal(at));
  });
  connect(m_ui->TreeViewDemo, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    // Children are read when a node is first opened. fillTree expands items itself, and without
    // the m_filling test those calls would come through here too.
    if (m_filling) return;
    TTreeDemo* node = m_nodes.value(item);
    if (node && !node->loaded) statements().expand(node);
  });
  connect(m_ui->TreeViewDemo, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // Clearing and refilling the tree also changes the current item, which must not move the
    // editor's selection. The "NewChild" placeholder is not in m_nodes, so its node is null and it
    // selects nothing.
    if (m_filling || !item) return;
    TTreeDemo* node = m_nodes.value(item);
    if (node && node != statements().selected()) statements().select(node);
  });
  connect(m_ui->TreeViewDemo, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    const TTreeDemo* node = m_nodes.value(item);
    if (node && node->isFormula()) editFormula();
  });
  auto* refresh = new QAction(this);
  refresh->setShortcut(QKeySequence(Qt::Key_F5));
  // F5 works only while the tree itself has the focus, and calls expand on the selected node even
  // when its children are already loaded.
  refresh->setShortcutContext(Qt::WidgetShortcut);
  m_ui->TreeViewDemo->addAction(refresh);
  connect(refresh, &QAction::triggered, this, [this] { statements().expand(statements().selected(), true); });

  connect(m_ui->wwDataInspectorItem, &QTableWidget::cellChanged, this, [this](int row, int column) {
    // Column 0 holds the labels, so only edits in column 1 are values. fillInspector also raises
    // this signal, which m_filling filters out.
    if (!m_filling && column == 1) inspectorEdited(row);
  });
  connect(m_ui->memDI_COMENTARIO, &QPlainTextEdit::textChanged, this, [this] {
    if (!m_filling)
      statements().setLineField(QStringLiteral("DI_COMENTARIO"), m_ui->memDI_COMENTARIO->toPlainText());
  });
  connect(m_ui->memDI_TEXTO, &QPlainTextEdit::textChanged, this, [this] {
    if (!m_filling) statements().setLineField(QStringLiteral("DI_TEXTO"), m_ui->memDI_TEXTO->toPlainText());
  });
  // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so the two
  // combos need no m_filling test.
  connect(m_ui->ComboBoxTipo, &QComboBox::activated, this, [this](int index) {
    if (index >= 0 && index < kTypeCodes.size()) statements().setTipo(kTypeCodes.at(index));
  });
  connect(m_ui->cboID_PARENT, &QComboBox::activated, this, [this](int index) {
    if (!statements().defTable.isEditing()) return;
    statements()
        .defTable.fieldByName(QStringLiteral("ID_PARENT"))
        .setValue(m_ui->cboID_PARENT->itemData(index).isValid()
                      ? db::Value(m_ui->cboID_PARENT->itemData(index).toInt())
                      : db::Value());
  });
  connect(m_ui->memDE_LEGENDA, &QPlainTextEdit::textChanged, this, [this] {
    // fillHeader replaces this text as well; without the m_filling test, showing a record would
    // write to it.
    if (m_filling || !statements().defTable.isEditing()) return;
    statements()
        .defTable.fieldByName(QStringLiteral("DE_LEGENDA"))
        .setValue(m_ui->memDE_LEGENDA->toPlainText());
  });

  // The toolbar's delete removes the selected tree node unless the focus is
  // in the header's code, name or type; cancel also reads the tree again.
  disconnect(acDelete, &QAction::triggered, this, nullptr);
  connect(acDelete, &QAction::triggered, this, &TDlgCadDemonstrativo::deleteAction);
  // Earlier connections from this action to the dialog are dropped first, otherwise they would run
  // in addition to cancelAll.
  disconnect(acCancel, &QAction::triggered, this, nullptr);
  connect(acCancel, &QAction::triggered, this, [this] { statements().cancelAll(); });

  connect(&e, &StatementEditor::treeChanged, this, [this] {
    // Changes may arrive while the tree is sending a signal: redraw after it.
    if (m_fillPending) return;
    m_fillPending = true;
    QTimer::singleShot(0, this, [this] {
      // Cleared before the redraw, so that a change raised during fillTree can ask for another
      // one.
      m_fillPending = false;
      fillTree();
    });
  });
  connect(&e, &StatementEditor::buffersChanged, this, &TDlgCadDemonstrativo::fillInspector);
  connect(&e, &RecordEditor::actionsChanged, this, &TDlgCadDemonstrativo::updateTreeActions);
  connect(&e, &RecordEditor::recordChanged, this, &TDlgCadDemonstrativo::fillHeader);
  connect(&e, &RecordEditor::showMainPage, this, [this] { m_ui->pgcDemonstrativo->setCurrentIndex(0); });

  // The editor existed before the connections above, so the first state is drawn by direct calls
  // instead of waiting for a signal.
  m_ui->pgcDemonstrativo->setCurrentIndex(0);
  fillHeader();
  fillTree();
  fillInspector();
}

TDlgCadDemonstrativo::~TDlgCadDemonstrativo() = default;

// The map is keyed by item, so finding the item of a node means walking through the entries. A
// null node, or one not drawn, gives null.
QTreeWidgetItem* TDlgCadDemonstrativo::itemOf(const TTreeDemo* node) const {
  for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it)
    if (it.value() == node) return it.key();
  return nullptr;
}

// Draws one level of nodes and calls itself for the children of loaded ones. Formulas are leaves.
// The items hold no node data, so a handler must go through m_nodes to get from an item to its
// node.
void TDlgCadDemonstrativo::fillItems(QTreeWidgetItem* parentItem,
                                     const std::vector<std::unique_ptr<TTreeDemo>>& nodes) {
  const QStyle* st = style();
  for (const auto& n : nodes) {
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_ui->TreeViewDemo);
    item->setText(0, n->caption);
    item->setIcon(0, n->isFormula() ? st->standardIcon(QStyle::SP_FileDialogContentsView)
                                    : st->standardIcon(QStyle::SP_DirIcon));
    m_nodes.insert(item, n.get());
    if (n->isFormula()) continue;
    if (!n->loaded) {
      // Shows the expand button until the children are read.
      new QTreeWidgetItem(item, QStringList{QStringLiteral("NewChild")});
      continue;
    }
    fillItems(item, n->children);
    // A loaded node is drawn open, even if the user had closed it before the redraw.
    item->setExpanded(true);
  }
}

void TDlgCadDemonstrativo::fillTree() {
  // The flag is cleared at the end, not restored to its earlier value, so one fill must not call
  // another before it has finished, or the rest of the outer fill would count as user input.
  m_filling = true;
  // The map is emptied before the items are deleted, so that it never holds keys to deleted items.
  // Its values point at nodes owned by the editor, so the map has to be rebuilt when the nodes
  // change.
  m_nodes.clear();
  m_ui->TreeViewDemo->clear();
  fillItems(nullptr, statements().topLevel());
  // The editor's selection survives the redraw because it is looked up by node; the old item no
  // longer exists. With no node selected, itemOf returns null and no item is made current.
  if (QTreeWidgetItem* current = itemOf(statements().selected())) m_ui->TreeViewDemo->setCurrentItem(current);
  m_filling = false;
  updateTreeActions();
}

// Copies the editor's line and formula buffers to the grid and the two memos, and decides which
// cells can be edited. The code is open only while the line is being inserted, the name and the
// two yes/no rows whenever there is a line, and the two months only when a formula is selected.
// Order and grade are for display.
void TDlgCadDemonstrativo::fillInspector() {
  m_filling = true;
  const StatementBuffer& line = statements().line();
  const StatementBuffer& formula = statements().formula();
  const bool onFormula = statements().selected() && statements().selected()->isFormula();
  QTableWidget* grid = m_ui->wwDataInspectorItem;
  auto set = [grid](int row, const QString& text, bool editable) {
    QTableWidgetItem* item = grid->item(row, 1);
    // Setting the text or the flags of an item both raise cellChanged, so this may run only while
    // m_filling is true.
    item->setText(text);
    item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  };
  const bool hasLine = line.state != StatementBuffer::State::Empty;
  set(rOrdem, line.value(QStringLiteral("DI_ORDEM")).toString(), false);
  set(rCodigo, line.value(QStringLiteral("ID_ITEM")).toString(),
      line.state == StatementBuffer::State::Insert);
  set(rNome, line.value(QStringLiteral("DI_NOME")).toString(), hasLine);
  set(rGrau, line.value(QStringLiteral("DI_GRAU")).toString(), false);
  set(rSaldoAnterior, hasLine ? yesNo(line.value(QStringLiteral("DI_SALDO_ANTERIOR"))) : QString(), hasLine);
  set(rTotalizar, hasLine ? yesNo(line.value(QStringLiteral("DI_TOTALIZAR"))) : QString(), hasLine);
  set(rExercicio, onFormula ? monthText(formula.value(QStringLiteral("DE_EXERCICIO"))) : QString(),
      onFormula);
  set(rExercicioFim, onFormula ? monthText(formula.value(QStringLiteral("DE_EXERCICIO_FIM"))) : QString(),
      onFormula);
  // setPlainText raises textChanged; m_filling keeps the handler from writing the loaded text back
  // to the line.
  m_ui->memDI_COMENTARIO->setPlainText(line.value(QStringLiteral("DI_COMENTARIO")).toString());
  m_ui->memDI_TEXTO->setPlainText(line.value(QStringLiteral("DI_TEXTO")).toString());
  m_filling = false;
}

// Turns the text typed in one row into a field value and hands it to the editor. The rows for
// order and grade fall to the default case and change nothing.
void TDlgCadDemonstrativo::inspectorEdited(int row) {
  const QString text = m_ui->wwDataInspectorItem->item(row, 1)->text();
  StatementEditor& e = statements();
  switch (row) {
  case rCodigo: {
    // Letters are no code: the field is left empty rather than read as 0.
    bool isNumber = false;
    const int code = text.trimmed().toInt(&isNumber);
    e.setLineField(QStringLiteral("ID_ITEM"), isNumber ? db::Value(code) : db::Value());
  } break;
  case rNome:
    e.setLineField(QStringLiteral("DI_NOME"), text);
    break;
  case rSaldoAnterior:
  case rTotalizar: {
    // Text beginning with S in either case, or exactly "1", means yes: "s", "Sim" and "1" are
    // stored as "1", and anything else, empty text included, as "0".
    const bool yes =
        text.trimmed().toUpper().startsWith(QLatin1Char('S')) || text.trimmed() == QLatin1String("1");
    e.setLineField(row == rSaldoAnterior ? QStringLiteral("DI_SALDO_ANTERIOR")
                                         : QStringLiteral("DI_TOTALIZAR"),
                   yes ? QStringLiteral("1") : QStringLiteral("0"));
    break;
  }
  case rExercicio:
    // An emptied cell is passed as nullopt and unreadable text as an invalid date, so the editor
    // can tell the two apart.
    e.setExercicio(readMonth(text));
    break;
  case rExercicioFim:
    e.setExercicioFim(readMonth(text));
    break;
  default:
    break;
  }
  // The grid is still sending cellChanged, so the refill waits for the event loop. It then shows
  // what the buffers hold in the usual form, for example "SIM" after typing "s".
  QTimer::singleShot(0, this, &TDlgCadDemonstrativo::fillInspector);
}

void TDlgCadDemonstrativo::fillHeader() {
  m_filling = true;
  const TDataSet& t = statements().defTable;
  // With no record and no edit under way the type is taken as empty. An empty or unknown code
  // gives index -1 and a blank combo, while "06" gives index 2.
  const QString tipo = t.isEmpty() && !t.isEditing()
                           ? QString()
                           : t.fieldByName(QStringLiteral("DE_TIPO")).asString().trimmed();
  m_ui->ComboBoxTipo->setCurrentIndex(static_cast<int>(kTypeCodes.indexOf(tipo)));
  m_ui->cboID_PARENT->clear();
  m_ui->cboID_PARENT->addItem(QString());
  // Index 0 is the blank entry. It stays chosen when the record has no parent, or when its parent
  // is not in the lookup.
  int parentIndex = 0;
  const db::Value parentCode = t.fieldByName(QStringLiteral("ID_PARENT")).value();
  for (const auto& [code, name] : statements().headerLookup()) {
    m_ui->cboID_PARENT->addItem(name, code);
    if (!parentCode.isNull() && parentCode.toInt() == code) parentIndex = m_ui->cboID_PARENT->count() - 1;
  }
  m_ui->cboID_PARENT->setCurrentIndex(parentIndex);
  m_ui->memDE_LEGENDA->setPlainText(t.fieldByName(QStringLiteral("DE_LEGENDA")).asString());
  m_filling = false;
  updateTreeActions();
}

// The editor alone decides what is allowed. The form copies the flags and must ask again whenever
// the selection or the record state may have changed.
void TDlgCadDemonstrativo::updateTreeActions() {
  const StatementTreeActions a = statements().treeActions();
  m_ui->TreeViewDemo->setEnabled(a.tree);
  m_ui->btnDuplicar->setEnabled(a.duplicar);
  mnuNovoItem->setEnabled(a.novoItem);
  mnuNovoSubItem->setEnabled(a.novoSubItem);
  mnuFormula->setEnabled(a.formula);
  mnuExcluirItem->setEnabled(a.excluirItem);
}

void TDlgCadDemonstrativo::deleteAction() {
  QWidget* focus = QApplication::focusWidget();
  // Only these three fields send the delete to the whole record. With the focus anywhere else, the
  // legend and the parent combo included, the selected tree node is removed.
  if (focus == m_edtCodigo || focus == m_edtNome || focus == m_ui->ComboBoxTipo) {
    editor().acDelete();
    return;
  }
  statements().excluirItem();
}

void TDlgCadDemonstrativo::editFormula() {
  StatementEditor& e = statements();
  // Once beginFormula has returned true, applyFormula must follow on both ways out of the dialog:
  // with the new text when accepted, with nullopt when cancelled.
  if (!e.beginFormula()) return;
  masterdata::TDlgCadFormula dialog(e.modules(), this);
  dialog.setFormula(e.formulaText());
  // Both lists are opened before exec, so they are ready when the dialog appears. The item list is
  // limited by company and statement, and receives the lines the formula has to leave out.
  dialog.lists().OpenItemList(
      static_cast<int>(e.session().Empresa),
      static_cast<int>(e.defTable.fieldByName(QStringLiteral("ID_DEMONSTRATIVO")).asInteger()),
      e.formulaExcludedLines());
  dialog.lists().OpenAccountList();
  if (dialog.exec() == QDialog::Accepted)
    e.applyFormula(dialog.formula());
  else
    e.applyFormula(std::nullopt);
}

void TDlgCadDemonstrativo::duplicate() {
  bool ok = false;
  const QString name = QInputDialog::getText(this, QStringLiteral("Informe a Descrição do Demonstrativo."),
                                             QStringLiteral("Descrição"), QLineEdit::Normal, QString(), &ok);
  // Only Cancel stops here; an empty name confirmed with OK is passed on to the editor as it is.
  if (ok) statements().duplicar(name);
}

} // namespace ld::statements
