/*
 * Keeps the record screen of the HISTORICO table and, beside it, an in-memory list of the
 * company's histories. Saving or deleting through the screen ends by reading that list again.
 * Deleting several histories at once bypasses the screen's record: it runs its own SQL in one
 * transaction, so either all of them go or none. Both ways of deleting ask ruleRefusal first,
 * which keeps histories that CONTRA_PARTIDA still uses.
 */
#include "masterdata/Historico.h"

#include "framework/data/SqlBuilder.h"
#include "masterdata/AccountingLib.h"
#include "masterdata/AuditFields.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"

#include <optional>

namespace ld::masterdata {

using namespace ld::fw;

namespace {

const QString kHistoryTable = QStringLiteral("HISTORICO");
const QString kHistoryId = QStringLiteral("ID_HISTORICO");
const QString kText = QStringLiteral("HI_DESCRICAO");

// The audit record of a history deleted from the list: what the record
// screen would write had it been shown and deleted there.
AuditFields historyAudit(const TSysTable& table, int id, const QString& text) {
  AuditFields audit;
  // The labels come from the fields set up in the constructor, so changing a display label there
  // also changes the text of later log entries.
  audit.add(table.fieldByName(kHistoryId).displayLabel(), QString::number(id));
  audit.add(table.fieldByName(kText).displayLabel(), text);
  return audit;
}

} // namespace

HistoricoEditor::HistoricoEditor(TsysDataModules& modules, TsysControl& session, MessagePresenter& presenter,
                                 QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  defTable.TableName = kHistoryTable;
  defTable.MultiEmpresa = true;
  defStoredProc_Insert = QStringLiteral("SP_INSERT_HISTORICO");

  auto& fields = defTable.fields();
  fields.add(QStringLiteral("ID_EMPRESA"), TFieldType::Integer).setVisible(false);
  fields.add(kHistoryId, TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
  fields.add(kText, TFieldType::String, 100).setDisplayLabel(QStringLiteral("Descrição"));
  fields.add(QStringLiteral("ID_USUARIO"), TFieldType::Integer).setVisible(false);
  fields.add(QStringLiteral("DT_UPDATE"), TFieldType::DateTime).setVisible(false);

  defTable.Commands.add(kHistoryId, {voKey, voMultiEmpresa}, kHistoryTable);
  defTable.Commands.add(kText, {voNotEmpty, voCheckDuplic, voMultiEmpresa}, kHistoryTable);
}

// --- The list ---------------------------------------------------------------------------------

void HistoricoEditor::readHistoryList() {
  SqlQuery q(connection(), nullptr);
  // The grade count plays no part in the list of histories.
  AccountingLib(modules(), 0).OpenHistoryList(q, static_cast<int>(session().Empresa));
  // The rows are gathered in a local list and moved over at the end; a read that fails halfway
  // leaves the former list whole.
  QList<THistorico> list;
  for (int row = 0; row < q.recordCount(); ++row) {
    q.moveTo(row);
    list.append({static_cast<int>(q.fieldByName(kHistoryId).asInteger()), q.fieldByName(kText).asString()});
  }
  q.close();
  m_histories = std::move(list);
}

bool HistoricoEditor::RefreshHistoryList() {
  const bool done = guard([this] { readHistoryList(); });
  // The signal goes out even when the read failed, and listeners then find the former list.
  emit historiesChanged();
  return done;
}

bool HistoricoEditor::ShowHistory(int id) {
  // Loading another record would replace the one being edited, so the request is turned down until
  // that edit ends.
  if (defTable.isEditing()) return false;
  return guard([this, id] {
    LocateRecord({kHistoryId}, {id});
    LoadRecordFromQuery(true, true);
  });
}

bool HistoricoEditor::AppendMacro(const QString& macro) {
  return guard([this, &macro] {
    // The macro needs a record in edit: with none shown a new one is started, otherwise the one
    // shown is put into edit. An edit already under way simply goes on.
    if (!defTable.isEditing()) {
      if (defTable.isEmpty())
        defTable.append();
      else
        EditRecord();
    }
    TField& text = defTable.fieldByName(kText);
    text.setValue(text.asString() + macro);
  });
}

// --- Saving and deleting ----------------------------------------------------------------------

void HistoricoEditor::SaveRecord() {
  // The list is read only after the base class has finished; if that throws, the list stays as it
  // was.
  RecordEditor::SaveRecord();
  RefreshHistoryList();
}

void HistoricoEditor::DeleteRecord() {
  RecordEditor::DeleteRecord();
  RefreshHistoryList();
}

QString HistoricoEditor::ruleRefusal(db::Transaction& tx, int id, const QString& text) {
  // One row is enough to prove the use. The query runs in the caller's transaction, so it sees the
  // same data as the delete that follows.
  db::Statement s(connection(), tx,
                  QStringLiteral("select first 1 ID_HISTORICO from CONTRA_PARTIDA "
                                 "where ID_EMPRESA = :ID_EMPRESA and ID_HISTORICO = :ID_HISTORICO"));
  s.setParam(QStringLiteral("ID_EMPRESA"), static_cast<int>(session().Empresa));
  s.setParam(QStringLiteral("ID_HISTORICO"), id);
  s.open(tx);
  const bool used = s.fetch();
  s.close();
  // An empty text means that the history may be deleted; callers test only for that.
  if (!used) return {};
  return QStringLiteral("Não é possível excluir o Histórico [%1 - %2]: ele é usado na Configuração para "
                        "Automatizar Lançamentos. Nenhum histórico foi excluído.")
      .arg(id)
      .arg(text.trimmed());
}

void HistoricoEditor::DeleteRecordInDatabase() {
  const int id = static_cast<int>(defTable.fieldByName(kHistoryId).asInteger());
  const QString refusal = ruleRefusal(saveTransaction(), id, defTable.fieldByName(kText).asString());
  if (!refusal.isEmpty()) {
    ShowErrorMessage(presenter(), refusal);
    // The message has already been shown; the exception serves to leave before the base class
    // deletes the row.
    throw EAbort();
  }
  RecordEditor::DeleteRecordInDatabase();
}

bool HistoricoEditor::DeleteHistories(const QList<int>& ids) {
  // With nothing selected in the list, or with a record in edit, the request falls to the screen's
  // own delete action.
  if (ids.isEmpty() || defTable.isEditing()) return acDelete();
  bool done = false;
  guard([this, &ids, &done] {
    // The right is checked here, not only where the action is enabled: the
    // list's key and popup reach this too.
    if (!rights().contains(taDelete)) RaiseSysDatabaseError(QStringLiteral("Acesso negado !"));
    MessageRequest question = confirmYesNoRequest(QStringLiteral("Deseja excluir o(s) Histórico(s) "
                                                                 "selecionado(s) ??? "));
    question.caption = QStringLiteral("Informação");
    question.icon = MessageIcon::Information;
    // Answering no ends the guarded block normally, so done, not the result of guard, tells
    // whether anything was deleted.
    if (presenter().present(question) != MessageAnswer::Yes) return;
    deleteListed(ids);
    done = true;
  });
  return done;
}

void HistoricoEditor::deleteListed(const QList<int>& ids) {
  // A repeated id would find its row already gone and end the whole run with "Registro não
  // encontrado !". The ids 4, 7, 4 become 4, 7.
  QList<int> unique;
  for (int id : ids)
    if (!unique.contains(id)) unique.append(id);

  SqlWaitCursor wait;
  QString refusal;
  // The start stands outside the try, so a transaction that never began is not rolled back.
  StartTransaction();
  try {
    db::Transaction& tx = saveTransaction();
    for (int id : unique) {
      // Left unset when the row does not exist, which differs from a row whose text is empty. The
      // text is read before the delete because the refusal and the log entry need it.
      std::optional<QString> text;
      {
        db::Statement s(connection(), tx,
                        QStringLiteral("select HI_DESCRICAO from HISTORICO "
                                       "where ID_EMPRESA = :ID_EMPRESA and ID_HISTORICO = :ID_HISTORICO"));
        s.setParam(QStringLiteral("ID_EMPRESA"), static_cast<int>(session().Empresa));
        s.setParam(QStringLiteral("ID_HISTORICO"), id);
        s.open(tx);
        if (s.fetch()) text = s.value(0).toString();
        s.close();
      }
      if (!text) RaiseSysDatabaseError(QStringLiteral("Registro não encontrado !"));
      refusal = ruleRefusal(tx, id, *text);
      // Leaving the loop skips the commit below. With the ids 3, 5, 8 and 5 in use, 3 is deleted,
      // 5 refuses, 8 is never looked at, and the rollback brings 3 back.
      if (!refusal.isEmpty()) break;

      SqlQuery q(connection(), &tx);
      q.setSession(&session());
      DeleteSQL(q, kHistoryTable, true, false, {kHistoryId}, {id});

      const AuditFields audit = historyAudit(defTable, id, *text);
      // The log entry is written in the same transaction as the delete, so neither can stay
      // without the other.
      modules().InsertLogRecord(tx, session(), kHistoryTable,
                                TsysDataModules::BuildLogText(opDelete, QString(), &audit));
    }
    // A commit that throws also lands in the catch, which rolls back and passes the error on.
    if (refusal.isEmpty()) CommitTransaction();
  } catch (...) {
    RollbackTransaction();
    throw;
  }
  if (!refusal.isEmpty()) {
    // Nothing of the run stays; the message comes after the locks are gone.
    RollbackTransaction();
    ShowErrorMessage(presenter(), refusal);
    throw EAbort();
  }

  // The record shown goes too when it was one of them.
  if (!defTable.isEmpty() &&
      unique.contains(static_cast<int>(defTable.fieldByName(kHistoryId).asInteger()))) {
    defTable.deleteRecord();
    emit recordChanged();
  }
  // The list is read without the run's transaction, so this has to come after the commit.
  RefreshHistoryList();
  NotifyDataChanged();
}

} // namespace ld::masterdata
