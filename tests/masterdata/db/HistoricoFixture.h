#pragma once

// The standard histories on a fresh database: the master-data fixture
// (company 1, supervisor "chefe" logged in) with helpers that write
// histories and counter-entry rules directly and read back what the
// screens left behind.

#include "masterdata/Historico.h"
#include "tests/masterdata/db/MasterdataFixture.h"

#include <QStringList>

namespace ld::test {

class HistoricoFixture : public MasterdataFixture {
protected:
  void SetUp() override {
    MasterdataFixture::SetUp();
    exec(QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA, EM_EXERCICIO) "
                        "values (2, 'OUTRA EMPRESA LTDA', 'OUTRA', '2024-01-01')"));
  }

  void addHistory(int id, const QString& text, int empresa = 1) {
    exec(QStringLiteral(
             "insert into HISTORICO (ID_EMPRESA, ID_HISTORICO, HI_DESCRICAO, ID_USUARIO, DT_UPDATE) "
             "values (:E, :H, :D, :U, :T)"),
         {{"E", empresa},
          {"H", id},
          {"D", text},
          {"U", chefe},
          {"T", QDateTime(QDate(2024, 5, 2), QTime(9, 30))}});
  }

  // A counter-entry rule using a history (the accounts need not exist).
  void addRule(int debit, int credit, int history, int empresa = 1) {
    exec(QStringLiteral("insert into CONTRA_PARTIDA (ID_EMPRESA, ID_PLANO_DEBITO, ID_PLANO_CREDITO, "
                        "ID_HISTORICO) values (:E, :D, :C, :H)"),
         {{"E", empresa}, {"D", debit}, {"C", credit}, {"H", history}});
  }

  // The numbers of the company's histories, in order.
  QList<int> storedIds(int empresa = 1) {
    QList<int> ids;
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx,
                    QStringLiteral("select ID_HISTORICO from HISTORICO where ID_EMPRESA = :E "
                                   "order by ID_HISTORICO"));
    s.setParam(QStringLiteral("E"), empresa);
    s.open(*tx);
    while (s.fetch())
      ids << static_cast<int>(s.value(0).toInt());
    return ids;
  }

  QString storedText(int id, int empresa = 1) {
    return scalar(QStringLiteral(
                      "select HI_DESCRICAO from HISTORICO where ID_EMPRESA = :E and ID_HISTORICO = :H"),
                  {{"E", empresa}, {"H", id}})
        .toString();
  }

  // The audit texts written for the history table, in the order written.
  QStringList auditTexts() {
    QStringList texts;
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx,
                    QStringLiteral("select LG_HISTORICO from LOG_RECORD where LG_TABELA = 'HISTORICO' "
                                   "and ID_EMPRESA = 1 order by LG_HISTORICO"));
    s.open(*tx);
    while (s.fetch())
      texts << s.value(0).toString();
    return texts;
  }

  static QList<int> listedIds(const masterdata::HistoricoEditor& e) {
    QList<int> ids;
    for (const auto& h : e.histories())
      ids << h.id;
    return ids;
  }

  static void load(fw::RecordEditor& e, int id) { EditorSteps::load(e, QStringLiteral("ID_HISTORICO"), id); }
};

} // namespace ld::test
