/*
 * Limits a line edit to digits in two ways: the event filter swallows refused key presses, and the
 * validator checks text that arrives otherwise. Both objects are children of the edit and die with
 * it.
 */
#include "journal/ui/CodeEditFilter.h"

#include "journal/ChoiceLists.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace ld::journal {

void CodeEditFilter::install(QLineEdit* edit) {
  auto* filter = new CodeEditFilter(edit);
  edit->installEventFilter(filter);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

bool CodeEditFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isCodeEditKey(key->key(), key->text())) return true;
  }
  return QObject::eventFilter(watched, event);
}

} // namespace ld::journal
