/*
 * Edits a company's single row of special accounts and texts, and supplies the account lists its
 * lookups choose from. The constructor builds the table definition from two static column lists,
 * so these decide both the fields and their order. LoadCompanyRow first probes for the row and
 * loads it through the base editor only when it exists. The lookup lists are read separately
 * through one stored procedure, kept in two members and announced by a signal. Database work
 * started by the load and refresh methods runs inside guard, which turns a failure into their bool
 * result.
 */
#include "statements/ParametroContaEditor.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "statements/DreConfiguration.h"

namespace ld::statements {

using namespace ld::fw;

namespace {

const QString kParametroTable = QStringLiteral("PARAMETRO_CONTA");
const QString kParametroCompany = QStringLiteral("ID_EMPRESA");
constexpr int kTextSize = 100;

} // namespace

const QString ParametroContaEditor::kHistoricoLucro = QStringLiteral("LUCRO ACUMULADO");
const QString ParametroContaEditor::kHistoricoPrejuizo = QStringLiteral("PREJUIZO ACUMULADO");

// Built on the first call and shared by all editors afterwards. The flag selects the list a lookup
// uses: PL_LUCRO_ACUMULADO has false and offers last-grade accounts, PL_ID_ATIVO_CIRCULANTE has
// true and offers accounts of every grade.
const std::vector<ParametroAccountField>& ParametroContaEditor::accountFields() {
  static const std::vector<ParametroAccountField> fields{
      {QStringLiteral("PL_DEPRECIACAO_CM"), QStringLiteral("Comercio"), false},
      {QStringLiteral("PL_DEPRECIACAO_IN"), QStringLiteral("Indústria"), false},
      {QStringLiteral("PL_DEPRECIACAO_SR"), QStringLiteral("Serviço"), false},
      {QStringLiteral("PL_CORRECAO_MP"), QStringLiteral("Monetária do período"), false},
      {QStringLiteral("PL_VARIACAO_MA"), QStringLiteral("Variação monetária ativa"), false},
      {QStringLiteral("PL_VARIACAO_MP"), QStringLiteral("Variação monetária passiva"), false},
      {QStringLiteral("PL_CAPITAL_SUBSCRITO"), QStringLiteral("Capital subscrito"), false},
      {QStringLiteral("PL_RESERVA_CR"), QStringLiteral("Reserva correção monetária"), false},
      {QStringLiteral("PL_LUCRO_ACUMULADO"), QStringLiteral("Lucro Acumulado"), false},
      {QStringLiteral("PL_PREJUIZO_ACUMULADO"), QStringLiteral("Prejuízo Acumulado"), false},
      {QStringLiteral("PL_RESULTADO_EXERCICIO"), QStringLiteral("Resultado Exercício"), false},
      {QStringLiteral("PL_PROVISAO_CS"), QStringLiteral("Provisão para Contribuição Social"), false},
      {QStringLiteral("PL_PROVISAO_IR"), QStringLiteral("Provisão para Imposto de Renda"), false},
      {QStringLiteral("PL_ID_ATIVO_CIRCULANTE"), QStringLiteral("Conta Ativo Circulante"), true},
      {QStringLiteral("PL_ID_PASSIVO_CIRCULANTE"), QStringLiteral("Conta Passivo Circulante"), true},
  };
  return fields;
}

const QStringList& ParametroContaEditor::textFields() {
  static const QStringList fields{
      QStringLiteral("PL_HISTORICO_LUCRO"), QStringLiteral("PL_HISTORICO_PREJUIZO"),
      QStringLiteral("PL_DESCRICAO_LUCRO_DRE"), QStringLiteral("PL_DESCRICAO_PREJUIZO_DRE")};
  return fields;
}

// The grade count is read here once and kept, so a later change to the company's grades reaches
// the lookups only through a new editor.
ParametroContaEditor::ParametroContaEditor(TsysDataModules& modules, TsysControl& session,
                                           MessagePresenter& presenter, QObject* parent)
    : RecordEditor(modules, session, presenter, parent),
      m_lastGrau(companyGradeCount(modules.VantorServer(), static_cast<int>(session.Empresa))) {
  defTable.TableName = kParametroTable;
  defTable.MultiEmpresa = true;

  auto& fields = defTable.fields();
  fields.add(kParametroCompany, TFieldType::Integer).setDisplayLabel(QStringLiteral("Empresa"));
  for (const ParametroAccountField& f : accountFields())
    fields.add(f.field, TFieldType::Integer).setDisplayLabel(f.caption);
  // Paired with textFields() by position: index 2 joins PL_DESCRICAO_LUCRO_DRE to "Descrição
  // Lucro". A column added or moved there needs the same change here, or the loop mislabels fields
  // or reads past the end of this list.
  const QStringList textCaptions{QStringLiteral("Histórico Lucro"), QStringLiteral("Histórico Prejuízo"),
                                 QStringLiteral("Descrição Lucro"), QStringLiteral("Descrição Prejuízo")};
  for (int i = 0; i < textFields().size(); ++i)
    fields.add(textFields().at(i), TFieldType::String, kTextSize).setDisplayLabel(textCaptions.at(i));
  // Kept as stored; the form does not show it.
  fields.add(QStringLiteral("PL_ID_CAPITAL_CIRCULANTE_LIQ"), TFieldType::Integer).setVisible(false);

  // The company is the key: filled with the working company, written once,
  // and a second row for it is a duplicate.
  defTable.Commands.add(kParametroCompany, {voKey, voMultiEmpresa}, kParametroTable);
}

// A company without a row leaves the lambda early and without an error, so the result alone does
// not tell a loaded row from a missing one.
bool ParametroContaEditor::LoadCompanyRow() {
  return guard([this] {
    const int company = static_cast<int>(session().Empresa);
    db::Connection& c = connection();
    db::TransactionGuard tx(
        c, db::TransactionOptions{db::TransactionOptions::Isolation::ReadCommitted, true, 0, true});
    db::Statement s(c, *tx, QStringLiteral("select ID_EMPRESA from PARAMETRO_CONTA where ID_EMPRESA = :E"));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    const bool found = s.fetch();
    // The probe's statement and transaction are finished before the base editor locates and loads
    // the record, so the two reads are separate.
    s.close();
    tx.commit();
    if (!found) return;
    LocateRecord({kParametroCompany}, {company});
    LoadRecordFromQuery(true, true);
  });
}

void ParametroContaEditor::defTableAfterInsert() {
  RecordEditor::defTableAfterInsert();
  // The flag is set once and never cleared in this class, so a first insert that is abandoned
  // still uses up the default texts.
  if (m_firstInsertDone) return;
  m_firstInsertDone = true;
  defTable.fieldByName(QStringLiteral("PL_HISTORICO_LUCRO")).setValue(kHistoricoLucro);
  defTable.fieldByName(QStringLiteral("PL_HISTORICO_PREJUIZO")).setValue(kHistoricoPrejuizo);
}

// --- Lookup lists ------------------------------------------------------------------------------

QList<ParametroAccount> readLookupAccounts(db::Connection& c, int company, const QString& grade) {
  db::TransactionGuard tx(
      c, db::TransactionOptions{db::TransactionOptions::Isolation::ReadCommitted, true, 0, true});
  db::Statement s(c, *tx,
                  QStringLiteral("select ID_PLANO, PL_DESCRICAO, PL_DESCRICAO_PARENTE "
                                 "from SP_LIST_PLANO(:E, '', :G, '', '', 0)"));
  s.setParam(QStringLiteral("E"), company);
  s.setParam(QStringLiteral("G"), grade);
  s.open(*tx);
  QList<ParametroAccount> list;
  // Values are taken by position, so the order of the selected columns must stay id, name, parent
  // name.
  while (s.fetch())
    list.append({static_cast<int>(s.value(0).toInt()), s.value(1).toString(), s.value(2).toString()});
  s.close();
  tx.commit();
  return list;
}

// With a last grade of 5 the procedure receives "5"; for the full list it receives an empty grade.
QList<ParametroAccount> ParametroContaEditor::readAccounts(bool lastGradeOnly) {
  // Every kind but the tree lists the accounts by name, of one grade when
  // a grade is given.
  return readLookupAccounts(connection(), static_cast<int>(session().Empresa),
                            lastGradeOnly ? QString::number(m_lastGrau) : QString());
}

bool ParametroContaEditor::RefreshAccountLists() {
  // The lists are replaced one after the other. If the second read fails, the last-grade list is
  // already new while the full list keeps its earlier content.
  const bool done = guard([this] {
    m_lastGrade = readAccounts(true);
    m_all = readAccounts(false);
  });
  // Emitted after a failure too, since one list may have changed by then; listeners cannot take
  // the signal as proof of success.
  emit accountListsChanged();
  return done;
}

bool ParametroContaEditor::RefreshLastGradeAccounts() {
  const bool done = guard([this] { m_lastGrade = readAccounts(true); });
  emit accountListsChanged();
  return done;
}

} // namespace ld::statements
