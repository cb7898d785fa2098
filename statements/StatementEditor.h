#pragma once

#include "framework/record/RecordEditor.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The user-defined statements of the working company: the header
// (DEMONSTRATIVO) is the editor's record; its lines (DEMONSTRATIVO_ITEM)
// and their formulas (DEMONSTRATIVO_EXP) are kept in a tree loaded one
// level at a time, with one line and one formula under edit. Line and
// formula changes are written by the save, after the header, all in one
// transaction; deleting a line, closing a formula and changing a formula's
// exercises are written at once.
namespace ld::statements {

// One node of the statement tree: a line (kind "0" groups sub-lines, "1"
// carries formulas) or a formula (kind "2").
struct TTreeDemo {
  int empresa = 0;
  int demonstrativo = 0;
  int item = 0; // 0: a new line not saved yet
  QString ordem;
  int expressao = 0;
  QString kind;
  QDate exercicio;
  QString caption;
  TTreeDemo* parent = nullptr;
  std::vector<std::unique_ptr<TTreeDemo>> children;
  bool loaded = false; // false: the children were never read (the tree shows an expand button)

  bool isFormula() const { return kind == QLatin1String("2"); }
  // 0 for a top-level node.
  int level() const;
};

// A working row: a line or a formula, its columns by name.
struct StatementBuffer {
  enum class State { Empty, Browse, Insert, Edit };
  State state = State::Empty;
  QHash<QString, db::Value> values;
  bool modified = false;

  bool isEditing() const { return state == State::Insert || state == State::Edit; }
  db::Value value(const QString& field) const { return values.value(field); }
  void set(const QString& field, const db::Value& value) {
    values.insert(field, value);
    modified = true;
  }
};

// Which tree actions are available.
struct StatementTreeActions {
  bool tree = false; // the tree and "Duplicar Demonstrativo"
  bool novoItem = false;
  bool novoSubItem = false;
  bool excluirItem = false;
  bool formula = false;
  bool exercicio = false; // the exercise rows of the inspector
  bool duplicar = false;
  bool operator==(const StatementTreeActions&) const = default;
};

class StatementEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  StatementEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                  QObject* parent = nullptr);
  ~StatementEditor() override;

  // The report template a statement type prints with; `current` for a type
  // that keeps it (charts, unknown codes).
  static QString reportForType(const QString& tipo, const QString& current);
  // "Tipo" chosen: the type, and with it the template while the header is
  // being inserted or edited.
  void setTipo(const QString& tipo);
  // The company's statements for "Nome Cabeçalho": code and name.
  QList<QPair<int, QString>> headerLookup();

  // --- Tree ---------------------------------------------------------------------
  const std::vector<std::unique_ptr<TTreeDemo>>& topLevel() const { return m_top; }
  TTreeDemo* selected() const { return m_selected; }
  // Reads the top level again and selects its first node.
  bool rebuildTree();
  // Reads a node's children when it was never expanded (F5: `reload`).
  bool expand(TTreeDemo* node, bool reload = false);
  // Selects a node (nullptr: none) and loads its line and formula.
  bool select(TTreeDemo* node);
  StatementTreeActions treeActions() const;

  const StatementBuffer& line() const { return m_line; }
  const StatementBuffer& formula() const { return m_formula; }
  // Changes a column of the selected line (the header enters edit mode).
  bool setLineField(const QString& field, const db::Value& value);

  bool novoItem();
  bool novoSubItem();
  // After the question "Deseja excluir este Item?".
  bool excluirItem();

  // "Fórmula": false (with the error shown) when the selected node cannot
  // take one; else the formula editor may open with `formulaText()`.
  bool beginFormula();
  QString formulaText() const;
  // The line codes the formula editor's line list leaves out: the selected
  // node's ancestors.
  QList<int> formulaExcludedLines() const;
  // The formula editor closed: the text confirmed, or nullopt when
  // cancelled.
  bool applyFormula(const std::optional<QString>& text);

  // The inspector's exercise rows (nullopt: cleared).
  bool setExercicio(const std::optional<QDate>& month);
  bool setExercicioFim(const std::optional<QDate>& month);

  // "Duplicar Demonstrativo" with the name typed.
  bool duplicar(const QString& name);
  // Cancel: the header and both working rows, then the selected node's
  // siblings are read again.
  bool cancelAll();

  // Wraps a formula as stored: "( text )" unless it begins with "(".
  static QString wrapFormula(const QString& text);

  // The working line or formula changed and not saved yet (or a replaced
  // formula waiting to be closed): Cancel and closing the screen ask first.
  bool hasPendingChanges() const override;

signals:
  // The tree's nodes or the selection changed: the form redraws the tree.
  void treeChanged();
  // The working line or formula changed.
  void buffersChanged();

protected:
  void SaveRecord() override;
  void defTableAfterInsert() override;
  void defTableBeforePost() override;

private:
  int company() const;
  QDate workingMonth() const;
  bool hasHeaderRecord() const;
  int headerCode() const;
  bool isDmpl() const;
  bool formulaVisible(const QDate& start, const QDate& end) const;
  void loadChildren(TTreeDemo& node);
  void clearTree();
  std::unique_ptr<TTreeDemo> lineNode(const QHash<QString, db::Value>& row) const;
  std::vector<QHash<QString, db::Value>> readRows(const QString& sql,
                                                  const QHash<QString, db::Value>& params) const;
  void loadLine(int item);
  void loadFormula(int item, int expressao);
  void enterEdit();
  void addLine(const QString& caption, bool asChild);
  void removeNode(TTreeDemo* node);
  // The stored row of a formula of an earlier year, ended with the month
  // before the working month.
  QHash<QString, db::Value> closedFormula(const TTreeDemo& node);
  void writeFormulaRow(db::Transaction& tx, const QHash<QString, db::Value>& row);
  void writeFormulaDates();
  QString nextOrder(const TTreeDemo* parentNode, const db::Value& typedCode) const;
  void saveLines();
  // The audit row of a line or formula change, in the write's transaction.
  void audit(db::Transaction& tx, const QString& table, const QString& operation, int item,
             int expressao = 0);
  bool parentAlreadyTaken(const db::Value& parentCode, int ownCode) const;

  std::vector<std::unique_ptr<TTreeDemo>> m_top;
  TTreeDemo* m_selected = nullptr;
  bool m_saving = false; // the header's save shows its row again: the tree stays
  StatementBuffer m_line;
  StatementBuffer m_formula;
  // A replaced formula of an earlier year: closed by the save that writes
  // its successor, in the same transaction (empty: none).
  QHash<QString, db::Value> m_closing;
};

} // namespace ld::statements
