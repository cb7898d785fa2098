#pragma once

// The funds statement on a fresh database: the journal's test company 1
// (assets of debit nature, liabilities of credit nature) with the session
// of user 1 in March 2017, and short ways to read the company's
// CONFIGURACAO_DOAR rows and to write a line directly.

#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/statements/db/DreFixture.h" // row lists print one row a line
#include "tests/support/RecordingPresenter.h"

#include <QStringList>

namespace ld::test::statements {

using journal::account;

class DoarDb : public journal::JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = iif(PL_COD_ORDEM starting with '1', 'D', 'C')"));
    exec(QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN) values (1, 'ANA', 'ana')"));
    header.LastGrau = 5;
    header.CompanyLegalName = QStringLiteral("EMPRESA 1 LTDA");
    session.setWriteBackOnDestroy(false);
    session.Empresa = 1;
    session.UserId = 1;
    session.Ano = 2017;
    session.Mes = 3;
    modules.setMainConnection(database.connect());
  }

  // "ID_FORMULA|CD_TIPO|CD_NOME|CD_FORMULA|CD_DESCRICAO|TIPO" per row of the
  // company, by ID_FORMULA.
  QStringList lines(int company = 1) {
    QStringList out;
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select ID_FORMULA, CD_TIPO, CD_NOME, CD_FORMULA, CD_DESCRICAO, TIPO "
                                   "from CONFIGURACAO_DOAR where ID_EMPRESA = :E order by ID_FORMULA"));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    while (s.fetch()) {
      QStringList cols;
      for (int i = 0; i < 6; ++i)
        cols << s.value(i).toString();
      out << cols.join(QLatin1Char('|'));
    }
    return out;
  }

  // A line written directly (its numbers come from the triggers).
  void addLine(const char* group, const QString& name, const QString& formula, int company = 1) {
    exec(QStringLiteral("insert into CONFIGURACAO_DOAR (ID_EMPRESA, CD_TIPO, CD_NOME, CD_FORMULA, "
                        "CD_DESCRICAO, TIPO) values (:E, :T, :N, :F, '', '0')"),
         {{QStringLiteral("E"), company},
          {QStringLiteral("T"), QString::fromLatin1(group)},
          {QStringLiteral("N"), name},
          {QStringLiteral("F"), formula}});
  }

  fw::CompanyHeader header;
  fw::ScopedCompanyHeader scopedHeader{header};
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  RecordingPresenter presenter;
};

} // namespace ld::test::statements
