#pragma once

#include "books/BranchCostRange.h"

#include <QObject>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;

namespace ld::statements {

// The four branch and cost-centre code edits of a report form bound to a
// books::BranchCostRange: entering an edit remembers its number, leaving it (or
// Enter in it) stores a changed number and shows the name beside it. The
// branch edits are enabled only with branches, the cost-centre ones only
// with cost centres.
class RangeEdits : public QObject {
  Q_OBJECT

public:
  // Edits and names in books::RangeEdit order.
  RangeEdits(books::BranchCostRange& range, std::array<QLineEdit*, 4> codes, std::array<QLineEdit*, 4> names,
             std::function<void(const std::function<void()>&)> guard, QObject* parent);

  // The switches read at creation: enables the edits and their labels.
  void applySwitches(const std::array<QLabel*, 4>& labels);
  // The edits' texts into the range (the checks read them); an enabled edit
  // whose number its range end has not taken yet is left as on exit.
  void copyTexts();
  // Shows a field's stored name beside its edit.
  void showName(books::RangeEdit field);
  QLineEdit* code(books::RangeEdit field) const { return m_codes[static_cast<std::size_t>(field)]; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  books::BranchCostRange& m_range;
  std::array<QLineEdit*, 4> m_codes;
  std::array<QLineEdit*, 4> m_names;
  std::function<void(const std::function<void()>&)> m_guard;
};

} // namespace ld::statements
