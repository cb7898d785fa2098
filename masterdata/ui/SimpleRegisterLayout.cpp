/*
 * Builds a register's page in one walk over the rows, each taking one grid line while the tab
 * order is chained from control to control.
 */
#include "masterdata/ui/SimpleRegisterLayout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace ld::masterdata {

void layOutRegister(QWidget* page, const QString& title, const QList<RegisterRow>& rows) {
  auto* layout = new QVBoxLayout(page);
  auto* box = new QGroupBox(title, page);
  auto* grid = new QGridLayout(box);
  grid->setColumnStretch(2, 1);
  int row = 0;
  QWidget* previous = nullptr;
  for (const RegisterRow& r : rows) {
    auto* label = new QLabel(QString::fromUtf8(r.caption), box);
    label->setBuddy(r.control);
    grid->addWidget(label, row, 0);
    if (r.narrow) r.control->setFixedWidth(110);
    // A wide control spans columns 1 and 2, so it grows with the stretched one; a narrow control
    // stays in column 1.
    grid->addWidget(r.control, row, 1, 1, r.narrow ? 1 : 2);
    if (previous) QWidget::setTabOrder(previous, r.control);
    previous = r.control;
    ++row;
  }
  layout->addWidget(box);
  layout->addStretch();
}

} // namespace ld::masterdata
