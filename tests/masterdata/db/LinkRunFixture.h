/*
 * Builds company 1 in a fixed order: the level switches, a second branch and the cost centres,
 * then the chart, and last the links and rights that refer to them. While the chart is written,
 * each grade 3 account goes into a map from code to id, and that map drives the link calls, so the
 * accounts above grade 3 get no link call of their own. The read helpers return links, assets and
 * log entries as ordered text rows, so that a test can compare a whole table after a run. They
 * read company 1, except the log reader, which takes the whole table.
 */
#pragma once

// A company with switches for every link level, two branches, three cost
// centres and a small three-grade chart whose analytic accounts cover the
// groups of the bulk links, each linked to the head office and cost centre 1
// as new accounts are; the user "chefe" holds the rights of both link
// commands. For the bulk-link procedures, their logic and their dialogs.

#include "tests/masterdata/db/ChartFixture.h"

#include <QMap>

namespace ld::test {

class LinkRunFixture : public ChartFixture {
protected:
  // The analytic accounts (grade 3) by classified code.
  QMap<QString, int> leaf;

  // Access numbers that SetUp grants to chefe; a test can pass the same numbers to grant() for
  // another user.
  static constexpr int kCostCentreRight = 1040;
  static constexpr int kBranchRight = 1030;

  // 60 characters: the twin suffix must cut it.
  static QString longDepreciationName() {
    // The length counts UTF-16 units, where Ç, Ã, Í and Á take one each; in UTF-8 the same text
    // would be 64 bytes. A new wording must keep the 60, or the cut is no longer tested.
    return QStringLiteral("(-) DEPRECIAÇÃO ACUMULADA DE VEÍCULOS E MÁQUINAS DA EMPRESAS");
  }

  // The base set-up has to run first: the statements below need its connection, company 1 and the
  // user id in chefe.
  void SetUp() override {
    ChartFixture::SetUp();
    // The grade set here must match the depth of the chart below, whose deepest codes have three
    // segments.
    exec(QStringLiteral(
        "insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_FILIAL, PR_CENTRO_CUSTO, PR_PATRIMONIO, PR_GRAU) "
        "values (1, 'S', 'S', 'S', '3')"));
    addBranch(1, 2, QStringLiteral("FILIAL CENTRO"));
    addCostCentre(1, 1, QStringLiteral("ADM"));
    addCostCentre(1, 2, QStringLiteral("COMERCIAL"));
    addCostCentre(1, 3, QStringLiteral("PRODUÇÃO"));

    struct Account {
      int id;
      const char* code;
      const char* name;
      const char* type;
      int rate;
      const char* correction;
    };
    // Parents stand before their children, and ids follow the order of writing, not of the codes:
    // 1.2 is account 20. The ten grade 3 accounts mix types "0" to "3", and only 2.1.01 has the
    // correction flag on, so a change to one row can move it from one group to another.
    const Account chart[] = {
        {1, "1", "ATIVO", "3", 0, "N"},
        {2, "1.1", "IMOBILIZADO", "3", 0, "N"},
        {3, "1.1.01", "VEÍCULOS", "3", 10, "N"},
        {4, "1.1.02", "DEPRECIAÇÃO", "3", 5, "N"}, // named below
        {5, "1.1.03", "CAIXA", "3", 0, "N"},
        {6, "2", "PASSIVO", "3", 0, "N"},
        {7, "2.1", "CIRCULANTE", "3", 0, "N"},
        {8, "2.1.01", "FORNECEDORES", "3", 0, "S"},
        {9, "2.1.02", "SALÁRIOS A PAGAR", "2", 0, "N"},
        {10, "3", "RESULTADO", "3", 0, "N"},
        {11, "3.1", "RECEITAS", "1", 0, "N"},
        {12, "3.1.01", "VENDAS", "1", 0, "N"},
        {13, "3.2", "DESPESAS", "2", 0, "N"},
        {14, "3.2.01", "ALUGUEL", "2", 0, "N"},
        {15, "3.3", "CUSTOS", "0", 0, "N"},
        {16, "3.3.01", "MATÉRIA-PRIMA", "0", 0, "N"},
        {17, "4", "COMPENSAÇÃO", "3", 0, "N"},
        {18, "4.1", "CONTRATOS", "3", 0, "N"},
        {19, "4.1.01", "GARANTIAS", "3", 0, "N"},
        {20, "1.2", "ESTOQUES", "1", 0, "N"},
        {21, "1.2.01", "MERCADORIAS", "1", 0, "N"},
    };
    for (const Account& a : chart) {
      const QString code = QString::fromLatin1(a.code);
      Params extra{{QStringLiteral("PL_TIPO"), QString::fromLatin1(a.type)},
                   {QStringLiteral("PL_TAXA"), a.rate},
                   {QStringLiteral("PL_CORRECAO"), QString::fromLatin1(a.correction)}};
      // Account 3 is 1.1.01, which the turn before has already written.
      if (a.id == 4) extra.append({QStringLiteral("ID_PLANO_DEPRECIACAO"), 3});
      addAccountTyped(1, a.id, code, a.id == 4 ? longDepreciationName() : QString::fromUtf8(a.name), extra);
      // Two dots make three segments, hence grade 3: "1.1.03" is kept, "1.1" is not.
      if (code.count(QLatin1Char('.')) == 2) leaf.insert(code, a.id);
    }
    // A QMap gives its values in key order, so 1.2.01 (id 21) is linked before 2.1.01 (id 8). The
    // branch link goes in before the cost-centre link that names the same branch.
    for (int id : leaf) {
      call(QStringLiteral("SP_INSERT_PLANO_FILIAL"),
           {{"PID_EMPRESA", 1}, {"PID_FILIAL", 1}, {"PID_PLANO", id}, {"PPF_EXIBIR", QStringLiteral("N")}});
      call(QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"), {{"PID_EMPRESA", 1},
                                                            {"PID_FILIAL", 1},
                                                            {"PID_PLANO", id},
                                                            {"PID_CUSTO", 1},
                                                            {"PPC_EXIBIR", QStringLiteral("N")}});
    }
    grant(chefe, kCostCentreRight);
    grant(chefe, kBranchRight);
  }

