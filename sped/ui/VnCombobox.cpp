/*
 * Adds a hidden code to combo box rows, so that callers read the chosen code through Value()
 * whatever the text says.
 */
#include "sped/ui/VnCombobox.h"

namespace ld::sped {

TVnCombobox::TVnCombobox(QWidget* parent) : QComboBox(parent) {}

TVnCombobox::~TVnCombobox() = default;

void TVnCombobox::addItem(const QString& text, const QString& code) {
  QComboBox::addItem(text, code);
}

void TVnCombobox::addItem(const QString& text) {
  QComboBox::addItem(text);
}

void TVnCombobox::setItemsAndValues(const QStringList& items, const QStringList& values) {
  clear();
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (i < values.size())
      addItem(items.at(i), values.at(i));
    else
      addItem(items.at(i));
  }
  // Qt selects the first row added to an empty box; this undoes it, so callers set their default
  // afterwards.
  setCurrentIndex(-1);
}

QStringList TVnCombobox::Values() const {
  QStringList values;
  values.reserve(count());
  for (int i = 0; i < count(); ++i)
    values.append(itemData(i, CodeRole).toString());
  return values;
}

QString TVnCombobox::Value() const {
  const int index = currentIndex();
  if (index < 0) return QString();
  const QVariant code = itemData(index, CodeRole);
  // A row added without a code answers with its text.
  if (!code.isValid()) return currentText();
  return code.toString();
}

} // namespace ld::sped
