#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "masterdata/FormulaEditor.h"
#include "statements/DoarConfigEditor.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace Ui {
class DlgConfigDOAR;
}

namespace ld::statements {

// "Configuração - Demonstração das Origens e Aplicações de Recursos": the
// company's funds-statement lines in four groups (each with "+" and "-") and
// the panel where a line's name, DCTF mark, description and formula are
// typed. The panel's logic lives in DoarConfigEditor; the form copies the
// controls into it and shows its results.
class TsysDlgConfigDOAR : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // On the process-wide data module, session and message presenter.
  explicit TsysDlgConfigDOAR(QWidget* parent = nullptr);
  // On given ones (tests).
  TsysDlgConfigDOAR(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                    QWidget* parent = nullptr);
  ~TsysDlgConfigDOAR() override;

  DoarConfigEditor& editor() { return m_editor; }

  // The buttons' actions; group is the button's tag ("0" to "3").
  void btnAdicionarClick(const QString& group);
  void btnRemoverClick(const QString& group);
  void treeClick(const QString& group);
  void ClickFormula(QChar op);
  void btnApagarClick();
  void btnIncluirContaClick();
  void btnGravarDoarClick();
  void btnCancelarClick();

  // Replaces the account picker (tests): returns the chosen ID_PLANO, or
  // nothing when the picker is closed without OK.
  void setAccountPicker(std::function<std::optional<int>()> picker) { m_picker = std::move(picker); }

  QTreeWidget* groupTree(const QString& group) const;

  QList<QTreeWidget*> trees;         // by group, in doarGroups() order
  QList<QPushButton*> addButtons;    // the same
  QList<QPushButton*> removeButtons; // the same
  QWidget* pnlDoar = nullptr;
  QLineEdit* EdNomeDoar = nullptr;
  QCheckBox* CB_TIPO = nullptr;
  QPlainTextEdit* MemoDescricao = nullptr;
  QPlainTextEdit* MemoExpressao = nullptr;
  QPushButton* btnGravarDoar = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  void copyToEditor();
  void showEditor();
  std::optional<int> pickAccount();
  DoarFormulaText formulaText() const;
  void setFormulaText(const DoarFormulaText& f);

  std::unique_ptr<Ui::DlgConfigDOAR> m_ui;
  DoarConfigEditor m_editor;
  masterdata::PickList m_accounts;
  masterdata::PickList m_noItems;
  std::function<std::optional<int>()> m_picker;
};

} // namespace ld::statements
