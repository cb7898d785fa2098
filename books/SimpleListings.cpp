#include "books/SimpleListings.h"

#include "framework/base/StrUtils.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

namespace ld::books {

SimpleListing::SimpleListing(fw::TsysControl& session, fw::TsysDataModules& modules,
                             SimpleListingDefinition definition)
    : ReportFormEditor(session), m_modules(modules), m_definition(std::move(definition)) {
  m_report.setTemplateFileName(m_definition.templateFile);
  m_report.hooks().onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    c.component(QStringLiteral("def_NomeEmpresa")).setText(companyLine());
    c.component(QStringLiteral("rblabCNPJ")).setText(cnpjLine());
  });
  SetReport(m_report);
}

SimpleListing::~SimpleListing() {
  // The statement goes before its transaction.
  m_query.reset();
  m_transaction.reset();
}

QString SimpleListing::companyLine() const {
  const QString name = fw::hasCompanyHeader() ? fw::companyHeader().CompanyLegalName : QString();
  return ld::PadZeros(QString::number(session().Empresa), 5) + QStringLiteral(" - ") + name;
}

QString SimpleListing::cnpjLine() const {
  return QStringLiteral("CNPJ : ") +
         (fw::hasCompanyHeader() ? fw::companyHeader().HeadOfficeCNPJ : QString());
}

void SimpleListing::LoadTemplate() {
  ReportFormEditor::LoadTemplate();
  if (!m_query) {
    db::Connection& connection = m_modules.VantorServer();
    db::TransactionOptions options;
    options.readOnly = true;
    m_transaction = std::make_unique<db::Transaction>(connection, options);
    m_transaction->start();
    m_query = std::make_unique<report::QueryDataSource>(connection, *m_transaction, m_definition.sql);
    m_report.setDataSource(m_definition.dataSource, m_query.get());
  }
  if (!m_definition.companyParameter.isEmpty())
    m_query->setParam(m_definition.companyParameter, session().Empresa);
  // Opened here, so that an error stops the run before anything prints.
  m_query->first();
}

SimpleListingDefinition accountantListing() {
  return {QStringLiteral("rbContador.rtm"), QStringLiteral("BDEContador"),
          QStringLiteral("select C.ID_CONTADOR, C.CO_NOME, C.CO_CRC, M.MU_DESCRICAO from CONTADOR C "
                         "left join MUNICIPIO M on M.ID_MUNICIPIO = C.ID_MUNICIPIO"),
          QString()};
}

SimpleListingDefinition countryListing() {
  return {QStringLiteral("rbPais.rtm"), QStringLiteral("BDEPais"),
          QStringLiteral("select ID_PAIS, PA_CODIGO, PA_DESCRICAO from PAIS order by PA_DESCRICAO"),
          QString()};
}

SimpleListingDefinition dreConfigurationListing() {
  return {QStringLiteral("rbConfiguracaoDRE.rtm"), QStringLiteral("BDEDRE"),
          QString::fromUtf8("select D.ID_EMPRESA, D.ID_PLANO, D.CD_TIPO, D.CD_ORDEM, "
                            "case D.CD_TIPO when '0' then 'Receitas' when '1' then 'Custos' "
                            "when '2' then 'Despesas' when '3' then 'Não Operacionais' end as NM_TIPO, "
                            "D.ID_PLANO_PAI, PAI.PL_DESCRICAO as NM_PLANO_PAI, "
                            "FILHO.PL_DESCRICAO as NM_PLANO_FILHO, D.CD_GRAU "
                            "from CONFIGURACAO_DRE D "
                            "left join PLANO_CONTA PAI on PAI.ID_EMPRESA = D.ID_EMPRESA "
                            "and PAI.ID_PLANO = D.ID_PLANO_PAI "
                            "left join PLANO_CONTA FILHO on FILHO.ID_EMPRESA = D.ID_EMPRESA "
                            "and FILHO.ID_PLANO = D.ID_PLANO "
                            "where D.ID_EMPRESA = :ID_EMPRESA order by D.CD_TIPO, D.CD_ORDEM"),
          QStringLiteral("ID_EMPRESA")};
}

} // namespace ld::books
