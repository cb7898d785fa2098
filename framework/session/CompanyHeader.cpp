/*
 * Fills the company header that printed documents read from, and keeps the pointer through which
 * the program shares one such header. LoadCompanyHeader resets the struct, then reads one row per
 * query and hands it to the matching apply step. The order matters: the version picks the source
 * and column prefix of the head office, and the head office row supplies the municipality id for
 * the later lookup. A step that gets no row falls back to empty texts, placeholders or defaults,
 * so missing data does not stop the load. ScopedCompanyHeader installs a header for
 * companyHeader() and puts the previous one back when it ends.
 */
#include "framework/session/CompanyHeader.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace ld::fw {

namespace {

// Not owned: the installed header must outlive the ScopedCompanyHeader that points here.
CompanyHeader* g_header = nullptr;

// A column of the row as text; a column the row does not have reads empty,
// like a column of an empty query.
QString text(const db::Row& row, const QString& name) {
  // The index is tested first because a missing column gives a negative one, which must not reach
  // value().
  const int i = row.indexOf(name);
  return i < 0 ? QString() : row.value(i).toString();
}

// Further rows are ignored, so with duplicates the first one delivered counts. An empty result
// comes back as nullopt, which the apply steps accept.
std::optional<db::Row> firstRow(db::Statement& query, db::Transaction& transaction) {
  query.open(transaction);
  std::optional<db::Row> row;
  if (query.fetch()) row = query.row();
  query.close();
  return row;
}

} // namespace

// Assigning a fresh object reuses the member initialisers, so a new field is reset without a
// change here.
void CompanyHeader::reset() {
  *this = CompanyHeader();
}

void CompanyHeader::setDatabaseVersion(const QString& version) {
  // Stored before the next line, because readsBranchTable() looks at DatabaseVersion. Version
  // "2.1" gives the prefix "", while "3.0" or an empty version gives "R".
  DatabaseVersion = version;
  BranchFieldPrefix = readsBranchTable() ? QString() : QStringLiteral("R");
}

void CompanyHeader::applyHeadOffice(const std::optional<db::Row>& row) {
  // An empty row stands in for a missing one, so the same lookups below serve both cases.
  const db::Row empty;
  const db::Row& r = row ? *row : empty;
  const QString& p = BranchFieldPrefix;
  HeadOfficeCNPJ = formatCnpj(text(r, p + QStringLiteral("fl_cgc")));
  HeadOfficeJucebNumber = text(r, p + QStringLiteral("FL_NUMERO_JUCEB"));
  HeadOfficeCEP = text(r, p + QStringLiteral("FL_CEP"));
  HeadOfficeAddress = text(r, p + QStringLiteral("FL_ENDERECO"));
  HeadOfficeDistrict = text(r, p + QStringLiteral("FL_BAIRRO"));
  const int municipality = r.indexOf(p + QStringLiteral("ID_MUNICIPIO"));
  HeadOfficeMunicipalityId = municipality < 0 ? 0 : static_cast<int>(r.value(municipality).toInt(0));
  HeadOfficeStateRegistration = text(r, p + QStringLiteral("FL_INSCRICAOESTADUAL"));
  HeadOfficeRegistryOffice = registryOfficeName(text(r, p + QStringLiteral("FL_CART_JUCEB")));
}

void CompanyHeader::applyCompany(const std::optional<db::Row>& row) {
  // After a reset, a missing company row therefore leaves both names at the placeholder.
  if (!row) return;
  CompanyLegalName = text(*row, QStringLiteral("em_nomerazao"));
  CompanyTradeName = text(*row, QStringLiteral("em_fantasia"));
}

void CompanyHeader::applyMunicipality(const std::optional<db::Row>& row) {
  HeadOfficeMunicipality = row ? text(*row, QStringLiteral("MU_DESCRICAO")) : QString();
  HeadOfficeUF = row ? text(*row, QStringLiteral("ID_UF")) : QString();
}

void CompanyHeader::applyProperties(const std::optional<db::Row>& row) {
  // A company without properties must not inherit the previous company's
  // grade count: the analytic accounts would be taken at the wrong grade.
  LastGrau = 5;
  // Cleared before the early return, so no earlier company's date survives a missing properties
  // row.
  CompanyOpeningDate = QDate();
  if (!row) return;
  bool ok = false;
  const int grau = text(*row, QStringLiteral("pr_grau")).trimmed().toInt(&ok);
  // " 4 " gives 4 after trimming; an empty or non-numeric text fails to parse and gives 5.
  LastGrau = ok ? grau : 5;
  const int opening = row->indexOf(QStringLiteral("PR_DATA_ABERTURA"));
  if (opening >= 0) CompanyOpeningDate = row->value(opening).toDate();
}

