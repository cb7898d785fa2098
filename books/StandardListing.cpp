/*
 * Runs a template listing whose rows come from a derived class. The print and preview clicks both
 * go through OpenData, which calls readRows and reads the company row in one transaction, binds
 * both results to the report, and only then lets the base class carry on. The constructor sets the
 * template and the header handler before passing the report to the base.
 */
#include "books/StandardListing.h"

#include "books/AccountRangeReport.h"
#include "books/ProcedureRows.h"
#include "framework/base/StrUtils.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Transaction.h"

namespace ld::books {

StandardListing::StandardListing(fw::TsysControl& session, fw::TsysDataModules& modules,
                                 const QString& templateName, const QString& dataSource,
                                 const QString& errorText)
    : ReportFormEditor(session), m_modules(modules), m_dataSource(dataSource), m_errorText(errorText) {
  m_report.setTemplateFileName(templateName);
  // The handler reads the session at each header, so the texts follow the company current at print
  // time.
  m_report.hooks().onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    c.component(QStringLiteral("def_Pagina")).setText(ld::PadZeros(QString::number(c.pageNumber()), 5));
    c.component(QStringLiteral("def_NomeEmpresa")).setText(companyLine());
    c.component(QStringLiteral("rblabCNPJ")).setText(cnpjLine());
  });
  SetReport(m_report);
  m_report.setDataSource(m_dataSource, &m_closed);
}

StandardListing::~StandardListing() = default;

QString StandardListing::companyLine() const {
  return ld::PadZeros(QString::number(session().Empresa), 5) + QStringLiteral(" - ") +
         AccountRangeReport::companyHeaderOrBlank().CompanyLegalName;
}

QString StandardListing::cnpjLine() const {
  return QStringLiteral("CNPJ : ") + AccountRangeReport::companyHeaderOrBlank().HeadOfficeCNPJ;
}

bool StandardListing::OpenData() {
  const auto read = [this] {
    db::Connection& connection = m_modules.VantorServer();
    db::TransactionOptions options;
    options.readOnly = true;
    db::Transaction transaction(connection, options);
    transaction.start();
    auto rows = readRows(transaction);
    // The company row is queried before the old source is replaced, so a failing query leaves the
    // report bound to a source that still exists.
    m_defEmpresa = AccountRangeReport::companySource(
        AccountRangeReport::queryCompanyRow(connection, transaction, session().Empresa));
    m_report.setDataSource(QStringLiteral("DefEmpresa"), m_defEmpresa.get());
    // Reached only when both reads succeeded; an exception goes past it to openReportRows, which
    // shows it.
    transaction.commit();
    return rows;
  };
  return openReportRows(m_report, m_dataSource, m_closed, m_rows, read, m_errorText);
}

void StandardListing::def_btnPrinterClick() {
  if (OpenData()) ReportFormEditor::def_btnPrinterClick();
}

void StandardListing::def_btnVisualizarClick() {
  if (OpenData()) ReportFormEditor::def_btnVisualizarClick();
}

} // namespace ld::books
