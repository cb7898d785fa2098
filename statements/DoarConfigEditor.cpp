/*
 * Keeps one company's DOAR formula lines: loads them into four group lists, edits one at a time in
 * a panel, and writes inserts, updates and deletes together with a log record in one transaction.
 * The button caption is the mode: btnAdicionarClick sets the insert caption, selectLine the edit
 * caption, and btnGravarDoarClick picks insertLine or updateLine by comparing it. A stored save
 * and the normal end of a removal go through btnCancelarClick, which reloads the lists and resets
 * the panel, so the screen follows the database and not the typed text. The doarformula functions
 * are separate and work on text values alone.
 */
#include "statements/DoarConfigEditor.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace ld::statements {

namespace {

const QString kDoarTable = QStringLiteral("CONFIGURACAO_DOAR");
const QString kNameTaken = QStringLiteral("Nome D.O.A.R. já cadastrado para esta empresa");
const db::TransactionOptions kReadOnly{db::TransactionOptions::Isolation::ReadCommitted, true, 0, true};
// A save meets another workstation's row at once: a line number it is
// saving moves the procedure on to the next one.
const db::TransactionOptions kWrite{db::TransactionOptions::Isolation::ReadCommitted, false, 0, false};

// The constraint name is tested as well as the error kind, so a clash on another unique key is not
// reported as a name in use. The cast is made on a pointer, so an exception of another type gives
// null and false instead of a throw.
bool isNameKey(const std::exception& e) {
  const auto* error = dynamic_cast<const db::DbError*>(&e);
  return error && error->kind() == db::ErrorKind::UniqueViolation &&
         error->constraintName().compare(QStringLiteral("UK_CONFIGURACAO_DOAR_NOME"), Qt::CaseInsensitive) ==
             0;
}

} // namespace

// The two captions must stay different: btnGravarDoarClick tells an insert from an update by this
// text alone.
const QString DoarConfigEditor::kInsertCaption = QStringLiteral("&Gravar D.O.A.R.");
const QString DoarConfigEditor::kEditCaption = QStringLiteral("&Gravar Edição");

const std::array<DoarGroup, 4>& doarGroups() {
  // The position in this array is the index used for m_lines, so a change of order or number here
  // must be matched by that array's size and by whoever walks it in screen order.
  static const std::array<DoarGroup, 4> groups{{
      {QStringLiteral("0"), QStringLiteral("Operações")},
      {QStringLiteral("1"), QStringLiteral("Aplicações")},
      {QStringLiteral("2"), QStringLiteral("Acionistas")},
      {QStringLiteral("3"), QStringLiteral("Terceiros")},
  }};
  return groups;
}

int doarGroupIndex(const QString& code) {
  const auto& groups = doarGroups();
  for (int i = 0; i < static_cast<int>(groups.size()); ++i)
    if (groups.at(static_cast<size_t>(i)).code == code) return i;
  return -1;
}

// --- The formula edit ----------------------------------------------------------------------------

