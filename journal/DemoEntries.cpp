#include "journal/DemoEntries.h"

#include "masterdata/DemoData.h"
#include "platform/Money.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <QMap>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace ld::journal {

namespace {

namespace c = masterdata::demo_chart;

// Where an entry is posted in the company with branches: the office's
// entries at the head office and cost centre 1, the sales at branch 2 and
// cost centre 2; a transfer takes money from branch 2 to the head office.
// The company without branches posts everything at its head office and
// cost centre 1.
enum class Site { Office, Sales, Transfer };

// Which of the three months an entry belongs to.
enum class Months { Every, First, Last };

struct DemoEntry {
  int day;
  const char* debit;  // classified code, nullptr: no debit side
  const char* credit; // classified code, nullptr: no credit side
  qint64 cents;
  const char* history;
  int document;  // added to the history, 10 higher each month; 0: none
  int groupWith; // 0: a group of its own; n: the group of the n-th entry (1-based)
  Site site = Site::Office;
  Months months = Months::Every;
};

// One month of an office that buys and sells goods and services; the cash
// never runs short within the month.
const DemoEntry kDemoEntries[] = {
    {1, c::kAlugueis, c::kBanco, 250000, "PAGTO ALUGUEL DO MÊS", 0, 0},
    {2, c::kBanco, c::kDuplicatas, 450000, "RECEBIMENTO DE DUPLICATAS", 0, 0},
    {3, c::kCaixa, c::kBanco, 100000, "SAQUE PARA O CAIXA", 0, 0},
    {5, c::kFornecedores, c::kBanco, 400000, "PAGTO A FORNECEDORES NACIONAIS", 0, 0},
    {5, c::kSalariosAPagar, c::kBanco, 700000, "PAGTO DE SALÁRIOS", 0, 0},
    {7, c::kFgtsARecolher, c::kBanco, 100000, "RECOLHIMENTO DO FGTS", 0, 0},
    {8, c::kDuplicatas, c::kVendas, 980000, "VENDA DE MERCADORIAS A PRAZO NF", 1021, 0, Site::Sales},
    {8, c::kCmv, c::kFornecedores, 410000, "CUSTO DAS MERCADORIAS VENDIDAS NF", 1021, 0, Site::Sales},
    {10, c::kMoveis, c::kFornecedores, 235000, "COMPRA DE MÓVEIS A PRAZO NF", 5530, 0, Site::Office,
     Months::First},
    {12, c::kCaixa, c::kServicos, 180000, "PRESTAÇÃO DE SERVIÇOS RECIBO", 88, 0, Site::Sales},
    // One sale received partly in cash and partly in the bank: three lines
    // of one group.
    {15, nullptr, c::kVendas, 300000, "VENDA DE MERCADORIAS NF", 1022, 0, Site::Sales},
    {15, c::kCaixa, nullptr, 50000, "VENDA DE MERCADORIAS NF", 1022, 11, Site::Sales},
    {15, c::kBanco, nullptr, 250000, "VENDA DE MERCADORIAS NF", 1022, 11, Site::Sales},
    {18, c::kBanco, c::kDuplicatas, 720000, "RECEBIMENTO DE DUPLICATAS", 0, 0, Site::Sales},
    {20, c::kFornecedores, c::kBanco, 300000, "PAGTO A FORNECEDORES NACIONAIS", 0, 0, Site::Sales},
    {22, c::kDuplicatas, c::kVendas, 640000, "VENDA DE MERCADORIAS A PRAZO NF", 1023, 0, Site::Sales},
    {22, c::kCmv, c::kFornecedores, 270000, "CUSTO DAS MERCADORIAS VENDIDAS NF", 1023, 0, Site::Sales},
    {25, c::kBanco, c::kCaixa, 120000, "DEPÓSITO DO CAIXA NO BANCO", 0, 0, Site::Sales},
    {26, c::kBanco, c::kBanco, 790000, "TRANSFERÊNCIA DA FILIAL PARA A MATRIZ", 0, 0, Site::Transfer},
    {28, c::kAlugueis, c::kCaixa, 15000, "TAXAS DE CONDOMÍNIO", 0, 0},
    {30, c::kSalarios, c::kSalariosAPagar, 700000, "FOLHA DE PAGAMENTO DO MÊS", 0, 0},
    {30, c::kEncargos, c::kFgtsARecolher, 100000, "FGTS SOBRE A FOLHA DO MÊS", 0, 0},
    // The quarter's profit of 10.650,00: 9% and 15% of it.
    {30, c::kProvisaoCs, c::kCsllARecolher, 95850, "PROVISÃO PARA CONTRIBUIÇÃO SOCIAL DO TRIMESTRE", 0, 0,
     Site::Office, Months::Last},
    {30, c::kProvisaoIr, c::kIrpjARecolher, 159750, "PROVISÃO PARA IMPOSTO DE RENDA DO TRIMESTRE", 0, 0,
     Site::Office, Months::Last},
};

struct Place {
  int branch;
  int costCentre;
};

constexpr Place kOffice{masterdata::kDemoBranch, 1};
constexpr Place kSales{masterdata::kDemoSecondBranch, masterdata::kDemoSecondCostCentre};

// The places of the debit and the credit side.
std::pair<Place, Place> placesOf(Site site, bool branches) {
  if (!branches) return {kOffice, kOffice};
  switch (site) {
  case Site::Office:
    return {kOffice, kOffice};
  case Site::Sales:
    return {kSales, kSales};
  case Site::Transfer:
    return {kOffice, kSales};
  }
  return {kOffice, kOffice};
}

bool inMonth(const DemoEntry& e, int monthIndex, bool branches) {
  if (e.site == Site::Transfer && !branches) return false;
  switch (e.months) {
  case Months::Every:
    return true;
  case Months::First:
    return monthIndex == 0;
  case Months::Last:
    return monthIndex == 2;
  }
  return false;
}

int postCompany(db::Connection& connection, db::Transaction& tx, int company, bool byBatch, bool branches,
                int userId, QDate firstMonth) {
  const QMap<QString, int> ids = masterdata::demoAccountIds(connection, tx, company);
  const auto idOf = [&ids](const char* code) {
    if (!code) return 0;
    const auto it = ids.constFind(QString::fromLatin1(code));
    if (it == ids.cend()) throw std::logic_error(std::string("demo account missing: ") + code);
    return it.value();
  };

  int written = 0;
  db::StoredProc sp(connection, QStringLiteral("SP_INSERT_ITEM"));
  db::StoredProc newBatch(connection, QStringLiteral("SP_INSERT_LANCAMENTO"));
  for (int monthIndex = 0; monthIndex < 3; ++monthIndex) {
    const QDate month = firstMonth.addMonths(monthIndex);
    const QDate monthKey(month.year(), month.month(), month.daysInMonth());
    const QDateTime stamp(month, QTime(8, 0));
    // By batch, the month's entries go into one batch of their own.
    int batch = 0;
    if (byBatch) {
      newBatch.clearParams();
      newBatch.setParam(QStringLiteral("PID_EMPRESA"), company);
      newBatch.setParam(QStringLiteral("PID_LANCAMENTO"), 0);
      newBatch.setParam(QStringLiteral("PID_USUARIO"), userId);
      newBatch.setParam(QStringLiteral("PLA_TIPO"), QStringLiteral("N"));
      newBatch.setParam(QStringLiteral("PDT_UPDATE"), stamp);
      newBatch.execute(tx);
      batch = static_cast<int>(newBatch.value(QStringLiteral("RID_LANCAMENTO")).toInt());
    }
    std::vector<int> groups(std::size(kDemoEntries), 0);
    for (std::size_t i = 0; i < std::size(kDemoEntries); ++i) {
      const DemoEntry& e = kDemoEntries[i];
      if (!inMonth(e, monthIndex, branches)) continue;
      const QDate date(month.year(), month.month(), std::min(e.day, month.daysInMonth()));
      const int group = e.groupWith > 0 ? groups.at(static_cast<size_t>(e.groupWith - 1)) : 0;
      const auto [debitPlace, creditPlace] = placesOf(e.site, branches);
      QString history = QString::fromUtf8(e.history);
      if (e.document > 0) history += QLatin1Char(' ') + QString::number(e.document + 10 * monthIndex);
      const int debit = idOf(e.debit);
      const int credit = idOf(e.credit);
      sp.clearParams();
      sp.setParam(QStringLiteral("PID_EMPRESA"), company);
      sp.setParam(QStringLiteral("PID_LANCAMENTO"), batch);
      sp.setParam(QStringLiteral("PID_ITEM"), 0);
      sp.setParam(QStringLiteral("PID_PLANO_DEBITO"), debit);
      sp.setParam(QStringLiteral("PID_FILIAL_DEBITO"), debit > 0 ? debitPlace.branch : 0);
      sp.setParam(QStringLiteral("PID_CUSTO_DEBITO"), debit > 0 ? debitPlace.costCentre : 0);
      sp.setParam(QStringLiteral("PID_PATRIMONIO_DEBITO"), 0);
      sp.setParam(QStringLiteral("PID_PLANO_CREDITO"), credit);
      sp.setParam(QStringLiteral("PID_FILIAL_CREDITO"), credit > 0 ? creditPlace.branch : 0);
      sp.setParam(QStringLiteral("PID_CUSTO_CREDITO"), credit > 0 ? creditPlace.costCentre : 0);
      sp.setParam(QStringLiteral("PID_PATRIMONIO_CREDITO"), 0);
      sp.setParam(QStringLiteral("PIT_VALOR"), Money::fromScaledExact(e.cents, 2));
      sp.setParam(QStringLiteral("PIT_DATA"), date);
      sp.setParam(QStringLiteral("PIT_HISTORICO"), history);
      sp.setParam(QStringLiteral("PEXERCICIO"), monthKey);
      sp.setParam(QStringLiteral("PTIPO"), QStringLiteral("N"));
      sp.setParam(QStringLiteral("PLOTE"), byBatch ? QStringLiteral("S") : QStringLiteral("N"));
      sp.setParam(QStringLiteral("PID_USUARIO"), userId);
      sp.setParam(QStringLiteral("PDT_UPDATE"), stamp);
      sp.setParam(QStringLiteral("PID_ITEM_GRUPO"), group);
      sp.execute(tx);
      groups[i] = static_cast<int>(sp.value(QStringLiteral("RID_ITEM_GRUPO")).toInt());
      ++written;
    }
  }
  return written;
}

} // namespace

QDate demoFirstMonth(QDate today) {
  return QDate(today.year(), std::max(1, today.month() - 2), 1);
}

int createDemoEntries(db::Connection& connection, int userId, QDate today) {
  const QDate first = demoFirstMonth(today);
  db::TransactionGuard tx(connection);
  int written = postCompany(connection, *tx, masterdata::kDemoCompany, true, false, userId, first);
  written += postCompany(connection, *tx, masterdata::kDemoBranchesCompany, false, true, userId, first);
  tx.commit();
  return written;
}

} // namespace ld::journal
