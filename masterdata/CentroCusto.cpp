/*
 * Describes the cost-centre table to the record framework and puts two rules around the inherited
 * save and delete. Once a new record is committed, the user may be asked whether to link it to the
 * chart, and a yes leaves as a signal. A delete first passes the check on the default centre and
 * then the count of chart links; a refusal shows a message and ends in EAbort.
 */
#include "masterdata/CentroCusto.h"

#include "masterdata/AssociarPlano.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace ld::masterdata {

using namespace ld::fw;

CentroCustoEditor::CentroCustoEditor(TsysDataModules& modules, TsysControl& session,
                                     MessagePresenter& presenter, QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  const QString table = QStringLiteral("CENTRO_CUSTO");
  defTable.TableName = table;
  defTable.MultiEmpresa = true;
  defStoredProc_Insert = QStringLiteral("SP_INSERT_CUSTO");

  auto& fields = defTable.fields();
  fields.add(QStringLiteral("ID_EMPRESA"), TFieldType::Integer).setVisible(false);
  fields.add(QStringLiteral("ID_CUSTO"), TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
  fields.add(QStringLiteral("CU_DESCRICAO"), TFieldType::String, 60)
      .setDisplayLabel(QStringLiteral("Descrição"));
  fields.add(QStringLiteral("CU_OBSERVACAO"), TFieldType::String, 80)
      .setDisplayLabel(QStringLiteral("Observações"));
  fields.add(QStringLiteral("ID_CUSTO_ZODAD"), TFieldType::Integer)
      .setDisplayLabel(QStringLiteral("Código Zodad de Pagamento"));
  fields.add(QStringLiteral("ID_USUARIO"), TFieldType::Integer).setVisible(false);
  fields.add(QStringLiteral("DT_UPDATE"), TFieldType::DateTime).setVisible(false);

  defTable.Commands.add(QStringLiteral("ID_CUSTO"), {voKey, voMultiEmpresa}, table);
  defTable.Commands.add(QStringLiteral("CU_DESCRICAO"), {voNotEmpty, voCheckDuplic, voMultiEmpresa}, table);
  defTable.Commands.add(QStringLiteral("ID_CUSTO_ZODAD"), {voCheckDuplic, voMultiEmpresa}, table);
}

// Joins the save transaction when one is active, so the count sees the same data as the work
// around it. Otherwise it starts that transaction itself and also ends it: commit after the count,
// rollback on an exception, which goes on to the caller.
qint64 CentroCustoEditor::CountChartLinks(qint64 costCentre) {
  db::Transaction& tx = saveTransaction();
  const bool own = !tx.isActive();
  if (own) tx.start();
  qint64 count = 0;
  try {
    db::Statement s(connection(), tx,
                    QStringLiteral("select count(*) from PLANO_CENTRO_CUSTO "
                                   "where ID_EMPRESA = :ID_EMPRESA and ID_CUSTO = :ID_CUSTO"));
    s.setParam(QStringLiteral("ID_EMPRESA"), static_cast<int>(session().Empresa));
    s.setParam(QStringLiteral("ID_CUSTO"), static_cast<long long>(costCentre));
    s.execute(tx);
    count = s.value(0).toInt();
  } catch (...) {
    if (own) tx.rollback();
    throw;
  }
  if (own) tx.commit();
  return count;
}

void CentroCustoEditor::SaveRecord() {
  // Read before the save, because the question depends on an insert state that the save brings to
  // an end.
  const bool inserting = defTable.state() == TDataSetState::Insert;
  RecordEditor::SaveRecord(); // returns only after the commit
  if (!inserting || !MayOpenLinkCommand(modules(), session(), kAssociarCustoRight)) return;
  if (ConfirmYesNo(presenter(), QStringLiteral("Deseja vincular o centro de custo ao plano de contas ?")))
    emit linkToChartRequested();
}

void CentroCustoEditor::DeleteRecordInDatabase() {
  const qint64 code = defTable.fieldByName(QStringLiteral("ID_CUSTO")).asInteger();
  if (code == kDefaultCostCentre) {
    ShowErrorMessage(presenter(), QStringLiteral("Não é possível excluir este Centro de Custo !!! "));
    // The message has already been shown; EAbort keeps the inherited delete at the end from being
    // reached.
    throw EAbort();
  }
  // A single link is enough to refuse: a count of 1 stops the delete, 0 lets it through.
  if (CountChartLinks(code) > 0) {
    ShowErrorMessage(presenter(),
                     QStringLiteral("Não é possível excluir!!! Existem ligações com o plano de contas."));
    throw EAbort();
  }
  RecordEditor::DeleteRecordInDatabase();
}

} // namespace ld::masterdata
