#include "integration/FiscalCodeRules.h"

#include "integration/IntegrationRuleEditor.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AccountingLib.h"
#include "masterdata/AuditFields.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <utility>

namespace ld::integration {

using namespace ld::fw;

namespace {

const QString kDebit = QStringLiteral("ID_PLANO_DEBITO");
const QString kCredit = QStringLiteral("ID_PLANO_CREDITO");
const QString kDebitGrade = QStringLiteral("IN_GRAU_DEBITO");
const QString kCreditGrade = QStringLiteral("IN_GRAU_CREDITO");
const QString kId = QStringLiteral("ID_INTEGRACAO");
const QString kDetalhamento = QStringLiteral("IN_DETALHAMENTO");
const QString kDeletedMeanwhile = QStringLiteral("A configuração foi excluída por outro usuário.");

// The columns the grid may change, written back by the update.
const QStringList& editableColumns() {
  static const QStringList columns{kDebit,
                                   kCredit,
                                   kDebitGrade,
                                   kCreditGrade,
                                   QStringLiteral("IN_DESCRICAO"),
                                   QStringLiteral("IN_TIPO"),
                                   kDetalhamento,
                                   QStringLiteral("IN_CONDICAO_2"),
                                   QStringLiteral("IN_CONDICAO_3"),
                                   QStringLiteral("IN_CONDICAO_4")};
  return columns;
}

// The detail columns every row must fill when the first one does.
const QStringList& detailColumns() {
  static const QStringList columns{kDetalhamento, QStringLiteral("IN_CONDICAO_2"),
                                   QStringLiteral("IN_CONDICAO_3"), QStringLiteral("IN_CONDICAO_4")};
  return columns;
}

bool filled(const db::Value& v) {
  return !v.isNull() && !v.toString().trimmed().isEmpty();
}

QString trimmedText(const TField& f) {
  return f.isNull() ? QString() : f.asString().trimmed();
}

} // namespace

FiscalCodeRules::FiscalCodeRules(TsysDataModules& modules, TsysControl& session, MessagePresenter& presenter,
                                 QString fiscalCode)
    : m_modules(modules), m_session(session), m_presenter(presenter), m_code(std::move(fiscalCode)),
      m_rows(modules.VantorServer(), nullptr) {
  m_rows.setSession(&session);
  // Every check of a row runs before it reaches the cache, however it is
  // posted.
  m_rows.beforePost = [this](TDataSet&) { checkRow(); };
}

bool FiscalCodeRules::open() {
  try {
    db::Connection& c = m_modules.VantorServer();
    {
      db::TransactionGuard tx(c);
      db::Statement s(c, *tx,
                      QStringLiteral("select PR_GRAU from PROPRIEDADE_EMPRESA where ID_EMPRESA = :E"));
      s.setParam(QStringLiteral("E"), static_cast<int>(m_session.Empresa));
      s.open(*tx);
      if (s.fetch()) {
        bool ok = false;
        const int n = s.value(0).toString().trimmed().toInt(&ok);
        if (ok && n > 0 && n <= masterdata::kMaxAccountGrades) m_lastGrau = n;
      }
      s.close();
      tx.commit();
    }
    SqlQuery list(c, nullptr);
    masterdata::AccountingLib(m_modules, m_lastGrau)
        .OpenAccountList(list, static_cast<int>(m_session.Empresa), QString(), QString(), QString(),
                         QString(), 0);
    m_accounts.clear();
    m_accounts.reserve(list.recordCount());
    for (int row = 0; row < list.recordCount(); ++row) {
      list.moveTo(row);
      m_accounts.append({static_cast<int>(list.fieldByName(QStringLiteral("ID_PLANO")).asInteger()),
                         list.fieldByName(QStringLiteral("PL_DESCRICAO")).asString(),
                         list.fieldByName(QStringLiteral("PL_DESCRICAO_PARENTE")).asString(),
                         list.fieldByName(QStringLiteral("PL_GRAU")).asString().trimmed().toInt()});
    }
    list.close();

    m_rows.close();
    m_rows.SQL =
        QStringList{QStringLiteral("select * from INTEGRACAO where ID_EMPRESA = :id_empresa "
                                   "and IN_SISTEMA = '0' and IN_CONDICAO_6 = '0' "
                                   "and IN_CONDICAO = :cod_fiscal order by ID_EMPRESA, ID_INTEGRACAO")};
    m_rows.setParam(QStringLiteral("id_empresa"), static_cast<int>(m_session.Empresa));
    m_rows.setParam(QStringLiteral("cod_fiscal"), m_code);
    m_rows.open();
    m_rows.setCachedUpdates(true);
    return true;
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, e.message());
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
  }
  return false;
}

