#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace ld::db {
class Transaction;
} // namespace ld::db

namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld {
class MessagePresenter;
} // namespace ld

// The structural edits of a company's chart: where a new account goes and
// what is written with it, moving and copying an account with its subtree
// under another account, and deleting an account. No widgets: the editor
// passes the selected node's data and shows what comes back.
//
// Move, copy and delete each run in one transaction of their own (never the
// editor's open one) with one audit row; an error rolls everything back and
// its text goes to the error box. After the chart changed, the opening
// balances of the old parent and of the moved account are recomputed
// (SP_RECALC_SALDO_ANTERIOR) for every exercise the company holds, so each
// ancestor again holds the sum of what lies below it; a move also carries
// the subtree's monthly accumulators from the old ancestors to the new ones
// (the journal's SP_MOVE_SALDOS_CONTA, called by name).
namespace ld::masterdata {

// The observation written on an asset the system creates for an account.
inline QString automaticAssetNote() {
  return QStringLiteral("PATRIMÔNIO CRIADO PELO SISTEMA");
}

// The chart editor's access id: structural edits and link operations need
// its insert (or delete) right.
inline constexpr int kChartEditorRight = 20;

// Why "Incluir" cannot start: "Você precisa selecionar uma conta !!!" with no
// node selected, "Você não pode incluir contas abaixo deste grau !!!" on an
// analytic account or a link node (grade `lastGrade` or more); empty when a
// new account may go under the node.
QString NewAccountRefusal(bool nodeSelected, int nodeGrade, int lastGrade);

// The classified code of the next grade-1 account: the highest of `codes`
// read as a whole number (a code that is not a number counts as 0) plus 1;
// "1" when there is none.
QString NextFirstGradeCode(const QStringList& codes);

// The type of a new account under `parentCode`: "3" (patrimonial) under the
// assets and the liabilities (AccountGroupOf 0 or 1), else "1".
QString NewAccountType(const QString& parentCode);

// A new account as the editor's record holds it before the write.
struct NewAccountData {
  QString name;
  QString parentCode; // empty for grade 1
  QString code;       // the full classified code the checks gave
  int grade = 1;
  QString sign;         // empty: the procedure stores "C"
  QString depreciation; // PL_DEPRECIACAO
  Money rate;           // PL_TAXA
  QString correction;   // PL_CORRECAO
  int depreciationSource = 0;
  QString type;
  std::optional<Money> balance; // the typed opening balance
  QString referentialCode;      // PL_COD_REFERENCIAL
  QString nature;               // PL_COD_NATUREZA
  QString customCode;           // PL_COD_PERSONALIZADO
  int aggregation = 0;          // ID_AGLUTINACAO_CONTA
  QString referentialCodeFcont; // PL_COD_REFERENCIAL_FCONT
};

// What the checks before posting decided for a new account.
struct NewAccountPlace {
  QString code;       // the classified code to write
  QString parentCode; // empty for grade 1
  int grade = 1;
  QString stop; // the error that stops the save; empty when it may go on
};

// The outcome of a structural edit.
struct ChartEditResult {
  bool done = false;
  QString error;           // shown in the error box, or the delete's text
  int accounts = 0;        // accounts moved, copied or deleted
  QString newCode;         // the moved or copied root's new classified code
  std::vector<int> newIds; // copy: the new reduced codes, in code order
};

class ChartStructure {
public:
  // Works on the data module's main connection for the session's company
  // and exercise start.
  ChartStructure(fw::TsysDataModules& modules, const fw::TsysControl& session, MessagePresenter& presenter,
                 int lastGrade, QDate exercise);

  // --- new accounts (in the caller's transaction) -------------------------

  // The checks before posting a new grade-1 account: a grade-1 account of
  // that name stops the save; else the next grade-1 code.
  NewAccountPlace PlaceFirstGrade(db::Transaction& tx, const QString& name);
  // The checks before posting a new account under the parent (its code,
  // grade and tree text), with the number typed (may be empty or a full code
  // left from a refused save).
  NewAccountPlace PlaceUnderParent(db::Transaction& tx, const QString& parentCode, int parentGrade,
                                   const QString& parentText, const QString& name, const QString& typed);

  // Writes the new account through SP_INSERT_PLANO with its "Inclusão" audit
  // row, and what comes with it: an analytic account gets the head-office and
  // cost-centre-1 links ("N"), then its automatic asset (a rate and no
  // depreciation source) or its opening balance, then its source's links and
  // twin assets; a synthetic one its typed balance. A parent that held
  // balance rows is recomputed. Returns the new reduced code, or nothing with
  // `stop` set ("Erro ao incluir os dados da conta origem!!!"). Database
  // errors are thrown.
  std::optional<int> WriteNewAccount(db::Transaction& tx, const NewAccountData& data, QString& stop);

  // --- move, copy and delete (own transaction each) ------------------------

  // True when a drop of `grade` onto `targetGrade` may happen: the target one
  // grade up and the dragged node an account.
  bool MayDrop(int grade, int targetGrade) const;

  ChartEditResult MoveAccount(int account, int target);
  // The copies keep every field but their codes; their assets keep their
  // values, and a twin's origin names the copy of its source asset when the
  // source account was copied along (0 otherwise, as the copy's source).
  ChartEditResult CopyAccount(int account, int target);
  // The checks ("1"/"2" refused; an account with a depreciation source
  // refused) with their boxes, then `confirm` (when given; false changes
  // nothing), then the delete. A depreciation account outside the deleted
  // subtree whose source goes with it loses the source, and its twin assets
  // their origin, in the delete's transaction.
  ChartEditResult DeleteAccount(int account, const std::function<bool()>& confirm = {});

private:
  struct AccountRow {
    int id = 0;
    QString code;
    QString parentCode;
    QString name;
    int grade = 0;
    int depreciationSource = 0;
  };
  std::optional<AccountRow> readAccount(db::Transaction& tx, int id);
  std::optional<AccountRow> readAccountByCode(db::Transaction& tx, const QString& code);
  bool hasChildren(db::Transaction& tx, const QString& code);
  void clearOwnRows(db::Transaction& tx, int account);
  void recalc(db::Transaction& tx, int account);
  void writeAudit(db::Transaction& tx, int operation, const QString& what, const AccountRow& account,
                  int count, const QString& target = QString());
  bool mayChange(int option);

  fw::TsysDataModules& m_modules;
  const fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  int m_company;
  int m_lastGrade;
  QDate m_exercise;
};

} // namespace ld::masterdata
