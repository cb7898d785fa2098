#pragma once

#include "platform/db/Value.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace ld::db {

// A snapshot of one result row: values by position or by field name
// (names compared without regard to case, as the engine does).
class Row {
public:
  Row() = default;
  Row(std::shared_ptr<const QStringList> names, std::vector<Value> values)
      : m_names(std::move(names)), m_values(std::move(values)) {}

  int size() const { return static_cast<int>(m_values.size()); }
  const Value& value(int index) const { return m_values.at(static_cast<size_t>(index)); }
  const Value& value(const QString& name) const;
  bool contains(const QString& name) const { return indexOf(name) >= 0; }
  int indexOf(const QString& name) const;
  QString name(int index) const { return m_names ? m_names->value(index) : QString(); }
  const std::vector<Value>& values() const { return m_values; }
  void set(int index, Value v) { m_values.at(static_cast<size_t>(index)) = std::move(v); }

private:
  std::shared_ptr<const QStringList> m_names;
  std::vector<Value> m_values;
};

} // namespace ld::db