void LoadCompanyHeader(CompanyHeader& header, db::Connection& connection, db::Transaction& transaction,
                       int empresa, const QDate& periodStart) {
  // Clears the previous company's values first, since a query that throws leaves the later steps
  // undone.
  header.reset();

  {
    db::Statement version(connection, transaction, QStringLiteral("select VERSAO from vtnversiondb"));
    const std::optional<db::Row> row = firstRow(version, transaction);
    // Without a version row the text is empty, which selects the stored procedure below.
    header.setDatabaseVersion(row ? row->value(0).toString() : QString());
  }

  if (header.readsBranchTable()) {
    db::Statement q(connection, transaction,
                    QStringLiteral("select * from FILIAL where fl_matriz = 'S' "
                                   "and id_empresa = :empresa"));
    q.setParam(QStringLiteral("empresa"), empresa);
    header.applyHeadOffice(firstRow(q, transaction));
  } else {
    db::Statement q(connection, transaction,
                    QStringLiteral("select * from sp_locate_filiais(:Pexercicio) "
                                   "where rid_empresa = :empresa"));
    // The procedure needs the period's start as well as the company; the table query above has no
    // use for it.
    q.setParam(QStringLiteral("Pexercicio"), periodStart);
    q.setParam(QStringLiteral("empresa"), empresa);
    header.applyHeadOffice(firstRow(q, transaction));
  }

  {
    db::Statement q(connection, transaction,
                    QStringLiteral("select * from EMPRESA where ID_EMPRESA = :ID_EMPRESA1"));
    q.setParam(QStringLiteral("ID_EMPRESA1"), empresa);
    header.applyCompany(firstRow(q, transaction));
  }

  // A database without the municipality table (a partial schema) leaves
  // the municipality texts empty, as for an unknown municipality.
  if (connection.tableExists(transaction, QStringLiteral("MUNICIPIO"))) {
    db::Statement q(connection, transaction,
                    QStringLiteral("select * from Municipio where id_Municipio = :id_Municipio"));
    // Set by applyHeadOffice, so this query has to come after it. The id is 0 when the head office
    // row or its column is missing.
    q.setParam(QStringLiteral("id_Municipio"), header.HeadOfficeMunicipalityId);
    header.applyMunicipality(firstRow(q, transaction));
  } else {
    header.applyMunicipality(std::nullopt);
  }

  {
    db::Statement q(connection, transaction,
                    QStringLiteral("select * from PROPRIEDADE_EMPRESA where ID_EMPRESA = :ID_EMPRESA1"));
    q.setParam(QStringLiteral("ID_EMPRESA1"), empresa);
    header.applyProperties(firstRow(q, transaction));
  }
}

QString registryOfficeName(const QString& kind) {
  const QString k = kind.trimmed().toUpper();
  if (k == QLatin1String("C")) return QStringLiteral("CARTÓRIO");
  if (k == QLatin1String("J")) return QStringLiteral("JUNTA COM.");
  if (k == QLatin1String("O")) return QStringLiteral("OAB");
  return QString();
}

QString formatCnpj(const QString& value) {
  return formatDigits(value, QStringLiteral("99.999.999/9999-99"));
}

QString formatDigits(const QString& value, const QString& mask) {
  QString data;
  for (const QChar c : value)
    if (c.isLetterOrNumber()) data += c;
  QString out;
  qsizetype next = 0;
  for (const QChar m : mask) {
    if (m == QLatin1Char('9'))
      out += next < data.size() ? data.at(next++) : QLatin1Char('*');
    else
      out += m;
  }
  return out;
}

CompanyHeader& companyHeader() {
  if (!g_header) throw std::logic_error("no company header installed");
  return *g_header;
}

bool hasCompanyHeader() {
  return g_header != nullptr;
}

// Remembering the previous pointer lets scopes nest; they must end in reverse order for each to
// restore the right header.
ScopedCompanyHeader::ScopedCompanyHeader(CompanyHeader& header) : m_previous(g_header) {
  g_header = &header;
}

ScopedCompanyHeader::~ScopedCompanyHeader() {
  g_header = m_previous;
}

} // namespace ld::fw
