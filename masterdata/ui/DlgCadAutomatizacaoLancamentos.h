#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "masterdata/AutomatizacaoLancamentos.h"

#include <QList>

#include <memory>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace Ui {
class DlgCadAutomatizacaoLancamentos;
} // namespace Ui

namespace ld::masterdata {

class AccountPicker;
class AccountTreeModel;

// "Configuração para Automatizar Lançamentos": the counter-entry rules on
// the base record-maintenance form, an account picker for each side and the
// history, existing or new (with the macro buttons).
class TDlgCadAutomatizacaoLancamentos : public fw::TDlgDefault {
  Q_OBJECT

public:
  // On the process-wide data module, session and message presenter.
  explicit TDlgCadAutomatizacaoLancamentos(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  // On given ones (tests).
  TDlgCadAutomatizacaoLancamentos(std::unique_ptr<AutomatizacaoLancamentosEditor> editor,
                                  const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  ~TDlgCadAutomatizacaoLancamentos() override;

  AutomatizacaoLancamentosEditor& rules() const {
    return static_cast<AutomatizacaoLancamentosEditor&>(editor());
  }

  AccountPicker* pickerDebito = nullptr;
  AccountPicker* pickerCredito = nullptr;
  QLineEdit* edtCodigoDebito = nullptr;
  QLineEdit* edtCodigoCredito = nullptr;
  QComboBox* cboPlanoDebito = nullptr;
  QComboBox* cboPlanoCredito = nullptr;
  QRadioButton* rbExistente = nullptr;
  QRadioButton* rbNovo = nullptr;
  QLabel* lblHistorico = nullptr;
  QComboBox* cboHistorico = nullptr;
  QLineEdit* edtHistorico = nullptr;
  QList<QAbstractButton*> macroButtons; // "{MAnt}", "{MAtu}", "{UD}", "{UC}", "@"

private:
  void fillLists();
  void showRecord();
  void showChoice();
  void updateEditing();
  void appendMacro(const QString& macro);
  void setTabOrder();

  std::unique_ptr<Ui::DlgCadAutomatizacaoLancamentos> m_ui;
  AccountTreeModel* m_treeDebito = nullptr;
  AccountTreeModel* m_treeCredito = nullptr;
  bool m_filling = false;
};

} // namespace ld::masterdata
