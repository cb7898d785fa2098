#pragma once

#include "platform/db/Row.h"

#include <QDate>
#include <QString>

#include <optional>

namespace ld::db {
class Connection;
class Transaction;
} // namespace ld::db

namespace ld::fw {

// The company header: the working company's names, its head office's
// registration data and address, its grade count and opening date, and the
// database version, as the books, terms, statements and statutory files print
// them. The main window refreshes it on every company change; between two
// refreshes every reader sees the same values.
struct CompanyHeader {
  static QString placeholder() { return QStringLiteral("<<<<<>>>>>"); }

  QString HeadOfficeCNPJ = placeholder();   // "99.999.999/9999-99"
  QString CompanyLegalName = placeholder(); // EM_NOMERAZAO
  QString CompanyTradeName = placeholder(); // EM_FANTASIA
  QString HeadOfficeJucebNumber;
  QString HeadOfficeCEP;
  QString HeadOfficeAddress;
  QString HeadOfficeDistrict;
  int HeadOfficeMunicipalityId = 0;
  QString HeadOfficeStateRegistration;
  QString HeadOfficeRegistryOffice; // "CARTÓRIO", "JUNTA COM.", "OAB" or empty
  QString HeadOfficeMunicipality;
  QString HeadOfficeUF;
  int LastGrau = 5;          // the company's grade count
  QDate CompanyOpeningDate;  // invalid when the company has no properties
  QString DatabaseVersion;   // VERSAO of VTNVersionDB
  QString BranchFieldPrefix; // "" (FILIAL) or "R" (sp_locate_filiais)

  // --- The steps of a refresh, on rows already read -------------------

  // Back to the state before any read: placeholders and empty values.
  void reset();
  // The version decides where the head office is read and the prefix of
  // its column names: a version beginning with "2" reads table FILIAL.
  void setDatabaseVersion(const QString& version);
  bool readsBranchTable() const { return DatabaseVersion.startsWith(QLatin1Char('2')); }
  // The head office's columns (BranchFieldPrefix + name); no row leaves
  // them empty and the municipality 0.
  void applyHeadOffice(const std::optional<db::Row>& row);
  void applyCompany(const std::optional<db::Row>& row);
  void applyMunicipality(const std::optional<db::Row>& row);
  // PR_GRAU as a number (5 when it is none, and when the company has no
  // properties row) and PR_DATA_ABERTURA.
  void applyProperties(const std::optional<db::Row>& row);
};

// Reads the whole header for a company: the version, the head office (table
// FILIAL, or sp_locate_filiais for the first day of the working period), the
// company row, the municipality and the properties row. Database errors pass
// to the caller; the header is then left as far as it got.
void LoadCompanyHeader(CompanyHeader& header, db::Connection& connection, db::Transaction& transaction,
                       int empresa, const QDate& periodStart);

// "CARTÓRIO" for "C", "JUNTA COM." for "J", "OAB" for "O", else empty.
QString registryOfficeName(const QString& kind);

// A CNPJ under the mask "99.999.999/9999-99" (stored without the mask
// characters; missing positions show "*").
QString formatCnpj(const QString& value);
// A document under a mask whose '9' positions take the value's letters and
// digits in order (the mask's other characters are copied; missing
// positions show "*").
QString formatDigits(const QString& value, const QString& mask);

// The header the program shares. Throws std::logic_error when none is
// installed (the main window installs its own).
CompanyHeader& companyHeader();
bool hasCompanyHeader();

class ScopedCompanyHeader {
public:
  explicit ScopedCompanyHeader(CompanyHeader& header);
  ~ScopedCompanyHeader();
  ScopedCompanyHeader(const ScopedCompanyHeader&) = delete;
  ScopedCompanyHeader& operator=(const ScopedCompanyHeader&) = delete;

private:
  CompanyHeader* m_previous;
};

} // namespace ld::fw
