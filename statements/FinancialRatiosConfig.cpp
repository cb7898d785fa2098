/*
 * Edits the company's single row of accounts for the financial ratios on top of the general record
 * editor. The constructor describes the table to the base class, with the company as key, and
 * LoadCompanyRow then brings up an existing row. RefreshAccounts fills the list the accounts are
 * chosen from, and can be called again at any time to switch between all accounts and the last
 * grade.
 */
#include "statements/FinancialRatiosConfig.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "statements/DreConfiguration.h"

namespace ld::statements {

using namespace ld::fw;

namespace {

const QString kRatiosTable = QStringLiteral("CONFIGURACAO_AN_FINANCEIRA");
const QString kCompany = QStringLiteral("ID_EMPRESA");

} // namespace

const std::vector<ParametroAccountField>& FinancialRatiosConfigEditor::accountFields() {
  static const std::vector<ParametroAccountField> fields{
      {QStringLiteral("ID_ATIVO_CIRCULANTE"), QStringLiteral("Ativo Circulante "), true},
      {QStringLiteral("ID_PASSIVO_CIRCULANTE"), QStringLiteral("Passivo Circulante "), true},
      {QStringLiteral("ID_REALIZAVEL_LONGO_PRAZO"), QStringLiteral("Realizável a Longo Prazo"), true},
      {QStringLiteral("ID_EXIGIVEL_LONGO_PRAZO"), QStringLiteral("Exígivel a longo prazo"), true},
      {QStringLiteral("ID_ATIVO_TOTAL"), QStringLiteral("Ativo Total"), true},
  };
  return fields;
}

FinancialRatiosConfigEditor::FinancialRatiosConfigEditor(TsysDataModules& modules, TsysControl& session,
                                                         MessagePresenter& presenter, QObject* parent)
    : RecordEditor(modules, session, presenter, parent),
      m_lastGrau(companyGradeCount(modules.VantorServer(), static_cast<int>(session.Empresa))) {
  defTable.TableName = kRatiosTable;
  defTable.MultiEmpresa = true;
  auto& fields = defTable.fields();
  fields.add(kCompany, TFieldType::Integer).setDisplayLabel(QStringLiteral("Empresa"));
  const QStringList labels{QStringLiteral("Ativo Circulante"), QStringLiteral("Passivo Circulante"),
                           QStringLiteral("Real. Longo Prazo"), QStringLiteral("Exig. Longo Prazo"),
                           QStringLiteral("Ativo Total")};
  // Labels are paired with accountFields by position, so a column added or moved there needs the
  // same change in the labels; a shorter list would be read past its end.
  int i = 0;
  for (const ParametroAccountField& f : accountFields())
    fields.add(f.field, TFieldType::Integer).setDisplayLabel(labels.at(i++));
  // The company is the key: filled with the working company, written once,
  // and a second row for it is a duplicate.
  defTable.Commands.add(kCompany, {voKey, voMultiEmpresa}, kRatiosTable);
}

// Checks for the row first, in a read-only transaction that ends before the record is located.
// Having no row is not an error: the work stops early and the record stays empty.
bool FinancialRatiosConfigEditor::LoadCompanyRow() {
  return guard([this] {
    const int company = static_cast<int>(session().Empresa);
    db::Connection& c = connection();
    db::TransactionGuard tx(
        c, db::TransactionOptions{db::TransactionOptions::Isolation::ReadCommitted, true, 0, true});
    db::Statement s(
        c, *tx, QStringLiteral("select ID_EMPRESA from CONFIGURACAO_AN_FINANCEIRA where ID_EMPRESA = :E"));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    const bool found = s.fetch();
    s.close();
    tx.commit();
    if (!found) return;
    LocateRecord({kCompany}, {company});
    LoadRecordFromQuery(true, true);
  });
}

// List and flag change together, after the read succeeded; if it throws, both keep their former
// values. The signal is emitted in either case, so a listener must not take it as proof of a new
// list.
bool FinancialRatiosConfigEditor::RefreshAccounts(bool lastGradeOnly) {
  const bool done = guard([this, lastGradeOnly] {
    m_accounts = readLookupAccounts(connection(), static_cast<int>(session().Empresa),
                                    lastGradeOnly ? QString::number(m_lastGrau) : QString());
    m_lastGradeOnly = lastGradeOnly;
  });
  emit accountsChanged();
  return done;
}

} // namespace ld::statements
