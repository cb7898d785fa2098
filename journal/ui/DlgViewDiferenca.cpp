/*
 * Shows the days of a period whose debits and credits differ, with three totals, in a modal
 * window. The constructor builds an empty grid and blank labels; execute() calls load(), which
 * reads the period and fills both, and opens the window only if that read succeeded. The result
 * stays in m_difference and the two text members, so a caller can still take the totals after the
 * window has closed.
 */
#include "journal/ui/DlgViewDiferenca.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ChoiceLists.h"
#include "platform/db/DbError.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

#include <exception>

namespace ld::journal {

namespace {

const QString kCaption = QStringLiteral("Diferença por Período");

// The grid cells and the total labels share this format, so a day's amount and its total read
// alike: 1234.56 becomes "1.234,56".
QString differenceMoneyText(const Money& m) {
  return m.toString(2, QLatin1Char(','), QLatin1Char('.'));
}

// Right alignment puts the decimal commas under each other. The caller must hand the item to a
// table, which then owns it.
QTableWidgetItem* amountItem(const Money& m) {
  auto* item = new QTableWidgetItem(differenceMoneyText(m));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

} // namespace

TsysDlgViewDiferenca::TsysDlgViewDiferenca(fw::TsysDataModules& modules, QWidget* parent)
    : QDialog(parent), m_modules(modules) {
  setObjectName(QStringLiteral("sysDlgViewDiferenca"));
  setWindowTitle(kCaption);

  auto* layout = new QVBoxLayout(this);
  grdDiferenca = new QTableWidget(0, 4, this);
  grdDiferenca->setObjectName(QStringLiteral("grdDiferenca"));
  grdDiferenca->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Débito"),
                                           QStringLiteral("Crédito"), QStringLiteral("Diferença")});
  grdDiferenca->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdDiferenca->setSelectionMode(QAbstractItemView::SingleSelection);
  grdDiferenca->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdDiferenca->verticalHeader()->hide();
  // The widths add up to 100 + 3 * 130 = 490 of the window's 560; the stretched last column takes
  // what is left over.
  for (int c = 0; c < 4; ++c)
    grdDiferenca->setColumnWidth(c, c == 0 ? 100 : 130);
  grdDiferenca->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grdDiferenca, 1);

  auto* totals = new QFormLayout();
  totals->setLabelAlignment(Qt::AlignRight);
  labTotalDeb = new QLabel(this);
  labTotalDeb->setObjectName(QStringLiteral("labTotalDeb"));
  labTotalCre = new QLabel(this);
  labTotalCre->setObjectName(QStringLiteral("labTotalCre"));
  labTotalDif = new QLabel(this);
  labTotalDif->setObjectName(QStringLiteral("labTotalDif"));
  totals->addRow(QStringLiteral("Total Débito:"), labTotalDeb);
  totals->addRow(QStringLiteral("Total Crédito:"), labTotalCre);
  totals->addRow(QStringLiteral("Diferença:"), labTotalDif);
  layout->addLayout(totals);

  // The filter lets this dialog see Enter before the grid handles the key itself.
  grdDiferenca->installEventFilter(this);
  connect(grdDiferenca, &QTableWidget::cellDoubleClicked, this, [this] {
    if (grdDiferenca->rowCount() > 0) accept();
  });
  resize(560, 420);
}

bool TsysDlgViewDiferenca::load(int firstBatch, int lastBatch, const QDate& from, const QDate& to) {
  try {
    // The read comes before any widget is touched, so when it throws, the grid, labels and caption
    // keep what they showed before.
    m_difference = readPeriodDifference(m_modules.VantorServer(), m_modules.control().Empresa, firstBatch,
                                        lastBatch, from, to);
  } catch (const std::exception& e) {
    ShowErrorMessage(QStringLiteral("Erro ao exibir pesquisa de diferença !!! \r") + db::errorMessage(e));
    return false;
  }
  setWindowTitle(periodDifferenceCaption(kCaption, firstBatch, lastBatch));

  const auto& days = m_difference.days;
  // The rows must exist before setItem() can place anything in them. On a second load this also
  // drops surplus rows, and setItem() replaces the old items in the rest.
  grdDiferenca->setRowCount(static_cast<int>(days.size()));
  for (int r = 0; r < static_cast<int>(days.size()); ++r) {
    const PeriodDifferenceDay& d = days.at(static_cast<size_t>(r));
    grdDiferenca->setItem(r, 0, new QTableWidgetItem(d.date.toString(QStringLiteral("dd/MM/yyyy"))));
    grdDiferenca->setItem(r, 1, amountItem(d.debit));
    grdDiferenca->setItem(r, 2, amountItem(d.credit));
    grdDiferenca->setItem(r, 3, amountItem(d.difference));
  }
  // An empty period has no cell to make current.
  if (!days.empty()) grdDiferenca->setCurrentCell(0, 0);
  m_totalDebit = differenceMoneyText(m_difference.totalDebit);
  m_totalCredit = differenceMoneyText(m_difference.totalCredit);
  labTotalDeb->setText(m_totalDebit);
  labTotalCre->setText(m_totalCredit);
  labTotalDif->setText(differenceMoneyText(m_difference.totalDifference));
  return true;
}

bool TsysDlgViewDiferenca::execute(int firstBatch, int lastBatch, const QDate& from, const QDate& to) {
  // A failed read returns the same false as a cancelled window; the user has already seen the
  // error by then.
  if (!load(firstBatch, lastBatch, from, to)) return false;
  // With the focus on the grid, Enter reaches eventFilter() as soon as the window opens.
  grdDiferenca->setFocus();
  return exec() == QDialog::Accepted;
}

bool TsysDlgViewDiferenca::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grdDiferenca && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      accept();
      // Returning true ends the key press here, so neither the grid nor the dialog acts on it a
      // second time.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

} // namespace ld::journal
