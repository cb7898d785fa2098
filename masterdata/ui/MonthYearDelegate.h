#pragma once

#include <QString>
#include <QStyledItemDelegate>

namespace ld::masterdata {

// Draws one date field of a dataset grid as its month and year ("MM/yyyy"),
// wherever the grid puts that field's column; every other column as usual.
class MonthYearDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  MonthYearDelegate(QString fieldName, QObject* parent = nullptr);

  // The text the cell shows.
  QString cellText(const QModelIndex& index) const;

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
  bool isDateColumn(const QModelIndex& index) const;

  QString m_fieldName;
};

} // namespace ld::masterdata
