/*
 * Shows a referential chart read from a text file and hands over the code of the row the user
 * double-clicks. Rows arrive through loadFile, either for a company's plan or from a file picked
 * by hand, and the search edit narrows them in the model. A chosen code goes to the editor first,
 * if there is one, and is then announced by signal.
 */
#include "masterdata/ui/ReferentialChartPanel.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/ReferentialChart.h"

#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace ld::masterdata {

namespace {

// Enter in the search edit filters.
class EnterFilter : public QObject {
public:
  // The panel is also the QObject parent, so the filter is deleted with it.
  EnterFilter(ReferentialChartPanel* panel) : QObject(panel), m_panel(panel) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_panel->applyFilter();
        // The key is consumed here, so Enter does not travel on to a surrounding dialog and press
        // its default button.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  ReferentialChartPanel* m_panel;
};

} // namespace

ReferentialChartPanel::ReferentialChartPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Plano de Conta Referencial"), parent) {
  setObjectName(QStringLiteral("pnlPlanoReferencial"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Pesquisar:"), this);
  edtPesquisa = new QLineEdit(this);
  edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
  edtPesquisa->setToolTip(QStringLiteral("Enter filtra pela descrição"));
  label->setBuddy(edtPesquisa);
  btnAbrir = new QToolButton(this);
  btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
  btnAbrir->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  btnAbrir->setToolTip(QStringLiteral("Abrir arquivo"));
  top->addWidget(label);
  top->addWidget(edtPesquisa, 1);
  top->addWidget(btnAbrir);
  layout->addLayout(top);

  m_model = new ReferentialChartModel(this);
  grdReferencial = new QTableView(this);
  grdReferencial->setObjectName(QStringLiteral("grdReferencial"));
  grdReferencial->setModel(m_model);
  grdReferencial->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdReferencial->setSelectionMode(QAbstractItemView::SingleSelection);
  grdReferencial->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdReferencial->verticalHeader()->hide();
  // Needs the model set above: without one the header has no section 1 to stretch.
  grdReferencial->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grdReferencial->setColumnWidth(0, 140);
  layout->addWidget(grdReferencial, 1);

  edtPesquisa->installEventFilter(new EnterFilter(this));
  connect(btnAbrir, &QToolButton::clicked, this, &ReferentialChartPanel::openFile);
  connect(grdReferencial, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { chooseRow(index.row()); });
}

void ReferentialChartPanel::loadForCompany(fw::TsysDataModules& modules, int company) {
  db::Connection* connection = nullptr;
  // If the first connection can't be had, the plan code is read through the other one; an
  // exception from that second call goes on to the caller.
  try {
    connection = &modules.VantConection();
  } catch (const std::exception&) {
    connection = &modules.VantorServer();
  }
  // No code, no file name or no such file ends the load quietly, and the grid keeps what it shows.
  const std::optional<QString> code = ReadReferentialPlanCode(*connection, company);
  if (!code) return;
  const QString path = ReferentialFileName(modules.control().executableDir(), *code);
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  loadFile(path);
}

void ReferentialChartPanel::loadFile(const QString& path) {
  m_model->setRows(LoadReferentialFile(path));
  // The first row becomes current, but an empty result has no row to select.
  if (m_model->rowCount() > 0) grdReferencial->setCurrentIndex(m_model->index(0, 0));
}

void ReferentialChartPanel::applyFilter() {
  m_model->setFilter(edtPesquisa->text());
  if (m_model->rowCount() > 0) grdReferencial->setCurrentIndex(m_model->index(0, 0));
}

void ReferentialChartPanel::chooseRow(int row) {
  // Rows are counted in the model the grid shows, so the check and rowAt refer to the same list.
  if (row < 0 || row >= m_model->rowCount()) return;
  const QString code = m_model->rowAt(row).code;
  // An editor that does not take the code also stops the signal. Without an editor, the signal is
  // the only effect.
  if (m_editor && !ApplyReferentialCode(*m_editor, code)) return;
  emit codeChosen(code);
}

void ReferentialChartPanel::openFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, QString(), QDir::homePath(), QStringLiteral("Plano Contas (*.txt)"));
  // Cancelling the dialog gives an empty path and leaves the loaded chart in place.
  if (!path.isEmpty()) loadFile(path);
}

} // namespace ld::masterdata
