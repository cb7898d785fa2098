/*
 * Shows the possible links of an account in a grid and reports which row was chosen. Execute gives
 * SelectAccountLink a callback that opens this dialog when a choice is needed, then moves the tree
 * to the model's current node. Inside the dialog the edits only move the grid's current row;
 * choose() turns that row into the result. Grid rows and m_rows share the same order, so a grid
 * row number is also the index of the link.
 */
#include "journal/ui/DlgSelectConta.h"

#include "framework/base/Messages.h"
#include "framework/session/SysDataModules.h"
#include "journal/ChoiceLists.h"
#include "journal/ui/CodeEditFilter.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/ui/AccountTreeView.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace ld::journal {

namespace {

// Qt reports the main Return key and the keypad's Enter as different keys.
bool isEnter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

// The rows are moved into m_rows, from which the grid and both searches read. The columns are
// copied because the searches need their keys after the caller's list is out of reach.
TDlgSelectConta::TDlgSelectConta(const AccountLinkList& list, std::vector<AccountLinkRow> rows,
                                 const QString& prompt, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_rows(std::move(rows)), m_columns(list.columns) {
  setObjectName(QStringLiteral("DlgSelectConta"));
  setWindowTitle(list.caption.isEmpty() ? QStringLiteral("Selecione um item") : list.caption);
  def_labComentario->setText(list.comment);
  def_labDescComentario->setText(
      QStringLiteral("Digite o texto a ser pesquisado na caixa abaixo e em seguida tecle ENTER ou clique no "
                     "botão OK."));

  auto* client = new QVBoxLayout(clientArea());
  client->setContentsMargins(8, 8, 8, 8);
  labPrompt = new QLabel(prompt, clientArea());
  labPrompt->setObjectName(QStringLiteral("labPrompt"));
  QFont bold = labPrompt->font();
  bold.setBold(true);
  labPrompt->setFont(bold);
  client->addWidget(labPrompt);

  // The description is the header's; this label repeats it for the edits.
  labDescricao = def_labDescComentario;

  auto* edits = new QHBoxLayout();
  auto* labCodigo = new QLabel(QStringLiteral("Cod."), clientArea());
  edtCodigo = new QLineEdit(clientArea());
  edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
  edtCodigo->setFixedWidth(80);
  labCodigo->setBuddy(edtCodigo);
  CodeEditFilter::install(edtCodigo);
  edtNome = new QLineEdit(clientArea());
  edtNome->setObjectName(QStringLiteral("edtNome"));
  edits->addWidget(labCodigo);
  edits->addWidget(edtCodigo);
  edits->addWidget(edtNome, 1);
  client->addLayout(edits);

  grdItens =
      new QTableWidget(static_cast<int>(m_rows.size()), static_cast<int>(m_columns.size()), clientArea());
  grdItens->setObjectName(QStringLiteral("grdItens"));
  grdItens->setHorizontalHeaderLabels(list.titles);
  grdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdItens->setSelectionMode(QAbstractItemView::SingleSelection);
  grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdItens->verticalHeader()->hide();
  grdItens->horizontalHeader()->setStretchLastSection(true);
  // m_columns holds the keys by which a link row yields its texts. Column 0 is the one the code
  // edit searches, column 1 the one the name edit searches.
  for (int c = 0; c < m_columns.size(); ++c) {
    grdItens->setColumnWidth(c, c == 0 ? 150 : 300);
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
      grdItens->setItem(r, c,
                        new QTableWidgetItem(m_rows.at(static_cast<size_t>(r)).column(m_columns.at(c))));
  }
  // With a current row from the start, OK or Enter works at once. An empty grid has current row
  // -1, which choose() ignores.
  if (!m_rows.empty()) grdItens->setCurrentCell(0, 0);
  client->addWidget(grdItens, 1);

  btnOk = addButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
  for (QPushButton* b : {btnOk, def_btnCancelar})
    b->setAutoDefault(false);

  setTabOrder(edtCodigo, edtNome);
  setTabOrder(edtNome, grdItens);
  setTabOrder(grdItens, btnOk);
  setTabOrder(btnOk, def_btnCancelar);

  // These three widgets send their keys through eventFilter first, which gives Enter a different
  // meaning in the code edit than in the others.
  for (QWidget* w :
       {static_cast<QWidget*>(edtCodigo), static_cast<QWidget*>(edtNome), static_cast<QWidget*>(grdItens)})
    w->installEventFilter(this);
  connect(edtNome, &QLineEdit::textChanged, this, &TDlgSelectConta::locateName);
  connect(grdItens, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
  connect(btnOk, &QPushButton::clicked, this, &TDlgSelectConta::choose);

  // Wide enough for every column (the code 150, each name 300).
  const int columnsWidth = 150 + 300 * static_cast<int>(std::max<qsizetype>(m_columns.size() - 1, 1));
  // Three columns need 150 + 600, so the dialog opens 790 wide; five would need 1390 and are held
  // to 1100. A single column is counted as two, giving 490.
  resize(std::min(columnsWidth + 40, 1100), 420);
  edtNome->setFocus();
}

TDlgSelectConta::~TDlgSelectConta() = default;

int TDlgSelectConta::currentRow() const {
  return grdItens->currentRow();
}

// Returning true consumes a key, so the widget and the dialog don't act on it a second time. Other
// keys go on to the base class.
bool TDlgSelectConta::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return fw::TsysFormDialogo::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (watched == edtCodigo || watched == edtNome) {
    // Down leaves either edit for the grid, whose current row stays where the search put it.
    if (key->key() == Qt::Key_Down) {
      grdItens->setFocus();
      return true;
    }
    if (isEnter(key)) {
      if (watched == edtCodigo)
        enterCode();
      else
        choose();
      return true;
    }
  } else if (watched == grdItens && isEnter(key)) {
    choose();
    return true;
  }
  return fw::TsysFormDialogo::eventFilter(watched, event);
}

// The only place that sets m_chosen. Without a valid current row it does nothing and the dialog
// stays open, so an accepted dialog has a row that exists in m_rows.
void TDlgSelectConta::choose() {
  const int row = currentRow();
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  m_chosen = row;
  accept();
}

// Lists with fewer than two columns have no name to search, and at(1) would be out of range.
void TDlgSelectConta::locateName(const QString& text) {
  if (m_columns.size() < 2) return;
  QStringList names;
  names.reserve(static_cast<qsizetype>(m_rows.size()));
  for (const AccountLinkRow& r : m_rows)
    names << r.column(m_columns.at(1));
  // When no name matches, the current row stays, so Enter in the name edit then chooses the row
  // found before.
  const int row = locateByPrefix(names, text);
  if (row >= 0) grdItens->setCurrentCell(row, 0);
}

// Only goes to the row and does not choose it: the focus moves to the grid, where a second Enter
// confirms.
void TDlgSelectConta::enterCode() {
  const QString code = edtCodigo->text();
  if (code.isEmpty()) return;
  QStringList codes;
  codes.reserve(static_cast<qsizetype>(m_rows.size()));
  for (const AccountLinkRow& r : m_rows)
    codes << r.column(m_columns.value(0));
  // The code is compared as text with the first column, through locateExact, and not as a number.
  const int row = locateExact(codes, code);
  if (row >= 0) {
    grdItens->setCurrentCell(row, 0);
    grdItens->setFocus();
  } else {
    ShowErrorMessage(QStringLiteral("Código não encontrado!"));
  }
  // Cleared after a hit as well as a miss, so the next code starts from an empty edit.
  edtCodigo->clear();
}

// The tree may be null; the model is then null too and the selection at the end is skipped.
int TDlgSelectConta::Execute(fw::TsysDataModules& modules, masterdata::AccountTreeView* tree,
                             const AccountLinkRequest& request, const QString& parentCode,
                             const QString& code, const QString& prompt, QWidget* parent) {
  masterdata::AccountTreeModel* model = tree != nullptr ? tree->accountModel() : nullptr;
  // Called with the list to show; answers the chosen row, or -1 on cancel. The prompt is captured
  // by reference, which holds because the chooser does not leave this call's scope.
  const AccountLinkChooser chooser = [&prompt, parent](const AccountLinkList& list,
                                                       const std::vector<AccountLinkRow>& rows) {
    TDlgSelectConta dialog(list, rows, prompt, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenRow() : -1;
  };
  const int result = SelectAccountLink(modules.VantorServer(), currentMessagePresenter(), request,
                                       {model, parentCode, code}, chooser);
  // A negative result leaves the tree's selection alone. For 0 and 1 the view follows the model's
  // current index.
  if (result >= 0 && tree != nullptr && model != nullptr) {
    // The chosen nodes reach the side as the tree's selected node.
    const QModelIndex current = model->currentIndex();
    tree->scrollTo(current);
    tree->setCurrentIndex(current);
  }
  return result;
}

} // namespace ld::journal
