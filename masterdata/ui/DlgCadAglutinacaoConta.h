/*
 * Declares a record form that adds just its five column edits to the base; the record handling
 * stays with the base and the editor.
 */
#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "masterdata/CadAglutinacao.h"

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::masterdata {

// "Cadastro de Aglutinação de Conta": the working company's aggregation codes.
class TDlgCadAglutinacaoConta : public fw::TDlgDefault {
  Q_OBJECT

public:
  static constexpr int kHelpContext = 3;

  explicit TDlgCadAglutinacaoConta(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  // Takes over the editor, so the caller decides which modules, session and presenter it works on.
  TDlgCadAglutinacaoConta(std::unique_ptr<AglutinacaoContaEditor> editor, const fw::SecuredItem* menuItem,
                          QWidget* parent = nullptr);

  fw::TDBEdit* edtId = nullptr;
  fw::TDBEdit* edtDescricao = nullptr;
  fw::TDBEdit* edtNivel = nullptr;
  fw::TDBEdit* edtCodigo = nullptr;
  fw::TDBEdit* edtOrdem = nullptr;
};

} // namespace ld::masterdata
