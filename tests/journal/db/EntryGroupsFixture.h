#pragma once

// The group and change-of-account runs over company 2 (by batch), for the
// session of user 901 on a connection of its own.

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/WorkbenchContext.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/RecordingPresenter.h"

#include <ibase.h>

namespace ld::test::journal {

class EntryGroupsDb : public JournalSessionDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    openSession(2, true);
  }

  // One entry of company 2 in the batch given (0: a new one).
  Posted entry(int batch, QDate date, const char* amount, Side debit, Side credit,
               const QString& type = QStringLiteral("N"), int user = kAna) {
    Entry e;
    e.company = 2;
    e.byBatch = true;
    e.batch = batch;
    e.date = date;
    e.amount = money(amount);
    e.debit = debit;
    e.credit = credit;
    e.type = type;
    e.user = user;
    return post(e);
  }

  // Marks an entry as imported from the fiscal module.
  void imported(const Posted& p) {
    exec(QStringLiteral("update ITEM_LANCAMENTO set IT_TIPO = 'I', IT_SISTEMA_EXPORTADOR = '0' "
                        "where ID_EMPRESA = 2 and ID_LANCAMENTO = :L and ID_ITEM = :I"),
         {{QStringLiteral("L"), p.batch}, {QStringLiteral("I"), p.item}});
  }

  void ungroup(const Posted& p) {
    exec(QStringLiteral("update ITEM_LANCAMENTO set ID_ITEM_GRUPO = null "
                        "where ID_EMPRESA = 2 and ID_LANCAMENTO = :L and ID_ITEM = :I"),
         {{QStringLiteral("L"), p.batch}, {QStringLiteral("I"), p.item}});
  }

  // The entry's group, 0 when it has none.
  int groupOf(const Posted& p) {
    const db::Value v =
        scalar(QStringLiteral("select ID_ITEM_GRUPO from ITEM_LANCAMENTO where ID_EMPRESA = 2 and "
                              "ID_LANCAMENTO = :L and ID_ITEM = :I"),
               {{QStringLiteral("L"), p.batch}, {QStringLiteral("I"), p.item}});
    return v.isNull() ? 0 : static_cast<int>(v.toInt());
  }

  QStringList auditRows() {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx, QStringLiteral("select LG_HISTORICO from LOG_RECORD order by LG_HISTORICO"));
    s.open(*tx);
    QStringList rows;
    while (s.fetch())
      rows << s.value(0).toString();
    return rows;
  }

  // Every row of the journal's tables and the audit log, as one text: two
  // snapshots are equal when nothing was written in between.
  QString snapshot() {
    QStringList out;
    for (const char* sql :
         {"select ID_LANCAMENTO, ID_ITEM, ID_PLANO_DEBITO, ID_PLANO_CREDITO, IT_VALOR, IT_TIPO, "
          "ID_ITEM_GRUPO, "
          "ID_USUARIO, DT_UPDATE from ITEM_LANCAMENTO order by 1, 2",
          "select ID_EMPRESA, ID_ITEM_GRUPO from ITEM_GRUPO order by 1, 2",
          "select ID_PLANO, SD_EXERCICIO, SD_DEBITO, SD_CREDITO, SD_DEBITO_ENCERRADO, SD_CREDITO_ENCERRADO "
          "from SALDO_PLANO order by 1, 2",
          "select ID_FILIAL, ID_PLANO, ID_CUSTO, SD_EXERCICIO, SD_DEBITO, SD_CREDITO from SALDO_CENTRO_CUSTO "
          "order by 1, 2, 3, 4",
          "select count(*) from LOG_RECORD"}) {
      db::TransactionGuard tx(*conn);
      db::Statement s(*conn, *tx, QString::fromLatin1(sql));
      s.open(*tx);
      while (s.fetch()) {
        QStringList row;
        for (int c = 0; c < s.columnCount(); ++c)
          row << s.value(c).toString();
        out << row.join(QLatin1Char('|'));
      }
    }
    return out.join(QLatin1Char('\n'));
  }

  static db::DbError engineError() {
    std::vector<long> codes = {isc_random};
    return db::DbError(QStringLiteral("falha simulada"), QStringLiteral("teste"), codes, QString(),
                       db::DbError::classify(codes));
  }
};

} // namespace ld::test::journal
