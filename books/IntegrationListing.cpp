#include "books/IntegrationListing.h"

#include "framework/base/StrUtils.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"

#include <algorithm>

namespace ld::books {

namespace {

const QString kFiscal = QStringLiteral("Fiscal");
const QString kZodad = QStringLiteral("Zodad");

QString companyLine(const fw::TsysControl& session) {
  const QString name = fw::hasCompanyHeader() ? fw::companyHeader().CompanyLegalName : QString();
  return ld::PadZeros(QString::number(session.Empresa), 5) + QStringLiteral(" - ") + name;
}

} // namespace

IntegrationListing::IntegrationListing(fw::TsysControl& session, fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_modules(modules) {
  m_report.setTemplateFileName(QString::fromLatin1(kTemplate));
  report::ReportHooks& hooks = m_report.hooks();
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    c.component(QStringLiteral("ppLabel39")).setText(companyLine(this->session()));
    c.component(QStringLiteral("ppLabel41"))
        .setText(QStringLiteral("CNPJ : ") +
                 (fw::hasCompanyHeader() ? fw::companyHeader().HeadOfficeCNPJ : QString()));
  });
  // Each rule shows the sub-report of its kind.
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand2"), [](report::ReportContext& c) {
    const QString system = c.value(QStringLiteral("NM_SISTEMA")).toString();
    const QString kind = c.value(QStringLiteral("IN_CONDICAO_6")).toString();
    const bool fiscal = system == kFiscal;
    c.component(QStringLiteral("ppSubReport1"))
        .setVisible(fiscal && kind == QString::fromUtf8("Lançamentos"));
    c.component(QStringLiteral("ppSubReport3")).setVisible(fiscal && kind == QString::fromUtf8("Apuração"));
    c.component(QStringLiteral("ppSubReport4"))
        .setVisible(fiscal && kind.startsWith(QString::fromUtf8("Serviços")));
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
  SetReport(m_report);
}

IntegrationListing::~IntegrationListing() {
  // The statement goes before its transaction.
  qryListagemIntegracao.reset();
  m_transaction.reset();
}

QString IntegrationListing::codeLabel() const {
  return m_systemIndex == 1 ? QString::fromUtf8("Código Evento") : QString::fromUtf8("Código Fiscal");
}

void IntegrationListing::startTransaction() {
  qryListagemIntegracao.reset();
  m_transaction.reset();
  db::TransactionOptions options;
  options.readOnly = true;
  m_transaction = std::make_unique<db::Transaction>(m_modules.VantorServer(), options);
  m_transaction->start();
}

void IntegrationListing::selectSystem(int index) {
  m_systemIndex = index == 1 ? 1 : 0;
  m_code.clear();
  m_rule.reset();
  m_rules.clear();
  if (!m_transaction) startTransaction();
  db::Statement qryIntegracao(
      m_modules.VantorServer(), *m_transaction,
      QStringLiteral("select ID_INTEGRACAO, IN_DESCRICAO, IN_HISTORICO from INTEGRACAO "
                     "where ID_EMPRESA = :EMPRESA and IN_SISTEMA = :SISTEMA "
                     "order by IN_DESCRICAO"));
  qryIntegracao.setParam(QStringLiteral("EMPRESA"), session().Empresa);
  qryIntegracao.setParam(QStringLiteral("SISTEMA"), system());
  qryIntegracao.open(*m_transaction);
  while (qryIntegracao.fetch()) {
    Rule r;
    r.id = static_cast<int>(qryIntegracao.value(0).toInt());
    r.description = qryIntegracao.value(1).toString().trimmed();
    r.history = qryIntegracao.value(2).toString();
    m_rules.push_back(std::move(r));
  }
  qryIntegracao.close();
}

bool IntegrationListing::setRule(std::optional<int> id) {
  if (id && std::none_of(m_rules.begin(), m_rules.end(), [&](const Rule& r) { return r.id == *id; }))
    return false;
  m_rule = id;
  return true;
}

IntegrationListing::Query IntegrationListing::buildQuery() const {
  Query q;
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
  q.sql += m_rule ? QStringLiteral(" order by 1, 2, 3")
                  : QStringLiteral(" order by I.IN_SISTEMA, I.IN_CONDICAO_6");
  return q;
}

void IntegrationListing::LoadTemplate() {
  const Query q = buildQuery();
  startTransaction();
  qryListagemIntegracao =
      std::make_unique<report::QueryDataSource>(m_modules.VantorServer(), *m_transaction, q.sql);
  for (const auto& param : q.params)
    qryListagemIntegracao->setParam(param.first, param.second);
  // Opened here, so that an error stops the run before anything prints.
  qryListagemIntegracao->first();
  m_report.setDataSource(QString::fromLatin1(kDataSource), qryListagemIntegracao.get());
  ReportFormEditor::LoadTemplate();
}

QString IntegrationListing::paymentText(const QString& text) {
  if (text == u"0") return QString::fromUtf8("Á vista");
  if (text == u"1") return QString::fromUtf8("Á prazo");
  return text;
}

QString IntegrationListing::balanceTypeText(const QString& text) {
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
