/*
 * Lets the user search for an account and returns its code, or 0 when none was chosen. A search
 * fills the picker's result, which the grid shows through m_model; accept() then turns a grid row
 * into m_chosen, and Execute() hands that back. Enter depends on the focus: in the edit it
 * searches, in the grid it confirms, so the event filter handles both before the dialog sees the
 * key.
 */
#include "masterdata/ui/DlgInsertDepreciacao.h"

#include "framework/ui/data/DataSetModel.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>

namespace ld::masterdata {

// The window flags ask for a title bar without naming a close button; Cancel and Escape both end
// in reject().
TDlgInsertDepreciacao::TDlgInsertDepreciacao(fw::TsysDataModules& modules, int company, int grade,
                                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_picker(modules, company, grade) {
  setObjectName(QStringLiteral("DlgInsertDepreciacao"));
  setWindowTitle(QStringLiteral("Pesquisar Conta Origem"));
  resize(560, 380);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QWidget(this);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  auto* image = new QLabel(top);
  image->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Pesquisa de Registros"), top);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  auto* explanation = new QLabel(
      QStringLiteral("Selecione abaixo o registro desejado a ser retornado à Janela anterior."), top);
  explanation->setWordWrap(true);
  titles->addWidget(title);
  titles->addWidget(explanation);
  topLayout->addWidget(image);
  topLayout->addLayout(titles, 1);
  layout->addWidget(top);

  auto* searchRow = new QHBoxLayout;
  auto* editColumn = new QVBoxLayout;
  auto* label = new QLabel(QStringLiteral("Informe a Conta Origem"), this);
  edtConta = new QLineEdit(this);
  edtConta->setObjectName(QStringLiteral("edtConta"));
  label->setBuddy(edtConta);
  editColumn->addWidget(label);
  editColumn->addWidget(edtConta);
  searchRow->addLayout(editColumn, 1);
  auto* kind = new QGroupBox(QStringLiteral("Tipo pesquisa: "), this);
  auto* kindLayout = new QHBoxLayout(kind);
  rbParcial = new QRadioButton(QStringLiteral("Parcial"), kind);
  rbContendo = new QRadioButton(QStringLiteral("Contendo"), kind);
  rbParcial->setObjectName(QStringLiteral("rbParcial"));
  rbContendo->setObjectName(QStringLiteral("rbContendo"));
  rbParcial->setChecked(true);
  kindLayout->addWidget(rbParcial);
  kindLayout->addWidget(rbContendo);
  searchRow->addWidget(kind);
  layout->addLayout(searchRow);

  grdContas = new QTableView(this);
  grdContas->setObjectName(QStringLiteral("grdContas"));
  // The model reads the picker's own result, so no rows are copied here; runSearch() must hand the
  // result over again after each search.
  m_model = new fw::DataSetModel(&m_picker.result(), this);
  grdContas->setModel(m_model);
  grdContas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdContas->setSelectionMode(QAbstractItemView::SingleSelection);
  grdContas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdContas->verticalHeader()->hide();
  grdContas->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grdContas, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Without auto-default neither button becomes the one that Enter presses, which would otherwise
  // confirm while the user is still typing a search.
  for (QPushButton* b : {btnOK, btnCancel}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // No search has run yet, so this sets the first state of OK from the picker's initial result.
  refreshButtons();

  connect(btnOK, &QPushButton::clicked, this, &TDlgInsertDepreciacao::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Only the name goes into the edit; the click chooses nothing yet, and accept() reads the grid's
  // row, not this text.
  connect(grdContas, &QTableView::clicked, this,
          [this](const QModelIndex& index) { edtConta->setText(m_picker.nameAt(index.row())); });
  connect(grdContas, &QTableView::doubleClicked, this, [this] { accept(); });
  edtConta->installEventFilter(this);
  grdContas->installEventFilter(this);
}

TDlgInsertDepreciacao::~TDlgInsertDepreciacao() = default;

// Searches with the edit's text, in "Contendo" mode when that button is checked and in "Parcial"
// mode otherwise. On a hit the first row becomes current and the grid takes the focus, so a second
// Enter confirms it; without a hit the focus stays in the edit for another try.
void TDlgInsertDepreciacao::runSearch() {
  const bool found = m_picker.search(edtConta->text(), rbContendo->isChecked());
  m_model->setDataSet(&m_picker.result()); // the columns of the new result
  grdContas->resizeColumnToContents(0);
  refreshButtons();
  if (found) {
    grdContas->setCurrentIndex(m_model->index(0, 0));
    grdContas->setFocus();
  }
}

// With no current row, row 0 is asked for instead. An account of 0 means there is nothing to take,
// so the dialog stays open and m_chosen keeps its value.
void TDlgInsertDepreciacao::accept() {
  const int row = grdContas->currentIndex().isValid() ? grdContas->currentIndex().row() : 0;
  const int account = m_picker.accountAt(row);
  if (account == 0) return;
  m_chosen = account;
  QDialog::accept();
}

// isActive() is tested first, so isEmpty() is asked only of an open result. Called again after
// each search, since the row count may have changed.
void TDlgInsertDepreciacao::refreshButtons() {
  btnOK->setEnabled(m_picker.result().isActive() && !m_picker.result().isEmpty());
}

// Sees the keys of the edit and the grid before they do. Returning true consumes the key, so Enter
// in the edit runs one search and goes no further to keyPressEvent(); other keys take their normal
// way.
bool TDlgInsertDepreciacao::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape) {
      reject();
      return true;
    }
    if (enter && watched == edtConta) {
      runSearch();
      return true;
    }
    if (enter && watched == grdContas) {
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Receives the keys that the focused control left unhandled. Escape is repeated here because the
// filter covers only the edit and the grid.
void TDlgInsertDepreciacao::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  // Enter elsewhere does not close the dialog by accident.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

int TDlgInsertDepreciacao::Execute(fw::TsysDataModules& modules, int company, int grade, QWidget* parent) {
  TDlgInsertDepreciacao dialog(modules, company, grade, parent);
  // Subtracting the dialog's own centre turns a centre point into a top-left corner: at 560 x 380
  // on an area of 1920 x 1040 from the origin, (959, 519) minus (279, 189) gives (680, 330).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    dialog.move(screen->availableGeometry().center() - dialog.rect().center());
  if (dialog.exec() != QDialog::Accepted) return 0;
  return dialog.chosenAccount();
}

} // namespace ld::masterdata
