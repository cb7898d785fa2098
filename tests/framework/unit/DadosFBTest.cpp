#include "framework/session/DadosFB.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/shell/CommandLedgerex.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstddef>
#include <cstring>

using namespace ld;
using namespace ld::fw;

namespace {

TEST(DadosFB, LayoutOf616Bytes) {
  EXPECT_EQ(sizeof(TDadosFB), 616u);
  EXPECT_EQ(offsetof(TDadosFB, Server), 0u);
  EXPECT_EQ(offsetof(TDadosFB, Database), 61u);
  EXPECT_EQ(offsetof(TDadosFB, Tp_Insc), 320u);
  EXPECT_EQ(offsetof(TDadosFB, Nr_Insc), 324u);
  EXPECT_EQ(offsetof(TDadosFB, Exercicio), 344u);
  EXPECT_EQ(offsetof(TDadosFB, DebugGrau), 352u);
  EXPECT_EQ(offsetof(TDadosFB, ID_Usuario), 356u);
  EXPECT_EQ(offsetof(TDadosFB, ArquivoOFX), 360u);
}

TEST(DadosFB, FilledAsTheLibrariesReadIt) {
  const QString fullHost = QString(60, QLatin1Char('h'));
  const TDadosFB r = makeDadosFB(fullHost, QStringLiteral("/dados/contábil.fdb"),
                                 QStringLiteral("123456789012345678"), QDate(2024, 3, 1));
  const auto* bytes = reinterpret_cast<const unsigned char*>(&r);

  EXPECT_EQ(bytes[0], 60); // a name of the full capacity fits
  EXPECT_EQ(r.Server.toString(), fullHost);
  EXPECT_EQ(bytes[61], 255); // padded with blanks to its capacity
  EXPECT_EQ(r.Database.toString().trimmed(), QStringLiteral("/dados/contábil.fdb"));
  EXPECT_EQ(static_cast<unsigned char>(r.Database.text[11]), 0xE1); // "á" in Windows-1252
  EXPECT_EQ(bytes[324], 14);                                        // the CNPJ is cut, not padded
  EXPECT_EQ(r.Nr_Insc.toString(), QStringLiteral("12345678901234"));
  EXPECT_EQ(r.Exercicio, 45352.0); // 1 March 2024 as days since 30 December 1899
  EXPECT_EQ(fromDadosDate(r.Exercicio), QDate(2024, 3, 1));
  // Everything not named is zero.
  for (std::size_t i : {317u, 318u, 319u, 320u, 339u, 343u, 352u, 356u, 360u})
    EXPECT_EQ(bytes[i], 0) << i;

  const TDadosFB ofx =
      makeOfxDadosFB(QStringLiteral("srv"), QStringLiteral("/x.fdb"), QString(), QDate(2024, 1, 1), 7);
  EXPECT_EQ(ofx.ID_Usuario, 7);
  EXPECT_EQ(ofx.ArquivoOFX.length, 255);
  EXPECT_EQ(ofx.ArquivoOFX.toString(), QString(255, QLatin1Char(' ')));
  EXPECT_EQ(ofx.Nr_Insc.length, 0);
}

TEST(DadosFB, LibraryCallReportsAMissingLibraryOrEntry) {
  const TDadosFB record = emptyDadosFB();
  const LibraryCallOutcome missing =
      CallSpedShow(QStringLiteral("/nonexistent/Dll/Ledgerex.so"), 1, 0, record, tpECF);
  EXPECT_EQ(missing.result, LibraryCallResult::LibraryMissing);
  EXPECT_EQ(missing.message,
            QStringLiteral("Não foi possível abrir a biblioteca [/nonexistent/Dll/Ledgerex.so] "));

  // A library that exists but exports no Sped_Show: the framework itself.
  const QString framework =
      QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2) +
      QStringLiteral("/libld_framework.so");
  const LibraryCallOutcome noEntry = CallSpedShow(framework, 1, 0, record, tpECF);
  EXPECT_EQ(noEntry.result, LibraryCallResult::EntryMissing) << noEntry.message.toStdString();
  EXPECT_EQ(noEntry.message, QStringLiteral("A função [Sped_Show] não foi encontrada na biblioteca !"));
}

