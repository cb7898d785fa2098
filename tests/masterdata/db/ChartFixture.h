#pragma once

// The master-data fixture with helpers for the chart's tables and
// procedures: accounts written directly (parent code and grade taken from
// the classified code), links, assets, opening balances, histories and
// counter-entry rules, and calls of the chart's stored procedures.

#include "masterdata/ChartStructure.h"
#include "platform/db/DbError.h"
#include "tests/masterdata/db/MasterdataFixture.h"

#include <QMap>

#include <optional>

namespace ld::test {

class ChartFixture : public MasterdataFixture {
protected:
  using Outputs = QMap<QString, db::Value>;

  static QString parentOf(const QString& code) {
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : code.left(dot);
  }

  void addCompany(int company, const QString& name) {
    exec(QStringLiteral(
             "insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_EXERCICIO) values (:E, :N, '2024-01-01')"),
         {{"E", company}, {"N", name}});
  }
  void addBranch(int company, int branch, const QString& name) {
    exec(QStringLiteral(
             "insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) values (:E, :F, :N, :M)"),
         {{"E", company}, {"F", branch}, {"N", name}, {"M", branch == 1 ? "S" : "N"}});
  }
  void addCostCentre(int company, int code, const QString& name) {
    exec(QStringLiteral("insert into CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO) values (:E, :C, :N)"),
         {{"E", company}, {"C", code}, {"N", name}});
  }

  // An account written directly; grade-1 accounts get no parent code.
  void addAccount(int company, int id, const QString& code, const QString& name, const Params& extra = {}) {
    const QString parent = parentOf(code);
    QString columns = QStringLiteral("ID_EMPRESA, ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_GRAU, "
                                     "PL_DESCRICAO, PL_SINAL, PL_TIPO");
    QString values = QStringLiteral(":E, :ID, :C, :P, :G, :N, 'D', '3'");
    Params params{{"E", company},
                  {"ID", id},
                  {"C", code},
                  {"P", parent.isEmpty() ? db::Value() : db::Value(parent)},
                  {"G", QString::number(code.count(QLatin1Char('.')) + 1)},
                  {"N", name}};
    for (const auto& [column, value] : extra) {
      columns += QStringLiteral(", ") + column;
      values += QStringLiteral(", :") + column;
      params.append({column, value});
    }
    exec(QStringLiteral("insert into PLANO_CONTA (%1) values (%2)").arg(columns, values), params);
  }

  // Like exec, but a parameter the statement does not name is left out.
  void execWith(const QString& sql, const Params& params) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    for (const auto& [name, value] : params)
      if (s.hasParam(name)) s.setParam(name, value);
    s.execute(*tx);
    tx.commit();
  }

  // The account's branch link, its cost-centre link, an asset, and an
  // opening balance at each of the four levels.
  void linkEverything(int company, int account, int branch, int costCentre, int asset) {
    const Params key{{"E", company},
                     {"P", account},
                     {"F", branch},
                     {"C", costCentre},
                     {"A", asset},
                     {"D", QStringLiteral("BEM %1").arg(asset)},
                     {"R", QStringLiteral("REF %1").arg(asset)}};
    execWith(QStringLiteral("insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO, PF_EXIBIR) "
                            "values (:E, :F, :P, 'S')"),
             key);
    execWith(QStringLiteral(
                 "insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, PC_EXIBIR) "
                 "values (:E, :F, :P, :C, 'S')"),
             key);
    execWith(
        QStringLiteral("insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, "
                       "PA_DESCRICAO, PA_REFERENCIA) values (:E, :F, :P, :C, :A, :D, :R)"),
        key);
    execWith(QStringLiteral(
                 "insert into PLANO_SALDO_ANTERIOR (ID_EMPRESA, ID_PLANO, SD_EXERCICIO, SD_SALDO_ANTERIOR) "
                 "values (:E, :P, '2024-01-01', 10)"),
             key);
    execWith(
        QStringLiteral("insert into FILIAL_SALDO_ANTERIOR (ID_EMPRESA, ID_FILIAL, ID_PLANO, SD_EXERCICIO, "
                       "SD_SALDO_ANTERIOR) values (:E, :F, :P, '2024-01-01', 10)"),
        key);
    execWith(
        QStringLiteral("insert into CENTRO_CUSTO_SALDO_ANTERIOR (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                       "SD_EXERCICIO, SD_SALDO_ANTERIOR) values (:E, :F, :P, :C, '2024-01-01', 10)"),
        key);
    execWith(
        QStringLiteral(
            "insert into PATRIMONIO_SALDO_ANTERIOR (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
            "ID_PATRIMONIO, SD_EXERCICIO, SD_SALDO_ANTERIOR) values (:E, :F, :P, :C, :A, '2024-01-01', 10)"),
        key);
  }

