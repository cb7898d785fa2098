#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ld::sped {

// A choice list whose items show a text and carry a short code: "ECF
// ORIGINAL" stands for "N", "2305 - EMPRESA INDIVIDUAL ..." for "2305". The
// code lives in the item's data; an item may have an empty code ("NENHUM")
// or none at all.
class TVnCombobox : public QComboBox {
  Q_OBJECT

public:
  explicit TVnCombobox(QWidget* parent = nullptr);
  ~TVnCombobox() override;

  // Appends an item with its code.
  void addItem(const QString& text, const QString& code);
  // Appends an item without a code: its Value is its text.
  void addItem(const QString& text);
  // Replaces the items: `items[i]` shown, `values[i]` its code; an item past
  // the end of `values` has no code. No item is chosen afterwards.
  void setItemsAndValues(const QStringList& items, const QStringList& values);

  // The codes in item order (an item without one gives an empty entry).
  QStringList Values() const;
  // The chosen item's code; its text when it has no code; "" when nothing is
  // chosen.
  QString Value() const;

  // A list of lines the control keeps for its owner; the control itself
  // does not read it.
  const QStringList& Dados() const { return m_dados; }
  void setDados(const QStringList& lines) { m_dados = lines; }

private:
  static constexpr int CodeRole = Qt::UserRole;
  QStringList m_dados;
};

} // namespace ld::sped
