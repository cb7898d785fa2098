#include "books/CompanyListing.h"

#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/DbError.h"

namespace ld::books {

CompanyListing::CompanyListing(fw::TsysControl& session, fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_modules(modules) {
  m_report.setTemplateFileName(QString::fromLatin1(kTemplate));
  m_report.hooks().onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    c.component(QStringLiteral("def_Pagina")).setText(ld::PadZeros(QString::number(c.pageNumber()), 5));
    c.component(QStringLiteral("def_NomeEmpresa")).setText(companyLine());
    c.component(QStringLiteral("rblabCNPJ")).setText(cnpjLine());
  });
  // Each company's branches, read when its sub-report starts.
  m_report.hooks().onSubReportStart(QStringLiteral("ppSubReport1"), [this](report::ReportContext& c) {
    if (qryFilial) qryFilial->setParam(QStringLiteral("IDEMPRESA"), c.value(QStringLiteral("ID_EMPRESA")));
  });
  SetReport(m_report);
}

CompanyListing::~CompanyListing() {
  // The statements go before their transaction.
  qryEmpresa.reset();
  qryFilial.reset();
  qryFilialAna.reset();
  m_transaction.reset();
}

// Only the companies the user may open (those SP_LIST_EMP_ACESSO lists),
// each with its head office.
QString CompanyListing::companiesSql() {
  return QStringLiteral("select E.*, F.* from EMPRESA E "
                        "join FILIAL F on F.ID_EMPRESA = E.ID_EMPRESA and F.FL_MATRIZ = 'S' "
                        "where E.ID_EMPRESA in (select A.ID_EMPRESA from SP_LIST_EMP_ACESSO(:USUARIO) A) "
                        "order by E.EM_NOMERAZAO");
}

QString CompanyListing::branchesSql() {
  return QStringLiteral("select * from FILIAL where ID_EMPRESA = :IDEMPRESA order by FL_NOME");
}

QString CompanyListing::propertiesSql() {
  return QStringLiteral("select P.*, E.* from PROPRIEDADE_EMPRESA P "
                        "join EMPRESA E on E.ID_EMPRESA = P.ID_EMPRESA "
                        "where E.ID_EMPRESA in (select A.ID_EMPRESA from SP_LIST_EMP_ACESSO(:USUARIO) A)");
}

QString CompanyListing::companyLine() const {
  const QString name = fw::hasCompanyHeader() ? fw::companyHeader().CompanyLegalName : QString();
  return ld::PadZeros(QString::number(session().Empresa), 5) + QStringLiteral(" - ") + name;
}

QString CompanyListing::cnpjLine() const {
  return QStringLiteral("CNPJ : ") +
         (fw::hasCompanyHeader() ? fw::companyHeader().HeadOfficeCNPJ : QString());
}

void CompanyListing::ensureQueries() {
  if (!qryEmpresa) {
    db::Connection& connection = m_modules.VantorServer();
    db::TransactionOptions options;
    options.readOnly = true;
    m_transaction = std::make_unique<db::Transaction>(connection, options);
    m_transaction->start();
    qryEmpresa = std::make_unique<report::QueryDataSource>(connection, *m_transaction, companiesSql());
    qryFilial = std::make_unique<report::QueryDataSource>(connection, *m_transaction, branchesSql());
    qryFilialAna = std::make_unique<report::QueryDataSource>(connection, *m_transaction, propertiesSql());
    m_report.setDataSource(QString::fromLatin1(kCompanies), qryEmpresa.get());
    m_report.setDataSource(QString::fromLatin1(kBranches), qryFilial.get());
    m_report.setDataSource(QString::fromLatin1(kProperties), qryFilialAna.get());
  }
  const db::Value user = static_cast<int>(session().UserId);
  qryEmpresa->setParam(QStringLiteral("USUARIO"), user);
  qryFilialAna->setParam(QStringLiteral("USUARIO"), user);
  qryFilial->setParam(QStringLiteral("IDEMPRESA"), db::Value());
}

void CompanyListing::LoadTemplate() {
  ReportFormEditor::LoadTemplate();
  ensureQueries();
}

void CompanyListing::def_btnPrinterClick() {
  try {
    ensureQueries();
    qryEmpresa->first();
  } catch (const db::DbError& e) {
    ShowErrorMessage(e.message());
    return;
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromUtf8(e.what()));
    return;
  }
  ReportFormEditor::def_btnPrinterClick();
}

} // namespace ld::books
