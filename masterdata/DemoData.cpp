/*
 * Writes a demonstration data set into a database: a user group, two users, menu rights, and two
 * companies with branches, a chart of accounts, vehicles and opening balances. createDemoData
 * drives it in one transaction, and the constant tables supply the content. The users come first
 * because the companies' rows carry the supervisor's number. For each company writeDemoCompany
 * must run before writeDemoChart, which hangs its accounts under the company's root accounts.
 * Apart from seedNewCompany and one plain insert, the writes go through callDemoProcedure, and
 * numbers returned by one call feed later ones.
 */
#include "masterdata/DemoData.h"

#include "framework/base/Password.h"
#include "framework/session/Login.h"
#include "masterdata/CadEmpresa.h"
#include "masterdata/OpeningBalances.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <QMap>
#include <QRandomGenerator>

#include <span>
#include <stdexcept>
#include <string>
#include <tuple>

namespace ld::masterdata {

namespace {

// The rights numbers of the main menu's secured entries: the top-level
// menus, "Configurações" and "Listagem", and every command entry.
const int kMenuRights[] = {
    0,    10,   11,   13,   14,   15,   16,   17,   18,   20,   23,   25,   26,   28,   31,
    32,   50,   51,   915,  1030, 1040, 1050, 1051, 4000, 4010, 4020, 4030, 4040, 4050, 4055,
    4060, 4070, 4080, 4090, 4110, 4111, 4120, 4130, 4140, 4141, 4150, 4151, 4152, 4160, 4170,
    4172, 4180, 4181, 4182, 5000, 5001, 5002, 5003, 5004, 5005, 6000, 6001,
    1060, // "Log do sistema"
};

// The demonstration chart: five grades (mask 0.0.0.0.00000) under the three
// root accounts a new company gets, each segment of grade g padded to g
// digits. Opening balances are in each account's own sense; assets and
// liabilities both come to 128.000,00.
struct DemoAccount {
  // The dotted code carries the hierarchy: writeDemoChart derives both the parent and the grade
  // from it, so a row has no separate parent field.
  const char* code;
  // Holds accented UTF-8 text and is read with fromUtf8; fromLatin1, used for the code, sign and
  // type, would turn each accented letter into two characters.
  const char* name;
  // "D" for a debit and "C" for a credit account. It can differ from the account above:
  // accumulated depreciation is "C" within the assets, accumulated losses "D" within the equity.
  const char* sign;
  // In the chart below this is "3" for the balance sheet rows, "1" for revenue, "0" for costs and
  // "2" for expenses and provisions.
  const char* type;
  int rate;       // depreciation rate in percent
  qint64 balance; // opening balance of an analytic account, in reais
};

// Parents stand before their children, since an insert names its parent by code, and the vehicles
// row must stand before its depreciation row, whose insert needs the vehicles' number. The debit
// balances here are 5000 + 20000 + 15000 + 8000 = 48000; the two vehicles add 100000 and their
// depreciation takes off 20000, which gives 128000. The credit side is 18000 + 7000 + 1000 +
// 102000 = 128000. A change to one balance needs a counterpart to keep the two equal.
const DemoAccount kDemoChart[] = {
    {"1.01", "ATIVO CIRCULANTE", "D", "3", 0, 0},
    {"1.01.001", "DISPONÍVEL", "D", "3", 0, 0},
    {"1.01.001.0001", "CAIXA E BANCOS", "D", "3", 0, 0},
    {demo_chart::kCaixa, "CAIXA GERAL", "D", "3", 0, 5000},
    {demo_chart::kBanco, "BANCO CONTA MOVIMENTO", "D", "3", 0, 20000},
    {"1.01.002", "CRÉDITOS", "D", "3", 0, 0},
    {"1.01.002.0001", "CLIENTES", "D", "3", 0, 0},
    {demo_chart::kDuplicatas, "DUPLICATAS A RECEBER", "D", "3", 0, 15000},
    {"1.02", "ATIVO NÃO CIRCULANTE", "D", "3", 0, 0},
    {"1.02.001", "IMOBILIZADO", "D", "3", 0, 0},
    {"1.02.001.0001", "BENS EM OPERAÇÃO", "D", "3", 0, 0},
    {demo_chart::kVeiculos, "VEÍCULOS", "D", "3", 20, 0}, // its two assets
    {demo_chart::kMoveis, "MÓVEIS E UTENSÍLIOS", "D", "3", 10, 8000},
    {"1.02.001.0002", "DEPRECIAÇÃO ACUMULADA", "C", "3", 0, 0},
    {demo_chart::kDepreciacaoVeiculos, "(-) DEPRECIAÇÃO ACUMULADA DE VEÍCULOS", "C", "3", 0, 0}, // the twins
    {"2.01", "PASSIVO CIRCULANTE", "C", "3", 0, 0},
    {"2.01.001", "OBRIGAÇÕES", "C", "3", 0, 0},
    {"2.01.001.0001", "FORNECEDORES", "C", "3", 0, 0},
    {demo_chart::kFornecedores, "FORNECEDORES NACIONAIS", "C", "3", 0, 18000},
    {"2.01.001.0002", "OBRIGAÇÕES TRABALHISTAS", "C", "3", 0, 0},
    {demo_chart::kSalariosAPagar, "SALÁRIOS A PAGAR", "C", "3", 0, 7000},
    {demo_chart::kFgtsARecolher, "FGTS A RECOLHER", "C", "3", 0, 1000},
    {"2.01.001.0003", "OBRIGAÇÕES TRIBUTÁRIAS", "C", "3", 0, 0},
    {demo_chart::kCsllARecolher, "CSLL A RECOLHER", "C", "3", 0, 0},
    {demo_chart::kIrpjARecolher, "IRPJ A RECOLHER", "C", "3", 0, 0},
    {"2.03", "PATRIMÔNIO LÍQUIDO", "C", "3", 0, 0},
    {"2.03.001", "CAPITAL SOCIAL", "C", "3", 0, 0},
    {"2.03.001.0001", "CAPITAL SUBSCRITO", "C", "3", 0, 0},
    {"2.03.001.0001.00001", "CAPITAL SOCIAL INTEGRALIZADO", "C", "3", 0, 102000},
    {"2.03.002", "LUCROS OU PREJUÍZOS ACUMULADOS", "C", "3", 0, 0},
    {"2.03.002.0001", "RESULTADOS ACUMULADOS", "C", "3", 0, 0},
    {demo_chart::kLucrosAcumulados, "LUCROS ACUMULADOS", "C", "3", 0, 0},
    {demo_chart::kPrejuizosAcumulados, "PREJUÍZOS ACUMULADOS", "D", "3", 0, 0},
    {demo_chart::kResultadoExercicio, "RESULTADO DO EXERCÍCIO", "C", "3", 0, 0},
    {"3.01", "RECEITAS", "C", "1", 0, 0},
    {demo_chart::kReceitaOperacional, "RECEITA OPERACIONAL", "C", "1", 0, 0},
    {"3.01.001.0001", "VENDAS", "C", "1", 0, 0},
    {demo_chart::kVendas, "VENDAS DE MERCADORIAS", "C", "1", 0, 0},
    {demo_chart::kServicos, "PRESTAÇÃO DE SERVIÇOS", "C", "1", 0, 0},
    {"3.02", "CUSTOS", "D", "0", 0, 0},
    {demo_chart::kCustoDasVendas, "CUSTO DAS VENDAS", "D", "0", 0, 0},
    {"3.02.001.0001", "CUSTO DAS MERCADORIAS", "D", "0", 0, 0},
    {demo_chart::kCmv, "CUSTO DAS MERCADORIAS VENDIDAS", "D", "0", 0, 0},
    {"3.03", "DESPESAS", "D", "2", 0, 0},
    {demo_chart::kDespesasOperacionais, "DESPESAS OPERACIONAIS", "D", "2", 0, 0},
    {"3.03.001.0001", "DESPESAS ADMINISTRATIVAS", "D", "2", 0, 0},
    {demo_chart::kAlugueis, "ALUGUÉIS", "D", "2", 0, 0},
    {demo_chart::kDepreciacoes, "DEPRECIAÇÕES", "D", "2", 0, 0},
    {demo_chart::kSalarios, "SALÁRIOS E ORDENADOS", "D", "2", 0, 0},
    {demo_chart::kEncargos, "ENCARGOS SOCIAIS", "D", "2", 0, 0},
    {"3.04", "PROVISÕES", "D", "2", 0, 0},
    {"3.04.001", "TRIBUTOS SOBRE O LUCRO", "D", "2", 0, 0},
    {"3.04.001.0001", "PROVISÕES SOBRE O LUCRO", "D", "2", 0, 0},
    {demo_chart::kProvisaoCs, "PROVISÃO PARA CONTRIBUIÇÃO SOCIAL", "D", "2", 0, 0},
    {demo_chart::kProvisaoIr, "PROVISÃO PARA IMPOSTO DE RENDA", "D", "2", 0, 0},
};

// One vehicle, written once for each company. Its twin is the record in the depreciation account
// that points back to it as its origin.
struct DemoAsset {
  const char* description;
  const char* reference;
  QDate acquired;
  qint64 value;        // acquisition value and opening balance
  qint64 depreciation; // opening balance of its twin
};

// The order is tied to DemoCompany::assetSites, which is read with the same index; a third vehicle
// would need a third site there. The values sum to 100000 and the depreciation to 20000, both part
// of the balance of kDemoChart.
const DemoAsset kDemoAssets[] = {
    {"CAMINHÃO VW DELIVERY 9.170", "PLACA ABC-1D23", QDate(2021, 3, 10), 60000, 12000},
    {"AUTOMÓVEL FIAT STRADA", "PLACA DEF-4G56", QDate(2022, 8, 1), 40000, 8000},
};

// A branch of a demonstration company.
struct DemoBranch {
  // Unique within its company only: both companies use kDemoBranch for their head office.
  int id;
  const char* name;
  // Fourteen digits without punctuation, passed to the procedure as they stand.
  const char* cnpj;
  const char* address;
  const char* district;
  const char* cep;
  const char* uf;
  const char* municipality;
  int municipalityId; // the IBGE code
  // Decides PFL_MATRIZ and whether the branch gets the company's registry number.
  bool headOffice;
};

const DemoBranch kBranchesCompany1[] = {
    {kDemoBranch, "MATRIZ", "11222333000181", "RUA DAS FLORES, 100", "CENTRO", "01001000", "SP", "SÃO PAULO",
     3550308, true},
};
// The two CNPJs share their first eight digits, which identify the company; the next four number
// the establishment, 0001 for the head office and 0002 for the branch.
const DemoBranch kBranchesCompany2[] = {
    {kDemoBranch, "MATRIZ", "11444777000161", "AVENIDA PAULISTA, 900", "BELA VISTA", "01310100", "SP",
     "SÃO PAULO", 3550308, true},
    {kDemoSecondBranch, "FILIAL CAMPINAS", "11444777000242", "RUA BARÃO DE JAGUARA, 500", "CENTRO",
     "13015001", "SP", "CAMPINAS", 3509502, false},
};

// Where an asset of a company stands: a branch and a cost centre.
struct Site {
  int branch;
  int costCentre;
};

// What differs between the demonstration companies; the chart and the vehicles are common to them.
struct DemoCompany {
  // The number asked for; writeDemoCompany fails if the database assigns another one.
  int id;
  const char* name;
  const char* tradeName;
  const char* registryNumber;  // FL_NUMERO_JUCEB of the head office
  bool byBatch;                // PR_USAR_LOTE
  // Also decides whether the second cost centre exists, so a site may name kDemoSecondCostCentre
  // only when this is true.
  bool branchesAndCostCentres; // PR_FILIAL and PR_CENTRO_CUSTO
  // A view of one of the constant arrays above, which it does not own.
  std::span<const DemoBranch> branches;
  // The sites of the two vehicles (kDemoAssets, in order).
  Site assetSites[2];
};

// The first company works by batch with a single branch and cost centre; the second works without
// batches and has two branches with two cost centres each. Its second vehicle stands at the second
// branch and cost centre, so that not all assets share one site.
const DemoCompany kDemoCompanies[] = {
    {kDemoCompany,
     "EMPRESA DEMONSTRAÇÃO LTDA",
     "DEMONSTRAÇÃO",
     "35200123456",
     true,
     false,
     kBranchesCompany1,
     {{kDemoBranch, 1}, {kDemoBranch, 1}}},
    {kDemoBranchesCompany,
     "COMERCIAL DEMONSTRAÇÃO FILIAIS LTDA",
     "DEMONSTRAÇÃO FILIAIS",
     "35200654321",
     false,
     true,
     kBranchesCompany2,
     {{kDemoBranch, 1}, {kDemoSecondBranch, kDemoSecondCostCentre}}},
};

// For procedures that report success as a number of at least 1: a 0 or a negative result throws,
// which leaves createDemoData before its commit.
void checkResult(const db::Value& result, const char* what) {
  if (result.toInt() < 1) throw std::runtime_error(std::string("demo data: ") + what + " refused");
}

// The database keeps its switches as the letters "S" and "N".
QString yesNo(bool on) {
  return on ? QStringLiteral("S") : QStringLiteral("N");
}

// The company, its branches, its switches, the cost centres and the
// three root accounts of a new company.
void writeDemoCompany(db::Connection& connection, db::Transaction& tx, const DemoCompany& company, int user,
                      const QDateTime& now, QDate exercise) {
  // The procedure answers with the number it used, which need not be the one asked for.
  const int id = static_cast<int>(
      callDemoProcedure(connection, tx, QStringLiteral("SP_INSERT_EMPRESA"),
                        {{QStringLiteral("PID_EMPRESA"), company.id},
                         {QStringLiteral("PEM_NOMERAZAO"), QString::fromUtf8(company.name)},
                         {QStringLiteral("PEM_FANTASIA"), QString::fromUtf8(company.tradeName)},
                         {QStringLiteral("PID_USUARIO"), user},
                         {QStringLiteral("PDT_UPDATE"), now},
                         {QStringLiteral("PEM_EXERCICIO"), exercise}},
                        QStringLiteral("RID_EMPRESA"))
          .toInt());
  // The branches, the sites and createDemoData's result all rely on the fixed number, so a
  // different one ends the run here, before anything is written under it.
  if (id != company.id) throw std::runtime_error("demo data: company number taken");
  // The branches come before the chart, whose links and assets name them by number. The registry
  // number goes to the head office alone; another branch passes an empty db::Value.
  for (const DemoBranch& b : company.branches)
    callDemoProcedure(connection, tx, QStringLiteral("SP_INSERT_FILIAL"),
                      {{QStringLiteral("PID_EMPRESA"), company.id},
                       {QStringLiteral("PID_FILIAL"), b.id},
                       {QStringLiteral("PID_USUARIO"), user},
                       {QStringLiteral("PDT_UPDATE"), now},
                       {QStringLiteral("PFL_NOME"), QString::fromUtf8(b.name)},
                       {QStringLiteral("PFL_CGC"), QString::fromLatin1(b.cnpj)},
                       {QStringLiteral("PFL_INSCRICAOESTADUAL"), QStringLiteral("ISENTO")},
                       {QStringLiteral("PFL_RESPONSAVEL"), QStringLiteral("SUPERVISOR")},
                       {QStringLiteral("PFL_RESPONSAVEL_FUNCAO"), QStringLiteral("203")},
                       {QStringLiteral("PFL_RESPONSAVEL_FUNCAO_DESC"), QStringLiteral("DIRETOR")},
                       {QStringLiteral("PFL_ENDERECO"), QString::fromUtf8(b.address)},
                       {QStringLiteral("PFL_BAIRRO"), QString::fromUtf8(b.district)},
                       {QStringLiteral("PFL_CEP"), QString::fromLatin1(b.cep)},
                       {QStringLiteral("PFL_UF"), QString::fromLatin1(b.uf)},
                       {QStringLiteral("PFL_MUNICIPIO"), QString::fromUtf8(b.municipality)},
                       {QStringLiteral("PID_MUNICIPIO"), b.municipalityId},
                       {QStringLiteral("PID_PAIS"), 1058},
                       {QStringLiteral("PFL_CART_JUCEB"), QStringLiteral("J")},
                       {QStringLiteral("PFL_NUMERO_JUCEB"),
                        b.headOffice ? db::Value(QString::fromLatin1(company.registryNumber)) : db::Value()},
                       {QStringLiteral("PFL_LIVRO_DIARIO"), QStringLiteral("1")},
                       {QStringLiteral("PFL_LIVRO_RAZAO"), QStringLiteral("1")},
                       {QStringLiteral("PFL_LIVRO_CAIXA"), QStringLiteral("1")},
                       {QStringLiteral("PFL_REGIME_TRIBUTARIO"), QStringLiteral("00")},
                       {QStringLiteral("PFL_MATRIZ"), yesNo(b.headOffice)},
                       {QStringLiteral("PFL_COD_ENT_REF_EMPRESA"), QString::fromLatin1(b.uf)},
                       {QStringLiteral("PFL_DT_JUCEB"), exercise},
                       {QStringLiteral("PFL_DT_ARQUIVAMENTO"), exercise}});
  // The switches a new company starts with, and the demonstration's own.
  callDemoProcedure(connection, tx, QStringLiteral("SP_INSERT_PROPRIEDADES_EMPRESA"),
                    {{QStringLiteral("PID_EMPRESA"), company.id},
                     {QStringLiteral("PPR_FILIAL"), yesNo(company.branchesAndCostCentres)},
                     {QStringLiteral("PPR_CENTRO_CUSTO"), yesNo(company.branchesAndCostCentres)},
                     {QStringLiteral("PPR_PATRIMONIO"), QStringLiteral("S")},
                     {QStringLiteral("PPR_CP_AUTOMATICA"), QStringLiteral("S")},
                     {QStringLiteral("PPR_PESQ_CODIGO"), QStringLiteral("N")},
                     {QStringLiteral("PPR_USAR_LOTE"), yesNo(company.byBatch)},
                     {QStringLiteral("PPR_MOEDA"), QStringLiteral("REAL")},
                     {QStringLiteral("PPR_VALOR_MOEDA"), Money::fromInt(1)},
                     {QStringLiteral("PPR_SINAL_MOEDA"), QStringLiteral("/")},
                     {QStringLiteral("PPR_MASCARA_CODIGO"), QStringLiteral("0.0.0.0.00000")},
                     {QStringLiteral("PPR_GRAU"), QStringLiteral("5")},
                     {QStringLiteral("PPR_ASSINATURA"), QStringLiteral("N")},
                     {QStringLiteral("PPR_COD_ENT_REF_PLANO"), QStringLiteral("1")},
                     {QStringLiteral("PPR_DATA_ABERTURA"), exercise}});
  // Has to run before writeDemoChart: a top row of the chart such as 1.01 names the parent 1,
  // which is not in kDemoChart but is one of the root accounts of a new company.
  seedNewCompany(connection, tx, company.id, user, now);
  // Cost centre 1 is used without being inserted here; only the second one is added, and only for
  // a company that works with cost centres.
  if (company.branchesAndCostCentres)
    callDemoProcedure(connection, tx, QStringLiteral("SP_INSERT_CUSTO"),
                      {{QStringLiteral("PID_EMPRESA"), company.id},
                       {QStringLiteral("PID_CUSTO"), kDemoSecondCostCentre},
                       {QStringLiteral("PCU_DESCRICAO"), QStringLiteral("VENDAS")},
                       {QStringLiteral("PID_USUARIO"), user},
                       {QStringLiteral("PDT_UPDATE"), now}});
}

// The chart, its links (every branch and cost centre of the company), the
// two vehicles and their depreciation twins, and the opening balances, all
// through the procedures the chart editor uses.
void writeDemoChart(db::Connection& connection, db::Transaction& tx, const DemoCompany& company, int user,
                    const QDateTime& now, QDate exercise) {
  // Account numbers by code, filled by the first loop. The links, the assets and the balances
  // further down find their accounts through it.
  QMap<QString, int> ids;
  for (const DemoAccount& a : kDemoChart) {
    const QString code = QString::fromLatin1(a.code);
    // Cuts the last segment: 1.01.001 gives 1.01, and 1.01 gives 1. The grade passed below is the
    // number of dots plus one, so 1.01.001 has grade 3.
    const QString parent = code.left(code.lastIndexOf(QLatin1Char('.')));
    // This one account is inserted with the number of the vehicles account as its
    // PID_PLANO_DEPRECIACAO; every other row passes 0.
    const bool isDepreciation = code == QLatin1String(demo_chart::kDepreciacaoVeiculos);
    // The vehicles' number is looked up with value(), which gives 0 for an absent code, so a wrong
    // row order in kDemoChart would not fail here but store 0 as the link.
    ids[code] = static_cast<int>(
        callDemoProcedure(connection, tx, QStringLiteral("SP_INSERT_PLANO"),
                          {{QStringLiteral("PID_EMPRESA"), company.id},
                           {QStringLiteral("PID_PLANO"), 0},
                           {QStringLiteral("PPL_DESCRICAO"), QString::fromUtf8(a.name)},
                           {QStringLiteral("PPL_COD_ORDEM_PARENTE"), parent},
                           {QStringLiteral("PPL_COD_ORDEM"), code},
                           {QStringLiteral("PPL_GRAU"), QString::number(code.count(QLatin1Char('.')) + 1)},
                           {QStringLiteral("PPL_DEPRECIACAO"), QStringLiteral("0")},
                           {QStringLiteral("PPL_SINAL"), QString::fromLatin1(a.sign)},
                           {QStringLiteral("PPL_TAXA"), Money::fromInt(a.rate)},
                           {QStringLiteral("PPL_CORRECAO"), QStringLiteral("N")},
                           {QStringLiteral("PID_PLANO_DEPRECIACAO"),
                            isDepreciation ? db::Value(ids.value(QString::fromLatin1(demo_chart::kVeiculos)))
                                           : db::Value(0)},
                           {QStringLiteral("PPL_TIPO"), QString::fromLatin1(a.type)},
                           {QStringLiteral("PID_USUARIO"), user},
                           {QStringLiteral("PDT_UPDATE"), now},
                           {QStringLiteral("PGRAU1"), QStringLiteral("N")}},
                          QStringLiteral("RID_PLANO"))
            .toInt());
  }

  // Every pair of branch and cost centre in the company. The first company has the single pair of
  // kDemoBranch and 1; the second has two branches with two cost centres, thus four pairs.
  QList<Site> sites;
  for (const DemoBranch& b : company.branches) {
    sites.append({b.id, 1});
    if (company.branchesAndCostCentres) sites.append({b.id, kDemoSecondCostCentre});
  }
  // Four dots mean five segments, the last grade of the mask: 2.03.001.0001.00001 is analytic,
  // 2.03.001.0001 is not.
  const auto analytic = [](const QString& code) { return code.count(QLatin1Char('.')) == 4; };
  // The links of an analytic account; the depreciation account takes its
  // source's below.
  for (const DemoAccount& a : kDemoChart) {
    const QString code = QString::fromLatin1(a.code);
    // Accounts above the last grade get no links.
    if (!analytic(code) || code == QLatin1String(demo_chart::kDepreciacaoVeiculos)) continue;
    // One link for each branch, then below one for each site: in the second company an analytic
    // account gets two branch links and four cost centre links.
    for (const DemoBranch& b : company.branches)
      callDemoProcedure(connection, tx, QStringLiteral("SP_INSERT_PLANO_FILIAL"),
                        {{QStringLiteral("PID_EMPRESA"), company.id},
                         {QStringLiteral("PID_FILIAL"), b.id},
                         {QStringLiteral("PID_PLANO"), ids[code]},
                         {QStringLiteral("PPF_EXIBIR"), QStringLiteral("N")}});
    // These links cover the sites at which the assets and the opening balances are entered further
    // down, so they are written first.
    for (const Site& site : sites)
      callDemoProcedure(connection, tx, QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"),
                        {{QStringLiteral("PID_EMPRESA"), company.id},
                         {QStringLiteral("PID_FILIAL"), site.branch},
                         {QStringLiteral("PID_PLANO"), ids[code]},
                         {QStringLiteral("PID_CUSTO"), site.costCentre},
                         {QStringLiteral("PPC_EXIBIR"), QStringLiteral("N")}});
  }

  // Both codes are in kDemoChart, so the lookups find the numbers stored by the first loop and add
  // no new entries to the map.
  const int vehicles = ids[QString::fromLatin1(demo_chart::kVeiculos)];
  const int depreciation = ids[QString::fromLatin1(demo_chart::kDepreciacaoVeiculos)];
  // Runs parallel to kDemoAssets: entry i is the number the database gave to vehicle i, needed
  // later to find its twin.
  QList<int> assetNumbers;
  for (std::size_t i = 0; i < std::size(kDemoAssets); ++i) {
    const DemoAsset& asset = kDemoAssets[i];
    // The same index picks the vehicle and its place, so in the second company vehicle 0 goes to
    // the head office and vehicle 1 to the second branch.
    const Site site = company.assetSites[i];
    // PID_PATRIMONIO is passed as 0 and the number actually used is read from RID_PATRIMONIO. The
    // origin is 0 because this is the asset itself, not a twin. The rate of 20 equals the one of
    // the vehicles account in kDemoChart and has to be changed together with it.
    assetNumbers << static_cast<int>(
        callDemoProcedure(connection, tx, QStringLiteral("SP_INSERT_PLANO_PATRIMONIO"),
                          {{QStringLiteral("PID_EMPRESA"), company.id},
                           {QStringLiteral("PID_FILIAL"), site.branch},
                           {QStringLiteral("PID_PLANO"), vehicles},
                           {QStringLiteral("PID_CUSTO"), site.costCentre},
                           {QStringLiteral("PID_PATRIMONIO"), 0},
                           {QStringLiteral("PPA_DESCRICAO"), QString::fromUtf8(asset.description)},
                           {QStringLiteral("PPA_REFERENCIA"), QString::fromUtf8(asset.reference)},
                           {QStringLiteral("PPA_OBSERVACAO"), QStringLiteral("VEÍCULO DA FROTA")},
                           {QStringLiteral("PPA_AQUISICAO"), asset.acquired},
                           {QStringLiteral("PPA_TAXA"), Money::fromInt(20)},
                           {QStringLiteral("PID_PATRIMONIO_ORIGEM"), 0},
                           {QStringLiteral("PPA_VALOR_AQUISICAO"), Money::fromInt(asset.value)}},
                          QStringLiteral("RID_PATRIMONIO"))
            .toInt());
  }
  // Ties the depreciation account to the vehicles account. It stands after the assets and before
  // the balances because the query below expects, for each vehicle, a record in the depreciation
  // account with that vehicle as its origin.
  checkResult(callDemoProcedure(connection, tx, QStringLiteral("SP_INSERT_CONTA_ORIGEM_DEP"),
                                {{QStringLiteral("PID_EMPRESA"), company.id},
                                 {QStringLiteral("PID_CONTA_ORIGEM"), vehicles},
                                 {QStringLiteral("PID_CONTA_DEP"), depreciation},
                                 {QStringLiteral("PEXERCICIO"), exercise}},
                                QStringLiteral("RRESULT")),
              "SP_INSERT_CONTA_ORIGEM_DEP");

  // Opening balances: the assets and their twins (found by their origin) at
  // their sites, the other analytic accounts at the head office and cost
  // centre 1.
  for (qsizetype i = 0; i < assetNumbers.size(); ++i) {
    const DemoAsset& asset = kDemoAssets[i];
    const Site site = company.assetSites[i];
    // The twin's number is not returned by any call above, so it is looked up by company, site,
    // account and origin.
    db::Statement twin(connection, tx,
                       QStringLiteral("select ID_PATRIMONIO from PATRIMONIO where ID_EMPRESA = :E "
                                      "and ID_FILIAL = :F and ID_PLANO = :P and ID_CUSTO = :C "
                                      "and ID_PATRIMONIO_ORIGEM = :O"));
    twin.setParam(QStringLiteral("E"), company.id);
    twin.setParam(QStringLiteral("F"), site.branch);
    // The depreciation account, not the vehicles account: the twin lies there, at the same branch
    // and cost centre as its vehicle.
    twin.setParam(QStringLiteral("P"), depreciation);
    twin.setParam(QStringLiteral("C"), site.costCentre);
    // The origin tells apart the twins of two vehicles at one site, as in the first company, where
    // the other four parameters are equal for both.
    twin.setParam(QStringLiteral("O"), assetNumbers[i]);
    twin.execute(tx);
    const int twinNumber = static_cast<int>(twin.value(0).toInt());
    // Two updates for each vehicle, the asset and then its twin. For the first vehicle these are
    // 60000 on the vehicles account and 12000 on the depreciation account, both positive because
    // each account's balance is in its own sense.
    for (const auto& [account, number, value] : {std::tuple{vehicles, assetNumbers[i], asset.value},
                                                 std::tuple{depreciation, twinNumber, asset.depreciation}})
      checkResult(callDemoProcedure(connection, tx, QStringLiteral("SP_UPDATE_SD_ANT_PATRIMONIO"),
                                    {{QStringLiteral("PID_EMPRESA"), company.id},
                                     {QStringLiteral("PID_PLANO"), account},
                                     {QStringLiteral("PID_FILIAL"), site.branch},
                                     {QStringLiteral("PID_CUSTO"), site.costCentre},
                                     {QStringLiteral("PID_PATRIMONIO"), number},
                                     {QStringLiteral("PSALDO_NOVO"), Money::fromInt(value)},
                                     {QStringLiteral("PEXERCICIO"), exercise},
                                     {QStringLiteral("PTIPO"), QStringLiteral("A")}},
                                    QStringLiteral("RRESULT")),
                  "SP_UPDATE_SD_ANT_PATRIMONIO");
  }
  for (const DemoAccount& a : kDemoChart) {
    // Passes over the accounts without a balance and also the vehicles and their depreciation,
    // which stand at 0 in the chart because their balances were entered asset by asset above.
    if (a.balance == 0) continue;
    const QString code = QString::fromLatin1(a.code);
    // The site is fixed to kDemoBranch and cost centre 1, which both companies have and to which
    // the links above extend. The balance is passed unsigned by debit or credit; for
    // 2.03.001.0001.00001 it is simply 102000.
    checkResult(callDemoProcedure(connection, tx, QStringLiteral("SP_UPDATE_SD_ANT_CUSTO"),
                                  {{QStringLiteral("PID_EMPRESA"), company.id},
                                   {QStringLiteral("PID_PLANO"), ids[code]},
                                   {QStringLiteral("PID_FILIAL"), kDemoBranch},
                                   {QStringLiteral("PID_CUSTO"), 1},
                                   {QStringLiteral("PSALDO_NOVO"), Money::fromInt(a.balance)},
                                   {QStringLiteral("PEXERCICIO"), exercise},
                                   {QStringLiteral("PCHECK_PATRIMONIO"), QStringLiteral("S")},
                                   {QStringLiteral("PTIPO"), OpeningBalances::kindLetter(code)}},
                                  QStringLiteral("RRESULT")),
                "SP_UPDATE_SD_ANT_CUSTO");
  }
}

} // namespace

// Accepts lengths from 1 up to fw::kPasswordMaxLength, counted in UTF-16 units as QString does.
// Characters of the Unicode control category, such as a tab or a line break, are refused; a space
// is accepted.
bool isUsableDemoPassword(const QString& password) {
  if (password.isEmpty() || password.size() > fw::kPasswordMaxLength) return false;
  for (QChar c : password)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

// Draws each character independently from the system's random generator. The result has the
// greatest length isUsableDemoPassword accepts and contains no control character.
QString generateDemoPassword() {
  // Letters and digits that are easily confused are left out: i, l, o, I, O, 0 and 1. That leaves
  // 23 small letters, 24 capitals and 8 digits, 55 in all, so bounded() yields an index from 0 to
  // 54.
  static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
  QString password;
  for (int i = 0; i < fw::kPasswordMaxLength; ++i)
    password += alphabet[QRandomGenerator::system()->bounded(static_cast<int>(alphabet.size()))];
  return password;
}

// Creates everything in a single transaction and returns the numbers a caller needs to work with
// the data. Any exception on the way leaves the function before the commit. The time of day is
// fixed, so the stamps depend only on the date passed in.
DemoData createDemoData(db::Connection& connection, const QString& supervisorPassword, QDate today) {
  // Checked before the transaction is opened, so a refused password touches nothing in the
  // database.
  if (!isUsableDemoPassword(supervisorPassword))
    throw std::invalid_argument("the supervisor's password must have 1 to 10 characters");
  const QDateTime now(today, QTime(8, 0));
  // The first day of the year of `today`: 17 May 2024 gives 1 January 2024. It serves as the
  // exercise of both companies and of all opening balances.
  const QDate exercise(today.year(), 1, 1);
  DemoData data;
  db::TransactionGuard tx(connection);

  // The group is written as a row of the same kind as a user, but without a password. It comes
  // first because the supervisor's row and the rights below refer to its number.
  data.groupId =
      static_cast<int>(callDemoProcedure(connection, *tx, QStringLiteral("SP_INSERT_USUARIO"),
                                         {{QStringLiteral("PID_USUARIO"), 1},
                                          {QStringLiteral("PUS_LOGIN"), QString::fromLatin1(kDemoGroupLogin)},
                                          {QStringLiteral("PUS_NOME"), QStringLiteral("Administradores")},
                                          {QStringLiteral("PUS_SUPER"), QStringLiteral("S")},
                                          {QStringLiteral("PUS_LOCKED"), QStringLiteral("N")},
                                          {QStringLiteral("PUS_LOCKUSER"), QStringLiteral("N")},
                                          {QStringLiteral("PDT_UPDATE"), now}},
                                         QStringLiteral("RID_USUARIO"))
                           .toInt());
  // Belongs to the group through PUS_GRUPO and is given no rights of its own below. Only the hash
  // of the password is handed to the database.
  data.supervisorId = static_cast<int>(
      callDemoProcedure(connection, *tx, QStringLiteral("SP_INSERT_USUARIO"),
                        {{QStringLiteral("PID_USUARIO"), 2},
                         {QStringLiteral("PUS_LOGIN"), QString::fromLatin1(kDemoSupervisorLogin)},
                         {QStringLiteral("PUS_NOME"), QStringLiteral("Supervisor")},
                         {QStringLiteral("PUS_SENHA"), fw::HashPassword(supervisorPassword)},
                         {QStringLiteral("PUS_DUPLIC"), QStringLiteral("N")},
                         {QStringLiteral("PUS_LOCKUSER"), QStringLiteral("S")},
                         {QStringLiteral("PUS_LOCKCOUNT"), 3},
                         {QStringLiteral("PUS_FORCEPASS"), QStringLiteral("N")},
                         {QStringLiteral("PUS_DAYS"), 0},
                         {QStringLiteral("PUS_LASTPASS"), now},
                         {QStringLiteral("PUS_LOCKED"), QStringLiteral("N")},
                         {QStringLiteral("PUS_SUPER"), QStringLiteral("S")},
                         {QStringLiteral("PUS_CHANGEPASS"), QStringLiteral("S")},
                         {QStringLiteral("PUS_GRUPO"), data.groupId},
                         {QStringLiteral("PDT_UPDATE"), now}},
                        QStringLiteral("RID_USUARIO"))
          .toInt());
  // The reserved master account decides which entries anybody sees; the
  // entries kept for it (the statutory files, SPED) are shown only when it
  // has their right. It is locked, and its password is drawn and dropped:
  // nobody logs in with it.
  const int masterId = static_cast<int>(
      callDemoProcedure(connection, *tx, QStringLiteral("SP_INSERT_USUARIO"),
                        {{QStringLiteral("PID_USUARIO"), 3},
                         {QStringLiteral("PUS_LOGIN"), QString::fromLatin1(fw::kMasterLogin)},
                         {QStringLiteral("PUS_NOME"), QString::fromLatin1(fw::kMasterLogin)},
                         {QStringLiteral("PUS_SENHA"), fw::HashPassword(generateDemoPassword())},
                         {QStringLiteral("PUS_DUPLIC"), QStringLiteral("N")},
                         {QStringLiteral("PUS_LOCKUSER"), QStringLiteral("S")},
                         {QStringLiteral("PUS_LOCKCOUNT"), 3},
                         {QStringLiteral("PUS_FORCEPASS"), QStringLiteral("N")},
                         {QStringLiteral("PUS_DAYS"), 0},
                         {QStringLiteral("PUS_LASTPASS"), now},
                         {QStringLiteral("PUS_LOCKED"), QStringLiteral("S")},
                         {QStringLiteral("PUS_SUPER"), QStringLiteral("N")},
                         {QStringLiteral("PUS_CHANGEPASS"), QStringLiteral("N")},
                         {QStringLiteral("PDT_UPDATE"), now}},
                        QStringLiteral("RID_USUARIO"))
          .toInt());
  // Each holder gets browse, insert, edit and delete on all 58 entries of kMenuRights, 116 calls
  // in total. The supervisor is not among the holders; its rights are entered on its group.
  for (int holder : {data.groupId, masterId})
    for (int right : kMenuRights)
      callDemoProcedure(connection, *tx, QStringLiteral("SP_USER_ACESSO"),
                        {{QStringLiteral("PID_USUARIO"), holder},
                         {QStringLiteral("PID_ACESSO"), right},
                         {QStringLiteral("PAC_PARTIAL"), QStringLiteral("N")},
                         {QStringLiteral("PAC_BROWSE"), QStringLiteral("S")},
                         {QStringLiteral("PAC_INSERT"), QStringLiteral("S")},
                         {QStringLiteral("PAC_EDIT"), QStringLiteral("S")},
                         {QStringLiteral("PAC_DELETE"), QStringLiteral("S")}});
  {
    // A plain insert that names two columns and leaves the others to the table. Only the group
    // gets such a row here.
    db::Statement props(connection, *tx,
                        QStringLiteral("insert into PROPRIEDADE_USUARIO (ID_USUARIO, DT_UPDATE) "
                                       "values (:ID_USUARIO, :DT_UPDATE)"));
    props.setParam(QStringLiteral("ID_USUARIO"), data.groupId);
    props.setParam(QStringLiteral("DT_UPDATE"), now);
    props.execute(*tx);
  }

  // Each round finishes one company: first its master data, then the chart that builds on them,
  // then the access to its branches.
  for (const DemoCompany& company : kDemoCompanies) {
    writeDemoCompany(connection, *tx, company, data.supervisorId, now, exercise);
    writeDemoChart(connection, *tx, company, data.supervisorId, now, exercise);
    // Access is entered for the group, as with the menu rights: one call for the first company and
    // two for the second.
    for (const DemoBranch& b : company.branches)
      callDemoProcedure(connection, *tx, QStringLiteral("SP_EMP_ACESSO"),
                        {{QStringLiteral("PID_EMPRESA"), company.id},
                         {QStringLiteral("PID_FILIAL"), b.id},
                         {QStringLiteral("PID_USUARIO"), data.groupId},
                         {QStringLiteral("PAC_BROWSE"), QStringLiteral("S")}});
  }
  // The fixed numbers can be returned as they are, because writeDemoCompany has thrown if the
  // database assigned others.
  data.companyId = kDemoCompany;
  data.branchesCompanyId = kDemoBranchesCompany;
  // The only commit, reached once every step above has gone through without an exception.
  tx.commit();
  return data;
}

// Runs one stored procedure inside the caller's transaction, which it neither commits nor ends.
// Parameters are set by name, so their order in `params` does not matter to the caller.
db::Value callDemoProcedure(db::Connection& connection, db::Transaction& transaction, const QString& name,
                            const DemoParams& params, const QString& result) {
  db::StoredProc sp(connection, name);
  for (const auto& [param, value] : params)
    sp.setParam(param, value);
  sp.execute(transaction);
  // An empty `result` means the caller wants no output, and a default db::Value is returned;
  // otherwise the named output is read, which is possible only after execute.
  return result.isEmpty() ? db::Value() : sp.value(result);
}

// Reads from the database the same mapping of code to number that writeDemoChart builds while
// inserting, for callers that come later. It covers all accounts of the company, thus also the
// root accounts that are not in kDemoChart. A company without accounts gives an empty map.
QMap<QString, int> demoAccountIds(db::Connection& connection, db::Transaction& transaction, int company) {
  QMap<QString, int> ids;
  db::Statement q(connection, transaction,
                  QStringLiteral("select PL_COD_ORDEM, ID_PLANO from PLANO_CONTA where ID_EMPRESA = :E"));
  q.setParam(QStringLiteral("E"), company);
  q.open(transaction);
  while (q.fetch())
    ids.insert(q.value(0).toString(), static_cast<int>(q.value(1).toInt()));
  q.close();
  return ids;
}

} // namespace ld::masterdata
