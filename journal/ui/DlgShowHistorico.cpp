/*
 * Offers the standard histories in a grid and returns the id and name of the one chosen. Execute
 * reads the session company's histories, runs the dialog and returns its choice, or an empty one
 * on cancel. Typing in the edit moves the grid's current row by name prefix; OK, Enter and a
 * double click all end in choose(), which copies that row into m_choice.
 */
#include "journal/ui/DlgShowHistorico.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace ld::journal {

// Reads the histories and passes them on, so both constructors share one way of building the form.
TsysDlgShowHistorico::TsysDlgShowHistorico(fw::TsysDataModules& modules, QWidget* parent)
    : TsysDlgShowHistorico(readHistories(modules.VantorServer(), modules.control().Empresa), parent) {}

// build() sizes and fills the grid from m_histories, so it must run after the member is
// initialised.
TsysDlgShowHistorico::TsysDlgShowHistorico(std::vector<IdName> histories, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_histories(std::move(histories)) {
  build();
}

TsysDlgShowHistorico::~TsysDlgShowHistorico() = default;

void TsysDlgShowHistorico::build() {
  setObjectName(QStringLiteral("sysDlgShowHistorico"));
  setWindowTitle(QStringLiteral("Histórico"));
  def_labComentario->setText(QStringLiteral("Histórico"));
  def_labDescComentario->setText(
      QStringLiteral("Selecione um histórico padrão e tecle ENTER ou clique no botão Ok."));

  auto* client = new QVBoxLayout(clientArea());
  client->setContentsMargins(8, 8, 8, 8);
  edtNome = new QLineEdit(clientArea());
  edtNome->setObjectName(QStringLiteral("edtNome"));
  client->addWidget(edtNome);

  grdHistorico = new QTableWidget(static_cast<int>(m_histories.size()), 2, clientArea());
  grdHistorico->setObjectName(QStringLiteral("grdHistorico"));
  grdHistorico->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
  grdHistorico->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdHistorico->setSelectionMode(QAbstractItemView::SingleSelection);
  grdHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdHistorico->verticalHeader()->hide();
  grdHistorico->horizontalHeader()->setStretchLastSection(true);
  grdHistorico->setColumnWidth(0, 70);
  // Grid row r shows m_histories[r]. choose() depends on this, so sorting the grid alone would
  // return the wrong history.
  for (int r = 0; r < static_cast<int>(m_histories.size()); ++r) {
    const IdName& h = m_histories.at(static_cast<size_t>(r));
    grdHistorico->setItem(r, 0, new QTableWidgetItem(QString::number(h.id)));
    grdHistorico->setItem(r, 1, new QTableWidgetItem(h.name));
  }
  // Starts on the first row so that Enter works without typing; an empty list leaves the current
  // row at -1.
  if (!m_histories.empty()) grdHistorico->setCurrentCell(0, 0);
  client->addWidget(grdHistorico, 1);

  btnOk = addButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"));
  for (QPushButton* b : {btnOk, def_btnCancelar})
    b->setAutoDefault(false);
  setTabOrder(edtNome, grdHistorico);
  setTabOrder(grdHistorico, btnOk);
  setTabOrder(btnOk, def_btnCancelar);

  edtNome->installEventFilter(this);
  grdHistorico->installEventFilter(this);
  // The names are gathered anew at each change of the text and searched in grid order. A text that
  // matches none leaves the current row where it was.
  connect(edtNome, &QLineEdit::textChanged, this, [this](const QString& text) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_histories.size()));
    for (const IdName& h : m_histories)
      names << h.name;
    const int row = locateByPrefix(names, text);
    if (row >= 0) grdHistorico->setCurrentCell(row, 1);
  });
  connect(grdHistorico, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
  connect(btnOk, &QPushButton::clicked, this, &TsysDlgShowHistorico::choose);
  resize(560, 420);
  edtNome->setFocus();
}

// Sees the keys of the edit and the grid before they do. Enter chooses from either one and is
// consumed, so it does not also reach the dialog.
bool TsysDlgShowHistorico::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only the edit gives Down this meaning; in the grid the key must pass through to move the
    // row.
    if (watched == edtNome && key->key() == Qt::Key_Down) {
      grdHistorico->setFocus();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      choose();
      return true;
    }
  }
  return fw::TsysFormDialogo::eventFilter(watched, event);
}

// Without a valid row, as in an empty list, nothing happens and the dialog stays open.
void TsysDlgShowHistorico::choose() {
  const int row = grdHistorico->currentRow();
  if (row < 0 || row >= static_cast<int>(m_histories.size())) return;
  const IdName& h = m_histories.at(static_cast<size_t>(row));
  // The id and name are copied, so the choice does not depend on the grid or the list afterwards.
  m_choice = {h.id, h.name};
  accept();
}

// The dialog lives only for this call, and the choice is returned by value. A cancel gives a
// default Choice, which the caller must tell apart from a chosen history.
TsysDlgShowHistorico::Choice TsysDlgShowHistorico::Execute(fw::TsysDataModules& modules, QWidget* parent) {
  TsysDlgShowHistorico dialog(modules, parent);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.choice();
}

} // namespace ld::journal
