#pragma once

#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace ld::fw {
class TsysControl;
}

namespace ld::integration {

// One tax as the fiscal module describes it (a row of its IMPOSTO table).
struct FiscalTaxRow {
  int ID_IMPOSTO = 0;
  QString IM_DESCRICAO;
  QString IM_TITULO;
  QString IM_TIPO;
  QString IM_VISUALIZAR_LANCAMENTO;
  QString IM_APURAR_PELA_MATRIZ;
  QString IM_BASE;
  QString IM_IMPOSTO;
  QString IM_ISENTAS;
  QString IM_OUTRAS;
  QString IM_BASE_CLASSE_FISCAL;
  QString IM_IMPOSTO_CLASSE_FISCAL;
  QString IM_ISENTAS_CLASSE_FISCAL;
  QString IM_OUTRAS_CLASSE_FISCAL;
  int ID_USUARIO = 0;
  QDateTime DT_UPDATE;
};
using FiscalTaxTable = std::vector<FiscalTaxRow>;

// A fixed code list row (TabClassTrib, TabTipoEvento).
struct FiscalCodeRow {
  QString Codigo;
  QString Descricao;
};

// Outputs of GetSaldoImposto.
struct SaldoImposto {
  Money Value;
  Money PreviousBalance;
  Money Balance;
};

// Outputs of Get_SaldoFilial: the sums over the branches asked for.
struct SaldoFilial {
  Money Base;
  Money Tax;
  Money Exempt;
  Money Other;
  Money BookValue;
};

// Outputs of GetOutroDebCre.
struct OutroDebCre {
  Money DebitReversal;
  Money OtherCredit;
  Money OtherDebit;
  Money CreditReversal;
};

// Kinds of Get_SaldoFilial.
enum SaldoFilialKind { skPurchases = 0, skSales = 1, skServices = 2 };

// The fiscal data module: look-ups and updates on the fiscal module's
// database through its stored procedures, for the fiscal export and the
// fiscal imports. It works only on the connection it is given (the fiscal
// module's, opened by TsysDataModules::ConnectModuleDatabase(mkFiscal)) and
// never touches the main connection. The caller creates it for one run and
// hands it to the code that needs it.
//
// Transactions: transaction() is the module's transaction on the fiscal
// connection. A run that wants all its reads in one transaction starts it
// (StartTransaction) and ends it itself; an operation called while it is
// active runs inside it and leaves it open. An operation called while it is
// not active starts it, commits it when the operation succeeds and rolls it
// back when it fails.
class TsysDataModules_Fiscal {
public:
  // Fills the five tax tables for `regime`: tbImposto with every tax of the
  // fiscal database, the others with the regime's taxes of each operation
  // (purchases, sales, services rendered, services taken).
  TsysDataModules_Fiscal(db::Connection& fiscal, const fw::TsysControl& session, int regime);
  ~TsysDataModules_Fiscal();
  TsysDataModules_Fiscal(const TsysDataModules_Fiscal&) = delete;
  TsysDataModules_Fiscal& operator=(const TsysDataModules_Fiscal&) = delete;

  db::Connection& connection() const { return m_fiscal; }
  db::Transaction& transaction() { return m_transaction; }
  // Start-if-none on the fiscal connection: true when this call started it.
  bool StartTransaction();
  void CommitTransaction();
  void RollbackTransaction();
  // Runs `work` in the module's transaction: started when none is active,
  // and then committed when `work` succeeds or rolled back when it (or the
  // commit) fails. A transaction that was already active is left open.
  void inTransaction(const std::function<void(db::Transaction&)>& work);

  int regime() const { return m_regime; }
  const FiscalTaxTable& tbImposto() const { return m_tbImposto; }
  const FiscalTaxTable& tbImposto_Entrada() const { return m_tbEntrada; }
  const FiscalTaxTable& tbImposto_Saida() const { return m_tbSaida; }
  const FiscalTaxTable& tbImposto_Servico() const { return m_tbServico; }
  const FiscalTaxTable& tbImposto_Servico_Tomado() const { return m_tbServicoTomado; }

  // The branch's output "R" + field of SP_LOCATE_FILIAL, or `defaultValue`.
  // The last look-up is kept: it runs again only when `reload` is true or
  // the company, branch or exercise differ from the last one.
  db::Value GetFilialValue(int company, int branch, QDate exercise, const QString& fieldName,
                           const db::Value& defaultValue, bool reload);

  // Runs sp_locate_outra_receita; true when it found the branch's row. The
  // outputs are then readable with outraReceita.
  bool LocateOutraReceita(int company, int branch, QDate exercise, bool accumulated);
  // Output "R" + name of the last LocateOutraReceita (0 when missing).
  db::Value outraReceita(const QString& name) const;

  // Marks the month's apuration state; any state but "2" also marks every
  // later month of the year "0".
  void SetSituacaoApuracao(int company, int branch, QDate exercise, const QString& state);
  // The month's apuration state ("2" apurated), "0" when there is none.
  QString GetSituacaoApuracao(int company, int branch, QDate exercise);

  SaldoImposto GetSaldoImposto(int company, int branch, int taxId, QDate exercise, const QString& periodKind,
                               const QString& period);

  // Branch 0 sums every branch of the company. Throws std::runtime_error
  // with "Get_SaldoFilial: Código da empresa deve ser maior que ZERO !" for
  // a company below 1.
  SaldoFilial Get_SaldoFilial(int company, int branch, int taxId, QDate exercise, const QString& period,
                              int kind, bool accumulated);

  OutroDebCre GetOutroDebCre(int company, int branch, int taxId, QDate exercise, const QString& period);

  void SaveSaldoFilial(int company, int branch, const QString& kind, QDate exercise, Money rate, Money value);

  // ID_IMPOSTO of the first tax of tbImposto of that type, 0 when none.
  int GetImpostoPorTipo(const QString& taxType) const;

  // The fixed code lists, (re)filled on each call.
  void CarregaClassTrib();
  void CarregaTipoEvento();
  const std::vector<FiscalCodeRow>& TabClassTrib() const { return m_classTrib; }
  const std::vector<FiscalCodeRow>& TabTipoEvento() const { return m_tipoEvento; }

  // The session's working month on day 1, or on its last day.
  QDate WorkingMonthDate(bool lastDay) const;

private:
  void loadTaxTables();

  db::Connection& m_fiscal;
  const fw::TsysControl& m_session;
  int m_regime;
  db::Transaction m_transaction;
  FiscalTaxTable m_tbImposto, m_tbEntrada, m_tbSaida, m_tbServico, m_tbServicoTomado;
  std::vector<FiscalCodeRow> m_classTrib, m_tipoEvento;

  db::StoredProc m_locateFilial;
  bool m_filialLoaded = false;
  int m_filialCompany = 0;
  int m_filialBranch = 0;
  QDate m_filialExercise;
  mutable db::StoredProc m_outraReceita; // its outputs are read after the call
  db::StoredProc m_situacaoApuracao;     // PST_APURADO keeps its last value between calls
};

// Condition ? trueValue : falseValue.
template <class T> T IfThenValue(bool condition, const T& trueValue, const T& falseValue) {
  return condition ? trueValue : falseValue;
}

// The session's working month (Ano, Mes) on day 1, or on its last day.
QDate WorkingMonthDate(const fw::TsysControl& session, bool lastDay);

} // namespace ld::integration
