#pragma once

// Pieces the payroll engine's sources share.

#include "integration/EventListModel.h"
#include "integration/Evento.h"

#include <QString>

#include <memory>
#include <new>
#include <stdexcept>

namespace ld::integration {

// What the calculation says when memory for an event or a record runs out.
inline QString noResourceText() {
  return QStringLiteral("Sistema sem recurso !");
}

[[noreturn]] inline void raiseNoResource() {
  throw std::runtime_error(noResourceText().toStdString());
}

// A new event; "Sistema sem recurso !" when it cannot be made.
inline std::shared_ptr<TEvento> makeEvent() {
  try {
    return std::make_shared<TEvento>();
  } catch (const std::bad_alloc&) {
    raiseNoResource();
  }
}

// Sets the busy flag for a scope (the window's change handlers then do
// nothing) and puts back what it was.
class BusyScope {
public:
  explicit BusyScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
  ~BusyScope() { m_flag = m_previous; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  bool& m_flag;
  bool m_previous;
};

// A bulk update of the event list for a scope, when `on`.
class BulkUpdateScope {
public:
  BulkUpdateScope(EventListModel& list, bool on) : m_list(list), m_on(on) {
    if (m_on) m_list.beginBulkUpdate();
  }
  ~BulkUpdateScope() {
    if (m_on) m_list.endBulkUpdate();
  }
  BulkUpdateScope(const BulkUpdateScope&) = delete;
  BulkUpdateScope& operator=(const BulkUpdateScope&) = delete;

private:
  EventListModel& m_list;
  bool m_on;
};

} // namespace ld::integration
