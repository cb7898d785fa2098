#pragma once

#include "masterdata/FormulaEditor.h"
#include "masterdata/FormulaEditorLists.h"

#include <QDialog>
#include <QList>
#include <QPlainTextEdit>

#include <functional>
#include <optional>

class QPushButton;

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace ld::masterdata {

// The formula field: it takes only the keys a formula may hold (see
// isFormulaKey); any other character, typed or pasted, is dropped with a
// beep. Moving, selecting, Delete and the clipboard shortcuts work as in
// any text field.
class TFormulaMemo : public QPlainTextEdit {
  Q_OBJECT

public:
  explicit TFormulaMemo(QWidget* parent = nullptr);

  // The sound of a refused key; QApplication::beep unless replaced.
  void setBeeper(std::function<void()> beeper) { m_beep = std::move(beeper); }

  // The text and selection, and replacing them (one undo step).
  FormulaText formulaText() const;
  void setFormulaText(const FormulaText& formula);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

private:
  void beep() const;

  std::function<void()> m_beep;
};

// "Cadastro de Fórmulas para Demonstrativo": the modal editor of one
// formula of a statement's line. The user types numbers and operators and
// inserts account references "C(<id>)" and line references "I(<id>)"
// through the picker "Seleção". The editor builds the text only.
//
// The caller creates it (the account list of the working company is read
// then), puts the formula in, reads the statement's lines with
// lists().OpenItemList (leaving out the lines the formula may not
// reference), may read the accounts again, shows it modally and on OK takes
// formula(). EditFormula below does all of that.
class TDlgCadFormula : public QDialog {
  Q_OBJECT

public:
  explicit TDlgCadFormula(fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TDlgCadFormula() override;

  FormulaEditorLists& lists() { return m_lists; }
  QString formula() const;
  void setFormula(const QString& formula);
  // The sound of a refused key (tests count it).
  void setBeeper(std::function<void()> beeper);

  // The pickers: show "Seleção" on the "Conta" ("Item") page and, on OK,
  // give "C(" + ID_PLANO + ")" ("I(" + ID_ITEM + ")") and return true; false
  // on cancel.
  bool PickAccountToken(QString& token);
  bool PickItemToken(QString& token);

  TFormulaMemo* memFormula = nullptr;
  QPushButton* btnMais = nullptr;
  QPushButton* btnMenos = nullptr;
  QPushButton* btnMultiplicar = nullptr;
  QPushButton* btnDividir = nullptr;
  QPushButton* btnAbreParentese = nullptr;
  QPushButton* btnFechaParentese = nullptr;
  QPushButton* btnInserirConta = nullptr;
  QPushButton* btnInserirItem = nullptr;
  QPushButton* btnApagar = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancelar = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void operatorClick(QChar sign);
  void insertClick(bool account);
  void apagarClick();

  FormulaEditorLists m_lists;
  bool m_centred = false;
};

// Edits a formula of a company's statement: the lines in leftOut may not be
// referenced. The new text on OK, nullopt on cancel.
std::optional<QString> EditFormula(fw::TsysDataModules& modules, const QString& formula, int company,
                                   int statement, const QList<int>& leftOut = {}, QWidget* parent = nullptr);

} // namespace ld::masterdata