namespace doarformula {

namespace {

// The common step of the three edits: length 0 makes it an insertion, an empty text a deletion.
// The caret lands after the new text and the selection collapses there; replacing 2 characters at
// 3 with "+" gives caret 4. The caller must pass a position and length that lie inside the text.
DoarFormulaText replaceAt(const DoarFormulaText& f, int at, int length, const QString& text) {
  DoarFormulaText out;
  out.text = f.text;
  out.text.replace(at, length, text);
  out.caret = at + static_cast<int>(text.size());
  out.selectionStart = out.caret;
  out.selectionLength = 0;
  return out;
}

// The upper bound is the size itself, not size - 1, because a caret may stand after the last
// character.
int clamp(const DoarFormulaText& f, int at) {
  return std::clamp(at, 0, static_cast<int>(f.text.size()));
}

} // namespace

DoarFormulaText insertOperator(const DoarFormulaText& f, QChar op) {
  if (f.selectionLength > 0) {
    const int start = clamp(f, f.selectionStart);
    // The length is cut to what is left after the start: in a text of 5 characters, a selection of
    // 4 from position 3 replaces 2.
    return replaceAt(f, start, std::min(f.selectionLength, static_cast<int>(f.text.size()) - start), op);
  }
  return replaceAt(f, static_cast<int>(f.text.size()), 0, op);
}

DoarFormulaText insertAccount(const DoarFormulaText& f, int account) {
  // Length 0 means nothing is overwritten, though the returned selection is empty and the caret
  // stands after the ")". Account 15 at caret 2 of "1+" gives "1+C(15)" with caret 7.
  return replaceAt(f, clamp(f, f.caret), 0, QStringLiteral("C(%1)").arg(account));
}

DoarFormulaText eraseSelection(const DoarFormulaText& f) {
  // With nothing selected the text comes back unchanged, caret included.
  if (f.selectionLength <= 0) return f;
  const int start = clamp(f, f.selectionStart);
  return replaceAt(f, start, std::min(f.selectionLength, static_cast<int>(f.text.size()) - start), QString());
}

QChar filterKey(QChar typed, bool& beep) {
  beep = false;
  // The swap comes before the test, so a typed decimal comma enters the formula as a point.
  if (typed == QLatin1Char(',')) typed = QLatin1Char('.');
  // Code 8 is backspace; it has to pass or the edit could not delete. Lower-case "c" and "i" do
  // not pass, which matters because the report looks for account tokens by the exact text "C(".
  const char16_t c = typed.unicode();
  const bool passes = c == 8 || c == u' ' || c == u'(' || c == u')' || c == u'*' || c == u'+' || c == u',' ||
                      c == u'-' || c == u'.' || c == u'/' || (c >= u'0' && c <= u'9') || c == u'C' ||
                      c == u'I';
  if (passes) return typed;
  beep = true;
  return QChar();
}

} // namespace doarformula

// --- The editor ----------------------------------------------------------------------------------

DoarConfigEditor::DoarConfigEditor(fw::TsysDataModules& modules, fw::TsysControl& session,
                                   MessagePresenter& presenter)
    : m_modules(modules), m_session(session), m_presenter(presenter),
      m_company(static_cast<int>(session.Empresa)) {}

const QStringList& DoarConfigEditor::lines(const QString& group) const {
  // The list is static because the method returns a reference, which must outlive the call for an
  // unknown group too.
  static const QStringList none;
  const int i = doarGroupIndex(group);
  return i < 0 ? none : m_lines.at(static_cast<size_t>(i));
}

QString DoarConfigEditor::name() const {
  // Checks, saves and log records take the name from here, so "caixa" is compared and stored as
  // "CAIXA" while the edit keeps what was typed.
  return EdNomeDoar.toUpper();
}

void DoarConfigEditor::FormCreate() {
  // The lists are emptied first because each cancel and each stored save runs this again; without
  // it the lines would be appended a second time.
  for (QStringList& l : m_lines)
    l.clear();
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, kReadOnly);
  // One query serves the four groups. The rows come by ID_FORMULA over the whole company, and
  // spreading them by CD_TIPO keeps that order inside each list.
  db::Statement s(connection, *tx,
                  QStringLiteral("select CD_TIPO, CD_NOME from CONFIGURACAO_DOAR where ID_EMPRESA = :E "
                                 "order by ID_FORMULA"));
  s.setParam(QStringLiteral("E"), m_company);
  s.open(*tx);
  while (s.fetch()) {
    const int i = doarGroupIndex(s.value(0).toString());
    if (i >= 0) m_lines.at(static_cast<size_t>(i)) << s.value(1).toString();
  }
  s.close();
}

void DoarConfigEditor::clearPanel() {
  EdNomeDoar.clear();
  MemoDescricao.clear();
  MemoExpressao.clear();
  CB_TIPO = false;
  // A cleared panel is in insert mode, so a save from it cannot overwrite the line loaded before.
  saveCaption = kInsertCaption;
}

