#pragma once

// The import/export wizard's test world: the journal's two companies (1
// without batches, 2 by batch; branches 1 "FILIAL 1" head office and 2,
// cost centres 1 to 3), a third company the user may not open, user 1 with
// the journal's rights on companies 1 and 2, a session on company 1 in
// March 2024, and stand-ins of the fiscal and payroll databases reached by
// the aliases "Fiscal" and "Zodad".

#include "tests/journal/JournalUser.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/SiblingDatabase.h"

#include "framework/base/Messages.h"
#include "platform/Aliases.h"
#include "tests/support/ScratchDatabase.h"

#include <QFile>

#include <optional>

namespace ld::test::exchange {

class ImportExportDb : public journal::JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    exec(QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO) values (3, 'ALHEIA SA')"));
    exec(QStringLiteral(
        "insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) values (3, 1, 'M', 'S')"));
    exec(QStringLiteral("update EMPRESA set EM_NOMERAZAO = 'ZULU COMERCIO LTDA', ID_EMPRESA_FISCAL = 7, "
                        "ID_EMPRESA_ZODAD = 1 where ID_EMPRESA = 2"));
    journal::giveJournalUser(*conn, 1, {}, {1, 2});
    session.setWriteBackOnDestroy(false);
    session.Empresa = 1;
    session.UserId = 1;
    session.Ano = 2024;
    session.Mes = 3;
    modules.setMainConnection(database.connect());

    fiscal.runScript(QStringLiteral(
        "INSERT INTO EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA) VALUES (7, 'FISCAL SETE LTDA', 'SETE');"
        "INSERT INTO EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA) VALUES (4, 'FISCAL QUATRO SA', "
        "'QUATRO');"
        "INSERT INTO FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) VALUES (7, 1, 'SEDE', 'S');"
        "INSERT INTO FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME) VALUES (7, 2, 'LOJA');"
        "INSERT INTO FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) VALUES (4, 1, 'UNICA', 'S');"));
    payroll.runScript(QStringLiteral(
        "INSERT INTO EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA) VALUES (1, 'FOLHA UM LTDA', 'UM');"
        "INSERT INTO FILIAL_DADOS (ID_EMPRESA, ID_FILIAL, FL_NOME) VALUES (1, 3, 'ESCRITORIO');"));
    useAliases(fiscal.path(), payroll.path());
  }

  // The alias file: "Fiscal" and "Zodad" naming those database files.
  void useAliases(const QString& fiscalPath, const QString& payrollPath) {
    const QString file = scratchPath(QStringLiteral(".ini"));
    {
      Aliases writer(file);
      writer.setAlias(QStringLiteral("Fiscal"), fiscalPath, QStringLiteral("SYSDBA"));
      writer.setAlias(QStringLiteral("Zodad"), payrollPath, QStringLiteral("SYSDBA"));
    }
    modules.setAliases(Aliases(file));
    QFile::remove(file);
  }

  // The payroll alias prompt: always "Zodad".
  static std::optional<QString> pickPayroll(const QStringList&, const QString&) {
    return QStringLiteral("Zodad");
  }

  void setSwitches(bool branches, bool costCentres, bool batches = false) {
    session.CompanyProperties.clear();
    const auto flag = [](bool on) { return on ? QStringLiteral("S") : QStringLiteral("N"); };
    session.CompanyProperties.add(QStringLiteral("PR_FILIAL"), flag(branches));
    session.CompanyProperties.add(QStringLiteral("PR_CENTRO_CUSTO"), flag(costCentres));
    session.CompanyProperties.add(QStringLiteral("PR_USAR_LOTE"), flag(batches));
  }

  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  RecordingPresenter presenter;
  ScopedMessagePresenter installed{presenter};
  SiblingDatabase fiscal{Sibling::Fiscal};
  SiblingDatabase payroll{Sibling::Payroll};
};

} // namespace ld::test::exchange
