/*
 * Checks that the company header is filled from the database for the company asked for. The test
 * inserts a version row, a company with two branches and properties, and a second company with
 * nothing but a name. It then loads a new header for the first, the second and an unknown company,
 * and compares the fields with what was stored, formatted or left at a default.
 */
#include "framework/session/CompanyHeader.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::fw;

namespace {

// Commits before returning, so the separate transaction opened by load finds the row.
void exec(db::Connection& c, const QString& sql) {
  db::TransactionGuard tx(c);
  db::Statement s(c, *tx, sql);
  s.execute(*tx);
  tx.commit();
}

// Starts from a new header on each call, so no value of a company loaded earlier can hide a
// missing one. The transaction only reads and is not committed.
CompanyHeader load(db::Connection& c, int empresa, const QDate& periodStart) {
  CompanyHeader header;
  db::TransactionGuard tx(c);
  LoadCompanyHeader(header, c, *tx, empresa, periodStart);
  return header;
}

TEST(CompanyHeaderDb, ReadsTheWorkingCompanyOnEveryChange) {
  test::TestDatabase database;
  auto c = database.connect();
  // Clears any version row the test database already has, so the one inserted next is the only
  // candidate.
  exec(*c, QStringLiteral("delete from VTNVersionDB"));
  exec(*c, QStringLiteral("insert into VTNVersionDB (VERSAO, DATA_UPDATE) values ('2.0.4.4', current_date)"));
  exec(*c, QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA) "
                          "values (12, 'PADARIA MODELO LTDA', 'PADARIA MODELO')"));
  exec(*c,
       QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO) values (13, 'SEM PROPRIEDADES SA')"));
  // A branch that is not the head office comes first: it must not be taken.
  exec(*c, QStringLiteral("insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_MATRIZ, FL_CGC, FL_CEP) "
                          "values (12, 1, 'N', '99999999000199', '11111111')"));
  // The head office is recognised by FL_MATRIZ, not by its number: this is branch 2, and branch 1
  // carries 'N'.
  exec(*c,
       QStringLiteral("insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_MATRIZ, FL_CGC, FL_CEP, FL_ENDERECO, "
                      "FL_BAIRRO, FL_INSCRICAOESTADUAL, FL_CART_JUCEB, FL_NUMERO_JUCEB, ID_MUNICIPIO) "
                      "values (12, 2, 'S', '12345678000195', '40000000', 'RUA A, 1', 'CENTRO', "
                      "'123456', 'C', '2920000', 2927408)"));
  exec(*c, QStringLiteral("insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU, PR_DATA_ABERTURA) "
                          "values (12, '7', '2019-02-01')"));

  const CompanyHeader h = load(*c, 12, QDate(2024, 3, 1));
  EXPECT_EQ(h.DatabaseVersion, QStringLiteral("2.0.4.4"));
  EXPECT_EQ(h.BranchFieldPrefix, QString());
  EXPECT_EQ(h.CompanyLegalName, QStringLiteral("PADARIA MODELO LTDA"));
  EXPECT_EQ(h.CompanyTradeName, QStringLiteral("PADARIA MODELO"));
  // Stored as 14 bare digits and shown with its punctuation, whereas the postal code below stays
  // as stored.
  EXPECT_EQ(h.HeadOfficeCNPJ, QStringLiteral("12.345.678/0001-95"));
  EXPECT_EQ(h.HeadOfficeCEP, QStringLiteral("40000000"));
  EXPECT_EQ(h.HeadOfficeAddress, QStringLiteral("RUA A, 1"));
  EXPECT_EQ(h.HeadOfficeDistrict, QStringLiteral("CENTRO"));
  EXPECT_EQ(h.HeadOfficeStateRegistration, QStringLiteral("123456"));
  // The column holds the one-letter code C, which the header turns into a word.
  EXPECT_EQ(h.HeadOfficeRegistryOffice, QStringLiteral("CARTÓRIO"));
  EXPECT_EQ(h.HeadOfficeJucebNumber, QStringLiteral("2920000"));
  EXPECT_EQ(h.HeadOfficeMunicipalityId, 2927408);
  // The grade is stored as the text '7' and read as a number; without a properties row the value
  // is 5, as company 13 shows.
  EXPECT_EQ(h.LastGrau, 7);
  EXPECT_EQ(h.CompanyOpeningDate, QDate(2019, 2, 1));

  // A company without head office and without properties: empty head
  // office, grade count 5, names from its own row.
  const CompanyHeader other = load(*c, 13, QDate(2024, 3, 1));
  EXPECT_EQ(other.CompanyLegalName, QStringLiteral("SEM PROPRIEDADES SA"));
  // Its trade name was never stored, so it comes out empty: the legal name does not take its
  // place, and neither does the placeholder.
  EXPECT_EQ(other.CompanyTradeName, QString());
  EXPECT_EQ(other.HeadOfficeCEP, QString());
  EXPECT_EQ(other.HeadOfficeMunicipalityId, 0);
  EXPECT_EQ(other.LastGrau, 5);
  EXPECT_FALSE(other.CompanyOpeningDate.isValid());

  // An unknown company keeps the placeholders of the names.
  EXPECT_EQ(load(*c, 99, QDate(2024, 3, 1)).CompanyLegalName, CompanyHeader::placeholder());
}

} // namespace
