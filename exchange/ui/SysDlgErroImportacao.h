#pragma once

#include "framework/ui/record/SysFormDialogo.h"

#include <functional>

class QPushButton;
class QTreeWidget;

namespace ld {
class MessagePresenter;
}

namespace ld::exchange {

class ValidationSummary;

// "Resumo da validação": the lines of one run's validation summary, each
// with its error or warning picture, and "&Salvar" to keep them as a text
// file. The dialog shows the summary it is given; closing it only hides it.
class TsysDlgErroImportacao : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // Messages go to `presenter` (the current one when null).
  explicit TsysDlgErroImportacao(const ValidationSummary& summary, QWidget* parent = nullptr,
                                 MessagePresenter* presenter = nullptr);

  // Fills the list from the summary again (the constructor does it once).
  void reload();

  // "&Salvar": asks for the file and writes the summary to it; a file that
  // cannot be written is reported and nothing of it is left.
  void btnSalvarClick();

  // The save dialog ("Gravar arquivo de erros", "Erros.txt", "TXT|*.txt");
  // returns the chosen file or an empty text when cancelled. Tests replace
  // it.
  std::function<QString()> askSaveFile;

  QTreeWidget* lstErros = nullptr;
  QPushButton* btnSalvar = nullptr;

private:
  const ValidationSummary& m_summary;
  MessagePresenter* m_presenter;
};

} // namespace ld::exchange
