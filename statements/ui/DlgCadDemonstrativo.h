#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "statements/StatementEditor.h"

#include <QHash>

#include <memory>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class DlgCadDemonstrativo;
} // namespace Ui

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::statements {

// "Demonstrativo": the user-defined statements on the base record form.
// The header on "Dados Principais"; the tree of lines and formulas, the
// line's rows and its comment and text on "Itens do Demonstrativo".
class TDlgCadDemonstrativo : public fw::TDlgDefault {
  Q_OBJECT

public:
  // On the process-wide data module, session and message presenter.
  explicit TDlgCadDemonstrativo(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  // On given ones (tests).
  TDlgCadDemonstrativo(std::unique_ptr<StatementEditor> editor, const fw::SecuredItem* menuItem,
                       QWidget* parent = nullptr);
  ~TDlgCadDemonstrativo() override;

  StatementEditor& statements() const { return static_cast<StatementEditor&>(editor()); }

  QTabWidget* pgcDemonstrativo = nullptr; // "Dados Principais", "Itens do Demonstrativo"
  QTreeWidget* TreeViewDemo = nullptr;
  QComboBox* ComboBoxTipo = nullptr;
  QPushButton* btnDuplicar = nullptr;
  QPlainTextEdit* memDI_TEXTO = nullptr;

  QAction* mnuNovoItem = nullptr;
  QAction* mnuNovoSubItem = nullptr;
  QAction* mnuFormula = nullptr;
  QAction* mnuExcluirItem = nullptr;

  // "Fórmula": opens the formula editor on the selected node.
  void editFormula();
  // "Duplicar Demonstrativo": asks for the new name.
  void duplicate();
  QTreeWidgetItem* itemOf(const TTreeDemo* node) const;

private:
  void fillTree();
  void fillItems(QTreeWidgetItem* parentItem, const std::vector<std::unique_ptr<TTreeDemo>>& nodes);
  void fillInspector();
  void fillHeader();
  void updateTreeActions();
  void inspectorEdited(int row);
  void deleteAction();

  std::unique_ptr<Ui::DlgCadDemonstrativo> m_ui;
  fw::TDBEdit* m_edtCodigo = nullptr;
  fw::TDBEdit* m_edtNome = nullptr;
  QHash<QTreeWidgetItem*, TTreeDemo*> m_nodes;
  bool m_filling = false;
  bool m_fillPending = false;
};

} // namespace ld::statements
