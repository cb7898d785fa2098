/*
 * Ties four code edits and their name edits to one BranchCostRange. An event filter turns focus
 * and key events into EditEnter and EditExit calls on the range, and copyTexts does the same work
 * on demand before a run. The array index doubles as the RangeEdit value, so codes, names and
 * labels must share one order.
 */
#include "statements/ui/RangeEdits.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace ld::statements {

using books::BranchCostRange;
using books::RangeEdit;
using books::rangeNumber;

RangeEdits::RangeEdits(BranchCostRange& range, std::array<QLineEdit*, 4> codes,
                       std::array<QLineEdit*, 4> names,
                       std::function<void(const std::function<void()>&)> guard, QObject* parent)
    : QObject(parent), m_range(range), m_codes(codes), m_names(names), m_guard(std::move(guard)) {
  for (std::size_t i = 0; i < m_codes.size(); ++i) {
    // The index travels with the edit as a property, which lets the filter find the field from the
    // watched object alone.
    m_codes[i]->setProperty("rangeField", static_cast<int>(i));
    m_codes[i]->installEventFilter(this);
  }
}

void RangeEdits::applySwitches(const std::array<QLabel*, 4>& labels) {
  for (std::size_t i = 0; i < m_codes.size(); ++i) {
    // Indexes 0 and 1 are the branch ends, 2 and 3 the cost-centre ends.
    const bool on = i < 2 ? m_range.UseBranches : m_range.UseCostCentres;
    m_codes[i]->setEnabled(on);
    m_names[i]->setEnabled(on);
    if (labels[i]) labels[i]->setEnabled(on);
  }
}

void RangeEdits::copyTexts() {
  for (std::size_t i = 0; i < m_codes.size(); ++i) {
    const auto field = static_cast<RangeEdit>(i);
    QLineEdit* edit = m_codes[i];
    m_range.setText(field, edit->text());
    // The print buttons take no focus: an edit typed into and never left
    // still holds a number its range end has not taken. Take it now, as
    // leaving the edit would, so the run uses what the checks read.
    if (!edit->isEnabled() || rangeNumber(edit->text()) == m_range.value(field)) continue;
    // The work captures locals by reference, so the guard must run it before returning.
    m_guard([&] {
      // EnteredValue is shared by the four edits and may belong to another one. With 3 stored and
      // 7 typed, it is set to 3 so that EditExit sees a change.
      m_range.EnteredValue = m_range.value(field);
      if (m_range.EditExit(field, edit->text())) showName(field);
    });
  }
}

void RangeEdits::showName(RangeEdit field) {
  m_names[static_cast<std::size_t>(field)]->setText(m_range.name(field));
}

bool RangeEdits::eventFilter(QObject* watched, QEvent* event) {
  const QVariant property = watched->property("rangeField");
  if (!property.isValid()) return QObject::eventFilter(watched, event);
  const auto field = static_cast<RangeEdit>(property.toInt());
  auto* edit = static_cast<QLineEdit*>(watched);
  const auto leave = [&] {
    m_guard([&] {
      if (m_range.EditExit(field, edit->text())) showName(field);
    });
  };
  if (event->type() == QEvent::FocusIn) m_range.EditEnter(field, edit->text());
  if (event->type() == QEvent::FocusOut) leave();
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) leave();
  }
  // The event is observed, not consumed: the edit still gets its focus change or key.
  return false;
}

} // namespace ld::statements
