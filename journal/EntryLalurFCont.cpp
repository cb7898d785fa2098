/*
 * Reads one stored entry, lets a dialog edit its LALUR mark or its FCont columns, and writes the
 * result back. The read transaction ends before the dialog opens, so no transaction of this code
 * stays open while the user thinks; the record version carried in StoredMarks bridges that gap and
 * is compared again under a lock before the update. Both kinds of change share one write routine,
 * which differs by SQL text and parameters only. Permission is checked before the dialog and again
 * before writing. Failures end as a message and a false or empty result.
 */
#include "journal/EntryLalurFCont.h"

#include "framework/base/Messages.h"
#include "framework/session/Login.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/EntryValidator.h"
#include "journal/JournalShared.h"
#include "journal/JournalWriteRetry.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::journal {

namespace {

const QString kOtherUsersEntry = QStringLiteral("ATENÇÃO !!! Este lançamento pertence a outro usuário.\n"
                                                "Para alterá-lo só pelo próprio usuário ou um SUPERVISOR.");
// Names the table in the audit row; it is the same table both updates change.
const QString kMarksAuditTable = QStringLiteral("ITEM_LANCAMENTO");

// Touches the mark and the complement only, so a LALUR change leaves the FCont columns as stored.
// The :TIPO parameter also tells writeUnit which set of values to bind.
const QString kUpdateLalur =
    QStringLiteral("update ITEM_LANCAMENTO set IT_HISTORICO_COMPLEMENTO = :HIST, IT_TIPO_LALUR = :TIPO, "
                   "ID_USUARIO = :U, DT_UPDATE = CURRENT_TIMESTAMP "
                   "where ID_EMPRESA = :E and ID_LANCAMENTO = :L and ID_ITEM = :I");
// Has no :TIPO parameter, which is how writeUnit recognises it. The company, batch and item in the
// where clause are named as in the LALUR update, so their binding is shared.
const QString kUpdateFCont =
    QStringLiteral("update ITEM_LANCAMENTO set IT_LANCAMENTO_EXPURGADO = :EXPURGADO, IT_DATA_F = :DATA_F, "
                   "IT_HISTORICO_F = :HIST_F, IT_DATA_EF = :DATA_EF, IT_HISTORICO_EF = :HIST_EF, "
                   "ID_DEBITO_F = :DEB_F, ID_CREDITO_F = :CRED_F, ID_DEBITO_EF = :DEB_EF, "
                   "ID_CREDITO_EF = :CRED_EF, ID_USUARIO = :U, DT_UPDATE = CURRENT_TIMESTAMP "
                   "where ID_EMPRESA = :E and ID_LANCAMENTO = :L and ID_ITEM = :I");

// A refusal found inside a unit: the unit is rolled back and the text shown.
QDate dateOf(const db::Value& v) {
  // A null column becomes an invalid QDate, the form in which the structures hold a missing date.
  return v.isNull() ? QDate() : v.toDate();
}

// Identifies the entry inside both audit texts; batch 3, item 12 gives "Lote:=3; Lanc:=12".
QString entryText(const StoredMarks& row) {
  return QStringLiteral("Lote:=%1; Lanc:=%2").arg(row.batch).arg(row.item);
}

} // namespace

const QStringList& LalurTexts() {
  // The position is the stored digit, so reordering these texts would change the meaning of marks
  // already saved.
  static const QStringList texts{
      QStringLiteral("A conta de DÉBITO entra como uma adição no L.A.L.U.R."),
      QStringLiteral("A conta de DÉBITO entra como uma exclusão no L.A.L.U.R."),
      QStringLiteral("A conta de CRÉDITO entra como uma adição no L.A.L.U.R."),
      QStringLiteral("A conta de CRÉDITO entra como uma exclusão no L.A.L.U.R."),
  };
  return texts;
}

int LalurIndex(const QString& value) {
  const QString v = value.trimmed();
  // The length test refuses two-digit values before the first digit is looked at: "12" gives -1,
  // not 1.
  if (v.size() != 1 || !v.at(0).isDigit()) return -1;
  const int index = v.at(0).digitValue();
  // With four texts, "3" gives 3 and "4" gives -1, so the result can index the list once it is not
  // negative.
  return index < LalurTexts().size() ? index : -1;
}

QString LalurText(const QString& value) {
  const int index = LalurIndex(value);
  return index < 0 ? QString() : LalurTexts().at(index);
}

