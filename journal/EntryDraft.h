#pragma once

#include "masterdata/AccountingLib.h"
#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// What the entry page of the journal workbench holds while an entry is
// typed: both sides, date, amount, history, the batch and number fields,
// the LALUR and FCont columns, and the stored entry that was loaded for a
// change. The validator and the writer read it; the page copies its
// controls into it and shows it back.
namespace ld::journal {

// One side of the entry being typed. The account is -1 while an account is
// chosen but not confirmed (its branch, cost centre or asset still to pick,
// or a link refused), 0 when the side has none. Branch, cost centre and
// asset below 0 are values still to pick; an asset of 0 is none.
struct DraftSide {
  static constexpr int kUnconfirmed = -1;

  int account = 0;
  int branch = 0;
  int costCentre = 0;
  int asset = 0;
  bool hasAssets = false;    // the account has assets (PATRIMONIO rows)
  bool treeHasNodes = false; // the side's tree shows an account path
  QString description;       // the account's node text

  masterdata::EntrySide entrySide() const { return {account, branch, costCentre, asset}; }
  void clear() { *this = DraftSide{}; }
};

// The LALUR and FCont columns of an entry (ITEM_LANCAMENTO), named as
// masterdata::EntryItem names them.
struct EntryFiscalColumns {
  QString historyComplement; // IT_HISTORICO_COMPLEMENTO
  QString lalurType;         // IT_TIPO_LALUR
  QString purged;            // IT_LANCAMENTO_EXPURGADO ("S": purged for FCont)
  QString historyF;          // IT_HISTORICO_F
  QString historyEF;         // IT_HISTORICO_EF
  QDate dateF;               // IT_DATA_F
  QDate dateEF;              // IT_DATA_EF
  int debitF = 0;            // ID_DEBITO_F
  int creditF = 0;           // ID_CREDITO_F
  int debitEF = 0;           // ID_DEBITO_EF
  int creditEF = 0;          // ID_CREDITO_EF

  bool operator==(const EntryFiscalColumns&) const = default;
  // Copies the columns into an entry to post.
  void copyTo(masterdata::EntryItem& item) const;
};

// The stored entry loaded onto the page for a change (search, ledger or
// group grid), as it was read.
struct LoadedEntry {
  int batch = 0; // ID_LANCAMENTO
  int item = 0;  // ID_ITEM
  masterdata::EntrySide debit;
  masterdata::EntrySide credit;
  Money amount;        // IT_VALOR
  QDate date;          // IT_DATA
  QString history;     // IT_HISTORICO
  QString type;        // IT_TIPO: "N", "I", "E" or "D"
  int userId = 0;      // ID_USUARIO
  QDateTime updatedAt; // DT_UPDATE
  int group = 0;       // ID_ITEM_GRUPO
  EntryFiscalColumns fiscal;
  std::optional<qint64> recordVersion; // RDB$RECORD_VERSION when it was read
};

struct EntryDraft {
  DraftSide debit;
  DraftSide credit;
  QDate date;
  Money amount;
  // The amount field holds text that is no amount (or one too large for
  // Money); the amount then reads 0.
  bool amountUnreadable = false;
  QString history;           // at most 100 characters
  int historyCode = 0;       // the standard history's number, 0 when none
  int batch = 0;             // the batch label's number ("Nº Lote:")
  int number = 0;            // the number field ("Nº Item")
  EntryFiscalColumns fiscal; // the current entry's LALUR and FCont columns

  // The keep buttons: kept accounts and history survive a save.
  bool keepDebitAccount = false;
  bool keepCreditAccount = false;
  bool keepHistory = false;

  // The entry loaded for a change; none in insert mode.
  std::optional<LoadedEntry> loaded;

  // The loaded entry's IT_TIPO, empty when none is loaded.
  QString loadedType() const { return loaded ? loaded->type : QString(); }
};

} // namespace ld::journal
