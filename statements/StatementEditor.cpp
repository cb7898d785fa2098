/*
 * Edits a financial statement: its header record, its tree of lines and the formulas under them.
 * Tree nodes are read one level at a time and owned by their parent's list, while m_selected
 * points into that tree without owning anything. The selected line and formula are held in the
 * buffers m_line and m_formula, and a change to them first puts the header into edit mode so that
 * one save or cancel covers the lot. Deletions and formula date changes on stored rows are written
 * at once in transactions of their own. Public actions run inside guard and signal the views
 * afterwards.
 */
#include "statements/StatementEditor.h"

#include "statements/StatementRows.h"

#include <QDateTime>

#include <algorithm>

namespace ld::statements {

using namespace ld::fw;
using rows::toInt;
using rows::writeOptions;

namespace {

const QString kTable = QStringLiteral("DEMONSTRATIVO");
const QString kCode = QStringLiteral("ID_DEMONSTRATIVO");
// "0" and "1" are values of DI_ANALITICO: a plain line, which may have sub-lines, and a line that
// carries formulas. "2" marks formula nodes in the tree and is not a value this code puts into
// that column.
const QString kLineKind = QStringLiteral("0");
const QString kFormulaLineKind = QStringLiteral("1");
const QString kFormulaKind = QStringLiteral("2");
const QString kDmpl = QStringLiteral("07");

const QString kItemColumns = QStringLiteral(
    "ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_PARENT, DI_ORDEM, DI_NOME, DI_ANALITICO, "
    "DI_GRAU, DI_SALDO_ANTERIOR, DI_TOTALIZAR, DI_TEXTO, DI_COMENTARIO, ID_USUARIO, DT_UPDATE");
const QString kExpColumns =
    QStringLiteral("ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_EXPRESSAO, DE_EXPRESSAO, "
                   "DE_EXERCICIO, DE_EXERCICIO_FIM, ID_USUARIO, DT_UPDATE");

db::TransactionOptions readOptions() {
  db::TransactionOptions o;
  o.readOnly = true;
  return o;
}

} // namespace

// Counts the ancestors: a top line is at level 0, a formula directly under it at level 1.
int TTreeDemo::level() const {
  int n = 0;
  for (const TTreeDemo* p = parent; p; p = p->parent)
    ++n;
  return n;
}

StatementEditor::StatementEditor(TsysDataModules& modules, TsysControl& session, MessagePresenter& presenter,
                                 QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  defTable.TableName = kTable;
  defTable.MultiEmpresa = true;
  defStoredProc_Insert = QStringLiteral("SP_INSERT_DEMONSTRATIVO");

  auto& fields = defTable.fields();
  fields.add(QStringLiteral("ID_EMPRESA"), TFieldType::Integer).setVisible(false);
  fields.add(kCode, TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
  fields.add(QStringLiteral("ID_PARENT"), TFieldType::Integer)
      .setDisplayLabel(QStringLiteral("Nome Cabeçalho"));
  fields.add(QStringLiteral("DE_NOME"), TFieldType::String, 255).setDisplayLabel(QStringLiteral("Nome"));
  fields.add(QStringLiteral("DE_TIPO"), TFieldType::FixedChar, 2).setDisplayLabel(QStringLiteral("Tipo"));
  fields.add(QStringLiteral("DE_RELATORIO"), TFieldType::String, 32).setVisible(false);
  fields.add(QStringLiteral("DE_LEGENDA"), TFieldType::String, 512)
      .setDisplayLabel(QStringLiteral("Legenda"));
  fields.add(QStringLiteral("ID_USUARIO"), TFieldType::Integer).setVisible(false);
  fields.add(QStringLiteral("DT_UPDATE"), TFieldType::DateTime).setVisible(false);

  defTable.Commands.add(kCode, {voKey, voMultiEmpresa}, kTable);
  defTable.Commands.add(QStringLiteral("DE_TIPO"), {voNotEmpty}, kTable);

  connect(this, &RecordEditor::recordChanged, this, [this] {
    // A rebuild clears the selection, both buffers and any pending closing row. Running it during
    // a save or while the header is being edited would throw away work that is not stored yet.
    if (!m_saving && defTable.state() == TDataSetState::Browse && !defTable.isEmpty()) rebuildTree();
  });
}

StatementEditor::~StatementEditor() = default;

// The type is read as a number, so "07" and "7" both give rbDmpl.rtm. Blank or non-numeric text
// converts to 0 and gets the custom report, while a number without a case, such as 20, keeps the
// report already set.
QString StatementEditor::reportForType(const QString& tipo, const QString& current) {
  switch (tipo.trimmed().toInt()) {
  case 0:
    return QStringLiteral("rbPersonalizado.rtm");
  case 1:
    return QStringLiteral("rbDesempenho.rtm");
  case 2:
  case 3:
  case 4:
    return QStringLiteral("rbDoar.rtm");
  case 5:
    return QStringLiteral("rbLalur.rtm");
  case 6:
    return QStringLiteral("rbDlpa.rtm");
  case 7:
    return QStringLiteral("rbDmpl.rtm");
  case 8:
    return QStringLiteral("rbBalancoComparativo.rtm");
  default:
    return current;
  }
}

// Type and report file change together, so a header never keeps the report of its former type when
// the new one has its own. Outside an edit the call is ignored.
void StatementEditor::setTipo(const QString& tipo) {
  if (!defTable.isEditing()) return;
  defTable.fieldByName(QStringLiteral("DE_TIPO")).setValue(tipo);
  TField& report = defTable.fieldByName(QStringLiteral("DE_RELATORIO"));
  report.setValue(reportForType(tipo, report.asString()));
}

QList<QPair<int, QString>> StatementEditor::headerLookup() {
  QList<QPair<int, QString>> out;
  guard([&] {
    const auto rows =
        readRows(QStringLiteral("select ID_DEMONSTRATIVO, DE_NOME from DEMONSTRATIVO where ID_EMPRESA = "
                                ":ID_EMPRESA order by DE_NOME"),
                 {{QStringLiteral("ID_EMPRESA"), company()}});
    for (const auto& r : rows)
      out.append({toInt(r.value(kCode)), r.value(QStringLiteral("DE_NOME")).toString()});
  });
  return out;
}

// --- Helpers -----------------------------------------------------------------------------------

int StatementEditor::company() const {
  return static_cast<int>(session().Empresa);
}

// Exercise dates set in this class are first days of a month too, so a plain date comparison with
// this value compares months.
QDate StatementEditor::workingMonth() const {
  return QDate(session().Ano, session().Mes, 1);
}

// A header still being inserted does not count, so rebuildTree leaves the tree empty for it and
// treeActions keeps the line actions off.
bool StatementEditor::hasHeaderRecord() const {
  return !defTable.isEmpty() && defTable.state() != TDataSetState::Insert &&
         !defTable.fieldByName(kCode).isNull();
}

int StatementEditor::headerCode() const {
  return toInt(defTable.fieldByName(kCode).value());
}

bool StatementEditor::isDmpl() const {
  return defTable.fieldByName(QStringLiteral("DE_TIPO")).asString().trimmed() == kDmpl;
}

// A formula shows when the working year lies in its exercises and it did
// not end before the working month.
bool StatementEditor::formulaVisible(const QDate& start, const QDate& end) const {
  const int w = session().Ano;
  // An invalid date counts as year 0, so a formula without a start is taken to begin before any
  // working year. With May 2024 as working month, a formula from 2022 without an end shows, one
  // ending in April 2024 does not, and one ending in May 2024 still does. One starting in
  // September 2024 shows as well, because only the year of the start is compared.
  const int s = start.isValid() ? start.year() : 0;
  const int e = end.isValid() ? end.year() : 0;
  const bool inYear = s == w || (s < w && (e == 0 || e >= w));
  return inYear && (!end.isValid() || end >= workingMonth());
}

// Copies each row into a hash keyed by column name and closes the statement before the commit, so
// the result does not depend on the transaction. Asking a row for a column the query did not
// select gives a default Value, not an error.
std::vector<QHash<QString, db::Value>>
StatementEditor::readRows(const QString& sql, const QHash<QString, db::Value>& params) const {
  db::Connection& c = connection();
  db::TransactionGuard tx(c, readOptions());
  db::Statement s(c, *tx, sql);
  for (auto it = params.cbegin(); it != params.cend(); ++it)
    s.setParam(it.key(), it.value());
  s.open(*tx);
  std::vector<QHash<QString, db::Value>> out;
  while (s.fetch()) {
    QHash<QString, db::Value> row;
    for (int i = 0; i < s.columnCount(); ++i)
      row.insert(s.columnName(i), s.value(i));
    out.push_back(std::move(row));
  }
  s.close();
  tx.commit();
  return out;
}

// Leaves parent unset. A caller that hangs the node below another has to set it, or the node
// passes for a top line.
std::unique_ptr<TTreeDemo> StatementEditor::lineNode(const QHash<QString, db::Value>& row) const {
  auto n = std::make_unique<TTreeDemo>();
  n->empresa = toInt(row.value(QStringLiteral("ID_EMPRESA")));
  n->demonstrativo = toInt(row.value(kCode));
  n->item = toInt(row.value(QStringLiteral("ID_ITEM")));
  n->ordem = row.value(QStringLiteral("DI_ORDEM")).toString();
  n->kind = row.value(QStringLiteral("DI_ANALITICO")).toString();
  n->caption = row.value(QStringLiteral("DI_NOME")).toString();
  return n;
}

void StatementEditor::audit(db::Transaction& tx, const QString& table, const QString& operation, int item,
                            int expressao) {
  QString text = QStringLiteral("%1 Demonstrativo:=%2 Item:=%3").arg(operation).arg(headerCode()).arg(item);
  if (expressao > 0) text += QStringLiteral(" Expressão:=%1").arg(expressao);
  modules().InsertLogRecord(tx, session(), table, text);
}

void StatementEditor::clearTree() {
  // m_selected points into the nodes that the next step destroys, so it is cleared first.
  m_selected = nullptr;
  m_top.clear();
}

// Reads one level only: formulas for a line of kind "1", sub-lines for other lines, nothing for a
// formula. The old children are destroyed first, so raw pointers to them must have been moved away
// by then, as expand() does for the selection.
void StatementEditor::loadChildren(TTreeDemo& node) {
  node.children.clear();
  node.loaded = true;
  if (node.isFormula()) return;
  QHash<QString, db::Value> params{{QStringLiteral("ID_EMPRESA"), company()},
                                   {kCode, headerCode()},
                                   {QStringLiteral("ID_ITEM"), node.item}};
  if (node.kind == kFormulaLineKind) {
    const auto rows =
        readRows(QStringLiteral("select %1 from DEMONSTRATIVO_EXP where ID_EMPRESA = :ID_EMPRESA "
                                "and ID_DEMONSTRATIVO = :ID_DEMONSTRATIVO and ID_ITEM = :ID_ITEM "
                                "order by ID_EXPRESSAO")
                     .arg(kExpColumns),
                 params);
    for (const auto& r : rows) {
      const QDate start = r.value(QStringLiteral("DE_EXERCICIO")).toDate();
      const QDate end = r.value(QStringLiteral("DE_EXERCICIO_FIM")).toDate();
      // A formula outside the working period stays in the table but gets no node, so it cannot be
      // selected or changed from the tree.
      if (!formulaVisible(start, end)) continue;
      auto f = std::make_unique<TTreeDemo>();
      f->empresa = node.empresa;
      f->demonstrativo = node.demonstrativo;
      f->item = node.item;
      f->ordem = node.ordem;
      f->expressao = toInt(r.value(QStringLiteral("ID_EXPRESSAO")));
      f->kind = kFormulaKind;
      // The start is kept in the node because its year later decides whether a change replaces or
      // deletes the formula, or closes it and keeps it for the earlier years.
      f->exercicio = start;
      f->caption = r.value(QStringLiteral("DE_EXPRESSAO")).toString();
      f->parent = &node;
      node.children.push_back(std::move(f));
    }
    return;
  }
  const auto rows =
      readRows(QStringLiteral("select %1 from DEMONSTRATIVO_ITEM where ID_EMPRESA = :ID_EMPRESA "
                              "and ID_DEMONSTRATIVO = :ID_DEMONSTRATIVO and ID_PARENT = :ID_ITEM "
                              "order by ID_ITEM")
                   .arg(kItemColumns),
               params);
  for (const auto& r : rows) {
    auto child = lineNode(r);
    child->parent = &node;
    node.children.push_back(std::move(child));
  }
}

// --- Tree ----------------------------------------------------------------------------------------

bool StatementEditor::rebuildTree() {
  return guard([this] {
    clearTree();
    m_line = {};
    m_formula = {};
    m_closing.clear();
    if (hasHeaderRecord()) {
      const auto rows = readRows(
          QStringLiteral("select %1 from DEMONSTRATIVO_ITEM where ID_EMPRESA = :ID_EMPRESA and "
                         "ID_DEMONSTRATIVO = :ID_DEMONSTRATIVO and ID_PARENT is null order by ID_ITEM")
              .arg(kItemColumns),
          {{QStringLiteral("ID_EMPRESA"), company()}, {kCode, headerCode()}});
      for (const auto& r : rows)
        m_top.push_back(lineNode(r));
    }
    emit treeChanged();
    if (!m_top.empty()) select(m_top.front().get());
  });
}

bool StatementEditor::expand(TTreeDemo* node, bool reload) {
  if (!node || (node->loaded && !reload)) return true;
  // Reading the children again drops the old nodes: a selection among
  // them moves up to this node.
  for (const TTreeDemo* p = m_selected ? m_selected->parent : nullptr; p; p = p->parent)
    if (p == node) m_selected = node;
  // The views are told even when the read fails, because the former children are already destroyed
  // at that point and must not be drawn any more.
  const bool ok = guard([&] { loadChildren(*node); });
  emit treeChanged();
  return ok;
}

void StatementEditor::loadLine(int item) {
  // A line already held without edits is not read again, so moving between the formulas of one
  // line costs no query for the line itself.
  if (m_line.state == StatementBuffer::State::Browse &&
      toInt(m_line.value(QStringLiteral("ID_ITEM"))) == item)
    return;
  const auto rows = readRows(
      QStringLiteral("select %1 from DEMONSTRATIVO_ITEM where ID_EMPRESA = :ID_EMPRESA "
                     "and ID_DEMONSTRATIVO = :ID_DEMONSTRATIVO and ID_ITEM = :ID_ITEM")
          .arg(kItemColumns),
      {{QStringLiteral("ID_EMPRESA"), company()}, {kCode, headerCode()}, {QStringLiteral("ID_ITEM"), item}});
  // Reset after the read, so an exception from readRows leaves the former buffer as it was. If the
  // row is no longer there, the buffer stays empty.
  m_line = {};
  if (rows.empty()) return;
  m_line.values = rows.front();
  m_line.state = StatementBuffer::State::Browse;
}

// Unlike loadLine this reads the row each time, even when the same formula is already held. The
// exercise setters depend on that to bring back the stored dates after a refused or failed change.
void StatementEditor::loadFormula(int item, int expressao) {
  const auto rows = readRows(QStringLiteral("select %1 from DEMONSTRATIVO_EXP where ID_EMPRESA = :ID_EMPRESA "
                                            "and ID_DEMONSTRATIVO = :ID_DEMONSTRATIVO and ID_ITEM = :ID_ITEM "
                                            "and ID_EXPRESSAO = :ID_EXPRESSAO")
                                 .arg(kExpColumns),
                             {{QStringLiteral("ID_EMPRESA"), company()},
                              {kCode, headerCode()},
                              {QStringLiteral("ID_ITEM"), item},
                              {QStringLiteral("ID_EXPRESSAO"), expressao}});
  m_formula = {};
  if (rows.empty()) return;
  m_formula.values = rows.front();
  m_formula.state = StatementBuffer::State::Browse;
}

bool StatementEditor::select(TTreeDemo* node) {
  // Loading another line would overwrite m_line, so the selection cannot move while the line is
  // being edited.
  if (m_line.isEditing()) return false;
  const bool ok = guard([&] {
    m_selected = node;
    if (!node) return;
    // A formula node carries the id of its line, so selecting a formula loads both buffers. A new
    // line has no id above 0 before it is saved and is not looked up, which leaves its values in
    // the buffer alone.
    if (node->item > 0) loadLine(node->item);
    if (node->isFormula())
      loadFormula(node->item, node->expressao);
    else
      m_formula = {};
  });
  emit buffersChanged();
  emit treeChanged();
  return ok;
}

// A buffer that is in edit mode but was not modified does not count. The closing row counts on its
// own, because it holds the end date of an older formula that has yet to be stored.
bool StatementEditor::hasPendingChanges() const {
  return (m_line.isEditing() && m_line.modified) || (m_formula.isEditing() && m_formula.modified) ||
         !m_closing.isEmpty();
}

StatementTreeActions StatementEditor::treeActions() const {
  StatementTreeActions a;
  const TSecurityOptions r = rights();
  a.tree = defTable.state() == TDataSetState::Browse && !defTable.isEmpty();
  const bool header = hasHeaderRecord();
  const TTreeDemo* s = m_selected;
  // Every line or formula change puts the header into edit mode, which
  // takes the edit right; so does deleting a formula of the working year
  // (its line changes kind).
  const bool lineEdits = header && r.contains(taEdit);
  // A new line takes the place of the working line: not while that one
  // holds changes not saved yet.
  const bool newLine = lineEdits && r.contains(taInsert) && !(m_line.isEditing() && m_line.modified);
  a.novoItem = newLine && (!s || !s->isFormula());
  // Sub-lines are offered only under kind "0", since the children of a kind "1" line are formulas.
  // With nothing selected both actions are open and both add a top line.
  a.novoSubItem = newLine && (!s || s->kind == kLineKind);
  a.excluirItem = header && r.contains(taDelete) && s &&
                  (!s->isFormula() || s->exercicio.year() != session().Ano || r.contains(taEdit));
  a.formula = lineEdits && s;
  a.exercicio = r.contains(taEdit) && s && s->isFormula();
  a.duplicar = a.tree && r.contains(taInsert);
  return a;
}

// --- Line and formula edits ------------------------------------------------------------------

// Any change to the working rows puts the header into edit mode first, so
// that Save and Cancel apply to it.
void StatementEditor::enterEdit() {
  if (defTable.state() == TDataSetState::Browse) EditRecord();
}

bool StatementEditor::setLineField(const QString& field, const db::Value& value) {
  if (m_line.state == StatementBuffer::State::Empty) return false;
  const bool ok = guard([&] {
    // The right follows the buffer: a line not yet saved needs the insert right, a stored one the
    // edit right. For the same reason only Browse moves on to Edit below; a buffer in Insert has
    // to stay there to be known as a new line.
    requireRight(m_line.state == StatementBuffer::State::Insert ? taInsert : taEdit);
    enterEdit();
    if (m_line.state == StatementBuffer::State::Browse) m_line.state = StatementBuffer::State::Edit;
    m_line.set(field, value);
    if (field == QLatin1String("DI_NOME") && m_selected && !m_selected->isFormula())
      m_selected->caption = value.toString();
  });
  emit buffersChanged();
  emit treeChanged();
  return ok;
}

// Throws when the insert right is missing, so it is called inside guard. It replaces m_line
// without asking, which is why treeActions() withholds the action while the working line has
// unsaved changes.
void StatementEditor::addLine(const QString& caption, bool asChild) {
  requireRight(taInsert);
  enterEdit();
  m_line = {};
  m_formula = {};
  m_line.state = StatementBuffer::State::Insert;
  m_line.set(QStringLiteral("DI_NOME"), caption);
  m_line.set(QStringLiteral("DI_ANALITICO"), kLineKind);
  m_line.set(QStringLiteral("DI_GRAU"), 1);
  m_line.set(QStringLiteral("DI_SALDO_ANTERIOR"), QStringLiteral("0"));
  m_line.set(QStringLiteral("DI_TOTALIZAR"), QStringLiteral("0"));
  auto n = std::make_unique<TTreeDemo>();
  n->empresa = company();
  n->demonstrativo = headerCode();
  n->kind = kLineKind;
  n->caption = caption;
  // Nothing is stored below the new line yet. Marking it as loaded keeps expand() from querying
  // children for it.
  n->loaded = true;
  TTreeDemo* parentNode = nullptr;
  if (asChild)
    parentNode = m_selected;
  else if (m_selected)
    parentNode = m_selected->parent;
  if (parentNode) {
    // The parent's stored children must be read before the new node is added: a later first read
    // would clear the list and destroy that node. A top line skips this branch and keeps ID_PARENT
    // unset, which matches the null test in rebuildTree.
    expand(parentNode);
    m_line.set(QStringLiteral("ID_PARENT"), parentNode->item);
    n->parent = parentNode;
    parentNode->children.push_back(std::move(n));
    // The pointer is taken from the list because n was moved from and is empty now. The node
    // itself stays at its address when the list grows, as the list holds pointers.
    m_selected = parentNode->children.back().get();
  } else {
    m_top.push_back(std::move(n));
    m_selected = m_top.back().get();
  }
}

bool StatementEditor::novoItem() {
  if (!treeActions().novoItem) return false;
  const bool ok = guard([this] { addLine(QStringLiteral("Novo Item"), false); });
  emit buffersChanged();
  emit treeChanged();
  return ok;
}

bool StatementEditor::novoSubItem() {
  if (!treeActions().novoSubItem) return false;
  const bool ok = guard([this] { addLine(QStringLiteral("Novo Sub-Item"), true); });
  emit buffersChanged();
  emit treeChanged();
  return ok;
}

void StatementEditor::removeNode(TTreeDemo* node) {
  auto& list = node->parent ? node->parent->children : m_top;
  // Read before the erase, which destroys the node and with it the parent pointer. Callers must
  // not use the node afterwards either.
  TTreeDemo* parentNode = node->parent;
  list.erase(std::remove_if(list.begin(), list.end(), [node](const auto& p) { return p.get() == node; }),
             list.end());
  if (m_selected == node) m_selected = parentNode;
  // A line that loses its last formula node turns back into a plain line, so sub-lines can be
  // added to it again.
  if (parentNode && parentNode->kind == kFormulaLineKind && parentNode->children.empty())
    parentNode->kind = kLineKind;
}

// A formula of an earlier year is closed, not deleted: it ends with the
// month before the working month, so the years between keep it.
QHash<QString, db::Value> StatementEditor::closedFormula(const TTreeDemo& node) {
  // Uses m_formula as working space and leaves it empty, so callers fill that buffer only
  // afterwards. Nothing is written here. With May 2024 as working month the row ends on the first
  // of April 2024, which leaves May free for a successor.
  loadFormula(node.item, node.expressao);
  QHash<QString, db::Value> row = m_formula.values;
  m_formula = {};
  row.insert(QStringLiteral("DE_EXERCICIO_FIM"), workingMonth().addMonths(-1));
  row.insert(QStringLiteral("ID_USUARIO"), static_cast<int>(session().UserId));
  row.insert(QStringLiteral("DT_UPDATE"), modules().now());
  return row;
}

// Runs in the caller's transaction so that the row and its log entry are stored together. The four
// names in braces are the columns by which this class identifies a single formula.
void StatementEditor::writeFormulaRow(db::Transaction& tx, const QHash<QString, db::Value>& row) {
  rows::updateRow(
      connection(), tx, QStringLiteral("DEMONSTRATIVO_EXP"), rows::expColumns(),
      {QStringLiteral("ID_EMPRESA"), kCode, QStringLiteral("ID_ITEM"), QStringLiteral("ID_EXPRESSAO")}, row);
  audit(tx, QStringLiteral("DEMONSTRATIVO_EXP"), QStringLiteral("Alteração"),
        toInt(row.value(QStringLiteral("ID_ITEM"))), toInt(row.value(QStringLiteral("ID_EXPRESSAO"))));
}

// Stores the whole m_formula row at once, without waiting for the header's save. The notification
// follows the commit so that whoever reads again finds the new dates.
void StatementEditor::writeFormulaDates() {
  db::TransactionGuard tx(connection(), writeOptions());
  writeFormulaRow(*tx, m_formula.values);
  tx.commit();
  NotifyDataChanged();
}

// There are three cases: a line is deleted, a formula of the working year is deleted and its
// line's kind adjusted, and a formula of another year gets an end date instead. The database work
// comes before the node is removed, so a failure there leaves the tree showing the node. The
// header is saved last.
bool StatementEditor::excluirItem() {
  if (!treeActions().excluirItem || !m_selected) return false;
  if (!ConfirmYesNo(presenter(), QStringLiteral("Deseja excluir este Item?"))) return false;
  TTreeDemo* node = m_selected;
  bool ok = guard([&] {
    requireRight(taDelete);
    db::Connection& c = connection();
    if (!node->isFormula()) {
      // A line that was never saved has no row to delete; clearing its buffer and removing its
      // node is enough.
      if (node->item > 0) {
        db::TransactionGuard tx(c, writeOptions());
        db::Statement s(c, *tx,
                        QStringLiteral("delete from DEMONSTRATIVO_ITEM where ID_EMPRESA = :E and "
                                       "ID_DEMONSTRATIVO = :D and ID_ITEM = :I"));
        s.setParam(QStringLiteral("E"), company());
        s.setParam(QStringLiteral("D"), headerCode());
        s.setParam(QStringLiteral("I"), node->item);
        s.execute(*tx);
        audit(*tx, QStringLiteral("DEMONSTRATIVO_ITEM"), QStringLiteral("Exclusão"), node->item);
        tx.commit();
        NotifyDataChanged();
      }
      m_line = {};
    } else if (node->exercicio.year() == session().Ano) {
      enterEdit();
      if (m_line.state == StatementBuffer::State::Browse) m_line.state = StatementBuffer::State::Edit;
      // The node is still in its parent's list here, so more than one child means another formula
      // remains and the line keeps kind "1". With this one alone the line goes back to "0".
      const bool sibling = node->parent && node->parent->children.size() > 1;
      m_line.set(QStringLiteral("DI_ANALITICO"), sibling ? kFormulaLineKind : kLineKind);
      db::TransactionGuard tx(c, writeOptions());
      db::Statement s(c, *tx,
                      QStringLiteral("delete from DEMONSTRATIVO_EXP where ID_EMPRESA = :E and "
                                     "ID_DEMONSTRATIVO = :D and ID_ITEM = :I and ID_EXPRESSAO = :X"));
      s.setParam(QStringLiteral("E"), company());
      s.setParam(QStringLiteral("D"), headerCode());
      s.setParam(QStringLiteral("I"), node->item);
      s.setParam(QStringLiteral("X"), node->expressao);
      s.execute(*tx);
      audit(*tx, QStringLiteral("DEMONSTRATIVO_EXP"), QStringLiteral("Exclusão"), node->item,
            node->expressao);
      tx.commit();
      NotifyDataChanged();
      m_formula = {};
    } else {
      m_formula.values = closedFormula(*node);
      writeFormulaDates();
      m_formula = {};
    }
    removeNode(node);
  });
  emit treeChanged();
  // The formula's own row is already dealt with by now. This save is what stores the changed
  // DI_ANALITICO of its line, which so far exists only in m_line.
  if (ok) ok = acSave();
  emit buffersChanged();
  return ok;
}

// "C(1) + C(2)" becomes "( C(1) + C(2) )". Only the first character is tested, so "(C(1) + C(2)) *
// 2" is left as it is, and text with a blank before its bracket is wrapped.
QString StatementEditor::wrapFormula(const QString& text) {
  if (text.startsWith(QLatin1Char('('))) return text;
  return QStringLiteral("( ") + text + QStringLiteral(" )");
}

bool StatementEditor::beginFormula() {
  if (!treeActions().formula || !m_selected) return false;
  return guard([this] {
    requireRight(taEdit);
    enterEdit();
    TTreeDemo* node = m_selected;
    // The children have to be read before the check below can judge them. Looking at the first one
    // is enough, because loadChildren fills a node with formulas or with lines and does not mix
    // them.
    expand(node);
    if (!node->isFormula() && !node->children.empty() && !node->children.front()->isFormula()) {
      ShowErrorMessage(presenter(), QStringLiteral("Expressão só pode ser informada no último Item"));
      // The message has been shown already; the exception only leaves the guarded block and makes
      // the method return false.
      throw EAbort();
    }
  });
}

QString StatementEditor::formulaText() const {
  if (!m_selected || !m_selected->isFormula()) return {};
  return m_formula.value(QStringLiteral("DE_EXPRESSAO")).toString();
}

QList<int> StatementEditor::formulaExcludedLines() const {
  QList<int> out;
  if (!m_selected) return out;
  for (const TTreeDemo* p = m_selected->isFormula() ? m_selected->parent : m_selected; p; p = p->parent)
    if (p->item > 0) out << p->item;
  return out;
}

// An absent or blank text means the entry was given up, and cancels the whole edit, not just the
// formula. Otherwise a formula that started in the working year is changed in place and waits for
// the user's save, while any other case creates a new formula and saves it immediately.
bool StatementEditor::applyFormula(const std::optional<QString>& text) {
  TTreeDemo* node = m_selected;
  if (!text || text->trimmed().isEmpty() || !node) {
    cancelAll();
    return false;
  }
  // The rights of the action, again when it writes.
  if (!treeActions().formula) return false;
  const QString wrapped = wrapFormula(*text);
  bool saveNow = false;
  const bool ok = guard([&] {
    // The line carries formulas from now on; a cancelled or refused formula
    // leaves it as it was.
    enterEdit();
    if (m_line.state == StatementBuffer::State::Browse) m_line.state = StatementBuffer::State::Edit;
    m_line.set(QStringLiteral("DI_ANALITICO"), kFormulaLineKind);
    if (node->isFormula() && node->exercicio.year() == session().Ano) {
      loadFormula(node->item, node->expressao);
      m_formula.state = StatementBuffer::State::Edit;
      m_formula.set(QStringLiteral("DE_EXPRESSAO"), wrapped);
      node->caption = wrapped;
      return;
    }
    TTreeDemo* lineNodePtr = node->isFormula() ? node->parent : node;
    // Must come before m_formula is filled, since closedFormula() empties that buffer on its way
    // out. The closing row waits in m_closing, so the old formula's end and its successor are both
    // pending at the same time.
    if (node->isFormula()) m_closing = closedFormula(*node);
    m_formula = {};
    m_formula.state = StatementBuffer::State::Insert;
    m_formula.set(QStringLiteral("ID_EMPRESA"), company());
    m_formula.set(kCode, headerCode());
    m_formula.set(QStringLiteral("ID_ITEM"), lineNodePtr->item);
    m_formula.set(QStringLiteral("DE_EXPRESSAO"), wrapped);
    m_formula.set(QStringLiteral("DE_EXERCICIO"), workingMonth());
    // The null end leaves the new formula open, so it also shows in later years until it is
    // closed.
    m_formula.set(QStringLiteral("DE_EXERCICIO_FIM"), db::Value());
    m_formula.set(QStringLiteral("ID_USUARIO"), static_cast<int>(session().UserId));
    m_formula.set(QStringLiteral("DT_UPDATE"), modules().now());
    auto f = std::make_unique<TTreeDemo>();
    f->empresa = company();
    f->demonstrativo = headerCode();
    f->item = lineNodePtr->item;
    f->ordem = lineNodePtr->ordem;
    f->kind = kFormulaKind;
    f->exercicio = workingMonth();
    f->caption = wrapped;
    f->loaded = true;
    f->parent = lineNodePtr;
    lineNodePtr->kind = kFormulaLineKind;
    lineNodePtr->children.push_back(std::move(f));
    TTreeDemo* created = lineNodePtr->children.back().get();
    // The new node is already in the list at this point. Removing the old one first could leave
    // the line without children, and removeNode() would then turn it back into kind "0".
    if (node->isFormula()) removeNode(node);
    m_selected = created;
    saveNow = true;
  });
  emit treeChanged();
  emit buffersChanged();
  if (ok && saveNow) return acSave();
  return ok;
}

// --- Exercise edits ------------------------------------------------------------------------------

bool StatementEditor::setExercicioFim(const std::optional<QDate>& month) {
  // With an empty buffer there is no formula to date. An absent month is a valid input here and
  // removes the end.
  if (!m_formula.isEditing() && m_formula.state != StatementBuffer::State::Browse) return false;
  const bool ok = guard([&] {
    requireRight(taEdit);
    const QDate start = m_formula.value(QStringLiteral("DE_EXERCICIO")).toDate();
    db::Value end;
    if (month) {
      // The day is dropped, so a formula that starts on the first of May accepts any day of May as
      // its end: the 20th becomes the first, which is not before the start.
      const QDate first(month->year(), month->month(), 1);
      if (start.isValid() && start > first) {
        ShowErrorMessage(presenter(),
                         QStringLiteral("Exerício Final não pode ser Menor que a data de Exercício."));
        throw EAbort();
      }
      end = first;
    }
    m_formula.values.insert(QStringLiteral("DE_EXERCICIO_FIM"), end);
    m_formula.values.insert(QStringLiteral("DT_UPDATE"), modules().now());
    // A formula still being inserted has no row to update; its dates stay in the buffer with the
    // rest of the new row.
    if (m_formula.state != StatementBuffer::State::Insert) writeFormulaDates();
    if (m_formula.state == StatementBuffer::State::Edit) m_formula.state = StatementBuffer::State::Browse;
    // An end before the working month hides the formula, so its node goes at once, as it would on
    // the next read of the tree. The buffer is emptied with it, because it no longer belongs to a
    // selected formula.
    if (m_selected && m_selected->isFormula() && !formulaVisible(start, end.toDate())) {
      removeNode(m_selected);
      m_formula = {};
    }
  });
  // Reads the stored row again so that dates put into the buffer before a failed write do not stay
  // on screen.
  if (!ok)
    loadFormula(toInt(m_formula.value(QStringLiteral("ID_ITEM"))),
                toInt(m_formula.value(QStringLiteral("ID_EXPRESSAO"))));
  emit treeChanged();
  emit buffersChanged();
  return ok;
}

bool StatementEditor::setExercicio(const std::optional<QDate>& month) {
  if (m_formula.state == StatementBuffer::State::Empty || !m_selected || !m_selected->isFormula())
    return false;
  const bool ok = guard([&] {
    requireRight(taEdit);
    if (!month) {
      ShowErrorMessage(presenter(), QStringLiteral("Exerício não pode ser nulo..."));
      throw EAbort();
    }
    // The year tells a formula that may be changed in place from one that must be closed, so it is
    // fixed: March 2024 can move to July 2024 but not to January 2025.
    if (month->year() != m_selected->exercicio.year()) {
      ShowErrorMessage(presenter(), QStringLiteral("Ano do Exercício não pode ser alterado..."));
      throw EAbort();
    }
    const QDate first(month->year(), month->month(), 1);
    const QDate end = m_formula.value(QStringLiteral("DE_EXERCICIO_FIM")).toDate();
    // Start and end may fall in the same month, which gives a formula valid for one month.
    if (end.isValid() && end < first) {
      ShowErrorMessage(presenter(), QStringLiteral("Exercício não pode ser maior que o Exercício Final"));
      throw EAbort();
    }
    m_formula.values.insert(QStringLiteral("DE_EXERCICIO"), first);
    m_formula.values.insert(QStringLiteral("DT_UPDATE"), modules().now());
    if (m_formula.state != StatementBuffer::State::Insert) writeFormulaDates();
    // Set after the write, so a failure leaves the node with the stored date, in step with the row
    // that is loaded again below.
    m_selected->exercicio = first;
  });
  if (!ok) loadFormula(m_selected->item, m_selected->expressao);
  emit buffersChanged();
  return ok;
}

} // namespace ld::statements