void ApplyLalurChoice(const LalurChoice& choice, EntryFiscalColumns& fiscal) {
  // An index of -1 leaves the stored mark alone, even one the dialog could not show. The
  // complement below is replaced in either case, also by an empty text.
  if (choice.index >= 0) fiscal.lalurType = QString::number(choice.index);
  fiscal.historyComplement = choice.complement;
}

FContValues FContShown(const FContSource& source) {
  const EntryFiscalColumns& f = source.fiscal;
  // The initialiser is positional, so credit comes before debit on purpose: an entry with debit 10
  // and credit 20 is proposed with debit 20 and credit 10 in both sections.
  if (f.purged.trimmed().isEmpty())
    return {source.date, source.credit, source.debit, source.history,
            source.date, source.credit, source.debit, source.history};
  return {f.dateF, f.debitF, f.creditF, f.historyF, f.dateEF, f.debitEF, f.creditEF, f.historyEF};
}

void ApplyFCont(const FContValues& v, EntryFiscalColumns& f) {
  // From here on FContShown returns the stored values instead of the reversed proposal, because
  // the flag is no longer blank.
  f.purged = QStringLiteral("S");
  f.dateF = v.dateF;
  f.debitF = v.debitF;
  f.creditF = v.creditF;
  f.historyF = v.historyF;
  f.dateEF = v.dateEF;
  f.debitEF = v.debitEF;
  f.creditEF = v.creditEF;
  f.historyEF = v.historyEF;
}

// --- Stored entries ---------------------------------------------------------------------------

EntryLalurFCont::EntryLalurFCont(fw::TsysDataModules& modules, MessagePresenter& presenter)
    : m_modules(modules), m_presenter(presenter) {}

// Gives the entry as it stands now, together with the version that writeUnit later demands. Both a
// missing row and a database error are shown to the user and give nullopt, so callers just stop.
std::optional<StoredMarks> EntryLalurFCont::ReadStored(const WorkbenchContext& context, int batch, int item) {
  try {
    db::Transaction read(m_modules.VantorServer(),
                         {db::TransactionOptions::Isolation::ReadCommitted, true, 3, true});
    read.start();
    // The values are fetched by position, 0 to 17, in the order of this select list. A column
    // added or moved here shifts the indexes below.
    db::Statement s(
        m_modules.VantorServer(), read,
        QStringLiteral("select IT_TIPO, ID_USUARIO, RDB$RECORD_VERSION, IT_DATA, ID_PLANO_DEBITO, "
                       "ID_PLANO_CREDITO, IT_HISTORICO, IT_TIPO_LALUR, IT_HISTORICO_COMPLEMENTO, "
                       "IT_LANCAMENTO_EXPURGADO, IT_DATA_F, IT_HISTORICO_F, ID_DEBITO_F, "
                       "ID_CREDITO_F, IT_DATA_EF, IT_HISTORICO_EF, ID_DEBITO_EF, ID_CREDITO_EF "
                       "from ITEM_LANCAMENTO where ID_EMPRESA = :E and ID_LANCAMENTO = :L "
                       "and ID_ITEM = :I"));
    s.setParam(QStringLiteral("E"), context.Company);
    s.setParam(QStringLiteral("L"), batch);
    s.setParam(QStringLiteral("I"), item);
    s.open(read);
    // The key names one entry, so a single fetch is enough. The transaction is closed before the
    // message box, which may stay open for long.
    if (!s.fetch()) {
      s.close();
      read.commit();
      ShowErrorMessage(m_presenter, kNotFound);
      return std::nullopt;
    }
    StoredMarks row;
    // Batch and item are not selected; they are kept from the arguments because the write needs
    // them as its key.
    row.batch = batch;
    row.item = item;
    // Trimmed because MayChange compares the type with exactly "D" or "E", and padding would make
    // such an entry look changeable.
    row.type = s.value(0).toString().trimmed();
    row.userId = intOf(s.value(1));
    if (!s.value(2).isNull()) row.recordVersion = s.value(2).toInt();
    row.entry.date = dateOf(s.value(3));
    row.entry.debit = intOf(s.value(4));
    row.entry.credit = intOf(s.value(5));
    row.entry.history = s.value(6).toString();
    EntryFiscalColumns& f = row.entry.fiscal;
    f.lalurType = s.value(7).toString().trimmed();
    f.historyComplement = s.value(8).toString();
    f.purged = s.value(9).toString().trimmed();
    f.dateF = dateOf(s.value(10));
    f.historyF = s.value(11).toString();
    f.debitF = intOf(s.value(12));
    f.creditF = intOf(s.value(13));
    f.dateEF = dateOf(s.value(14));
    f.historyEF = s.value(15).toString();
    f.debitEF = intOf(s.value(16));
    f.creditEF = intOf(s.value(17));
    s.close();
    read.commit();
    return row;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, db::errorMessage(e));
    return std::nullopt;
  }
}