// A server name or path longer than its field would reach the library cut
// into another server or file: the call is refused with a message instead,
// before the library is loaded.
TEST(DadosFB, OverlongServerOrPathIsRefusedNotCut) {
  const struct {
    int hostLength;
    int pathLength;
    const char* named; // what the message must name; empty: accepted
  } cases[] = {
      {60, 255, ""},
      {61, 10, "servidor"},
      {10, 256, "caminho"},
  };
  for (const auto& c : cases) {
    const QString host(c.hostLength, QLatin1Char('s'));
    const QString path = QLatin1Char('/') + QString(c.pathLength - 1, QLatin1Char('p'));
    QString refusal;
    try {
      const TDadosFB r = makeOfxDadosFB(host, path, QString(), QDate(2024, 1, 1), 1);
      EXPECT_EQ(r.Database.toString(), path);
    } catch (const EDadosFBTooLong& e) {
      refusal = e.message();
    }
    if (*c.named == '\0') {
      EXPECT_EQ(refusal, QString());
      continue;
    }
    EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.named))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(c.hostLength > 60 ? host : path)) << refusal.toStdString();

    // The menu command shows the refusal and never reaches the library: the
    // path below does not exist, so a load would have said so instead. (The
    // session keeps at most 254 characters of a path, so only the server
    // name can be too long there.)
    if (c.hostLength <= 60) continue;
    TsysControl session;
    session.HostName = host;
    session.HostPath = path;
    session.Ano = 2024;
    session.Mes = 1;
    const LibraryCallOutcome outcome =
        RunSpedShow(session, QStringLiteral("/nonexistent/Dll/Ledgerex.so"), tpECF);
    EXPECT_EQ(outcome.result, LibraryCallResult::Refused);
    EXPECT_EQ(outcome.message, refusal);
  }
}

TEST(DadosFB, SpedRecordComesFromTheSession) {
  TsysControl session;
  session.setExecutableDir(QStringLiteral("/opt/ledgerdesk/bin"));
  session.HostName = QStringLiteral("srv");
  session.HostPath = QStringLiteral("/d.fdb");
  session.BranchCNPJ = QStringLiteral("11222333000181");
  session.Ano = 2023;
  session.Mes = 7;
  const TDadosFB r = makeSpedDadosFB(session);
  EXPECT_EQ(r.Server.toString().trimmed(), QStringLiteral("srv"));
  EXPECT_EQ(r.Nr_Insc.toString(), QStringLiteral("11222333000181"));
  EXPECT_EQ(fromDadosDate(r.Exercicio), QDate(2023, 7, 1));
  EXPECT_EQ(ledgerexLibraryPath(session), QStringLiteral("/opt/ledgerdesk/Dll/Ledgerex.so"));
}

// --- The company header on rows ---------------------------------------------------------

db::Row row(const QStringList& names, std::vector<db::Value> values) {
  return db::Row(std::make_shared<const QStringList>(names), std::move(values));
}

TEST(CompanyHeader, GradeCountFromTheProperties) {
  CompanyHeader h;
  struct Case {
    std::optional<db::Row> properties;
    int grau;
  };
  const Case cases[] = {
      {row({"PR_GRAU", "PR_DATA_ABERTURA"}, {db::Value("7"), db::Value(QDate(2020, 1, 1))}), 7},
      {row({"PR_GRAU"}, {db::Value("x")}), 5},
      {row({"PR_GRAU"}, {db::Value()}), 5},
      {row({"PR_GRAU"}, {db::Value("6")}), 6},
      // A company without properties does not keep the previous company's.
      {std::nullopt, 5},
  };
  for (const Case& c : cases) {
    h.applyProperties(c.properties);
    EXPECT_EQ(h.LastGrau, c.grau);
  }
  EXPECT_FALSE(h.CompanyOpeningDate.isValid());
}

TEST(CompanyHeader, HeadOfficeColumnsFollowTheDatabaseVersion) {
  CompanyHeader h;
  EXPECT_EQ(h.CompanyLegalName, QStringLiteral("<<<<<>>>>>"));
  h.setDatabaseVersion(QStringLiteral("1.9.0.0"));
  EXPECT_FALSE(h.readsBranchTable());
  EXPECT_EQ(h.BranchFieldPrefix, QStringLiteral("R"));
  h.applyHeadOffice(row({"RFL_CGC", "RFL_CEP", "RID_MUNICIPIO", "RFL_CART_JUCEB", "FL_CEP"},
                        {db::Value("12345678000195"), db::Value("40000000"), db::Value(2927408),
                         db::Value("J"), db::Value("ignored")}));
  EXPECT_EQ(h.HeadOfficeCNPJ, QStringLiteral("12.345.678/0001-95"));
  EXPECT_EQ(h.HeadOfficeCEP, QStringLiteral("40000000"));
  EXPECT_EQ(h.HeadOfficeMunicipalityId, 2927408);
  EXPECT_EQ(h.HeadOfficeRegistryOffice, QStringLiteral("JUNTA COM."));

  h.setDatabaseVersion(QStringLiteral("2.0.4.4"));
  EXPECT_TRUE(h.readsBranchTable());
  EXPECT_EQ(h.BranchFieldPrefix, QString());
  h.applyHeadOffice(std::nullopt);
  EXPECT_EQ(h.HeadOfficeCEP, QString());
  EXPECT_EQ(h.HeadOfficeMunicipalityId, 0);

  EXPECT_EQ(registryOfficeName(QStringLiteral("C")), QStringLiteral("CARTÓRIO"));
  EXPECT_EQ(registryOfficeName(QStringLiteral("O")), QStringLiteral("OAB"));
  EXPECT_EQ(registryOfficeName(QStringLiteral("X")), QString());
}

} // namespace
