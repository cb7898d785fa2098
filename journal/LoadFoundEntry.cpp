/*
 * Reads one stored entry by company, batch and item and puts it on the entry page for editing.
 * Everything is read into locals in a read-only transaction; the draft and the context change only
 * after the commit, so a missing entry or a failed read leaves the page as it was. The draft
 * receives the editable values, while draft.loaded keeps the entry as stored, with the record
 * version that a later change or delete is checked against. The optional status texts are made
 * last, and a failed user lookup there does not undo the load.
 */
#include "journal/LoadFoundEntry.h"

#include "framework/base/Messages.h"
#include "framework/base/Words.h"
#include "framework/session/Login.h"
#include "framework/session/SysDataModules.h"
#include "journal/JournalShared.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::journal {

namespace {

const QString kLocateFailed = QStringLiteral("Erro ao localizar o lançamento !!! ");
const QString kNoChange = QStringLiteral(" Última alteração Inexistente ");
// Filled by formatMessage, hence %s rather than the %1 of QString::arg.
const QString kChangedBy = QStringLiteral("Última modificação efetuada por (%s)");

// The entry with its accounts' names and its record version, as stored.
const QString kReadEntry = QStringLiteral(
    "select I.ID_PLANO_DEBITO, I.ID_FILIAL_DEBITO, I.ID_CUSTO_DEBITO, I.ID_PATRIMONIO_DEBITO, "
    "I.ID_PLANO_CREDITO, I.ID_FILIAL_CREDITO, I.ID_CUSTO_CREDITO, I.ID_PATRIMONIO_CREDITO, "
    "I.IT_VALOR, I.IT_DATA, I.IT_HISTORICO, I.IT_TIPO, I.ID_USUARIO, I.DT_UPDATE, "
    "I.IT_SISTEMA_EXPORTADOR, I.IT_HISTORICO_COMPLEMENTO, I.IT_TIPO_LALUR, I.ID_ITEM_GRUPO, "
    "I.IT_LANCAMENTO_EXPURGADO, I.IT_DATA_F, I.IT_HISTORICO_F, I.IT_DATA_EF, I.IT_HISTORICO_EF, "
    "I.ID_DEBITO_F, I.ID_CREDITO_F, I.ID_DEBITO_EF, I.ID_CREDITO_EF, I.RDB$RECORD_VERSION, "
    "D.PL_DESCRICAO, C.PL_DESCRICAO "
    "from ITEM_LANCAMENTO I "
    "left join PLANO_CONTA D on D.ID_EMPRESA = I.ID_EMPRESA and D.ID_PLANO = I.ID_PLANO_DEBITO "
    "left join PLANO_CONTA C on C.ID_EMPRESA = I.ID_EMPRESA and C.ID_PLANO = I.ID_PLANO_CREDITO "
    "where I.ID_EMPRESA = :E and I.ID_LANCAMENTO = :L and I.ID_ITEM = :I");

// Without an account the side stays at its defaults, even if a branch, cost centre or asset is
// stored with it. The asset number is kept when the company does not use assets; only hasAssets is
// then false.
DraftSide draftSide(const masterdata::EntrySide& side, const QString& description, bool useAssets) {
  DraftSide d;
  if (side.account <= 0) return d;
  d.account = side.account;
  d.branch = side.branch;
  d.costCentre = side.costCentre;
  d.asset = side.asset;
  d.hasAssets = useAssets && side.asset > 0;
  d.treeHasNodes = true;
  d.description = description;
  return d;
}

} // namespace

// A change on the 5th at 14:30:07 gives "05", the month's name in lower case, the four-digit year
// and "14:30:07". An entry with no valid stamp gets the no-change text.
QString LastChangeText(const QDateTime& stamp) {
  if (!stamp.isValid()) return kNoChange;
  return QStringLiteral(" %1 de %2 de %3 às %4")
      .arg(stamp.date().toString(QStringLiteral("dd")), MonthName(stamp.date().month()).toLower(),
           stamp.date().toString(QStringLiteral("yyyy")), stamp.time().toString(QStringLiteral("hh:mm:ss")));
}

