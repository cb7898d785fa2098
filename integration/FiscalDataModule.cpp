/*
 * Wraps the stored procedures and tax queries of the fiscal database in methods that mostly take a
 * company, a branch and a month. The constructor loads the tax tables once, and database work goes
 * through inTransaction, which uses the transaction that StartTransaction, CommitTransaction and
 * RollbackTransaction control. Three procedures are members, so their last result stays readable
 * after a call: GetFilialValue uses that as a cache, and outraReceita reads what
 * LocateOutraReceita left. The other procedures are created per call. The two Carrega methods fill
 * fixed code lists without touching the database.
 */
#include "integration/FiscalDataModule.h"

#include "framework/base/StrUtils.h"
#include "framework/data/SqlBuilderProc.h"
#include "framework/session/SysControl.h"
#include "integration/ModuleTransaction.h"
#include "platform/db/Statement.h"

#include <stdexcept>

namespace ld::integration {

namespace {

// The tax columns, in FiscalTaxRow's order.
const QString kTaxColumns = QStringLiteral(
    "I.ID_IMPOSTO, I.IM_DESCRICAO, I.IM_TITULO, I.IM_TIPO, I.IM_VISUALIZAR_LANCAMENTO, "
    "I.IM_APURAR_PELA_MATRIZ, I.IM_BASE, I.IM_IMPOSTO, I.IM_ISENTAS, I.IM_OUTRAS, I.IM_BASE_CLASSE_FISCAL, "
    "I.IM_IMPOSTO_CLASSE_FISCAL, I.IM_ISENTAS_CLASSE_FISCAL, I.IM_OUTRAS_CLASSE_FISCAL, I.ID_USUARIO, "
    "I.DT_UPDATE");

// Reads by position: value(0) to value(15) must follow the order of kTaxColumns, so a column added
// there needs its line here. The rows keep the query's order, and closing the statement lets
// loadTaxTables open it again with other parameters.
FiscalTaxTable readTaxes(db::Statement& st, db::Transaction& tx) {
  FiscalTaxTable out;
  st.open(tx);
  while (st.fetch()) {
    FiscalTaxRow r;
    r.ID_IMPOSTO = static_cast<int>(st.value(0).toInt());
    r.IM_DESCRICAO = st.value(1).toString();
    r.IM_TITULO = st.value(2).toString();
    r.IM_TIPO = st.value(3).toString();
    r.IM_VISUALIZAR_LANCAMENTO = st.value(4).toString();
    r.IM_APURAR_PELA_MATRIZ = st.value(5).toString();
    r.IM_BASE = st.value(6).toString();
    r.IM_IMPOSTO = st.value(7).toString();
    r.IM_ISENTAS = st.value(8).toString();
    r.IM_OUTRAS = st.value(9).toString();
    r.IM_BASE_CLASSE_FISCAL = st.value(10).toString();
    r.IM_IMPOSTO_CLASSE_FISCAL = st.value(11).toString();
    r.IM_ISENTAS_CLASSE_FISCAL = st.value(12).toString();
    r.IM_OUTRAS_CLASSE_FISCAL = st.value(13).toString();
    r.ID_USUARIO = static_cast<int>(st.value(14).toInt());
    r.DT_UPDATE = st.value(15).toDateTime();
    out.push_back(std::move(r));
  }
  st.close();
  return out;
}

// For example, 2024-08-01 gives 2024-01-01, the year start passed to the procedures that take an
// accumulated flag.
QDate firstOfYear(QDate d) {
  return QDate(d.year(), 1, 1);
}

Money moneyOut(db::StoredProc& proc, const QString& name) {
  return fw::GetStoredProcResult(proc, name, db::Value(Money())).toMoney();
}

const QString kCompanyBelowOne =
    QStringLiteral("Get_SaldoFilial: Código da empresa deve ser maior que ZERO !");

} // namespace

// The methods below run their statements and procedures through here and use the transaction
// handed to the work function, so the choice of transaction stays in one place.
void TsysDataModules_Fiscal::inTransaction(const std::function<void(db::Transaction&)>& work) {
  runInModuleTransaction(m_transaction, work);
}

TsysDataModules_Fiscal::TsysDataModules_Fiscal(db::Connection& fiscal, const fw::TsysControl& session,
                                               int regime)
    : m_fiscal(fiscal), m_session(session), m_regime(regime), m_transaction(fiscal),
      m_locateFilial(fiscal, QStringLiteral("SP_LOCATE_FILIAL")),
      m_outraReceita(fiscal, QStringLiteral("SP_LOCATE_OUTRA_RECEITA")),
      m_situacaoApuracao(fiscal, QStringLiteral("SP_SITUACAO_APURACAO")) {
  // Needs m_regime and m_transaction already set. A throw here makes the construction fail.
  loadTaxTables();
}

TsysDataModules_Fiscal::~TsysDataModules_Fiscal() = default;

bool TsysDataModules_Fiscal::StartTransaction() {
  // False means a transaction was already active and this call started none, so the caller can
  // leave ending it to whoever got true.
  if (m_transaction.isActive()) return false;
  m_transaction.start();
  return true;
}

void TsysDataModules_Fiscal::CommitTransaction() {
  // Does nothing without an active transaction, as RollbackTransaction does, so either may be
  // called after the other has ended it.
  if (m_transaction.isActive()) m_transaction.commit();
}

void TsysDataModules_Fiscal::RollbackTransaction() {
  if (m_transaction.isActive()) m_transaction.rollback();
}

void TsysDataModules_Fiscal::loadTaxTables() {
  inTransaction([&](db::Transaction& tx) {
    // The order by id makes GetImpostoPorTipo return the lowest id of a type.
    db::Statement all(m_fiscal, tx,
                      QStringLiteral("select %1 from IMPOSTO I order by I.ID_IMPOSTO").arg(kTaxColumns));
    m_tbImposto = readTaxes(all, tx);

    // The exists test lists a tax once even when several IMPOSTO_REGIME rows match, where a join
    // would repeat it. The statement is built once and run for each operation code.
    db::Statement byOperation(
        m_fiscal, tx,
        QStringLiteral("select %1 from IMPOSTO I where exists (select 1 from IMPOSTO_REGIME R "
                       "where R.ID_IMPOSTO = I.ID_IMPOSTO and R.ID_REGIME = :ID_REGIME "
                       "and R.IR_OPERACAO = :IR_OPERACAO) order by I.ID_IMPOSTO")
            .arg(kTaxColumns));
    const std::pair<const char*, FiscalTaxTable*> tables[] = {
        {"E", &m_tbEntrada}, {"S", &m_tbSaida}, {"V", &m_tbServico}, {"T", &m_tbServicoTomado}};
    // The tables differ only in the operation letter: "E" fills m_tbEntrada and "T" fills
    // m_tbServicoTomado. A tax registered for several operations appears in each of their tables.
    for (const auto& table : tables) {
      byOperation.setParam(QStringLiteral("ID_REGIME"), m_regime);
      byOperation.setParam(QStringLiteral("IR_OPERACAO"), QString::fromLatin1(table.first));
      *table.second = readTaxes(byOperation, tx);
    }
  });
}

db::Value TsysDataModules_Fiscal::GetFilialValue(int company, int branch, QDate exercise,
                                                 const QString& fieldName, const db::Value& defaultValue,
                                                 bool reload) {
  // One execution serves several fields, so fieldName is not part of the key: reading three fields
  // of branch 2 for the same month runs the procedure once. A change in the database shows up only
  // after a reload or a call with a different key.
  const bool cached = !reload && m_filialLoaded && m_filialCompany == company && m_filialBranch == branch &&
                      m_filialExercise == exercise;
  if (!cached) {
    // Cleared before the call so that an exception leaves no valid cache entry. Otherwise the old
    // key could still match while the procedure no longer holds its result.
    m_filialLoaded = false;
    inTransaction([&](db::Transaction& tx) {
      m_locateFilial.setParam(QStringLiteral("PID_EMPRESA"), company);
      m_locateFilial.setParam(QStringLiteral("PID_FILIAL"), branch);
      m_locateFilial.setParam(QStringLiteral("PEXERCICIO"), exercise);
      m_locateFilial.setParam(QStringLiteral("PLOCATE_MATRIZ"), QStringLiteral("N"));
      m_locateFilial.execute(tx);
    });
    m_filialLoaded = true;
    m_filialCompany = company;
    m_filialBranch = branch;
    m_filialExercise = exercise;
  }
  return fw::GetStoredProcResult(m_locateFilial, fieldName, defaultValue);
}

// Leaves its result in m_outraReceita for outraReceita to read, and takes a non-zero ID_EMPRESA in
// it as the sign that a record was found.
bool TsysDataModules_Fiscal::LocateOutraReceita(int company, int branch, QDate exercise, bool accumulated) {
  inTransaction([&](db::Transaction& tx) {
    m_outraReceita.setParam(QStringLiteral("PID_EMPRESA"), company);
    m_outraReceita.setParam(QStringLiteral("PID_FILIAL"), branch);
    m_outraReceita.setParam(QStringLiteral("PEXERCICIO"), exercise);
    m_outraReceita.setParam(QStringLiteral("PACUMULADO"), BoolToSN(accumulated));
    m_outraReceita.setParam(QStringLiteral("PANO"), firstOfYear(exercise));
    m_outraReceita.execute(tx);
  });
  return fw::GetStoredProcResult(m_outraReceita, QStringLiteral("ID_EMPRESA"), db::Value(0)).toInt() != 0;
}

db::Value TsysDataModules_Fiscal::outraReceita(const QString& name) const {
  // Meaningful only after LocateOutraReceita, whose latest call decides which company, branch and
  // month is read here.
  return fw::GetStoredProcResult(m_outraReceita, name, db::Value(Money()));
}

void TsysDataModules_Fiscal::SetSituacaoApuracao(int company, int branch, QDate exercise,
                                                 const QString& state) {
  inTransaction([&](db::Transaction& tx) {
    // Sets each of the five parameters on every run, because the procedure object is shared with
    // GetSituacaoApuracao, which leaves its own month and operation in it.
    auto run = [&](QDate month, const QString& value) {
      m_situacaoApuracao.setParam(QStringLiteral("PID_EMPRESA"), company);
      m_situacaoApuracao.setParam(QStringLiteral("PID_FILIAL"), branch);
      m_situacaoApuracao.setParam(QStringLiteral("PEXERCICIO"), month);
      m_situacaoApuracao.setParam(QStringLiteral("PST_APURADO"), value);
      m_situacaoApuracao.setParam(QStringLiteral("POPERACAO"), QStringLiteral("U"));
      m_situacaoApuracao.execute(tx);
    };
    // For May with state "0", this sets May and the loop then sets June to December to "0", eight
    // runs in all. With state "1", May gets "1" and the later months still get "0". With "2" only
    // May is touched, and for December the loop has no month left.
    run(exercise, state);
    // A month that is no longer apurated takes the later months of the
    // year with it: their balances were carried from it.
    if (state != QLatin1String("2"))
      for (int month = exercise.month() + 1; month <= 12; ++month)
        run(QDate(exercise.year(), month, 1), QStringLiteral("0"));
  });
}

QString TsysDataModules_Fiscal::GetSituacaoApuracao(int company, int branch, QDate exercise) {
  inTransaction([&](db::Transaction& tx) {
    m_situacaoApuracao.setParam(QStringLiteral("PID_EMPRESA"), company);
    m_situacaoApuracao.setParam(QStringLiteral("PID_FILIAL"), branch);
    m_situacaoApuracao.setParam(QStringLiteral("PEXERCICIO"), exercise);
    // This operation reads the state, whereas SetSituacaoApuracao passes "U" to store one.
    m_situacaoApuracao.setParam(QStringLiteral("POPERACAO"), QStringLiteral("P"));
    m_situacaoApuracao.execute(tx);
  });
  const QString state =
      fw::GetStoredProcResult(m_situacaoApuracao, QStringLiteral("ST_APURADO"), db::Value(QString()))
          .toString();
  // An empty state reads as "0", the value SetSituacaoApuracao gives to later months; only the
  // first character of a longer text counts.
  return state.isEmpty() ? QStringLiteral("0") : state.left(1);
}

SaldoImposto TsysDataModules_Fiscal::GetSaldoImposto(int company, int branch, int taxId, QDate exercise,
                                                     const QString& periodKind, const QString& period) {
  const bool quarterly = periodKind == QLatin1String("T");
  // The first period of the year has no earlier one in that year, so the procedure is told to use
  // the opening balance as the previous one. For March 2024 with kind "T" the flag is true and the
  // previous period passed is December 2023; for April by month the flag is false and the previous
  // period is March.
  const bool openingAsPrevious = exercise.month() == 1 || (quarterly && exercise.month() == 3);
  db::StoredProc proc(m_fiscal, QStringLiteral("SP_SALDO_IMPOSTO"));
  inTransaction([&](db::Transaction& tx) {
    proc.setParam(QStringLiteral("PID_EMPRESA"), company);
    proc.setParam(QStringLiteral("PID_FILIAL"), branch);
    proc.setParam(QStringLiteral("PID_IMPOSTO"), taxId);
    proc.setParam(QStringLiteral("PEXERCICIO"), exercise);
    proc.setParam(QStringLiteral("PEXERCICIO_ANTERIOR"), exercise.addMonths(quarterly ? -3 : -1));
    proc.setParam(QStringLiteral("PAP_PERIODO"), period);
    proc.setParam(QStringLiteral("PTIPO_PERIODO"), periodKind);
    proc.setParam(QStringLiteral("PSALDO_INICIAL_COMO_ANTERIOR"), BoolToSN(openingAsPrevious));
    proc.execute(tx);
  });
  // The order must follow the members of SaldoImposto, since the values are set by position.
  return {moneyOut(proc, QStringLiteral("AP_VALOR")), moneyOut(proc, QStringLiteral("AP_SD_ANTERIOR")),
          moneyOut(proc, QStringLiteral("AP_SALDO"))};
}

SaldoFilial TsysDataModules_Fiscal::Get_SaldoFilial(int company, int branch, int taxId, QDate exercise,
                                                    const QString& period, int kind, bool accumulated) {
  // Bad arguments throw before any database work: a company below 1 here, an unknown kind in the
  // default branch of the switch.
  if (company < 1) throw std::runtime_error(kCompanyBelowOne.toStdString());
  QString name;
  // The procedures are interchangeable below, so each must accept the same parameters and return
  // the same five amounts.
  switch (kind) {
  case skPurchases:
    name = QStringLiteral("SP_APURACAO_ENTRADA");
    break;
  case skSales:
    name = QStringLiteral("SP_APURACAO_SAIDA");
    break;
  case skServices:
    name = QStringLiteral("SP_APURACAO_SERVICO");
    break;
  default:
    throw std::invalid_argument("Get_SaldoFilial: unknown kind");
  }
  SaldoFilial out;
  db::StoredProc proc(m_fiscal, name);
  inTransaction([&](db::Transaction& tx) {
    std::vector<int> branches;
    // Branch 0 stands for the whole company: its branches are listed first and their amounts added
    // up. If branches 1 and 2 have bases of 100.00 and 50.00, out.Base ends at 150.00. A company
    // without branches leaves out at its initial values.
    if (branch != 0) {
      branches.push_back(branch);
    } else {
      db::Statement qryFilial(m_fiscal, tx,
                              QStringLiteral("select ID_FILIAL from FILIAL where ID_EMPRESA = :ID_EMPRESA "
                                             "order by ID_EMPRESA, ID_FILIAL"));
      qryFilial.setParam(QStringLiteral("ID_EMPRESA"), company);
      qryFilial.open(tx);
      for (const auto& row : qryFilial.fetchAll())
        branches.push_back(static_cast<int>(row.value(0).toInt()));
    }
    for (const int b : branches) {
      // The parameters are set again for each branch, though only PID_FILIAL changes between runs.
      proc.setParam(QStringLiteral("PID_EMPRESA"), company);
      proc.setParam(QStringLiteral("PID_FILIAL"), b);
      proc.setParam(QStringLiteral("PID_IMPOSTO"), taxId);
      proc.setParam(QStringLiteral("PAP_EXERCICIO"), exercise);
      proc.setParam(QStringLiteral("PAP_PERIODO"), period);
      proc.setParam(QStringLiteral("PACUMULADO"), BoolToSN(accumulated));
      proc.setParam(QStringLiteral("PAP_ANO"), firstOfYear(exercise));
      proc.execute(tx);
      out.Base += moneyOut(proc, QStringLiteral("AP_BASE"));
      out.Tax += moneyOut(proc, QStringLiteral("AP_IMPOSTO"));
      out.Exempt += moneyOut(proc, QStringLiteral("AP_ISENTAS"));
      out.Other += moneyOut(proc, QStringLiteral("AP_OUTRAS"));
      out.BookValue += moneyOut(proc, QStringLiteral("AP_VALOR_ROVEVOZO"));
    }
  });
  return out;
}

OutroDebCre TsysDataModules_Fiscal::GetOutroDebCre(int company, int branch, int taxId, QDate exercise,
                                                   const QString& period) {
  db::StoredProc proc(m_fiscal, QStringLiteral("SP_TOTAL_OUTRO_DEB_CRE"));
  inTransaction([&](db::Transaction& tx) {
    proc.setParam(QStringLiteral("PID_EMPRESA"), company);
    proc.setParam(QStringLiteral("PID_FILIAL"), branch);
    proc.setParam(QStringLiteral("PID_IMPOSTO"), taxId);
    proc.setParam(QStringLiteral("PDC_PERIODO"), period);
    proc.setParam(QStringLiteral("PDC_EXERCICIO"), exercise);
    proc.execute(tx);
  });
  // Filled by position, so the order must follow the members of OutroDebCre. The four values have
  // one type, and a swap would compile unnoticed.
  return {moneyOut(proc, QStringLiteral("ESTORNO_DEBITO")), moneyOut(proc, QStringLiteral("OUTRO_CREDITO")),
          moneyOut(proc, QStringLiteral("OUTRO_DEBITO")), moneyOut(proc, QStringLiteral("ESTORNO_CREDITO"))};
}

void TsysDataModules_Fiscal::SaveSaldoFilial(int company, int branch, const QString& kind, QDate exercise,
                                             Money rate, Money value) {
  db::StoredProc proc(m_fiscal, QStringLiteral("SP_SALDO_FILIAL"));
  inTransaction([&](db::Transaction& tx) {
    proc.setParam(QStringLiteral("PID_EMPRESA"), company);
    proc.setParam(QStringLiteral("PID_FILIAL"), branch);
    proc.setParam(QStringLiteral("PSD_EXERCICIO"), exercise);
    proc.setParam(QStringLiteral("PSD_TIPO"), kind);
    proc.setParam(QStringLiteral("PSD_ALIQUOTA"), rate);
    // Only the value is rounded, to two decimals; the rate is passed as received.
    proc.setParam(QStringLiteral("PSD_VALOR"), RoundDecimals(2, value));
    proc.setParam(QStringLiteral("PTIPO"), QStringLiteral("U"));
    proc.execute(tx);
  });
}

int TsysDataModules_Fiscal::GetImpostoPorTipo(const QString& taxType) const {
  // Returns the first match, so with taxes 3 and 7 of one type the result is 3. The comparison is
  // exact, case included, and 0 means that no loaded tax has the type.
  for (const auto& tax : m_tbImposto)
    if (tax.IM_TIPO == taxType) return tax.ID_IMPOSTO;
  return 0;
}

void TsysDataModules_Fiscal::CarregaClassTrib() {
  // Assigned as a whole, so a second call does not add the entries twice. The codes are texts with
  // gaps (4 is followed by 6, 11 by 13), so an entry's position cannot stand for its code.
  m_classTrib = {
      {QStringLiteral("1"), QStringLiteral("Empresa enquadrada no regime de tributação Simples Nacional com "
                                           "tributação previdenciária substituída")},
      {QStringLiteral("2"), QStringLiteral("Empresa enquadrada no regime de tributação Simples Nacional com "
                                           "tributação previdenciária não substituída")},
      {QStringLiteral("3"), QStringLiteral("Empresa enquadrada no regime de tributação Simples Nacional com "
                                           "tributação previdenciária substituída e não substituída")},
      {QStringLiteral("4"), QStringLiteral("MEI - Micro Empreendedor Individual")},
      {QStringLiteral("6"), QStringLiteral("Agroindústria")},
      {QStringLiteral("7"), QStringLiteral("Produtor Rural Pessoa Jurídica")},
      {QStringLiteral("8"), QStringLiteral("Consórcio Simplificado de Produtores Rurais")},
      {QStringLiteral("9"), QStringLiteral("Órgão Gestor de Mão de Obra")},
      {QStringLiteral("10"), QStringLiteral("Entidade Sindical a que se refere a Lei 12.023/2009")},
      {QStringLiteral("11"),
       QStringLiteral("Associação Desportiva que mantém Clube de Futebol Profissional")},
      {QStringLiteral("13"),
       QStringLiteral("Banco, caixa econômica, sociedade de crédito, financiamento e investimento e demais "
                      "empresas relacionadas no parágrafo 1º do art. 22 da Lei 8.212./91")},
      {QStringLiteral("14"),
       QStringLiteral("Sindicatos em geral, exceto aquele classificado no código [10]")},
      {QStringLiteral("21"), QStringLiteral("Pessoa Física, exceto Segurado Especial")},
      {QStringLiteral("22"), QStringLiteral("Segurado Especial")},
      {QStringLiteral("60"),
       QStringLiteral("Missão Diplomática ou Repartição Consular de carreira estrangeira")},
      {QStringLiteral("70"), QStringLiteral("Empresa de que trata o Decreto 5.436/2005")},
      {QStringLiteral("80"),
       QStringLiteral("Entidade Beneficente de Assistência Social isenta de contribuições sociais")},
      {QStringLiteral("85"),
       QStringLiteral("Ente Federativo, Órgãos da União, Autarquias e Fundações Públicas")},
      {QStringLiteral("99"), QStringLiteral("Pessoas Jurídicas em Geral")},
  };
}

void TsysDataModules_Fiscal::CarregaTipoEvento() {
  // Replaced as a whole, like m_classTrib. The prefix and hyphen are part of the code: a lookup
  // needs "R-2010", not "2010".
  m_tipoEvento = {
      {QStringLiteral("R-2010"), QStringLiteral("Retenção Contribuição Previdenciária - Serviços Tomados")},
      {QStringLiteral("R-2020"), QStringLiteral("Retenção Contribuição Previdenciária - Serviços Prestados")},
      {QStringLiteral("R-2030"), QStringLiteral("Recursos Recebidos por Associação Desportiva")},
      {QStringLiteral("R-2040"), QStringLiteral("Recursos Repassados para Associação Desportiva")},
      {QStringLiteral("R-2050"),
       QStringLiteral("Comercialização da Produção por Produtor Rural PJ/Agroindústria")},
      {QStringLiteral("R-2060"), QStringLiteral("Contribuição Previdenciária sobre a Receita Bruta - CPRB")},
      {QStringLiteral("R-3010"), QStringLiteral("Receita de Espetáculo Desportivo")},
  };
}

QDate TsysDataModules_Fiscal::WorkingMonthDate(bool lastDay) const {
  // The qualified name is needed: unqualified, it would find this member and not the free
  // function.
  return integration::WorkingMonthDate(m_session, lastDay);
}

QDate WorkingMonthDate(const fw::TsysControl& session, bool lastDay) {
  const QDate first = session.GetPeriodStart();
  // An invalid start is returned unchanged, before its year and month are used. With lastDay, a
  // period starting on 2024-02-01 gives 2024-02-29.
  if (!first.isValid() || !lastDay) return first;
  return QDate(first.year(), first.month(), first.daysInMonth());
}

} // namespace ld::integration
