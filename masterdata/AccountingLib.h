#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace ld::db {
class StoredProc;
class Transaction;
} // namespace ld::db

namespace ld::fw {
class SqlQuery;
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

// The accounting helpers that the journal, the imports, the statements and
// the reports call to read and write the chart, the histories, the
// counter-entry rules and the journal through the database's procedures.
//
// The stored-procedure helpers take a procedure component that the caller
// has bound to the procedure it names, and the caller's transaction: each
// clears the component's inputs, sets PID_EMPRESA to the working company and
// the inputs it maps, executes it and reads its outputs (the caller may read
// the others from the component afterwards). Database errors pass to the
// caller, whose transaction handling decides what follows. The query helpers
// replace the text of the query they are given and open it where that query
// runs.
namespace ld::masterdata {

// One side of an entry: account, branch, cost centre and asset.
struct EntrySide {
  int account = 0;
  int branch = 0;
  int costCentre = 0;
  int asset = 0;

  bool operator==(const EntrySide&) const = default;
};

// What InsertEntry posts, in the order the posting procedure lists it.
struct EntryItem {
  bool useBatch = false;
  QString history;
  QDate date;
  QString entryType; // "N" typed, "I" imported, "E" closing, "D" depreciation
  Money amount;
  int batch = 0;
  EntrySide debit;
  EntrySide credit;
  QString exportingSystem;
  QString historyComplement;
  QString lalurType;
  int group = 0;  // 0: the procedure opens a group of its own
  QString purged; // "S" when the entry is purged for FCONT
  // The FCONT versions of the entry: its own and the purged entry's.
  QString historyF;
  QString historyEF;
  QDate dateF;
  QDate dateEF;
  int debitF = 0;
  int creditF = 0;
  int debitEF = 0;
  int creditEF = 0;
};

// A counter-entry rule as the lookups give it: its history and the account
// on the other side.
struct CounterpartRule {
  int historyId = 0;
  int otherAccount = 0;
  QString historyText;
};

class AccountingLib {
public:
  // Works for the session of that data module (company, user, system name)
  // and stamps with its clock; lastGrau is the company's grade count.
  AccountingLib(const fw::TsysDataModules& modules, int lastGrau);

  int lastGrau() const { return m_lastGrau; }

  // --- Dates of the company -------------------------------------------------

  // EM_EXERCICIO of the working company, read with its whole EMPRESA row
  // into the query (which then holds that row); a null date without a row.
  QDate GetExerciseStart(fw::SqlQuery& query) const;
  // The date of the company's latest closing entry (SP_CHECK_LAST_ENCERRAMENTO
  // opened in the query); a null date when there is none.
  QDate GetLastClosingDate(fw::SqlQuery& query) const;

  // --- Chart, branches, cost centres, assets (each an executable procedure) --

  // SP_LOCATE_PLANO: kind "C" by reduced code, "O" by classified code, "N"
  // by name prefix (of that grade when one is given), "D" by depreciation
  // source, "P" by custom code. True when an account was found.
  bool LocateAccount(db::StoredProc& proc, db::Transaction& transaction, int accountId, const QString& code,
                     const QString& name, const QString& kind, const QString& grade) const;
  // SP_VALIDAR_CONTA: the child of parentCode that the exporting system's
  // code (kind "0", "2", "3") or the name (any other kind) identifies.
  bool ValidateAccount(db::StoredProc& proc, db::Transaction& transaction, const QString& parentCode,
                       const QString& searchName, int exporterCode, const QString& sourceKind) const;
  // SP_LOCATE_FILIAL, SP_LOCATE_CENTRO_CUSTO, SP_LOCATE_PATRIMONIO: the name,
  // empty when there is none.
  QString GetBranchName(db::StoredProc& proc, db::Transaction& transaction, int branch) const;
  QString GetCostCentreName(db::StoredProc& proc, db::Transaction& transaction, int costCentre) const;
  QString GetAssetName(db::StoredProc& proc, db::Transaction& transaction, int account, int branch,
                       int costCentre, int asset) const;
  // SP_LOCATE_PLANO_FILIAL_CUSTO / SP_LOCATE_PLANO_FILIAL_CUSTO_P: true when
  // the account may take entries for that branch and cost centre (and asset).
  bool IsAccountLinked(db::StoredProc& proc, db::Transaction& transaction, int account, int branch,
                       int costCentre) const;
  bool IsAssetLinked(db::StoredProc& proc, db::Transaction& transaction, int account, int branch,
                     int costCentre, int asset) const;

