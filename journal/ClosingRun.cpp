#include "journal/ClosingRun.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/JournalWriteRetry.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"

#include <vector>

namespace ld::journal {

namespace {

const QString kDialog = QStringLiteral("Encerramento Rarorivu");

struct Listed {
  int batch = 0;
  int item = 0;
  QDate date;
};

QString dayText(const QDate& date) {
  return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

ClosingRun::ClosingRun(fw::TsysDataModules& modules, const fw::TsysControl& session,
                       MessagePresenter& presenter)
    : m_modules(modules), m_session(session), m_presenter(presenter) {}

bool ClosingRun::load() {
  return readPeriodRunSetup(m_modules, m_session, m_presenter, m_setup);
}

ClosingPeriod ClosingRun::period(int year, int firstMonth, int lastMonth) {
  return {QDate(year, firstMonth, 1), masterdata::LastDayOfMonth(QDate(year, lastMonth, 1))};
}

bool ClosingRun::checkPeriod(const ClosingPeriod& period) {
  const QDate& start = m_setup.exerciseStart;
  if (start.isValid() && (period.first < start || period.last < start)) {
    ShowErrorMessage(m_presenter, QStringLiteral("Período fora do exercicio !!!"));
    return false;
  }
  if (period.last < period.first) {
    ShowErrorMessage(m_presenter, QStringLiteral("Data final menor que data inicial !!!"));
    return false;
  }
  return true;
}

std::optional<int> ClosingRun::close(const ClosingPeriod& period, const Progress& progress) {
  if (!checkPeriod(period)) return std::nullopt;
  int result = 0;
  int posted = 0;
  bool committed = false;
  try {
    JournalWriteRetry retry(m_modules.VantorServer());
    committed = retry.run(
        [&](db::Transaction& tx) {
          const int removed = removeClosingItems(tx, period, progress);
          result = runProcedure(tx, period);
          if (result != 1) return;
          posted = countItemsOfType(tx, static_cast<int>(m_session.Empresa), QStringLiteral("E"),
                                    period.first, period.last);
          writeAudit(tx, kDialog, period, removed, posted);
        },
        [&] {
          // The parameter and date refusals are told after the rollback,
          // so that nothing stays locked while the user reads them.
          if (result != 1) return false;
          return ConfirmYesNo(
              m_presenter,
              QStringLiteral("O sistema concluiu o Encerramento!!!\nDeja gravar definitivamente?"));
        });
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter,
                     QStringLiteral("Ocorreu um erro ao encerrar do período: \n") + db::errorMessage(e));
    return std::nullopt;
  }
  if (result == -1) ShowErrorMessage(m_presenter, QStringLiteral("Data Inválida !!!"));
  if (result == -2)
    ShowErrorMessage(m_presenter, QStringLiteral("Parâmetrização das contas: Prejuízo Acumulado, Lucro "
                                                 "Acumulado e Resultado Exercício\nestá incorreta!!!"));
  if (!committed) return std::nullopt;
  return posted;
}

std::optional<int> ClosingRun::undo(const ClosingPeriod& period, const Progress& progress) {
  if (!checkPeriod(period)) return std::nullopt;
  int removed = 0;
  bool committed = false;
  try {
    JournalWriteRetry retry(m_modules.VantorServer());
    committed = retry.run(
        [&](db::Transaction& tx) {
          removed = removeClosingItems(tx, period, progress);
          writeAudit(tx, QStringLiteral("Desfazer ") + kDialog, period, removed, std::nullopt);
        },
        [&] {
          return ConfirmYesNo(
              m_presenter,
              QStringLiteral("O sistema desfez o encerramento do período!!!\nDeja gravar definitivamente?"));
        });
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QStringLiteral("Ocorreu um erro desfazendo o encerramento do período: \n") +
                                      db::errorMessage(e));
    return std::nullopt;
  }
  if (!committed) return std::nullopt;
  return removed;
}

int ClosingRun::removeClosingItems(db::Transaction& tx, const ClosingPeriod& period,
                                   const Progress& progress) {
  db::Connection& connection = tx.connection();
  const int company = m_session.Empresa;
  std::vector<Listed> listed;
  {
    db::Statement s(connection, tx,
                    QStringLiteral("select ID_LANCAMENTO, ID_ITEM, IT_DATA from SP_LIST_LANCAMENTO_EC("
                                   ":E, :D1, :D2, 'E', 0, 0)"));
    s.setParam(QStringLiteral("E"), company);
    s.setParam(QStringLiteral("D1"), period.first);
    s.setParam(QStringLiteral("D2"), period.last);
    s.open(tx);
    while (s.fetch())
      listed.push_back(
          {static_cast<int>(s.value(0).toInt()), static_cast<int>(s.value(1).toInt()), s.value(2).toDate()});
    s.close();
  }
  const int total = static_cast<int>(listed.size());
  if (progress) progress(0, total);
  int done = 0;
  db::StoredProc remove(connection, QStringLiteral("SP_DELETE_ITEM_LANCAMENTO"));
  for (const Listed& l : listed) {
    remove.setParam(QStringLiteral("PID_EMPRESA"), company);
    remove.setParam(QStringLiteral("PEXERCICIO"), masterdata::LastDayOfMonth(l.date));
    remove.setParam(QStringLiteral("PID_LANCAMENTO"), l.batch);
    remove.setParam(QStringLiteral("PID_ITEM"), l.item);
    remove.setParam(QStringLiteral("PEXCLUIR_LANC"), QStringLiteral("S"));
    remove.setParam(QStringLiteral("PTIPO"), QStringLiteral("E"));
    remove.execute(tx);
    ++done;
    if (progress) progress(done, total);
  }
  return done;
}

int ClosingRun::runProcedure(db::Transaction& tx, const ClosingPeriod& period) {
  db::StoredProc sp(tx.connection(), QStringLiteral("SP_ENCERRAMENTO_ROVEVOZO"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), static_cast<int>(m_session.Empresa));
  sp.setParam(QStringLiteral("PDATA_INI"), period.first);
  sp.setParam(QStringLiteral("PDATA_FIM"), period.last);
  sp.setParam(QStringLiteral("PLAST_GRAU"), QString::number(m_setup.lastGrau));
  sp.setParam(QStringLiteral("PEXERCICIO"),
              m_setup.exerciseStart.isValid() ? db::Value(m_setup.exerciseStart) : db::Value());
  sp.setParam(QStringLiteral("PEXERCICIO_M"), masterdata::LastDayOfMonth(period.last));
  sp.setParam(QStringLiteral("PDT_UPDATE"), m_modules.now());
  sp.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(m_session.UserId));
  sp.setParam(QStringLiteral("PCUSTO_PADRAO"), 1);
  sp.setParam(QStringLiteral("PFILIAL_PADRAO"), m_setup.headOffice);
  sp.setParam(QStringLiteral("PLOTE"), m_setup.useBatches ? QStringLiteral("S") : QStringLiteral("N"));
  sp.execute(tx);
  return static_cast<int>(sp.value(QStringLiteral("RRESULT")).toInt(0));
}

void ClosingRun::writeAudit(db::Transaction& tx, const QString& action, const ClosingPeriod& period,
                            int removed, std::optional<int> posted) {
  QString text = QStringLiteral("%1: [Período:=%2 a %3; Lançamentos excluídos:=%4")
                     .arg(action, dayText(period.first), dayText(period.last))
                     .arg(removed);
  if (posted) text += QStringLiteral("; Lançamentos incluídos:=%1").arg(*posted);
  text += QLatin1Char(']');
  m_modules.InsertLogRecord(tx, m_session, QStringLiteral("ITEM_LANCAMENTO"), text,
                            static_cast<int>(m_session.Empresa));
}

} // namespace ld::journal
