#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "masterdata/Historico.h"

#include <QList>

#include <memory>

class QAbstractButton;
class QListWidget;

namespace Ui {
class DlgCadHistorico;
} // namespace Ui

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::masterdata {

// "Cadastro de Históricos": the company's standard histories on the base
// record-maintenance form, with buttons that append the macros to the text
// and the list of every history, from which several may be deleted at once.
class TDlgCadHistorico : public fw::TDlgDefault {
  Q_OBJECT

public:
  static constexpr int kHelpContext = 6;

  // On the process-wide data module, session and message presenter.
  explicit TDlgCadHistorico(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  // On given ones (tests).
  TDlgCadHistorico(std::unique_ptr<HistoricoEditor> editor, const fw::SecuredItem* menuItem,
                   QWidget* parent = nullptr);
  ~TDlgCadHistorico() override;

  HistoricoEditor& histories() const { return static_cast<HistoricoEditor&>(editor()); }

  // Deletes the lines selected in the list (the record shown when none is).
  void deleteSelected();

  fw::TDBEdit* edtCodigo = nullptr;
  fw::TDBEdit* edtDescricao = nullptr;
  QList<QAbstractButton*> macroButtons; // "{MAnt}", "{MAtu}", "{UD}", "{UC}", "@"
  QListWidget* lstHistoricos = nullptr;
  QAction* mnuExcluir = nullptr; // the list's popup item

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void fillList();
  void appendMacro(const QString& macro);
  void showCurrentLine();
  void updateDeleteAction();

  std::unique_ptr<Ui::DlgCadHistorico> m_ui;
  bool m_filling = false;
};

} // namespace ld::masterdata