  // --- Counter-entry rules ----------------------------------------------------

  // SP_LOCATE_CP_DEBITO / SP_LOCATE_CP_CREDITO: the rule of a debit (credit)
  // account. The history id and the other account are 0 when there is no
  // rule; the history text is then left as it was.
  void LocateCounterpartByDebit(db::StoredProc& proc, db::Transaction& transaction, int debitAccount,
                                CounterpartRule& rule) const;
  void LocateCounterpartByCredit(db::StoredProc& proc, db::Transaction& transaction, int creditAccount,
                                 CounterpartRule& rule) const;
  // SP_LOCATE_CP_HISTORICO: the history of the rule of that pair of
  // accounts (the id 0 and the text as it was when there is none).
  void LocateCounterpartHistory(db::StoredProc& proc, db::Transaction& transaction, int debitAccount,
                                int creditAccount, int& historyId, QString& historyText) const;

  // --- Lists ------------------------------------------------------------------

  // The company's accounts from sp_list_plano: kind "P" the tree down to the
  // last grade (the grade given is replaced by it), "C" the one account
  // accountId, any other kind by name (of that grade when one is given),
  // within the code range when both bounds are given. True when not empty.
  bool OpenAccountList(fw::SqlQuery& query, int company, const QString& kind, const QString& grade,
                       const QString& firstCode, const QString& lastCode, int accountId) const;
  // The company's standard histories (sp_list_historico).
  void OpenHistoryList(fw::SqlQuery& query, int company) const;

  // --- Journal ------------------------------------------------------------------

  // SP_INSERT_LANCAMENTO: a new batch of that kind ("N" workbench, "I"
  // import, "E" closing, "D" depreciation), under the number asked for when
  // it is free (0: the next one). Returns the batch's number.
  int NewBatch(db::StoredProc& proc, db::Transaction& transaction, const QString& batchKind,
               int requestedNumber) const;
  // SP_INSERT_ITEM: posts one entry and returns its number. A side whose
  // account is not above 0 travels as zeros (a one-sided entry); an asset
  // not above 0 travels as 0. Without the batch flag the procedure opens the
  // entry's own batch.
  int InsertEntry(db::StoredProc& proc, db::Transaction& transaction, const EntryItem& entry) const;
  // SP_INSERT_ITEM_GRUPO on a component of its own on the transaction's
  // connection: a new entry-group number.
  int NewEntryGroup(db::Transaction& transaction) const;
  // SP_CHECKRESYNC: true only when the entry still carries the stamp it was
  // read with, so that a colleague's change is never overwritten unseen.
  bool CheckEntryUnchanged(db::StoredProc& proc, db::Transaction& transaction, int batch, int item,
                           const QDateTime& readStamp) const;

private:
  void prepare(db::StoredProc& proc) const;
  // A rule found by one side's account; `otherSide` names the output holding
  // the other side's account.
  void LocateCounterpartBySide(db::StoredProc& proc, db::Transaction& transaction, int account,
                               const QString& otherSide, CounterpartRule& rule) const;

  const fw::TsysControl& m_session;
  const fw::TsysDataModules& m_modules;
  int m_lastGrau;
};

// True when a is on or after b.
bool IsOnOrAfter(const QDate& a, const QDate& b);
// The last day of the date's month: the month key of the balance tables.
QDate LastDayOfMonth(const QDate& date);
// The kind of registry office of a head office: "CARTÓRIO" for "C", "JUNTA
// COM." for "J", "OAB" for "O", empty otherwise.
QString RegistryOfficeName(const QString& kind);

} // namespace ld::masterdata
