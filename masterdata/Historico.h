#pragma once

#include "framework/record/RecordEditor.h"
#include "masterdata/THistorico.h"

#include <QList>

// The standard histories of the working company (HISTORICO): numbered texts
// picked as the description of a journal entry, new ones numbered by
// SP_INSERT_HISTORICO. Besides the record shown, the screen keeps the list
// of every history of the company, from which several may be deleted at
// once. A history that a counter-entry rule uses cannot be deleted.
namespace ld::masterdata {

class HistoricoEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  HistoricoEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                  QObject* parent = nullptr);

  // The histories of the company as last read, in list order.
  const QList<THistorico>& histories() const { return m_histories; }
  // Re-reads the list (errors are shown; false then).
  bool RefreshHistoryList();
  // The list is used only while no record is being inserted or edited.
  bool listEnabled() const { return !defTable.isEditing(); }

  // Shows a history of the list in the fields; nothing while a record is
  // being inserted or edited.
  bool ShowHistory(int id);

  // Appends a macro to the end of the description, putting the record shown
  // into edit first (a new record when none is shown).
  bool AppendMacro(const QString& macro);

  // Deletes the histories chosen in the list, after one question, in one
  // transaction: all of them go, with an audit row each, or none does.
  // Without any chosen, the record shown is deleted as on any record screen.
  bool DeleteHistories(const QList<int>& ids);

  // The record's life: the list follows every save and delete.
  void SaveRecord() override;
  void DeleteRecord() override;

signals:
  // The list was re-read.
  void historiesChanged();

protected:
  void DeleteRecordInDatabase() override;

private:
  void readHistoryList();
  // The refusal when a counter-entry rule uses the history (empty when none).
  QString ruleRefusal(db::Transaction& tx, int id, const QString& text);
  void deleteListed(const QList<int>& ids);

  QList<THistorico> m_histories;
};

} // namespace ld::masterdata
