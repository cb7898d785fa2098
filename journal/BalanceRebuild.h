#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace ld {
class MessagePresenter;
}

namespace ld::db {
class Transaction;
} // namespace ld::db

namespace ld::fw {
class TsysDataModules;
}

namespace ld::journal {

// What the synchronisation shows while it runs: the step text, the company
// line and the progress. `running` false hides all three.
struct BalanceRebuildStatus {
  QString step;
  QString company;
  qint64 position = 0;
  qint64 maximum = 0;
  bool running = false;
};

// One run of the synchronisation, as chosen on its dialog.
struct BalanceRebuildRequest {
  int company = 0;     // the company of the combos; 0 when none is chosen
  QString companyCode; // the code and name the combos show, for the company line
  QString companyName;
  QDate start;               // any day of the first month
  QDate end;                 // any day of the last month
  bool monthly = false;      // "Atualizar Saldos Mensais"
  bool roundEntries = false; // "Realizar Arredondamento de Lancamentos"
  bool opening = false;      // "Atualizar Saldos Anteriores"
  bool roundOpening = false; // "Realizar Arredondamento Saldo Anterior"
  bool allCompanies = false; // "Processar Todas as Empresas"
};

// A company as the dialog's company lists show it.
struct BalanceRebuildCompany {
  int id = 0;
  QString name;      // EM_NOMERAZAO
  QString tradeName; // EM_FANTASIA
};

// Rebuilds the balances derived from the stored entries and opening
// balances, for one company or for all of them:
//
// - the monthly accumulators (SALDO_PLANO, SALDO_FILIAL, SALDO_CENTRO_CUSTO,
//   SALDO_PATRIMONIO) of a range of months: in one unit of journal work per
//   company, the months' BLOQUEIO_SALDO rows are taken first (so no
//   workstation posts into those months until the unit commits), the
//   months' accumulator rows are deleted, and every entry of the range
//   links its sides again and is summed through SP_SALDOS with its own type
//   and its stored amount. With rounding, an amount with a third decimal is
//   first rewritten rounded to two, and that is what is summed.
// - the opening balances: in one unit per company, the synthetic accounts'
//   rows are cleared and every stored opening balance of the lowest level
//   (cost centre without assets, asset) is written again, exercise by
//   exercise, so that the procedures carry it up the chart.
//
// An error rolls back the unit of the company it happened in, and is
// thrown naming the entry (or account) being handled; companies finished
// before it stay finished. Each company rebuilt writes one audit row in
// its unit.
class BalanceRebuild {
public:
  using StatusCallback = std::function<void(const BalanceRebuildStatus&)>;

  // Works on the data module's main connection, for its session (user,
  // working branch) and clock; messages go through `presenter`.
  BalanceRebuild(fw::TsysDataModules& modules, MessagePresenter& presenter);

  void setStatusCallback(StatusCallback callback) { m_status = std::move(callback); }

  // "Iniciar": checks the request (a message and false when it cannot run:
  // a single company must be one of the user's, all companies are for a
  // supervisor), asks before a run over all companies, rebuilds the opening balances and
  // then the monthly accumulators of each company, and says so. An error
  // is thrown (as a db::DbError) after the failing company's unit was
  // rolled back; the caller shows it.
  bool start(const BalanceRebuildRequest& request);

  // The companies the session's user may open (SP_LIST_EMP_ACESSO), by
  // name: the dialog's company lists, the companies a run may take and the
  // order of a run over all of them.
  std::vector<BalanceRebuildCompany> companies();
  // "Processar Todas as Empresas" is a supervisor's (US_SUPER "S").
  bool mayProcessAllCompanies();

  // One company's accumulators of the months from `start` to `end` (whole
  // months), in one unit. Returns the number of entries summed.
  qint64 updateMonthlyBalances(int company, QDate start, QDate end, bool roundEntries,
                               const QString& companyLine);
  // One company's opening balances, in one unit. Returns the number of
  // stored balances written again.
  qint64 updateOpeningBalances(int company, bool roundOpening, const QString& companyLine);

  // "Empresa: " + code "0000" + " " + name.
  static QString companyLine(int company, const QString& name);
  // A number as the error texts show it: at least five digits ("00003",
  // "-00007").
  static QString errorNumber(qint64 number);

private:
  void report(const QString& step, const QString& company, qint64 position, qint64 maximum);
  void progress(qint64 position, qint64 maximum);
  void hide();
  void writeAudit(db::Transaction& tx, int company, const QString& table, const QString& text);

  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
  StatusCallback m_status;
  BalanceRebuildStatus m_current;
  qint64 m_lastReported = -1;
};

} // namespace ld::journal