  // An account whose type, rate and correction come in `extra` (the base
  // helper fixes the type at "3").
  void addAccountTyped(int company, int id, const QString& code, const QString& name, const Params& extra) {
    // The account is written first with the fixed type and then corrected, one update for each
    // pair. A column name cannot be a bound parameter, so it is put into the SQL text and must be
    // a literal from the test; the value is bound.
    addAccount(company, id, code, name);
    for (const auto& [column, value] : extra)
      exec(QStringLiteral("update PLANO_CONTA set %1 = :V where ID_EMPRESA = :E and ID_PLANO = :P")
               .arg(column),
           {{"V", value}, {"E", company}, {"P", id}});
  }

  void grant(int user, int right) {
    call(QStringLiteral("SP_USER_ACESSO"), {{"PID_USUARIO", user},
                                            {"PID_ACESSO", right},
                                            {"PAC_PARTIAL", QStringLiteral("N")},
                                            {"PAC_BROWSE", QStringLiteral("S")},
                                            {"PAC_INSERT", QStringLiteral("S")},
                                            {"PAC_EDIT", QStringLiteral("S")},
                                            {"PAC_DELETE", QStringLiteral("S")}});
  }

  // Link and asset rows of the company, as "branch|account code|cost centre" etc.
  QStringList branchLinks() {
    // Ordered by branch and then by code, so the expected rows do not depend on the ids of the
    // accounts.
    return rows(
        QStringLiteral("select l.ID_FILIAL, p.PL_COD_ORDEM, l.PF_EXIBIR from PLANO_FILIAL l "
                       "join PLANO_CONTA p on p.ID_EMPRESA = l.ID_EMPRESA and p.ID_PLANO = l.ID_PLANO "
                       "where l.ID_EMPRESA = 1 order by 1, 2"));
  }
  QStringList costCentreLinks() {
    return rows(QStringLiteral("select l.ID_FILIAL, p.PL_COD_ORDEM, l.ID_CUSTO, l.PC_EXIBIR "
                               "from PLANO_CENTRO_CUSTO l join PLANO_CONTA p "
                               "on p.ID_EMPRESA = l.ID_EMPRESA and p.ID_PLANO = l.ID_PLANO "
                               "where l.ID_EMPRESA = 1 order by 1, 2, 3"));
  }
  QStringList assets() {
    // Branch, code, cost centre and asset number together fix the order, even when one account
    // holds several assets.
    return rows(
        QStringLiteral("select a.ID_FILIAL, p.PL_COD_ORDEM, a.ID_CUSTO, a.ID_PATRIMONIO, a.PA_DESCRICAO, "
                       "a.PA_REFERENCIA, a.PA_OBSERVACAO, a.PA_AQUISICAO, a.PA_TAXA, "
                       "a.ID_PATRIMONIO_ORIGEM, a.PA_VALOR_AQUISICAO from PATRIMONIO a "
                       "join PLANO_CONTA p on p.ID_EMPRESA = a.ID_EMPRESA and p.ID_PLANO = a.ID_PLANO "
                       "where a.ID_EMPRESA = 1 order by 1, 2, 3, 4"));
  }
  QStringList auditRows() {
    // Ordered by table and text, so the rows do not tell in which order the entries were written.
    return rows(QStringLiteral("select LG_TABELA, LG_HISTORICO from LOG_RECORD order by 1, 2"));
  }
};

} // namespace ld::test
