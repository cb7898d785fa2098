#pragma once

#include <QList>
#include <QString>

class QWidget;

// The main page of the small registers: a titled box with one labelled
// control per line, in tab order.
namespace ld::masterdata {

struct RegisterRow {
  const char* caption;
  QWidget* control;
  bool narrow; // a code: a short control
};

void layOutRegister(QWidget* page, const QString& title, const QList<RegisterRow>& rows);

} // namespace ld::masterdata
