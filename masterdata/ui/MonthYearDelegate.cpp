/*
 * Replaces the text of one grid column with its month and year at paint time, choosing the column
 * by field name on each call; the dataset's value stays untouched.
 */
#include "masterdata/ui/MonthYearDelegate.h"

#include "framework/ui/data/DataSetModel.h"
#include "platform/db/Value.h"

#include <QDate>

namespace ld::masterdata {

MonthYearDelegate::MonthYearDelegate(QString fieldName, QObject* parent)
    : QStyledItemDelegate(parent), m_fieldName(std::move(fieldName)) {}

bool MonthYearDelegate::isDateColumn(const QModelIndex& index) const {
  // Under any other model, a proxy included, the cast gives null and the cell keeps its usual
  // text.
  const auto* model = qobject_cast<const fw::DataSetModel*>(index.model());
  const fw::TField* f = model ? model->fieldAt(index.column()) : nullptr;
  return f && f->fieldName().compare(m_fieldName, Qt::CaseInsensitive) == 0;
}

QString MonthYearDelegate::cellText(const QModelIndex& index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  if (!isDateColumn(index)) return text;
  // Text that is empty or no date comes back unchanged; one that parses to 1 March 2024 gives
  // "03/2024".
  const QDate d = db::Value(text).toDate();
  return d.isValid() ? d.toString(QStringLiteral("MM/yyyy")) : text;
}

void MonthYearDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (isDateColumn(index)) option->text = cellText(index);
}

} // namespace ld::masterdata
