/*
 * Lists the companies a user may open, with their branches and properties. Companies and
 * properties are read into memory on each run, while the branches stay a query that the
 * sub-report's handler points at the current company during printing. That query needs a
 * transaction that outlasts readRows, so both are members, created on the first run and reused by
 * later ones.
 */
#include "books/CompanyListing.h"

#include "books/ProcedureRows.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

namespace ld::books {

CompanyListing::CompanyListing(fw::TsysControl& session, fw::TsysDataModules& modules)
    : StandardListing(session, modules, QString::fromLatin1(kTemplate), QString::fromLatin1(kCompanies),
                      QString()) {
  // Each company's branches, read when its sub-report starts.
  report().hooks().onSubReportStart(QStringLiteral("ppSubReport1"), [this](report::ReportContext& c) {
    // Before the first readRows there is no query, and the handler does nothing.
    if (qryFilial) qryFilial->setParam(QStringLiteral("IDEMPRESA"), c.value(QStringLiteral("ID_EMPRESA")));
  });
}

CompanyListing::~CompanyListing() {
  // The statement goes before its transaction.
  qryFilial.reset();
  m_transaction.reset();
}

// Only the companies the user may open (those SP_LIST_EMP_ACESSO lists),
// each with its head office.
QString CompanyListing::companiesSql() {
  // The inner join leaves out a company with no branch marked 'S' and would repeat one that has
  // two.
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

std::unique_ptr<report::MemoryDataSource> CompanyListing::readRows(db::Transaction& transaction) {
  db::Connection& connection = modules().VantorServer();
  if (!qryFilial) {
    db::TransactionOptions options;
    options.readOnly = true;
    auto branches = std::make_unique<db::Transaction>(connection, options);
    branches->start();
    qryFilial = std::make_unique<report::QueryDataSource>(connection, *branches, branchesSql());
    // Moving the pointer leaves the transaction object where it is, so the reference given to
    // qryFilial stays valid.
    m_transaction = std::move(branches);
    report().setDataSource(QString::fromLatin1(kBranches), qryFilial.get());
  }
  // No ID_EMPRESA equals null, so the query matches no branch until the handler sets a company,
  // whatever an earlier run left there.
  qryFilial->setParam(QStringLiteral("IDEMPRESA"), db::Value());
  const std::vector<std::pair<QString, db::Value>> user{
      {QStringLiteral("USUARIO"), static_cast<int>(session().UserId)}};
  auto companies = readQueryRows(connection, transaction, companiesSql(), user);
  m_properties = readQueryRows(connection, transaction, propertiesSql(), user);
  // Each run replaces m_properties, so the report needs the new pointer every time.
  report().setDataSource(QString::fromLatin1(kProperties), m_properties.get());
  return companies;
}

} // namespace ld::books