// Returns false, after a box, when the entry does not exist or cannot be read; draft, context and
// status are then untouched.
bool LoadFoundEntry(fw::TsysDataModules& modules, WorkbenchContext& context, EntryDraft& draft, int batch,
                    int item, FoundEntrySource source, MessagePresenter& presenter,
                    FoundEntryStatus* status) {
  LoadedEntry loaded;
  QString exporter;
  QString debitName;
  QString creditName;
  try {
    db::Connection& connection = modules.VantorServer();
    db::TransactionOptions options;
    options.readOnly = true;
    db::TransactionGuard guard(connection, options);
    db::Statement s(connection, *guard, kReadEntry);
    s.setParam(QStringLiteral("E"), context.Company);
    s.setParam(QStringLiteral("L"), batch);
    s.setParam(QStringLiteral("I"), item);
    s.open(*guard);
    if (!s.fetch()) {
      s.close();
      ShowInfoMessage(presenter, kNotFound);
      return false;
    }
    loaded.batch = batch;
    loaded.item = item;
    // The indexes follow the column order of kReadEntry: a column inserted in the middle of that
    // select shifts every later index here, so a new one is best added at the end.
    loaded.debit = {intOf(s.value(0)), intOf(s.value(1)), intOf(s.value(2)), intOf(s.value(3))};
    loaded.credit = {intOf(s.value(4)), intOf(s.value(5)), intOf(s.value(6)), intOf(s.value(7))};
    loaded.amount = s.value(8).isNull() ? Money() : s.value(8).toMoney();
    loaded.date = s.value(9).toDate();
    loaded.history = s.value(10).toString();
    loaded.type = s.value(11).toString().trimmed();
    loaded.userId = intOf(s.value(12));
    loaded.updatedAt = s.value(13).toDateTime();
    exporter = s.value(14).toString().trimmed();
    EntryFiscalColumns& f = loaded.fiscal;
    f.historyComplement = s.value(15).toString();
    f.lalurType = s.value(16).toString().trimmed();
    loaded.group = intOf(s.value(17));
    f.purged = s.value(18).toString().trimmed();
    f.dateF = s.value(19).toDate();
    f.historyF = s.value(20).toString();
    f.dateEF = s.value(21).toDate();
    f.historyEF = s.value(22).toString();
    f.debitF = intOf(s.value(23));
    f.creditF = intOf(s.value(24));
    f.debitEF = intOf(s.value(25));
    f.creditEF = intOf(s.value(26));
    // A null is not turned into 0, which could pass for a real record version.
    if (!s.value(27).isNull()) loaded.recordVersion = s.value(27).toInt();
    debitName = s.value(28).toString();
    creditName = s.value(29).toString();
    s.close();
    guard.commit();
  } catch (const db::DbError& e) {
    ShowErrorMessage(presenter, kLocateFailed + QLatin1Char('\n') + e.message());
    return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(presenter, kLocateFailed + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    return false;
  }

  draft.debit = draftSide(loaded.debit, debitName, context.UseAssets);
  draft.credit = draftSide(loaded.credit, creditName, context.UseAssets);
  // Without batches the draft keeps its own batch number; the stored one is still held in
  // loaded.batch.
  if (context.UseBatches) draft.batch = loaded.batch;
  draft.number = loaded.item;
  draft.amount = loaded.amount;
  draft.date = loaded.date;
  draft.history = loaded.history;
  // The query reads only the history text, so a code left from the previous draft must not stay
  // beside it.
  draft.historyCode = 0;
  draft.fiscal = loaded.fiscal;
  context.CurrentGroup = loaded.group;
  // Edit mode makes the next save change the loaded entry instead of inserting a new one.
  context.Mode = WorkbenchMode::Edit;

  if (status) {
    status->description = FoundEntryStatusText(loaded.type, exporter, source);
    status->lastChange = LastChangeText(loaded.updatedAt);
    QString name = QStringLiteral("Inexistente");
    // The user is looked up only when the entry has a change stamp; otherwise the hint keeps
    // "Inexistente".
    if (loaded.updatedAt.isValid()) {
      try {
        name = fw::GetUserField(modules, loaded.userId, QStringLiteral("US_NOME")).toString();
      } catch (const std::exception&) {
        name.clear(); // the hint stands without the name
      }
    }
    status->lastChangeHint = formatMessage(kChangedBy, {name});
  }
  // Moved last because the status texts above still read loaded's type, stamp and user.
  draft.loaded = std::move(loaded);
  return true;
}

} // namespace ld::journal
