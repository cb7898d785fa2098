#pragma once

#include "exchange/WizardPagePath.h"
#include "framework/ui/record/SysFormDialogo.h"

#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace ld::exchange {

// The base of the import/export wizards: a parameter dialog with a side
// picture, a notebook of pages that the descendant supplies, "< &Voltar"
// and "&Avançar >", and a table of page paths (one row per action) that
// tells which pages the steps show.
//
// A descendant assigns Notebook (and puts it in pageArea()), sets the
// finish page and one path per action, and picks the current path when the
// user chooses an action. It may instead override the click handlers and
// UpdateButtons and navigate by itself; the path table is then not used.
class TsysDlgExport_Import : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  explicit TsysDlgExport_Import(QWidget* parent = nullptr);

  // Replaces row `path` of the table (see WizardPagePath::SetPagePath).
  bool SetPagePath(int path, const std::vector<int>& pages) { return m_paths.SetPagePath(path, pages); }

  // Back is enabled past the first step; the next button reads "&Concluir"
  // on the finish page, "&Avançar >" elsewhere. It never enables or
  // disables the next button: descendants do.
  virtual void UpdateButtons();
  // Checks the shown page before moving on; throws to keep the user on it
  // (the error is shown and nothing after it runs). Nothing in the base.
  virtual void ValidatePage();

  // "< &Voltar": the prior step of the path.
  virtual void btnVoltarClick();
  // "&Avançar >": checks the page, closes the wizard on the finish page,
  // and moves to the next step (which a finish page ending its path lacks).
  virtual void btnAvancarClick();
  // Closes the wizard.
  virtual void btnFecharClick();

  // The prior / next step of the current path that holds a page, shown in
  // the notebook; without one nothing changes. Then UpdateButtons.
  void PriorPage();
  void NextPage();

  const WizardPagePath& pagePath() const { return m_paths; }

  QPushButton* btnAvancar = nullptr;
  QPushButton* btnVoltar = nullptr;
  QLabel* def_Logo = nullptr;
  QLabel* def_Label2 = nullptr;
  QFrame* Bevel1 = nullptr;

protected:
  // Where the descendant puts its notebook (an empty vertical layout).
  QWidget* pageArea() const { return m_pageArea; }
  WizardPagePath& paths() { return m_paths; }
  void setCurrentPath(int path) { m_paths.setCurrentPath(path); }
  void setFinishPage(int page) { m_paths.setFinishPage(page); }

  // Runs a handler the way a button does: an error it throws is shown
  // through the current message presenter (a silent abort shows nothing)
  // and stops it.
  static void runHandler(const std::function<void()>& handler);

  // The descendant's page notebook; assigned before anything navigates.
  QStackedWidget* Notebook = nullptr;

private:
  void showStep(std::optional<int> page);

  WizardPagePath m_paths;
  QWidget* m_pageArea = nullptr;
};

} // namespace ld::exchange
