/*
 * Feeds the entry dialogs with id and name lists, and holds the text and key rules their edits
 * apply. The list readers differ only in SQL and parameters and hand both to readIdNames, which
 * opens a transaction for each call, so two lists read in turn need not show the same moment. The
 * other functions work on their arguments alone and can be called in any order.
 */
#include "journal/ChoiceLists.h"

#include "platform/db/Connection.h"
#include "platform/db/Row.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <Qt>

namespace ld::journal {

namespace {

const db::TransactionOptions kReadOnly{db::TransactionOptions::Isolation::ReadCommitted, true, 0, true};

// Runs a select of two columns (id, name) and returns its lines.
std::vector<IdName> readIdNames(db::Connection& connection, const QString& sql,
                                const QList<std::pair<QString, db::Value>>& params) {
  // Declared before the statement, so the statement is destroyed first, while its transaction
  // still exists.
  db::TransactionGuard tx(connection, kReadOnly);
  db::Statement q(connection, *tx, sql);
  for (const auto& [name, value] : params)
    q.setParam(name, value);
  q.open(*tx);
  std::vector<IdName> lines;
  while (q.fetch()) {
    // A null name becomes an empty string; trimming lets a prefix search start at the first
    // visible character.
    const db::Value name = q.value(1);
    lines.push_back(
        {static_cast<int>(q.value(0).toInt()), name.isNull() ? QString() : name.toString().trimmed()});
  }
  return lines;
}

QString fiveDigits(int n) {
  return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace

int locateByPrefix(const QStringList& names, const QString& text) {
  if (text.isEmpty()) return -1;
  for (int i = 0; i < names.size(); ++i)
    if (names.at(i).startsWith(text, Qt::CaseInsensitive)) return i;
  return -1;
}

// Case matters here, unlike in locateByPrefix, and an empty code is looked up like any other.
int locateExact(const QStringList& codes, const QString& code) {
  return static_cast<int>(codes.indexOf(code));
}

bool isCodeEditKey(int key, const QString& text) {
  if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  if (text.isEmpty()) return true; // moves, Tab, Esc: they type nothing
  const QChar c = text.front();
  // Control characters pass because shortcuts can arrive as text: Ctrl+C as 0x03, for example.
  if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  // Compares with '0' to '9' rather than asking for a Unicode digit, so digits of other scripts
  // are dropped.
  return text.size() == 1 && c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

std::vector<IdName> readHistories(db::Connection& connection, int company) {
  return readIdNames(connection,
                     QStringLiteral("select ID_HISTORICO, HI_DESCRICAO from sp_list_historico(:EMPRESA)"),
                     {{QStringLiteral("EMPRESA"), company}});
}

std::vector<IdName> readBranches(db::Connection& connection, int company) {
  return readIdNames(connection,
                     QStringLiteral("select ID_FILIAL, FL_NOME from FILIAL where ID_EMPRESA = :EMPRESA "
                                    "order by ID_EMPRESA, FL_NOME"),
                     {{QStringLiteral("EMPRESA"), company}});
}

std::vector<IdName> readCostCentres(db::Connection& connection, int company) {
  return readIdNames(
      connection,
      QStringLiteral("select ID_CUSTO, CU_DESCRICAO from CENTRO_CUSTO where ID_EMPRESA = :EMPRESA "
                     "order by ID_EMPRESA, CU_DESCRICAO"),
      {{QStringLiteral("EMPRESA"), company}});
}

// The grade is bound as text, 5 as "5". ID_PLANO settles the order of accounts that share a name.
std::vector<IdName> readLastGradeAccounts(db::Connection& connection, int company, int lastGrade) {
  return readIdNames(
      connection,
      QStringLiteral("select ID_PLANO, PL_DESCRICAO from PLANO_CONTA "
                     "where ID_EMPRESA = :EMPRESA and PL_GRAU = :GRAU "
                     "order by PL_DESCRICAO, ID_PLANO"),
      {{QStringLiteral("EMPRESA"), company}, {QStringLiteral("GRAU"), QString::number(lastGrade)}});
}

std::optional<QString> locateEntryProblem(bool useBatches, int batch, int item) {
  // The batch is judged first, so batch 0 with item 0 reports the batch; without batches its value
  // is ignored.
  if (useBatches && batch <= 0) return QStringLiteral("Informe um número válido para o lote !!!");
  if (item > 0) return std::nullopt;
  return QStringLiteral("Informe um número válido para o lançamento !!!");
}

// Batches 3 and 7 add " Lote Inicial: 00003 Lote Final: 00007"; if either is 0 or less, the base
// comes back unchanged.
QString periodDifferenceCaption(const QString& base, int firstBatch, int lastBatch) {
  if (firstBatch <= 0 || lastBatch <= 0) return base;
  if (firstBatch == lastBatch) return base + QStringLiteral(" Lote: ") + fiveDigits(firstBatch);
  return base + QStringLiteral(" Lote Inicial: ") + fiveDigits(firstBatch) + QStringLiteral(" Lote Final: ") +
         fiveDigits(lastBatch);
}

} // namespace ld::journal
