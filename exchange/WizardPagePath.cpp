/*
 * Keeps a table of notebook pages by path and step, and walks along the current path. NextPage()
 * and PriorPage() search for a position that holds a page and change the step only through
 * moveTo(), so a failed search leaves it untouched.
 */
#include "exchange/WizardPagePath.h"

namespace ld::exchange {

bool WizardPagePath::SetPagePath(int path, const std::vector<int>& pages) {
  if (path < 0 || path >= kPaths || pages.size() > static_cast<std::size_t>(kSteps)) return false;
  auto& row = m_pages[static_cast<std::size_t>(path)];
  // Clearing first keeps pages of a longer earlier row from surviving: {0, 3} over {0, 1, 2} gives
  // 0, 3, -1 and so on.
  row.fill(-1);
  for (std::size_t i = 0; i < pages.size(); ++i)
    row[i] = pages[i];
  return true;
}

std::optional<int> WizardPagePath::moveTo(int step) {
  m_currentStep = step;
  return currentPage();
}

std::optional<int> WizardPagePath::NextPage() {
  for (int step = m_currentStep + 1; step < kSteps; ++step)
    if (pageAt(m_currentPath, step) != -1) return moveTo(step);
  return std::nullopt;
}

std::optional<int> WizardPagePath::PriorPage() {
  for (int step = m_currentStep - 1; step >= 0; --step)
    if (pageAt(m_currentPath, step) != -1) return moveTo(step);
  return std::nullopt;
}

bool WizardPagePath::setCurrentPath(int path) {
  if (path < 0 || path >= kPaths) return false;
  m_currentPath = path;
  return true;
}

int WizardPagePath::pageAt(int path, int step) const {
  if (path < 0 || path >= kPaths || step < 0 || step >= kSteps) return -1;
  return m_pages[static_cast<std::size_t>(path)][static_cast<std::size_t>(step)];
}

QString WizardPagePath::nextCaption(int shownPage) const {
  return shownPage == m_finishPage ? QStringLiteral("&Concluir") : QString::fromUtf8("&Avançar >");
}

} // namespace ld::exchange
