/*
 * Prints the cost centres of the session's company through a template fed by one database query.
 * The constructor ties the header texts to a hook, so they are worked out when the band prints.
 * LoadTemplate() creates the query on its first call and sets the company on each call; query and
 * transaction then stay until the destructor.
 */
#include "books/CostCentreListing.h"

#include "framework/base/StrUtils.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

namespace ld::books {

CostCentreListing::CostCentreListing(fw::TsysControl& session, fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_modules(modules) {
  m_report.setTemplateFileName(QString::fromLatin1(kTemplate));
  m_report.hooks().onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    c.component(QStringLiteral("def_NomeEmpresa")).setText(companyLine());
    c.component(QStringLiteral("rblabCNPJ")).setText(cnpjLine());
  });
  SetReport(m_report);
}

CostCentreListing::~CostCentreListing() {
  // The statement goes before its transaction.
  qryCusto.reset();
  m_transaction.reset();
}

QString CostCentreListing::sql() {
  return QStringLiteral("select ID_EMPRESA, ID_CUSTO, CU_DESCRICAO, CU_OBSERVACAO, ID_CUSTO_ZODAD, "
                        "ID_USUARIO, DT_UPDATE from CENTRO_CUSTO where ID_EMPRESA = :EMPRESA");
}

QString CostCentreListing::companyLine() const {
  const QString name = fw::hasCompanyHeader() ? fw::companyHeader().CompanyLegalName : QString();
  // Company 12 gives "00012 - " and the legal name; without a company header the name part is
  // empty.
  return ld::PadZeros(QString::number(session().Empresa), 5) + QStringLiteral(" - ") + name;
}

QString CostCentreListing::cnpjLine() const {
  return QStringLiteral("CNPJ : ") +
         (fw::hasCompanyHeader() ? fw::companyHeader().HeadOfficeCNPJ : QString());
}

void CostCentreListing::LoadTemplate() {
  ReportFormEditor::LoadTemplate();
  // Later calls reuse the transaction and the query, because the report holds a bare pointer to
  // the query as its data source.
  if (!qryCusto) {
    db::Connection& connection = m_modules.VantorServer();
    db::TransactionOptions options;
    options.readOnly = true;
    m_transaction = std::make_unique<db::Transaction>(connection, options);
    m_transaction->start();
    qryCusto = std::make_unique<report::QueryDataSource>(connection, *m_transaction, sql());
    m_report.setDataSource(QString::fromLatin1(kDataSource), qryCusto.get());
  }
  // Read committed: each run of the query sees what was saved since.
  qryCusto->setParam(QStringLiteral("EMPRESA"), session().Empresa);
}

} // namespace ld::books