void DoarConfigEditor::btnAdicionarClick(const QString& group) {
  // An unknown code leaves before anything changes, so m_group holds a valid code whenever this
  // method has set it.
  if (doarGroupIndex(group) < 0) return;
  m_group = group;
  panelEnabled = true;
  focusName = true;
  clearPanel();
}

bool DoarConfigEditor::selectLine(const QString& group, const QString& lineName) {
  // Null means no selection; an empty name is a possible stored name and goes on to the query.
  if (lineName.isNull()) return false;
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, kReadOnly);
  db::Statement s(
      connection, *tx,
      QStringLiteral("select ID_FORMULA, CD_NOME, CD_DESCRICAO, CD_FORMULA, TIPO "
                     "from CONFIGURACAO_DOAR where ID_EMPRESA = :E and CD_NOME = :N and CD_TIPO = :T"));
  s.setParam(QStringLiteral("E"), m_company);
  s.setParam(QStringLiteral("N"), lineName);
  s.setParam(QStringLiteral("T"), group);
  s.open(*tx);
  // The panel is touched only after the row is found, so a line that has gone leaves the previous
  // mode and texts in place.
  if (!s.fetch()) return false;
  panelEnabled = true;
  saveCaption = kEditCaption;
  // The id and the name as stored are kept apart from the edits: updateLine finds the row by the
  // id and compares the name to see a rename. Both must come from the same row.
  m_loadedFormula = static_cast<int>(s.value(0).toInt());
  m_loadedName = s.value(1).toString();
  EdNomeDoar = m_loadedName;
  MemoDescricao = s.value(2).toString();
  MemoExpressao = s.value(3).toString();
  CB_TIPO = s.value(4).toString() == QStringLiteral("1");
  s.close();
  return true;
}

bool DoarConfigEditor::refuseLongTexts() {
  // The name is measured in upper case, as it will be stored, since upper-casing can lengthen a
  // text ("ß" becomes "SS"). A text of 254 characters passes and one of 255 is refused; the first
  // field over the limit is reported and the rest are not looked at.
  const std::pair<QString, QString> fields[] = {{QStringLiteral("D.O.A.R."), name()},
                                                {QStringLiteral("Descrição"), MemoDescricao},
                                                {QStringLiteral("Fórmula"), MemoExpressao}};
  for (const auto& field : fields)
    if (field.second.size() > kMaxText) {
      m_presenter.present(errorMessageRequest(
          QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(field.first).arg(kMaxText)));
      return true;
    }
  return false;
}

bool DoarConfigEditor::btnGravarDoarClick() {
  if (!panelEnabled) return false;
  if (refuseLongTexts()) return false;
  bool stored = false;
  try {
    // A false answer means the called method has already told the user why, so nothing more is
    // shown for it below.
    stored = saveCaption == kInsertCaption ? insertLine() : updateLine();
  } catch (const std::exception& e) {
    // The name can still clash here after the earlier checks, when another workstation stores it
    // between the check and the write; the user then gets the same message and focus as for a
    // clash found early.
    if (isNameKey(e)) {
      m_presenter.present(errorMessageRequest(kNameTaken));
      focusName = true;
    } else {
      m_presenter.present(
          errorMessageRequest(QStringLiteral("Erro ao gravar D.O.A.R.\n") + db::errorMessage(e)));
    }
    return false;
  }
  // The reset runs after the try block, so an error while reloading is not reported as a failed
  // save when the line is already committed.
  if (stored) btnCancelarClick();
  return stored;
}

