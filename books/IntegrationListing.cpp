/*
 * Lists the integration rules of one system, optionally narrowed to one rule or code. selectSystem
 * resets the choices and loads the rules that setRule checks against; buildQuery turns the current
 * choices into SQL at each read, and hooks translate stored codes into words while printing. The
 * SQL itself returns the system and the kind as words, and the detail band's hook picks the
 * sub-report by comparing those words, so the two places have to change together.
 */
#include "books/IntegrationListing.h"

#include "books/ProcedureRows.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace ld::books {

namespace {

// These have to equal the words that buildQuery's SQL gives for NM_SISTEMA; a difference would
// keep that system's sub-reports hidden.
const QString kFiscal = QStringLiteral("Fiscal");
const QString kZodad = QStringLiteral("Zodad");

} // namespace

IntegrationListing::IntegrationListing(fw::TsysControl& session, fw::TsysDataModules& modules)
    : StandardListing(session, modules, QString::fromLatin1(kTemplate), QString::fromLatin1(kDataSource),
                      QString()) {
  report::ReportHooks& hooks = report().hooks();
  // The hook asks for the company lines while the header prints, so they are not fixed at
  // construction.
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    c.component(QStringLiteral("ppLabel39")).setText(companyLine());
    c.component(QStringLiteral("ppLabel41")).setText(cnpjLine());
  });
  // Each rule shows the sub-report of its kind.
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand2"), [](report::ReportContext& c) {
    const QString system = c.value(QStringLiteral("NM_SISTEMA")).toString();
    const QString kind = c.value(QStringLiteral("IN_CONDICAO_6")).toString();
    const bool fiscal = system == kFiscal;
    c.component(QStringLiteral("ppSubReport1"))
        .setVisible(fiscal && kind == QString::fromUtf8("Lançamentos"));
    c.component(QStringLiteral("ppSubReport3")).setVisible(fiscal && kind == QString::fromUtf8("Apuração"));
    // The prefix test covers both "Serviços" and "Serviços Tomados". A fiscal rule of undefined
    // kind matches none of the tests and shows no sub-report.
    c.component(QStringLiteral("ppSubReport4"))
        .setVisible(fiscal && kind.startsWith(QString::fromUtf8("Serviços")));
    // The kind plays no part for this system; the system name alone decides.
    c.component(QStringLiteral("ppSubReport2")).setVisible(system == kZodad);
  });
  // The payment prints in the documents' and the services' sub-reports.
  for (const QString& name : {QStringLiteral("ppDBText7"), QStringLiteral("ppDBText37")})
    hooks.onComponentGetText(name, [](report::ReportContext&, QString& text) { text = paymentText(text); });
  hooks.onComponentGetText(QStringLiteral("ppDBText26"),
                           [](report::ReportContext&, QString& text) { text = balanceTypeText(text); });
  hooks.onComponentGetText(QStringLiteral("ppDBText34"),
                           [](report::ReportContext&, QString& text) { text = valueTypeText(text); });
  // The tax kind prints in the documents', the apuration's and the services'
  // sub-reports.
  for (const QString& name :
       {QStringLiteral("ppDBText9"), QStringLiteral("ppDBText19"), QStringLiteral("ppDBText29")})
    hooks.onComponentGetText(name, [](report::ReportContext&, QString& text) { text = taxKindText(text); });
}

QString IntegrationListing::codeLabel() const {
  // The caption follows the column that buildQuery filters: IN_CONDICAO_7 for index 1, IN_CONDICAO
  // otherwise.
  return m_systemIndex == 1 ? QString::fromUtf8("Código Evento") : QString::fromUtf8("Código Fiscal");
}

void IntegrationListing::selectSystem(int index) {
  // Any index other than 1 counts as 0, so system() has just two possible results.
  m_systemIndex = index == 1 ? 1 : 0;
  // The choices go before the read because they belong to the previous system's list. If the read
  // throws, the object is left with no code, no rule and an empty list, not with a mix of two
  // systems.
  m_code.clear();
  m_rule.reset();
  m_rules.clear();
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction transaction(modules().VantorServer(), options);
  transaction.start();
  const auto rows =
      readQueryRows(modules().VantorServer(), transaction,
                    QStringLiteral("select ID_INTEGRACAO, IN_DESCRICAO, IN_HISTORICO from INTEGRACAO "
                                   "where ID_EMPRESA = :EMPRESA and IN_SISTEMA = :SISTEMA "
                                   "order by IN_DESCRICAO"),
                    {{QStringLiteral("EMPRESA"), session().Empresa}, {QStringLiteral("SISTEMA"), system()}});
  // The rows are already held in memory, so the transaction can end before they are walked.
  transaction.commit();
  for (bool more = rows->first(); more; more = rows->next()) {
    const db::Row row = rows->row();
    Rule r;
    // Columns are read by position, so the indexes 0, 1 and 2 depend on the order of the select
    // list above.
    r.id = static_cast<int>(row.value(0).toInt());
    r.description = row.value(1).toString().trimmed();
    r.history = row.value(2).toString();
    m_rules.push_back(std::move(r));
  }
}

bool IntegrationListing::setRule(std::optional<int> id) {
  // Clearing the choice needs no look-up. Until selectSystem has loaded a list, every id is
  // refused.
  if (id && std::none_of(m_rules.begin(), m_rules.end(), [&](const Rule& r) { return r.id == *id; }))
    return false;
  m_rule = id;
  return true;
}

