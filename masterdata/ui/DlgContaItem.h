#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "masterdata/FormulaEditor.h"

class QComboBox;
class QLabel;
class QTabWidget;

namespace ld::masterdata {

// "Seleção": the formula editor's picker, a parameter dialog with the page
// "Item" (a statement's lines) and the page "Conta" (the company's
// accounts), each a drop-down of names over one of the editor's lists. Only
// the page asked for is shown. "&OK" (also Enter anywhere in the dialog)
// closes it only when the drop-down's text is a row of its list.
class TDlgContaItem : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  enum class Page { Item, Conta };

  // The lists must outlive the dialog.
  TDlgContaItem(const PickList& items, const PickList& accounts, QWidget* parent = nullptr);

  // Shows one page and its title and explanation.
  void showPage(Page page, const QString& comment, const QString& description);
  Page page() const { return m_page; }
  // The key of the chosen row once the dialog closed with OK; -1 before.
  int chosenKey() const { return m_chosenKey; }

  QTabWidget* pgcSelecao = nullptr;
  QWidget* tsItem = nullptr;
  QWidget* tsConta = nullptr;
  QLabel* labItem = nullptr;
  QLabel* labConta = nullptr;
  QComboBox* cbxItem = nullptr;
  QComboBox* cbxConta = nullptr;
  QPushButton* btnOk = nullptr;

  // "&OK": closes with OK when the page's text names a row of its list;
  // otherwise says what is missing and stays open.
  void btnOkClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* makePage(const QString& caption, const PickList& list, QLabel*& label, QComboBox*& combo);

  const PickList& m_items;
  const PickList& m_accounts;
  Page m_page = Page::Conta;
  int m_chosenKey = -1;
};

} // namespace ld::masterdata