bool DoarConfigEditor::insertLine() {
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, kWrite);
  db::StoredProc sp(connection, QStringLiteral("SP_INSERT_CONFIGURACAO_DOAR"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
  // The group comes from the last "+" pressed, so btnAdicionarClick has to run before an insert.
  sp.setParam(QStringLiteral("PCD_TIPO"), m_group.toInt());
  sp.setParam(QStringLiteral("PCD_NOME"), name());
  sp.setParam(QStringLiteral("PCD_FORMULA"), MemoExpressao);
  sp.setParam(QStringLiteral("PCD_DESCRICAO"), MemoDescricao);
  sp.setParam(QStringLiteral("PTIPO"), CB_TIPO ? QStringLiteral("1") : QStringLiteral("0"));
  sp.execute(*tx);
  // A null answer is a stored line; an empty name already in use comes
  // back as an empty text and is a refusal like any other.
  if (!sp.value(QStringLiteral("RNOME")).isNull()) {
    tx->rollback();
    m_presenter.present(errorMessageRequest(kNameTaken));
    focusName = true;
    return false;
  }
  // The log record is written in the line's own transaction, so neither is stored without the
  // other. Its key is company, group and name, as in "1;2;CAIXA". Group and name go into one arg
  // call so that a "%" followed by a digit in the name is not taken for a placeholder.
  m_modules.InsertLogRecord(
      *tx, m_session, kDoarTable,
      fw::TsysDataModules::BuildLogText(
          fw::opInsert, QStringLiteral("%1;%2;%3").arg(m_company).arg(m_group, name()), nullptr));
  tx.commit();
  return true;
}

bool DoarConfigEditor::updateLine() {
  db::Connection& connection = m_modules.VantorServer();
  const QString newName = name();
  {
    // A name another line of the company bears is refused before anything
    // is written.
    db::TransactionGuard read(connection, kReadOnly);
    // The line's own id is left out, or saving it under its unchanged name would be refused. There
    // is no condition on CD_TIPO: a name must be unique in the company, not only in its group.
    db::Statement s(connection, *read,
                    QStringLiteral("select 1 from CONFIGURACAO_DOAR where ID_EMPRESA = :E and CD_NOME = :N "
                                   "and ID_FORMULA <> :F"));
    s.setParam(QStringLiteral("E"), m_company);
    s.setParam(QStringLiteral("N"), newName);
    s.setParam(QStringLiteral("F"), m_loadedFormula);
    s.open(*read);
    if (s.fetch()) {
      m_presenter.present(errorMessageRequest(kNameTaken));
      focusName = true;
      return false;
    }
  }
  // The rename is confirmed before the transaction starts, so no row stays
  // locked while the question is open.
  if (newName != m_loadedName &&
      !ConfirmYesNo(m_presenter, QStringLiteral("O nome da D.O.A.R foi alterado, confirma alteração?"))) {
    focusName = true;
    return false;
  }
  db::TransactionGuard tx(connection, kWrite);
  db::StoredProc sp(connection, QStringLiteral("SP_UPDATE_CONFIGDOAR"));
  // The row is addressed by company and ID_FORMULA, so the name can change in the same call. The
  // group is not passed: an edit does not move a line to another group.
  sp.setParam(QStringLiteral("PNOME"), newName);
  sp.setParam(QStringLiteral("PDESCRICAO"), MemoDescricao);
  sp.setParam(QStringLiteral("PFORMULA"), MemoExpressao);
  sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
  sp.setParam(QStringLiteral("PID_FORMULA"), m_loadedFormula);
  sp.setParam(QStringLiteral("PTIPO"), CB_TIPO ? QStringLiteral("1") : QStringLiteral("0"));
  sp.execute(*tx);
  // A null id tells that no row was updated. Without this test the log would record a change that
  // did not happen.
  if (sp.value(QStringLiteral("RID_FORMULA")).isNull()) {
    tx->rollback();
    m_presenter.present(errorMessageRequest(QStringLiteral("Erro ao gravar D.O.A.R.\n") +
                                            QStringLiteral("A linha foi excluída por outro usuário.")));
    return false;
  }
  // Here the middle part of the key is the ID_FORMULA, as in "1;7;CAIXA", where inserts and
  // deletes write the group.
  m_modules.InsertLogRecord(*tx, m_session, kDoarTable,
                            fw::TsysDataModules::BuildLogText(
                                fw::opUpdate,
                                QStringLiteral("%1;%2;%3").arg(m_company).arg(m_loadedFormula).arg(newName),
                                nullptr));
  tx.commit();
  return true;
}

bool DoarConfigEditor::btnRemoverClick(const QString& group, const QString& selectedName) {
  bool removed = false;
  // Loading the line first shows its texts in the panel while the question is open, and stops here
  // if the line is no longer stored.
  if (!selectedName.isNull() && selectLine(group, selectedName)) {
    saveCaption = kInsertCaption;
    // Asked before the transaction starts: no row is locked while the
    // question is open.
    if (ConfirmYesNo(m_presenter, QStringLiteral("Tem certeza que deseja excluir?"))) {
      try {
        db::Connection& connection = m_modules.VantorServer();
        db::TransactionGuard tx(connection, kWrite);
        // The line may have gone (or been renamed) on another workstation
        // while the question was open: say so instead of reporting a
        // deletion that removed nothing.
        db::Statement still(connection, *tx,
                            QStringLiteral("select 1 from CONFIGURACAO_DOAR where ID_EMPRESA = :E and "
                                           "CD_NOME = :N and CD_TIPO = :T with lock"));
        still.setParam(QStringLiteral("E"), m_company);
        still.setParam(QStringLiteral("N"), selectedName);
        still.setParam(QStringLiteral("T"), group);
        still.open(*tx);
        if (!still.fetch()) {
          still.close();
          tx->rollback();
          m_presenter.present(errorMessageRequest(QStringLiteral("Erro ao excluir D.O.A.R.\n") +
                                                  QStringLiteral("A linha foi excluída por outro usuário.")));
          // This early return passes by the reset at the end of the method, so it has to make its
          // own.
          btnCancelarClick();
          return false;
        }
        still.close();
        db::StoredProc sp(connection, QStringLiteral("SP_DELETE_DOAR"));
        sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
        sp.setParam(QStringLiteral("PCD_NOME"), selectedName);
        sp.setParam(QStringLiteral("PCD_TIPO"), group);
        sp.execute(*tx);
        m_modules.InsertLogRecord(
            *tx, m_session, kDoarTable,
            fw::TsysDataModules::BuildLogText(
                fw::opDelete, QStringLiteral("%1;%2;%3").arg(m_company).arg(group, selectedName), nullptr));
        tx.commit();
        // Set only after the commit: an exception in any step before it leaves the answer false.
        removed = true;
      } catch (const std::exception& e) {
        m_presenter.present(
            errorMessageRequest(QStringLiteral("Erro ao excluir D.O.A.R.\n") + db::errorMessage(e)));
      }
    }
  }
  btnCancelarClick();
  return removed;
}

void DoarConfigEditor::btnCancelarClick() {
  // The reload comes first and the loaded id and name are dropped last, so afterwards
  // loadedFormula() answers 0. The group of the last "+" is kept.
  FormCreate();
  clearPanel();
  panelEnabled = false;
  m_loadedFormula = 0;
  m_loadedName.clear();
}

// Reads the database on each call and keeps nothing, so accounts added since the last call appear.
std::vector<DoarAccount> DoarConfigEditor::accounts() const {
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, kReadOnly);
  db::Statement s(connection, *tx,
                  QStringLiteral("select ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM from PLANO_CONTA "
                                 "where ID_EMPRESA = :E and ID_PLANO > 2 order by PL_DESCRICAO"));
  s.setParam(QStringLiteral("E"), m_company);
  s.open(*tx);
  std::vector<DoarAccount> list;
  while (s.fetch())
    list.push_back({static_cast<int>(s.value(0).toInt()), s.value(1).toString(), s.value(2).toString()});
  s.close();
  return list;
}

} // namespace ld::statements
