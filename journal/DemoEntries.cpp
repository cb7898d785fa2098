#include "journal/DemoEntries.h"

#include "masterdata/DemoData.h"
#include "platform/Money.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <QMap>

#include <algorithm>
#include <stdexcept>

namespace ld::journal {

namespace {

struct DemoEntry {
  int day;
  const char* debit;  // classified code, nullptr: no debit side
  const char* credit; // classified code, nullptr: no credit side
  qint64 cents;
  const char* history;
  int groupWith; // 0: a group of its own; n: the group of the n-th entry (1-based)
};

const DemoEntry kDemoEntries[] = {
    {1, "3.03.001.0001.00001", "1.01.001.0001.00002", 250000, "PAGTO ALUGUEL DO MÊS", 0},
    {2, "1.01.001.0001.00002", "1.01.002.0001.00001", 450000, "RECEBIMENTO DE DUPLICATAS", 0},
    {3, "1.01.001.0001.00001", "1.01.001.0001.00002", 100000, "SAQUE PARA O CAIXA", 0},
    {5, "2.01.001.0001.00001", "1.01.001.0001.00002", 620000, "PAGTO A FORNECEDORES NACIONAIS", 0},
    {5, "2.01.001.0002.00001", "1.01.001.0001.00002", 700000, "PAGTO DE SALÁRIOS", 0},
    {7, "2.01.001.0002.00002", "1.01.001.0001.00002", 100000, "RECOLHIMENTO DO FGTS", 0},
    {8, "1.01.002.0001.00001", "3.01.001.0001.00001", 980000, "VENDA DE MERCADORIAS A PRAZO NF 1021", 0},
    {8, "3.02.001.0001.00001", "2.01.001.0001.00001", 410000, "CUSTO DAS MERCADORIAS VENDIDAS NF 1021", 0},
    {10, "1.02.001.0001.00002", "2.01.001.0001.00001", 235000, "COMPRA DE MÓVEIS A PRAZO NF 5530", 0},
    {12, "1.01.001.0001.00001", "3.01.001.0001.00002", 180000, "PRESTAÇÃO DE SERVIÇOS RECIBO 88", 0},
    // One sale received partly in cash and partly in the bank: three lines
    // of one group.
    {15, nullptr, "3.01.001.0001.00001", 300000, "VENDA DE MERCADORIAS NF 1022", 0},
    {15, "1.01.001.0001.00001", nullptr, 50000, "VENDA DE MERCADORIAS NF 1022", 11},
    {15, "1.01.001.0001.00002", nullptr, 250000, "VENDA DE MERCADORIAS NF 1022", 11},
    {18, "1.01.001.0001.00002", "1.01.002.0001.00001", 520000, "RECEBIMENTO DE DUPLICATAS", 0},
    {20, "2.01.001.0001.00001", "1.01.001.0001.00002", 300000, "PAGTO A FORNECEDORES NACIONAIS", 0},
    {22, "1.01.002.0001.00001", "3.01.001.0001.00001", 640000, "VENDA DE MERCADORIAS A PRAZO NF 1023", 0},
    {22, "3.02.001.0001.00001", "2.01.001.0001.00001", 270000, "CUSTO DAS MERCADORIAS VENDIDAS NF 1023", 0},
    {25, "1.01.001.0001.00002", "1.01.001.0001.00001", 120000, "DEPÓSITO DO CAIXA NO BANCO", 0},
    {28, "3.03.001.0001.00001", "1.01.001.0001.00001", 15000, "TAXAS DE CONDOMÍNIO", 0},
};

} // namespace

int createDemoEntries(db::Connection& connection, int userId, QDate today) {
  const int company = masterdata::kDemoCompany;
  const int branch = masterdata::kDemoBranch;
  db::TransactionGuard tx(connection);

  QMap<QString, int> ids;
  {
    db::Statement q(connection, *tx,
                    QStringLiteral("select PL_COD_ORDEM, ID_PLANO from PLANO_CONTA where ID_EMPRESA = :E"));
    q.setParam(QStringLiteral("E"), company);
    q.open(*tx);
    while (q.fetch())
      ids.insert(q.value(0).toString(), static_cast<int>(q.value(1).toInt()));
  }
  const auto idOf = [&ids](const char* code) {
    if (!code) return 0;
    const auto it = ids.constFind(QString::fromLatin1(code));
    if (it == ids.cend()) throw std::logic_error(std::string("demo account missing: ") + code);
    return it.value();
  };

  const QDate monthKey(today.year(), today.month(), today.daysInMonth());
  const QDateTime stamp(QDate(today.year(), today.month(), 1), QTime(8, 0));
  db::StoredProc sp(connection, QStringLiteral("SP_INSERT_ITEM"));
  std::vector<int> groups;
  groups.reserve(std::size(kDemoEntries));
  for (const DemoEntry& e : kDemoEntries) {
    const QDate date(today.year(), today.month(), std::min(e.day, today.daysInMonth()));
    const int group = e.groupWith > 0 ? groups.at(static_cast<size_t>(e.groupWith - 1)) : 0;
    sp.clearParams();
    sp.setParam(QStringLiteral("PID_EMPRESA"), company);
    sp.setParam(QStringLiteral("PID_LANCAMENTO"), 0);
    sp.setParam(QStringLiteral("PID_ITEM"), 0);
    const int debit = idOf(e.debit);
    const int credit = idOf(e.credit);
    sp.setParam(QStringLiteral("PID_PLANO_DEBITO"), debit);
    sp.setParam(QStringLiteral("PID_FILIAL_DEBITO"), debit > 0 ? branch : 0);
    sp.setParam(QStringLiteral("PID_CUSTO_DEBITO"), debit > 0 ? 1 : 0);
    sp.setParam(QStringLiteral("PID_PATRIMONIO_DEBITO"), 0);
    sp.setParam(QStringLiteral("PID_PLANO_CREDITO"), credit);
    sp.setParam(QStringLiteral("PID_FILIAL_CREDITO"), credit > 0 ? branch : 0);
    sp.setParam(QStringLiteral("PID_CUSTO_CREDITO"), credit > 0 ? 1 : 0);
    sp.setParam(QStringLiteral("PID_PATRIMONIO_CREDITO"), 0);
    sp.setParam(QStringLiteral("PIT_VALOR"), Money::fromScaledExact(e.cents, 2));
    sp.setParam(QStringLiteral("PIT_DATA"), date);
    sp.setParam(QStringLiteral("PIT_HISTORICO"), QString::fromUtf8(e.history));
    sp.setParam(QStringLiteral("PEXERCICIO"), monthKey);
    sp.setParam(QStringLiteral("PTIPO"), QStringLiteral("N"));
    sp.setParam(QStringLiteral("PLOTE"), QStringLiteral("N"));
    sp.setParam(QStringLiteral("PID_USUARIO"), userId);
    sp.setParam(QStringLiteral("PDT_UPDATE"), stamp);
    sp.setParam(QStringLiteral("PID_ITEM_GRUPO"), group);
    sp.execute(*tx);
    groups.push_back(static_cast<int>(sp.value(QStringLiteral("RID_ITEM_GRUPO")).toInt()));
  }
  tx.commit();
  return static_cast<int>(std::size(kDemoEntries));
}

} // namespace ld::journal