  // Company 1 with five grades searched by code, and one account per grade
  // down to 1.01.001.0001.00001 (ids 1 to 5) plus a second of grade 5 (6).
  void addFiveGradeBankChart() {
    exec(QStringLiteral(
        "insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU, PR_PESQ_CODIGO) values (1, '5', 'S')"));
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(1, 2, QStringLiteral("1.01"), QStringLiteral("CIRCULANTE"));
    addAccount(1, 3, QStringLiteral("1.01.001"), QStringLiteral("DISPONIVEL"));
    addAccount(1, 4, QStringLiteral("1.01.001.0001"), QStringLiteral("BANCOS"));
    addAccount(1, 5, QStringLiteral("1.01.001.0001.00001"), QStringLiteral("BANCO DO BRASIL"));
    addAccount(1, 6, QStringLiteral("1.01.001.0001.00002"), QStringLiteral("CAIXA ECONOMICA"));
  }

  void addHistory(int company, int id, const QString& text) {
    exec(QStringLiteral("insert into HISTORICO (ID_EMPRESA, ID_HISTORICO, HI_DESCRICAO) values (:E, :H, :T)"),
         {{"E", company}, {"H", id}, {"T", text}});
  }
  void addRule(int company, int debit, int credit, int history) {
    exec(QStringLiteral(
             "insert into CONTRA_PARTIDA (ID_EMPRESA, ID_PLANO_DEBITO, ID_PLANO_CREDITO, ID_HISTORICO) "
             "values (:E, :D, :C, :H)"),
         {{"E", company}, {"D", debit}, {"C", credit}, {"H", history}});
  }

  // Runs an executable procedure in a transaction of its own (committed)
  // and returns its outputs by name.
  // The chart editor's right for a user: browse always, insert and edit as
  // `write`, delete as `del` (as `write` when not given).
  void grantChartEditor(int user, const char* write = "S", const char* del = nullptr) {
    call(QStringLiteral("SP_USER_ACESSO"), {{"PID_USUARIO", user},
                                            {"PID_ACESSO", masterdata::kChartEditorRight},
                                            {"PAC_PARTIAL", QStringLiteral("N")},
                                            {"PAC_BROWSE", QStringLiteral("S")},
                                            {"PAC_INSERT", write},
                                            {"PAC_EDIT", write},
                                            {"PAC_DELETE", del ? del : write}});
  }

  Outputs call(const QString& procedure, const Params& inputs) {
    db::Connection& c = modules.VantorServer();
    db::TransactionGuard tx(c);
    db::StoredProc sp(c, procedure);
    for (const auto& [name, value] : inputs)
      sp.setParam(name, value);
    sp.execute(*tx);
    Outputs out;
    const db::Row row = sp.row();
    for (int i = 0; i < row.size(); ++i)
      out.insert(row.name(i), row.value(i));
    tx.commit();
    return out;
  }

  // The error of a statement that must fail; nullopt when it did not.
  std::optional<db::DbError> failure(const std::function<void()>& action) {
    try {
      action();
    } catch (const db::DbError& e) {
      return e;
    }
    return std::nullopt;
  }

  // The rows of a query, each column as text (null as "<null>"), joined
  // by "|".
  QStringList rows(const QString& sql, const Params& params = {}) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.open(*tx);
    QStringList out;
    while (s.fetch()) {
      QStringList cells;
      for (int i = 0; i < s.columnCount(); ++i)
        cells << (s.value(i).isNull() ? QStringLiteral("<null>") : s.value(i).toString().trimmed());
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
};

} // namespace ld::test
