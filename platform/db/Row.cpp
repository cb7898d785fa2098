/*
 * Looks up a row's fields by name with a linear search in which the first of several equal names
 * wins and a row without names finds nothing.
 */
#include "platform/db/Row.h"

#include "platform/db/DbError.h"

namespace ld::db {

int Row::indexOf(const QString& name) const {
  if (!m_names) return -1;
  for (int i = 0; i < m_names->size(); ++i)
    if (m_names->at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

const Value& Row::value(const QString& name) const {
  const int i = indexOf(name);
  if (i < 0) throw DbError(QStringLiteral("Campo [%1] não encontrado.").arg(name), QString());
  return m_values[static_cast<size_t>(i)];
}

} // namespace ld::db
