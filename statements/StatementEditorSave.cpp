// The statement editor's save of lines and formulas, the header's own
// rules, cancel and the copy of a statement.

#include "statements/StatementEditor.h"

#include "statements/StatementRows.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace ld::statements {

using namespace ld::fw;
using rows::runProc;
using rows::toInt;
using rows::updateRow;
using rows::writeOptions;

namespace {

// Serves both as the column name in the value hashes and as the name of the bound parameter in the
// queries, so it has to match the ":ID_DEMONSTRATIVO" written in the SQL texts.
const QString kSaveCode = QStringLiteral("ID_DEMONSTRATIVO");
const QString kItem = QStringLiteral("ID_ITEM");
// The number of formulas saveLines inserts under a new DMPL line, each one also becoming a child
// node in the tree.
constexpr int kDmplColumns = 10;

// Two digits are a minimum width, not a limit: 7 gives "07", 12 gives "12" and 100 gives "100".
QString orderSegment(int n) {
  return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The last segment of an order code as a number ("01.12" gives 12).
int lastSegment(const QString& ordem) {
  // A top-level code has no dot, so "05" is its own last segment and gives 5. Empty or non-numeric
  // text gives 0, which never raises the highest number found in nextOrder.
  return ordem.section(QLatin1Char('.'), -1).toInt();
}

} // namespace

// --- Header -------------------------------------------------------------------------------------

void StatementEditor::defTableAfterInsert() {
  RecordEditor::defTableAfterInsert();
  // The tree and the working rows belong to the record shown before. They are dropped here because
  // saveLines writes whatever is pending under the current header code.
  clearTree();
  m_line = {};
  m_formula = {};
  m_closing.clear();
  defTable.fieldByName(QStringLiteral("DE_TIPO")).setValue(QStringLiteral("00"));
  // The second argument is empty because a new header has no template that could be kept.
  defTable.fieldByName(QStringLiteral("DE_RELATORIO")).setValue(reportForType(QStringLiteral("00"), {}));
  emit treeChanged();
}

// Tells whether another statement of the company already has this parent. Null and 0 both mean
// "not appended" and answer false without a query; otherwise statements storing 0 would count as
// sharing a parent.
bool StatementEditor::parentAlreadyTaken(const db::Value& parentCode, int ownCode) const {
  if (parentCode.isNull() || toInt(parentCode) == 0) return false;
  const auto rows =
      readRows(QStringLiteral("select ID_DEMONSTRATIVO from DEMONSTRATIVO where ID_EMPRESA = "
                              ":ID_EMPRESA and ID_PARENT = :ID_PARENT and ID_DEMONSTRATIVO <> :OWN"),
               {{QStringLiteral("ID_EMPRESA"), company()},
                {QStringLiteral("ID_PARENT"), parentCode},
                {QStringLiteral("OWN"), ownCode}});
  return !rows.empty();
}

// A statement receives at most one appended statement.
void StatementEditor::defTableBeforePost() {
  RecordEditor::defTableBeforePost();
  // The statement's own code is left out of the search, so saving an already appended statement
  // again does not find itself. A header without a code yet passes -1 instead.
  const TField& code = defTable.fieldByName(kSaveCode);
  if (parentAlreadyTaken(defTable.fieldByName(QStringLiteral("ID_PARENT")).value(),
                         code.isNull() ? -1 : toInt(code.value()))) {
    ShowErrorMessage(
        presenter(),
        QStringLiteral("Demonstrativo já está configurado como Cabeçalho de outro Demonstrativo"));
    // The message has already been shown; the exception is what keeps the post from going on.
    throw EAbort();
  }
}

// --- Save ------------------------------------------------------------------------------------------

void StatementEditor::SaveRecord() {
  // Read before the header is saved, because the save ends the Insert state and the choice below
  // still depends on it.
  const bool inserting = defTable.state() == TDataSetState::Insert;
  if (defTable.isEditing()) {
    // Set only when an existing header is saved, so that showing its row again leaves the tree and
    // the pending line and formula in place for saveLines.
    m_saving = !inserting;
    try {
      RecordEditor::SaveRecord();
    } catch (...) {
      // The flag must not outlive a failed save, or the next record shown would be treated as part
      // of this one.
      m_saving = false;
      throw;
    }
    m_saving = false;
  }
  // Reached even when the header itself was not being edited, so pending line changes are still
  // written. After an insert there are no lines to write yet, and the main page is shown instead.
  if (!inserting) {
    try {
      saveLines();
    } catch (...) {
      // The header goes back into edit mode with the working rows as typed.
      if (defTable.state() == TDataSetState::Browse) EditRecord();
      // Emitted before rethrowing, so the form redraws after a failure as well.
      emit treeChanged();
      emit buffersChanged();
      throw;
    }
  } else {
    emit showMainPage();
  }
  emit treeChanged();
  emit buffersChanged();
}

// The next order code among a parent's lines: the highest last segment
// plus one; a typed top-level code is kept unless a sibling holds it.
QString StatementEditor::nextOrder(const TTreeDemo* parentNode, const db::Value& typedCode) const {
  QString sql = QStringLiteral("select DI_ORDEM from DEMONSTRATIVO_ITEM where ID_EMPRESA = :ID_EMPRESA and "
                               "ID_DEMONSTRATIVO = :ID_DEMONSTRATIVO and ");
  QHash<QString, db::Value> params{{QStringLiteral("ID_EMPRESA"), company()}, {kSaveCode, headerCode()}};
  if (parentNode) {
    sql += QStringLiteral("ID_PARENT = :ID_PARENT");
    params.insert(QStringLiteral("ID_PARENT"), parentNode->item);
  } else {
    // A top-level line stores a null parent, and in SQL a comparison "= null" matches no row,
    // hence the separate condition.
    sql += QStringLiteral("ID_PARENT is null");
  }
  // Only last segments are compared, which is enough because siblings share everything before it.
  // With "02.01" and "02.03" stored, highest becomes 3 and the next line gets "02.04"; the gap at
  // 2 is not filled.
  QSet<int> held;
  int highest = 0;
  for (const auto& r : readRows(sql, params)) {
    const int n = lastSegment(r.value(QStringLiteral("DI_ORDEM")).toString());
    held.insert(n);
    highest = std::max(highest, n);
  }
  int n = highest + 1;
  // A typed code counts only at the top level and only when above zero. Typing 5 while 5 and 6 are
  // held moves on to 7; typing 9 with nothing at 9 stays 9, even if the highest is 3.
  if (!parentNode && !typedCode.isNull() && toInt(typedCode) > 0) {
    n = toInt(typedCode);
    while (held.contains(n))
      ++n;
  }
  const QString segment = orderSegment(n);
  // The prefix comes from the parent node in memory, so its ordem must already be the stored one:
  // parent "03" and segment "02" give "03.02".
  return parentNode ? parentNode->ordem + QLatin1Char('.') + segment : segment;
}

// The working line, then its formula (or the ten DMPL columns of a new
// line), in one transaction: all or nothing.
void StatementEditor::saveLines() {
  // A row counts only if it is open for editing and was really changed. When neither row qualifies
  // nothing is written, and a formula waiting in m_closing keeps waiting for its successor.
  const bool lineWrite = m_line.isEditing() && m_line.modified;
  const bool formulaWrite = m_formula.isEditing() && m_formula.modified;
  if (!lineWrite && !formulaWrite) return;
  db::Connection& c = connection();
  db::TransactionGuard tx(c, writeOptions());
  const QDateTime now = modules().now();
  const int user = static_cast<int>(session().UserId);
  // All changes go to copies. If a write throws, m_line and m_formula still hold what was typed,
  // which SaveRecord relies on when it puts the header back into edit mode.
  QHash<QString, db::Value> line = m_line.values;
  QHash<QString, db::Value> formula = m_formula.values;
  TTreeDemo* node = m_selected;
  // With a formula selected, the line being written is its parent node; otherwise it is the
  // selected node itself.
  TTreeDemo* lineNodePtr = node && node->isFormula() ? node->parent : node;
  bool lineInserted = false;
  bool dmplColumns = false;
  std::vector<int> dmplNumbers;

  if (lineWrite) {
    line.insert(QStringLiteral("ID_EMPRESA"), company());
    line.insert(kSaveCode, headerCode());
    line.insert(QStringLiteral("ID_USUARIO"), user);
    line.insert(QStringLiteral("DT_UPDATE"), now);
    // DMPL lines are stored as kind "1", the kind that carries formulas.
    if (isDmpl()) line.insert(QStringLiteral("DI_ANALITICO"), QStringLiteral("1"));
    // level() starts at 0, so a child of a top-level line gets 0 + 2 = 2 and its own child gets 3.
    // For a top-level line the value already in the row is left alone.
    if (lineNodePtr && lineNodePtr->parent)
      line.insert(QStringLiteral("DI_GRAU"), lineNodePtr->parent->level() + 2);
    if (m_line.state == StatementBuffer::State::Edit) {
      updateRow(c, *tx, QStringLiteral("DEMONSTRATIVO_ITEM"), rows::itemColumns(),
                {QStringLiteral("ID_EMPRESA"), kSaveCode, kItem}, line);
    } else {
      // Must come before the insert: until then ID_ITEM holds the typed code that nextOrder takes
      // as a wish, and afterwards it is overwritten with the code the procedure returns.
      line.insert(QStringLiteral("DI_ORDEM"),
                  nextOrder(lineNodePtr ? lineNodePtr->parent : nullptr, line.value(kItem)));
      const db::Value id = runProc(c, *tx, QStringLiteral("SP_INSERT_DEMONSTRATIVO_ITEM"),
                                   rows::itemColumns(), line, QStringLiteral("RID_ITEM"));
      line.insert(kItem, id);
      lineInserted = true;
      // A new DMPL line gets its full set of "( 0 )" formulas at once, starting in the working
      // month. This needs the line code just returned, so it cannot run before the line insert.
      if (isDmpl() && node) {
        dmplColumns = true;
        QHash<QString, db::Value> column{{QStringLiteral("ID_EMPRESA"), company()},
                                         {kSaveCode, headerCode()},
                                         {kItem, id},
                                         {QStringLiteral("ID_USUARIO"), user},
                                         {QStringLiteral("DE_EXPRESSAO"), QStringLiteral("( 0 )")},
                                         {QStringLiteral("DE_EXERCICIO"), workingMonth()},
                                         {QStringLiteral("DT_UPDATE"), now}};
        // The same row is inserted each time; only the returned number differs, and it is kept to
        // build the tree nodes after the commit.
        dmplNumbers.reserve(kDmplColumns);
        for (int i = 0; i < kDmplColumns; ++i)
          dmplNumbers.push_back(toInt(runProc(c, *tx, QStringLiteral("SP_INSERT_EXPRESSAO"),
                                              rows::expColumns(), column, QStringLiteral("RID_EXPRESSAO"))));
      }
    }
  }
  // A replaced formula ends in the transaction that writes its successor.
  if (!m_closing.isEmpty()) writeFormulaRow(*tx, m_closing);
  // Skipped when the DMPL formulas were just inserted, since they take the place of the working
  // formula.
  if (formulaWrite && !dmplColumns) {
    formula.insert(QStringLiteral("ID_EMPRESA"), company());
    formula.insert(kSaveCode, headerCode());
    // Taken from the local copy of the line, so a formula typed on a new line gets the code
    // assigned a moment ago, and one on an existing line gets the loaded code.
    formula.insert(kItem, line.value(kItem));
    formula.insert(QStringLiteral("ID_USUARIO"), user);
    formula.insert(QStringLiteral("DT_UPDATE"), now);
    if (m_formula.state == StatementBuffer::State::Edit) {
      updateRow(c, *tx, QStringLiteral("DEMONSTRATIVO_EXP"), rows::expColumns(),
                {QStringLiteral("ID_EMPRESA"), kSaveCode, kItem, QStringLiteral("ID_EXPRESSAO")}, formula);
    } else {
      // A new formula starts in the working month, whatever start the working row held.
      formula.insert(QStringLiteral("DE_EXERCICIO"), workingMonth());
      formula.insert(QStringLiteral("ID_EXPRESSAO"),
                     runProc(c, *tx, QStringLiteral("SP_INSERT_EXPRESSAO"), rows::expColumns(), formula,
                             QStringLiteral("RID_EXPRESSAO")));
    }
  }
  // The audit rows come after the writes because the codes of inserted rows are known only then.
  // The buffers still have their Insert or Edit state here, which decides the operation named for
  // the formula.
  if (lineWrite)
    audit(*tx, QStringLiteral("DEMONSTRATIVO_ITEM"),
          lineInserted ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"), toInt(line.value(kItem)));
  if (formulaWrite && !dmplColumns)
    audit(*tx, QStringLiteral("DEMONSTRATIVO_EXP"),
          m_formula.state == StatementBuffer::State::Edit ? QStringLiteral("Alteração")
                                                          : QStringLiteral("Inclusão"),
          toInt(formula.value(kItem)), toInt(formula.value(QStringLiteral("ID_EXPRESSAO"))));
  tx.commit();
  // Cleared only once committed, so after a failed save the next attempt still closes the replaced
  // formula.
  m_closing.clear();

  // Committed: the working rows and the tree show what was stored.
  if (lineWrite) {
    m_line.values = line;
    m_line.state = StatementBuffer::State::Browse;
    m_line.modified = false;
    if (lineNodePtr) {
      lineNodePtr->item = toInt(line.value(kItem));
      lineNodePtr->ordem = line.value(QStringLiteral("DI_ORDEM")).toString();
      lineNodePtr->kind = line.value(QStringLiteral("DI_ANALITICO")).toString();
      // Marks the new line's children as not read, so expanding it fetches them. A DMPL line is
      // excluded because its children are built just below.
      if (lineInserted && !dmplColumns) lineNodePtr->loaded = false;
    }
  }
  // Builds the child nodes from the numbers collected above instead of reading them back, so their
  // fields must match the row that was inserted.
  if (dmplColumns && lineNodePtr) {
    lineNodePtr->kind = QStringLiteral("1");
    lineNodePtr->loaded = true;
    lineNodePtr->children.clear();
    for (const int number : dmplNumbers) {
      auto f = std::make_unique<TTreeDemo>();
      f->empresa = company();
      f->demonstrativo = headerCode();
      f->item = lineNodePtr->item;
      f->ordem = lineNodePtr->ordem;
      f->expressao = number;
      f->kind = QStringLiteral("2");
      f->exercicio = workingMonth();
      f->caption = QStringLiteral("( 0 )");
      // A formula has no children, so it is marked as read and shows no expand button.
      f->loaded = true;
      f->parent = lineNodePtr;
      lineNodePtr->children.push_back(std::move(f));
    }
  }
  if (formulaWrite && !dmplColumns) {
    m_formula.values = formula;
    m_formula.state = StatementBuffer::State::Browse;
    m_formula.modified = false;
    if (node && node->isFormula()) {
      node->expressao = toInt(formula.value(QStringLiteral("ID_EXPRESSAO")));
      node->item = toInt(formula.value(kItem));
      // A line that has received a formula is now of the kind that carries formulas, and its node
      // has to say so.
      if (node->parent) node->parent->kind = QStringLiteral("1");
    }
  } else if (dmplColumns) {
    m_formula = {};
  }
}

// --- Cancel ------------------------------------------------------------------------------------------

bool StatementEditor::cancelAll() {
  // When the cancel does not go through, the working rows and the tree stay untouched.
  if (!acCancel()) return false;
  m_line = {};
  m_formula = {};
  // The replaced formula's end was held only in memory, so forgetting it leaves the stored formula
  // as it was.
  m_closing.clear();
  TTreeDemo* parentNode = m_selected ? m_selected->parent : nullptr;
  if (parentNode) {
    // The selection moves to the parent first, because the selected node is among the children
    // about to be read again and its pointer would not survive their replacement. The parent stays
    // selected afterwards.
    m_selected = parentNode;
    expand(parentNode, true);
    select(parentNode);
  } else {
    rebuildTree();
  }
  emit buffersChanged();
  return true;
}

// --- Copy -------------------------------------------------------------------------------------------

bool StatementEditor::duplicar(const QString& name) {
  if (!treeActions().duplicar) return false;
  // Surrounding spaces do not count, so a name of spaces only is refused like an empty one,
  // without a query.
  const QString newName = name.trimmed();
  bool refused = newName.isEmpty();
  if (!refused) {
    guard([&] {
      // Copies between companies keep their names: only the working
      // company's statements count.
      refused =
          !readRows(QStringLiteral("select 1 from DEMONSTRATIVO where ID_EMPRESA = :ID_EMPRESA and "
                                   "upper(DE_NOME) = :NOME"),
                    {{QStringLiteral("ID_EMPRESA"), company()}, {QStringLiteral("NOME"), newName.toUpper()}})
               .empty();
    });
  }
  if (refused) {
    ShowErrorMessage(presenter(), QStringLiteral("Registro não pode ser Duplicado."));
    return false;
  }
  // The source's code and header fields are taken now because acNew puts a new record in defTable.
  const int source = headerCode();
  const db::Value parentCode = defTable.fieldByName(QStringLiteral("ID_PARENT")).value();
  const db::Value tipo = defTable.fieldByName(QStringLiteral("DE_TIPO")).value();
  const db::Value report = defTable.fieldByName(QStringLiteral("DE_RELATORIO")).value();
  const db::Value legend = defTable.fieldByName(QStringLiteral("DE_LEGENDA")).value();
  // An appended statement cannot be copied: its header already has one.
  bool appended = false;
  // Passing -1 excludes no statement, so an appended source finds at least itself and is refused.
  // A source without a parent passes.
  if (!guard([&] { appended = parentAlreadyTaken(parentCode, -1); })) return false;
  if (appended) {
    ShowErrorMessage(
        presenter(),
        QStringLiteral("Demonstrativo já está configurado como Cabeçalho de outro Demonstrativo"));
    return false;
  }

  // The fields are set after this call because starting an insert fills in defaults, such as type
  // "00" and its template, which the source's values replace.
  if (!acNew()) return false;
  defTable.fieldByName(QStringLiteral("DE_NOME")).setValue(newName);
  if (!parentCode.isNull() && toInt(parentCode) != 0)
    defTable.fieldByName(QStringLiteral("ID_PARENT")).setValue(parentCode);
  defTable.fieldByName(QStringLiteral("DE_TIPO")).setValue(tipo);
  defTable.fieldByName(QStringLiteral("DE_RELATORIO")).setValue(report);
  defTable.fieldByName(QStringLiteral("DE_LEGENDA")).setValue(legend);
  // Calls the base save directly: the override in this class would also emit showMainPage and the
  // tree signals before any line has been copied.
  if (!guard([this] { RecordEditor::SaveRecord(); })) return false;
  NewAfterSave = false;

  int target = 0;
  const bool ok = guard([&] {
    // The new code is looked up by name, which was checked above to be unused in the company; max
    // keeps the answer to a single row.
    const auto found =
        readRows(QStringLiteral("select max(ID_DEMONSTRATIVO) as ID_DEMONSTRATIVO from DEMONSTRATIVO "
                                "where ID_EMPRESA = :ID_EMPRESA and DE_NOME = :NOME"),
                 {{QStringLiteral("ID_EMPRESA"), company()}, {QStringLiteral("NOME"), newName}});
    target = found.empty() ? 0 : toInt(found.front().value(kSaveCode));
    // Makes the copy the current record, so the tree rebuilt at the end is the copy's and not the
    // source's.
    LocateRecord({kSaveCode}, {target});
    LoadRecordFromQuery(true, true);

    db::Connection& c = connection();
    db::TransactionGuard tx(c, writeOptions());
    const int user = static_cast<int>(session().UserId);
    const QDateTime now = modules().now();
    std::vector<QHash<QString, db::Value>> lines =
        readRows(QStringLiteral("select * from DEMONSTRATIVO_ITEM where ID_EMPRESA = :ID_EMPRESA and "
                                "ID_DEMONSTRATIVO = :ID_DEMONSTRATIVO order by ID_ITEM"),
                 {{QStringLiteral("ID_EMPRESA"), company()}, {kSaveCode, source}});
    for (auto& l : lines) {
      // The source line's code is kept apart from the new one: it finds the formulas to copy,
      // while the returned code is what they are stored under.
      const db::Value sourceItem = l.value(kItem);
      l.insert(kSaveCode, target);
      l.insert(QStringLiteral("ID_USUARIO"), user);
      l.insert(QStringLiteral("DT_UPDATE"), now);
      const db::Value item = runProc(c, *tx, QStringLiteral("SP_INSERT_DEMONSTRATIVO_ITEM"),
                                     rows::itemColumns(), l, QStringLiteral("RID_ITEM"));
      db::Statement s(
          c, *tx,
          QStringLiteral("select DE_EXPRESSAO, DE_EXERCICIO, DE_EXERCICIO_FIM from DEMONSTRATIVO_EXP "
                         "where ID_EMPRESA = :E and ID_DEMONSTRATIVO = :D and ID_ITEM = :I "
                         "order by ID_EXPRESSAO"));
      s.setParam(QStringLiteral("E"), company());
      s.setParam(QStringLiteral("D"), source);
      s.setParam(QStringLiteral("I"), sourceItem);
      s.open(*tx);
      // The formulas are gathered and the cursor closed before any is inserted, so no insert into
      // DEMONSTRATIVO_EXP runs while that table is still being read.
      std::vector<QHash<QString, db::Value>> formulas;
      while (s.fetch())
        formulas.push_back({{QStringLiteral("ID_EMPRESA"), company()},
                            {kItem, item},
                            {QStringLiteral("ID_EXPRESSAO"), 0},
                            {kSaveCode, target},
                            {QStringLiteral("DE_EXPRESSAO"), s.value(0)},
                            {QStringLiteral("DE_EXERCICIO"), s.value(1)},
                            {QStringLiteral("DE_EXERCICIO_FIM"), s.value(2)},
                            {QStringLiteral("ID_USUARIO"), user},
                            {QStringLiteral("DT_UPDATE"), now}});
      s.close();
      for (const auto& f : formulas)
        runProc(c, *tx, QStringLiteral("SP_INSERT_EXPRESSAO"), rows::expColumns(), f,
                QStringLiteral("RID_EXPRESSAO"));
    }
    // One summary row for the copy.
    modules().InsertLogRecord(*tx, session(), QStringLiteral("DEMONSTRATIVO_ITEM"),
                              QStringLiteral("Inclusão Demonstrativo:=%1 cópia do Demonstrativo %2: %3 itens")
                                  .arg(target)
                                  .arg(source)
                                  .arg(lines.size()));
    // One commit covers the copied lines, their formulas and the summary row, so none of them is
    // stored without the others.
    tx.commit();
  });
  // Runs whether or not the copy succeeded, so the screen matches the record that is current now;
  // the result still reports a failure.
  rebuildTree();
  emit recordChanged();
  return ok;
}

} // namespace ld::statements