// Tests the edit right first, then the kind of entry, then the owner, and shows the first reason
// found. The kind is tested without regard to the supervisor flag, so a supervisor is refused on
// "D" and "E" entries too.
bool EntryLalurFCont::MayChange(const StoredMarks& row, const WorkbenchContext& context) {
  if (!context.CanEdit) {
    ShowInfoMessage(m_presenter, kNoEditRight);
    return false;
  }
  if (row.type == QStringLiteral("D") || row.type == QStringLiteral("E")) {
    ShowErrorMessage(m_presenter,
                     AccountSidesMessage(row.type == QStringLiteral("D") ? kCorrectionEntry : kClosingEntry));
    return false;
  }
  if (!context.IsSupervisor && row.userId != context.UserId) {
    ShowInfoMessage(m_presenter, kOtherUsersEntry);
    return false;
  }
  return true;
}

// Does the check, lock, update and audit row for both kinds of change. The caller passes the
// complete columns and a finished audit text; which columns reach the table depends on the SQL
// given.
bool EntryLalurFCont::writeUnit(const StoredMarks& row, const WorkbenchContext& context, const QString& sql,
                                const EntryFiscalColumns& f, const QString& auditText) {
  // Repeated here because WriteLalur and WriteFCont are public and can be called without the check
  // in the Edit methods.
  if (!MayChange(row, context)) return false;
  // Lives outside the lambda so that the handler can look up the name after the unit has ended.
  int changedBy = 0;
  try {
    JournalWriteRetry(m_modules.VantorServer()).run([&](db::Transaction& tx) {
      db::Connection& c = tx.connection();
      // The entry as the dialog was filled, locked; the version is compared
      // as the row is read, before the lock gives it one of its own.
      db::Statement read(c, tx,
                         QStringLiteral("select 1 from ITEM_LANCAMENTO where ID_EMPRESA = :E and "
                                        "ID_LANCAMENTO = :L and ID_ITEM = :I and RDB$RECORD_VERSION = :V "
                                        "with lock"));
      read.setParam(QStringLiteral("E"), context.Company);
      read.setParam(QStringLiteral("L"), row.batch);
      read.setParam(QStringLiteral("I"), row.item);
      read.setParam(QStringLiteral("V"), row.recordVersion);
      read.open(tx);
      // No row means that the key is gone or that its version differs; the query below tells the
      // two apart.
      const bool unchanged = read.fetch();
      read.close();
      if (!unchanged) {
        // Removed, or changed since the dialog was filled (by another
        // workstation, a period run or a grouping).
        db::Statement writer(c, tx,
                             QStringLiteral("select ID_USUARIO from ITEM_LANCAMENTO where ID_EMPRESA = :E "
                                            "and ID_LANCAMENTO = :L and ID_ITEM = :I"));
        writer.setParam(QStringLiteral("E"), context.Company);
        writer.setParam(QStringLiteral("L"), row.batch);
        writer.setParam(QStringLiteral("I"), row.item);
        writer.open(tx);
        const bool stored = writer.fetch();
        changedBy = stored ? intOf(writer.value(0)) : 0;
        writer.close();
        // An empty text signals that the entry still exists but was changed, and the handler then
        // builds the message from changedBy. A removed entry carries its text along.
        throw Refused{stored ? QString() : kNotFound};
      }

      db::Statement update(c, tx, sql);
      update.setParam(QStringLiteral("E"), context.Company);
      update.setParam(QStringLiteral("L"), row.batch);
      update.setParam(QStringLiteral("I"), row.item);
      // This is the column MayChange compares with the current user, so whoever saves counts as
      // the entry's owner in later checks.
      update.setParam(QStringLiteral("U"), static_cast<int>(m_modules.control().UserId));
      // The two updates have different parameters, and the presence of :TIPO selects the matching
      // set. A new update statement needs its own branch here.
      if (update.hasParam(QStringLiteral("TIPO"))) {
        update.setParam(QStringLiteral("TIPO"), f.lalurType);
        update.setParam(QStringLiteral("HIST"), f.historyComplement);
      } else {
        update.setParam(QStringLiteral("EXPURGADO"), f.purged);
        update.setParam(QStringLiteral("DATA_F"), f.dateF);
        update.setParam(QStringLiteral("HIST_F"), f.historyF);
        update.setParam(QStringLiteral("DEB_F"), f.debitF);
        update.setParam(QStringLiteral("CRED_F"), f.creditF);
        update.setParam(QStringLiteral("DATA_EF"), f.dateEF);
        update.setParam(QStringLiteral("HIST_EF"), f.historyEF);
        update.setParam(QStringLiteral("DEB_EF"), f.debitEF);
        update.setParam(QStringLiteral("CRED_EF"), f.creditEF);
      }
      update.execute(tx);
      // Uses the transaction of the update, so the audit row belongs to the same unit as the
      // change it describes.
      m_modules.InsertLogRecord(tx, m_modules.control(), kMarksAuditTable, auditText, context.Company);
    });
  } catch (const Refused& refused) {
    QString text = refused.text;
    if (text.isEmpty()) {
      QString name;
      try {
        // The name is an extra: if the lookup fails or gives nothing, the general message is shown
        // instead.
        name = fw::GetUserField(m_modules, changedBy, QStringLiteral("US_NOME")).toString();
      } catch (const std::exception&) {
        // The refusal stands without the name.
      }
      text = name.isEmpty() ? kChangedByAnother : formatMessage(kChangedByOther, {name});
    }
    ShowErrorMessage(m_presenter, text);
    return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, db::errorMessage(e));
    return false;
  }
  return true;
}

