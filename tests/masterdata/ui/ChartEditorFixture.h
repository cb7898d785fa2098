#pragma once

// The chart editor's screen over a chart fixture: the form shown with a
// writing (or browse-only) user and a sleeper that never waits.

#include "masterdata/PlanoContasEditor.h"
#include "masterdata/ui/DlgCadPlanoContas.h"

#include <QApplication>

#include <memory>

namespace ld::test {

template <class Base> class ChartEditorFixture : public Base {
protected:
  std::unique_ptr<masterdata::TDlgCadPlanoContas> makeForm(bool mayWrite = true) {
    if (mayWrite)
      this->rights.setOptions({fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete});
    else
      this->rights.setOptions({fw::taBrowse});
    auto editor =
        std::make_unique<masterdata::PlanoContasEditor>(this->modules, this->control, this->presenter);
    editor->setSleeper([](int) {});
    auto form = std::make_unique<masterdata::TDlgCadPlanoContas>(std::move(editor), &this->rights);
    form->resize(1100, 720);
    form->show();
    QApplication::processEvents();
    return form;
  }
};

} // namespace ld::test
