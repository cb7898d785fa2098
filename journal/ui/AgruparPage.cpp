/*
 * Runs the grouping of imported batches over a period picked in two date fields. The button hands
 * both dates to EntryGroups, which reports back through two callbacks: one fills the batch table,
 * the other updates the status label. The shared context supplies the company shown on each row.
 * When the run reports something written, grouped() is emitted so that results shown elsewhere can
 * be renewed.
 */
#include "journal/ui/AgruparPage.h"

#include "framework/base/Messages.h"
#include "journal/EntryGroups.h"
#include "ui_AgruparPage.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace ld::journal {

namespace {

// The pickers start empty: their lowest date stands for "no date".
const QDate kNoDate(1900, 1, 1);

// Turns the placeholder back into a null QDate, so 1900-01-01 does not reach callers as a real
// date.
QDate pickerDate(const QDateEdit* edit) {
  return edit->date() == kNoDate ? QDate() : edit->date();
}

} // namespace

AgruparPage::AgruparPage(fw::TsysDataModules& modules, WorkbenchContext& context, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::AgruparPage>()), m_modules(modules), m_context(context) {
  m_ui->setupUi(this);
  edt_data_ini = m_ui->edt_data_ini;
  edt_data_fim = m_ui->edt_data_fim;
  dbg_lotes = m_ui->dbg_lotes;
  lb_status_sincronizar = m_ui->lb_status_sincronizar;
  btn_grp = m_ui->btn_grp;
  for (QDateEdit* edit : {edt_data_ini, edt_data_fim}) {
    // Qt shows the special value text only while the date equals the minimum, so the minimum and
    // the starting date must both be kNoDate.
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral("  /  /    "));
    edit->setDate(kNoDate);
    edit->installEventFilter(this);
    // Clicks and keys may arrive at the line edit inside the picker instead of the picker itself,
    // so both are watched; eventFilter finds the picker through the parent.
    if (auto* text = edit->findChild<QLineEdit*>()) text->installEventFilter(this);
  }
  dbg_lotes->setColumnCount(2);
  dbg_lotes->setHorizontalHeaderLabels({QStringLiteral("Empresa"), QStringLiteral("Número do Lote")});
  dbg_lotes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  connect(btn_grp, &QPushButton::clicked, this, [this] { btn_grpClick(); });
}

AgruparPage::~AgruparPage() = default;

bool AgruparPage::eventFilter(QObject* watched, QEvent* event) {
  // An empty picker starts from today once the user clicks or types in
  // it, so that neither typing nor the calendar begins in 1900.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
    if (auto* edit = qobject_cast<QDateEdit*>(watched) ? qobject_cast<QDateEdit*>(watched)
                                                       : qobject_cast<QDateEdit*>(watched->parent());
        edit && edit->date() == kNoDate)
      edit->setDate(QDate::currentDate());
  // The event is passed on, so the click or key then acts on today's date.
  return QWidget::eventFilter(watched, event);
}

QDate AgruparPage::firstDate() const {
  return pickerDate(edt_data_ini);
}

QDate AgruparPage::lastDate() const {
  return pickerDate(edt_data_fim);
}

void AgruparPage::setPeriod(const QDate& first, const QDate& last) {
  edt_data_ini->setDate(first.isValid() ? first : kNoDate);
  edt_data_fim->setDate(last.isValid() ? last : kNoDate);
}

void AgruparPage::showBatches(const std::vector<int>& batches) {
  // Rows left from a longer earlier list are dropped here; setItem takes ownership of each new
  // item and deletes the one it replaces.
  dbg_lotes->setRowCount(static_cast<int>(batches.size()));
  int row = 0;
  for (const int batch : batches) {
    dbg_lotes->setItem(row, 0, new QTableWidgetItem(QString::number(m_context.Company)));
    dbg_lotes->setItem(row, 1, new QTableWidgetItem(QString::number(batch)));
    ++row;
  }
}

void AgruparPage::btn_grpClick() {
  EntryGroups groups(m_modules, currentMessagePresenter());
  bool waiting = false;
  const GroupRunResult result = groups.GroupImportedBatches(
      m_context, firstDate(), lastDate(), [this](const std::vector<int>& batches) { showBatches(batches); },
      [this, &waiting](int batch) {
        // The wait cursor while the batches are grouped, after the question.
        if (!waiting) QApplication::setOverrideCursor(Qt::WaitCursor);
        waiting = true;
        lb_status_sincronizar->setText(QStringLiteral("Agrupando Lote: ") + QString::number(batch));
        // The run blocks the event loop, so the label would not repaint without this. User input
        // stays excluded so that a second click cannot start another run inside this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      });
  // Override cursors stack, so exactly one restore matches the single set, and none is due when no
  // batch was reached.
  if (waiting) QApplication::restoreOverrideCursor();
  if (result.written) emit grouped();
}

} // namespace ld::journal
