#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace ld::exchange {

// The page paths of an import/export wizard: for each of up to 11 paths
// (one per action the wizard offers) the notebook pages its steps show, in
// order. -1 marks a position without a step; navigation skips it. The
// table starts all zero, as a new form's fields do, until the wizard sets
// its rows.
class WizardPagePath {
public:
  static constexpr int kPaths = 11;
  static constexpr int kSteps = 11;

  // Replaces row `path`: the pages in order, -1 after the last. A path
  // outside 0..10 or more than 11 pages is refused (false) and nothing
  // changes.
  bool SetPagePath(int path, const std::vector<int>& pages);

  // Moves to the nearest later (earlier) position of the current path that
  // holds a page and returns that page; without one nothing changes and
  // nullopt is returned.
  std::optional<int> NextPage();
  std::optional<int> PriorPage();

  int currentPath() const { return m_currentPath; }
  // A path outside 0..10 is refused (false), nothing changes. The step
  // stays where it is; callers pick a path on the first page.
  bool setCurrentPath(int path);
  int currentStep() const { return m_currentStep; }
  // The page of the current step (-1 when the position holds none).
  int currentPage() const { return pageAt(m_currentPath, m_currentStep); }
  // The page at a position; -1 outside the table.
  int pageAt(int path, int step) const;

  int finishPage() const { return m_finishPage; }
  void setFinishPage(int page) { m_finishPage = page; }

  // Back is enabled past the first step.
  bool priorEnabled() const { return m_currentStep > 0; }
  // The next button's caption when the notebook shows `shownPage`:
  // "&Concluir" on the finish page, "&Avançar >" elsewhere.
  QString nextCaption(int shownPage) const;

private:
  std::optional<int> moveTo(int step);

  std::array<std::array<int, kSteps>, kPaths> m_pages{};
  int m_currentPath = 0;
  int m_currentStep = 0;
  int m_finishPage = 0;
};

} // namespace ld::exchange
