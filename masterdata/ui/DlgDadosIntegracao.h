#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "masterdata/IntegrationCodes.h"

class QLineEdit;
class QPushButton;

namespace ld::fw {
class RecordEditor;
} // namespace ld::fw

namespace ld::masterdata {

// "Dados Sobre a Integração": the integration codes of the chart editor's
// current account ("Código no Automação", "Código no Fiscal", "Código no
// Zodad"). Typing starts the editor's edit; the editor's save writes the
// codes. Each code shows padded to 20 digits once its edit is left.
class TsysDlgDadosIntegracao : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  explicit TsysDlgDadosIntegracao(fw::RecordEditor& editor, QWidget* parent = nullptr);

  QLineEdit* edtID_AUTOMACAO = nullptr;
  QLineEdit* edtID_FISCAL = nullptr;
  QLineEdit* edtID_ZODAD = nullptr;
  QPushButton* btnFechar = nullptr;

  // The edit of a field (ID_AUTOMACAO, ID_FISCAL, ID_ZODAD).
  QLineEdit* editOf(const QString& field) const;
  // Shows the record's codes again.
  void refresh();

  // Opens the dialog modally on the editor's current account.
  static void Execute(fw::RecordEditor& editor, QWidget* parent = nullptr);

private:
  void finishTyping(const QString& field);

  IntegrationCodesEditor m_codes;
};

} // namespace ld::masterdata