bool EntryLalurFCont::WriteLalur(const StoredMarks& row, const LalurChoice& choice,
                                 const WorkbenchContext& context) {
  // Starts from the columns as read, so a choice without an item writes the old mark back: a
  // stored "1" stays "1", and the audit text below says so as well.
  EntryFiscalColumns f = row.entry.fiscal;
  ApplyLalurChoice(choice, f);
  const QString audit = QStringLiteral("LALUR: [%1; Tipo:=%2; Complemento:=%3]")
                            .arg(entryText(row), f.lalurType, f.historyComplement);
  return writeUnit(row, context, kUpdateLalur, f, audit);
}

bool EntryLalurFCont::WriteFCont(const StoredMarks& row, const FContValues& values,
                                 const WorkbenchContext& context) {
  EntryFiscalColumns f = row.entry.fiscal;
  ApplyFCont(values, f);
  // The numbers are turned into strings so that all seven values go into one arg call, which
  // replaces the markers in a single pass. The text is made after ApplyFCont and so shows what
  // will be written.
  const QString audit =
      QStringLiteral("FCont: [%1; Expurgado:=S; Data F:=%2; Débito F:=%3; Crédito F:=%4; Data EF:=%5; "
                     "Débito EF:=%6; Crédito EF:=%7]")
          .arg(entryText(row), dayText(f.dateF), QString::number(f.debitF), QString::number(f.creditF),
               dayText(f.dateEF), QString::number(f.debitEF), QString::number(f.creditEF));
  return writeUnit(row, context, kUpdateFCont, f, audit);
}

bool EntryLalurFCont::EditLalur(const WorkbenchContext& context, int batch, int item,
                                FiscalMarkDialogs& dialogs) {
  const std::optional<StoredMarks> row = ReadStored(context, batch, item);
  // Checked before the dialog so that the user does not fill in something that would be refused.
  if (!row || !MayChange(*row, context)) return false;
  const EntryFiscalColumns& f = row->entry.fiscal;
  // An unknown stored mark arrives as -1 and opens the dialog with no item selected.
  const std::optional<LalurChoice> choice = dialogs.chooseLalur(LalurIndex(f.lalurType), f.historyComplement);
  if (!choice) return false;
  return WriteLalur(*row, *choice, context);
}

bool EntryLalurFCont::EditFCont(const WorkbenchContext& context, int batch, int item,
                                FiscalMarkDialogs& dialogs) {
  const std::optional<StoredMarks> row = ReadStored(context, batch, item);
  if (!row || !MayChange(*row, context)) return false;
  // For an entry with a blank flag, confirming the proposal unchanged still writes it and sets the
  // flag.
  const std::optional<FContValues> values = dialogs.chooseFCont(FContShown(row->entry));
  if (!values) return false;
  return WriteFCont(*row, *values, context);
}

} // namespace ld::journal