QString FiscalCodeRules::accountName(int id) const {
  for (const masterdata::AccountListRow& a : m_accounts)
    if (a.id == id) return a.name;
  return {};
}

// --- Editing a row ------------------------------------------------------------------------------

bool FiscalCodeRules::editRow(int row) {
  if (row < 0 || row >= m_rows.recordCount()) return false;
  if (m_rows.isEditing()) {
    if (m_rows.currentIndex() == row) return true;
    if (!postRow()) return false;
  }
  m_rows.moveTo(row);
  m_rows.edit();
  return true;
}

bool FiscalCodeRules::setAccount(Side side, int id) {
  if (!m_rows.isEditing()) return false;
  for (const masterdata::AccountListRow& a : m_accounts) {
    if (a.id != id) continue;
    m_rows.fieldByName(side == Side::Debit ? kDebit : kCredit).setValue(id);
    m_rows.fieldByName(side == Side::Debit ? kDebitGrade : kCreditGrade).setValue(QString::number(a.grade));
    return true;
  }
  return false;
}

bool FiscalCodeRules::setValue(const QString& column, const db::Value& value) {
  if (!m_rows.isEditing()) return false;
  try {
    m_rows.fieldByName(column).setValue(column.toUpper() == kDetalhamento ? ZeroFillCode(value) : value);
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

void FiscalCodeRules::refuse(const QString& message) {
  ShowErrorMessage(m_presenter, message);
  throw EAbort(message);
}

// The checks of a row before it reaches the cache, in their order; grades
// compare as texts, as one-digit grades do.
void FiscalCodeRules::checkRow() {
  const QString synthetic = QString::number(m_lastGrau - 1);
  const QString debitGrade = trimmedText(m_rows.fieldByName(kDebitGrade));
  const QString creditGrade = trimmedText(m_rows.fieldByName(kCreditGrade));
  if (debitGrade < synthetic) refuse(QStringLiteral("Conta débito é de grau \"%1\" !!!").arg(debitGrade));
  if (creditGrade < synthetic) refuse(QStringLiteral("Conta crédito é de grau \"%1\" !!!").arg(creditGrade));
  if (debitGrade == synthetic && creditGrade == synthetic)
    refuse(QStringLiteral("Conta débito e conta crédito são ambas de grau \"%1\" !!!").arg(m_lastGrau - 1));
  if (isDuplicate())
    refuse(QStringLiteral("Já existe um registro com os mesmos valores para está configuração!!!"));
}

// The company's stored rules with the row's accounts and, where the row
// fills them, its conditions. Column names come from the program's list.
bool FiscalCodeRules::isDuplicate() {
  QStringList columns{kDebit, kCredit, QStringLiteral("IN_SISTEMA"), QStringLiteral("IN_CONDICAO_6")};
  for (const QString& c :
       {QStringLiteral("IN_CONDICAO"), QStringLiteral("IN_TIPO"), kDetalhamento,
        QStringLiteral("IN_CONDICAO_2"), QStringLiteral("IN_CONDICAO_3"), QStringLiteral("IN_CONDICAO_4")})
    if (filled(m_rows.fieldByName(c).value())) columns << c;
  QString sql = QStringLiteral("select ID_INTEGRACAO from INTEGRACAO where ID_EMPRESA = :P0");
  for (int i = 0; i < columns.size(); ++i)
    sql += QStringLiteral(" and %1 = :P%2").arg(columns[i]).arg(i + 1);
  db::Connection& c = m_modules.VantorServer();
  db::TransactionGuard tx(c);
  db::Statement s(c, *tx, sql);
  s.setParam(QStringLiteral("P0"), static_cast<int>(m_session.Empresa));
  for (int i = 0; i < columns.size(); ++i) {
    db::Value v = m_rows.fieldByName(columns[i]).value();
    if (std::holds_alternative<QString>(v.variant())) v = v.toString().trimmed();
    s.setParam(QStringLiteral("P%1").arg(i + 1), v);
  }
  s.open(*tx);
  QList<qint64> ids;
  while (s.fetch())
    ids << s.value(0).toInt();
  s.close();
  tx.commit();
  const qint64 own = m_rows.fieldByName(kId).asInteger();
  return ids.size() > 1 || (ids.size() == 1 && ids.first() != own);
}

bool FiscalCodeRules::postRow() {
  if (!m_rows.isEditing()) return true;
  try {
    m_rows.post();
  } catch (const EAbort&) {
    return false;
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, e.message());
    return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

void FiscalCodeRules::cancelRow() {
  if (m_rows.isEditing()) m_rows.cancel();
}

bool FiscalCodeRules::deleteRow(int row) {
  if (row < 0 || row >= m_rows.recordCount()) return false;
  cancelRow();
  m_rows.moveTo(row);
  m_rows.deleteRecord();
  return true;
}

// --- The whole set ------------------------------------------------------------------------------

bool FiscalCodeRules::confirm() {
  if (!postRow()) return false;
  if (m_rows.recordCount() > 0) {
    m_rows.moveTo(0);
    QStringList required;
    for (const QString& c : detailColumns())
      if (filled(m_rows.fieldByName(c).value())) required << c;
    for (int row = 1; row < m_rows.recordCount(); ++row) {
      m_rows.moveTo(row);
      for (const QString& c : required) {
        if (filled(m_rows.fieldByName(c).value())) continue;
        ShowErrorMessage(m_presenter, QStringLiteral("Informe os dados corretamente, coluna por coluna!!!"));
        return false;
      }
    }
  }
  try {
    if (m_rightsCheck) m_rightsCheck(!m_rows.deletedRecords().empty());
    writeChanges();
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, e.message());
    return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
    return false;
  }
  m_rows.commitUpdates();
  return true;
}

// The changed rows and the removed ones, in one transaction: a failure
// rolls all of them back and the cache keeps them.
void FiscalCodeRules::writeChanges() {
  db::Connection& c = m_modules.VantorServer();
  db::TransactionGuard tx(c);
  const int company = static_cast<int>(m_session.Empresa);
  QStringList sets;
  for (const QString& column : editableColumns())
    sets << QStringLiteral("%1 = :%1").arg(column);
  const QString update =
      QStringLiteral("update INTEGRACAO set %1 where ID_EMPRESA = :E and ID_INTEGRACAO = :K")
          .arg(sets.join(QStringLiteral(", ")));
  for (int row = 0; row < m_rows.recordCount(); ++row) {
    if (m_rows.updateStatus(row) != TUpdateStatus::Modified) continue;
    m_rows.moveTo(row);
    bool changed = false;
    for (const QString& column : editableColumns()) {
      const TField& f = m_rows.fieldByName(column);
      if (f.value().isNull() != f.oldValue().isNull() || f.value().toString() != f.oldValue().toString())
        changed = true;
    }
    if (!changed) continue;
    db::Statement s(c, *tx, update);
    for (const QString& column : editableColumns())
      s.setParam(column, m_rows.fieldByName(column).value());
    s.setParam(QStringLiteral("E"), company);
    s.setParam(QStringLiteral("K"), m_rows.fieldByName(kId).oldValue());
    s.execute(*tx);
    // Another workstation removed the rule meanwhile: nothing of the set
    // is written.
    if (s.affectedRows() == 0) RaiseSysDatabaseError(kDeletedMeanwhile);
    masterdata::AuditFields audit;
    for (const QString& column : editableColumns())
      audit.add(column, TField::displayText(m_rows.fieldByName(column).value()));
    m_modules.InsertLogRecord(
        *tx, m_session, QStringLiteral("INTEGRACAO"),
        TsysDataModules::BuildLogText(opUpdate, m_rows.fieldByName(kId).asString(), &audit));
  }
  const int keyIndex = m_rows.fields().indexOf(kId);
  for (const std::vector<db::Value>& gone : m_rows.deletedRecords()) {
    db::Statement s(c, *tx,
                    QStringLiteral("delete from INTEGRACAO where ID_EMPRESA = :E and ID_INTEGRACAO = :K"));
    s.setParam(QStringLiteral("E"), company);
    s.setParam(QStringLiteral("K"), gone.at(static_cast<size_t>(keyIndex)));
    s.execute(*tx);
    m_modules.InsertLogRecord(
        *tx, m_session, QStringLiteral("INTEGRACAO"),
        TsysDataModules::BuildLogText(opDelete, gone.at(static_cast<size_t>(keyIndex)).toString(), nullptr));
  }
  tx.commit();
}

void FiscalCodeRules::cancel() {
  cancelRow();
  m_rows.cancelUpdates();
}

} // namespace ld::integration