IntegrationListing::Query IntegrationListing::buildQuery() const {
  Query q;
  // The left joins keep a rule whose debit or credit account is not found; its description is then
  // null. The joins match the company as well as the account id. A system code other than '0' or
  // '2' would give a null name, as that case has no else.
  q.sql = QString::fromUtf8(
      "select case I.IN_SISTEMA when '0' then 'Fiscal' when '2' then 'Zodad' end as NM_SISTEMA, "
      "I.IN_DESCRICAO, "
      "case I.IN_CONDICAO_6 when '0' then 'Lançamentos' when '1' then 'Apuração' "
      "when '2' then 'Serviços' when '3' then 'Serviços Tomados' "
      "else '<< Não Definido >>' end as IN_CONDICAO_6, "
      "D.PL_DESCRICAO as PL_DESCRICAO_DEBITO, C.PL_DESCRICAO as PL_DESCRICAO_CREDITO, "
      "I.IN_CONDICAO, I.IN_TIPO, I.IN_DETALHAMENTO, I.IN_CONDICAO_2, I.IN_CONDICAO_3, I.IN_CONDICAO_4, "
      "I.IN_CONDICAO_5, I.IN_CONDICAO_7, I.IN_CONDICAO_8, I.IN_CONDICAO_9, I.IN_CONDICAO_10 "
      "from INTEGRACAO I "
      "left join PLANO_CONTA D on D.ID_EMPRESA = I.ID_EMPRESA and D.ID_PLANO = I.ID_PLANO_DEBITO "
      "left join PLANO_CONTA C on C.ID_EMPRESA = I.ID_EMPRESA and C.ID_PLANO = I.ID_PLANO_CREDITO "
      "where I.ID_EMPRESA = :EMPRESA");
  q.params.emplace_back(QStringLiteral("EMPRESA"), session().Empresa);
  // Each optional filter adds its text and its parameter together, so no placeholder is left
  // without a value.
  if (m_rule) {
    q.sql += QStringLiteral(" and I.ID_INTEGRACAO = :INTEGRACAO");
    q.params.emplace_back(QStringLiteral("INTEGRACAO"), *m_rule);
  }
  q.sql += QStringLiteral(" and I.IN_SISTEMA = :SISTEMA");
  q.params.emplace_back(QStringLiteral("SISTEMA"), system());
  // A code is compared as typed; only an all-blank one adds no filter.
  if (!m_code.trimmed().isEmpty()) {
    q.sql += m_systemIndex == 1 ? QStringLiteral(" and I.IN_CONDICAO_7 = :CODIGO")
                                : QStringLiteral(" and I.IN_CONDICAO = :CODIGO");
    q.params.emplace_back(QStringLiteral("CODIGO"), m_code);
  }
  // The numbers mean the first three selected columns: system name, description and the kind in
  // words. Without a rule the sort uses the stored kind code instead, so "Lançamentos" (0) comes
  // before "Apuração" (1), which the alphabet would reverse.
  q.sql += m_rule ? QStringLiteral(" order by 1, 2, 3")
                  : QStringLiteral(" order by I.IN_SISTEMA, I.IN_CONDICAO_6");
  return q;
}

std::unique_ptr<report::MemoryDataSource> IntegrationListing::readRows(db::Transaction& transaction) {
  // Built anew for each read, so the latest rule, code and system apply. It runs in the caller's
  // transaction, while selectSystem opens its own.
  const Query q = buildQuery();
  return readQueryRows(modules().VantorServer(), transaction, q.sql, q.params);
}

QString IntegrationListing::paymentText(const QString& text) {
  // The text is compared exactly as it arrives, blanks included.
  if (text == u"0") return QString::fromUtf8("Á vista");
  if (text == u"1") return QString::fromUtf8("Á prazo");
  return text;
}

QString IntegrationListing::balanceTypeText(const QString& text) {
  // The trimmed copy serves only the comparison; an unknown code is returned with its blanks.
  const QString code = text.trimmed();
  if (code == u"0") return QStringLiteral("Valor Apurado");
  if (code == u"1") return QStringLiteral("Saldo Credor");
  return text;
}

QString IntegrationListing::valueTypeText(const QString& text) {
  const QString code = text.trimmed();
  if (code == u"0") return QStringLiteral("Receita / Despesa");
  if (code == u"1") return QString::fromUtf8("Receita/Despesa - Retenção");
  // The rule editor stores "2" for the tax value; "3" is the code older
  // listings decoded.
  if (code == u"2" || code == u"3") return QStringLiteral("Valor do Imposto");
  return text;
}

QString IntegrationListing::taxKindText(const QString& text) {
  // The keys are two characters long and compared as text: "06" gives "ISS", while "6" matches
  // nothing and prints as "6". The names go through fromUtf8 because some contain accented
  // letters.
  static const std::pair<const char*, const char*> kinds[] = {{"00", "ICMS SUBST."},
                                                              {"01", "DIF. ALÍQUOTA"},
                                                              {"02", "ICMS Normal"},
                                                              {"03", "IPI"},
                                                              {"04", "COFINS"},
                                                              {"05", "SIMPLES"},
                                                              {"06", "ISS"},
                                                              {"07", "IRRF"},
                                                              {"08", "IRPJ"},
                                                              {"09", "CONT. SOCIAL"},
                                                              {"10", "SIMBAHIA"},
                                                              {"11", "IRPF"},
                                                              {"12", "PIS FATURAMENTO"},
                                                              {"13", "ANTECIPAÇÃO PARCIAL"},
                                                              {"14", "INSS - PREVIDÊNCIA SOCIAL"},
                                                              {"99", "Outro"}};
  const QString code = text.trimmed();
  for (const auto& kind : kinds)
    if (code == QLatin1String(kind.first)) return QString::fromUtf8(kind.second);
  return text;
}

} // namespace ld::books
