/*
 * Gives the standard listing its template, data-source name, error text and rows, the rows being
 * the result of one joined query on the working company's counterpart rules.
 */
#include "books/CounterEntryListing.h"

#include "books/ProcedureRows.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

namespace ld::books {

CounterEntryListing::CounterEntryListing(fw::TsysControl& session, fw::TsysDataModules& modules)
    : StandardListing(session, modules, QString::fromLatin1(kTemplate), QString::fromLatin1(kDataSource),
                      QStringLiteral("Erro ao exibir o Histórico !!! ")) {}

QString CounterEntryListing::sql() {
  // The inner join drops a rule whose history is missing, while the left joins keep a rule whose
  // account is missing. The sort goes by column position, 8 and 9 being the two account names, so
  // a column added before them would change the order.
  return QStringLiteral(
      "select Historico.ID_EMPRESA, Historico.ID_HISTORICO, Historico.HI_DESCRICAO, "
      "Contra_partida.ID_EMPRESA, Contra_partida.ID_HISTORICO, Contra_partida.ID_PLANO_DEBITO, "
      "Contra_partida.ID_PLANO_CREDITO, Debito.PL_DESCRICAO as PL_DESCRICAO_DEBITO, "
      "Credito.PL_DESCRICAO as PL_DESCRICAO_CREDITO "
      "from CONTRA_PARTIDA Contra_partida "
      "join HISTORICO Historico on Historico.ID_EMPRESA = Contra_partida.ID_EMPRESA "
      "and Historico.ID_HISTORICO = Contra_partida.ID_HISTORICO "
      "left join PLANO_CONTA Debito on Debito.ID_EMPRESA = Contra_partida.ID_EMPRESA "
      "and Debito.ID_PLANO = Contra_partida.ID_PLANO_DEBITO "
      "left join PLANO_CONTA Credito on Credito.ID_EMPRESA = Contra_partida.ID_EMPRESA "
      "and Credito.ID_PLANO = Contra_partida.ID_PLANO_CREDITO "
      "where Historico.ID_EMPRESA = :Empresa "
      "order by 8, 9");
}

std::unique_ptr<report::MemoryDataSource> CounterEntryListing::readRows(db::Transaction& transaction) {
  // The key must match the :Empresa placeholder in sql().
  return readQueryRows(modules().VantorServer(), transaction, sql(),
                       {{QStringLiteral("Empresa"), session().Empresa}});
}

} // namespace ld::books
