/*
 * Fills the two demo companies with the settings their financial statements need: special
 * accounts, result groups and one user-defined statement with its lines and formulas.
 * createDemoStatements drives the three writers for one company after the other, handing them the
 * map from account code to account id that they resolve codes through. The accounts must therefore
 * exist before this runs. Everything shares one transaction, so a missing account or a failing
 * call leaves neither company half filled.
 */
#include "statements/DemoStatements.h"

#include "masterdata/DemoData.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QMap>

#include <stdexcept>
#include <utility>

namespace ld::statements {

namespace {

namespace c = masterdata::demo_chart;
using masterdata::callDemoProcedure;

// The code of an account of the demo chart, refused when missing.
int accountOf(const QMap<QString, int>& ids, const QString& code) {
  const auto it = ids.constFind(code);
  // Thrown instead of returning 0, so a changed demo chart stops the run before the commit and no
  // wrong account id is stored.
  if (it == ids.cend()) throw std::logic_error("demo account missing: " + code.toStdString());
  return it.value();
}

// Lets the chart's constants and plain literals be passed directly; the codes are plain digits and
// dots, so Latin-1 is enough.
int accountOf(const QMap<QString, int>& ids, const char* code) {
  return accountOf(ids, QString::fromLatin1(code));
}

// The company's special accounts; the DRE's final captions keep the
// table's defaults.
void writeParameters(db::Connection& connection, db::Transaction& tx, int company,
                     const QMap<QString, int>& ids) {
  db::Statement q(
      connection, tx,
      QStringLiteral("insert into PARAMETRO_CONTA (ID_EMPRESA, PL_DEPRECIACAO_CM, PL_DEPRECIACAO_IN, "
                     "PL_DEPRECIACAO_SR, PL_CAPITAL_SUBSCRITO, PL_LUCRO_ACUMULADO, "
                     "PL_PREJUIZO_ACUMULADO, PL_RESULTADO_EXERCICIO, PL_PROVISAO_CS, PL_PROVISAO_IR, "
                     "PL_HISTORICO_LUCRO, PL_HISTORICO_PREJUIZO, PL_ID_ATIVO_CIRCULANTE, "
                     "PL_ID_PASSIVO_CIRCULANTE) values (:E, :CM, :IN, :SR, :CAPITAL, :LUCRO, "
                     ":PREJUIZO, :RESULTADO, :CS, :IR, :HL, :HP, :AC, :PC)"));
  // One account serves all three depreciation parameters, so it is looked up once.
  const int depreciation = accountOf(ids, c::kDepreciacoes);
  q.setParam(QStringLiteral("E"), company);
  q.setParam(QStringLiteral("CM"), depreciation);
  q.setParam(QStringLiteral("IN"), depreciation);
  q.setParam(QStringLiteral("SR"), depreciation);
  q.setParam(QStringLiteral("CAPITAL"), accountOf(ids, "2.03.001.0001.00001"));
  q.setParam(QStringLiteral("LUCRO"), accountOf(ids, c::kLucrosAcumulados));
  q.setParam(QStringLiteral("PREJUIZO"), accountOf(ids, c::kPrejuizosAcumulados));
  q.setParam(QStringLiteral("RESULTADO"), accountOf(ids, c::kResultadoExercicio));
  q.setParam(QStringLiteral("CS"), accountOf(ids, c::kProvisaoCs));
  q.setParam(QStringLiteral("IR"), accountOf(ids, c::kProvisaoIr));
  q.setParam(QStringLiteral("HL"), QStringLiteral("LUCRO ACUMULADO"));
  q.setParam(QStringLiteral("HP"), QStringLiteral("PREJUIZO ACUMULADO"));
  // These two are short group codes and not posting accounts such as "2.03.001.0001.00001" above.
  q.setParam(QStringLiteral("AC"), accountOf(ids, "1.01"));
  q.setParam(QStringLiteral("PC"), accountOf(ids, "2.01"));
  q.execute(tx);
}

// Revenues, costs and expenses: the grade-3 accounts under each result
// group of the chart.
void writeDreGroups(db::Connection& connection, db::Transaction& tx, int company,
                    const QMap<QString, int>& ids) {
  // Pairs an account code with the PCD_TIPO value it is stored under.
  const std::pair<const char*, const char*> groups[] = {
      {c::kReceitaOperacional, "1"}, {c::kCustoDasVendas, "0"}, {c::kDespesasOperacionais, "2"}};
  // Cuts the last level off a code: "2.03.001" becomes "2.03". The parent has to be in the
  // company's map too, or accountOf throws.
  const auto parentOf = [](const char* code) {
    const QString text = QString::fromLatin1(code);
    return text.left(text.lastIndexOf(QLatin1Char('.')));
  };
  for (const auto& [code, group] : groups)
    callDemoProcedure(connection, tx, QStringLiteral("SP_INSERT_CONFIGURACAO_DRE"),
                      {{QStringLiteral("PID_EMPRESA"), company},
                       {QStringLiteral("PID_PLANO"), accountOf(ids, code)},
                       {QStringLiteral("PCD_GRAU"), QStringLiteral("3")},
                       {QStringLiteral("PCD_ORDEM"), 0},
                       {QStringLiteral("PID_PLANO_PAI"), accountOf(ids, parentOf(code))},
                       {QStringLiteral("PCD_TIPO"), QString::fromLatin1(group)}});
}

// A statement of the user's own: the revenues and the costs and expenses,
// each the sum of its lines, and the operating result between them, in the
// layout that totals each group ("DLPA", rbDlpa.rtm).
struct DemoLine {
  // Number of the line within the statement; children name it as their parent and formulas refer
  // to it, as in I(4).
  int item;
  int parent; // 0: a top-level line
  // Position text, whose dots also give the line's depth.
  const char* order;
  const char* name;
  const char* formula; // "%1": the account named below; nullptr: a group line
  // Kept as a code, because the id is looked up for the company being written; nullptr when the
  // formula names no account.
  const char* account;
};

// Parents stand before their children, so a parent line has been inserted by the time a child
// refers to it. The item numbers are tied together by hand: "I(1) - I(4)" means RECEITAS less
// CUSTOS E DESPESAS, so renumbering either group means changing its children's parent and this
// formula too.
const DemoLine kDemoLines[] = {
    {1, 0, "01", "RECEITAS", nullptr, nullptr},
    {2, 1, "01.01", "VENDAS DE MERCADORIAS", "C(%1)", c::kVendas},
    {3, 1, "01.02", "PRESTAÇÃO DE SERVIÇOS", "C(%1)", c::kServicos},
    {4, 0, "02", "CUSTOS E DESPESAS", nullptr, nullptr},
    {5, 4, "02.01", "CUSTO DAS MERCADORIAS VENDIDAS", "C(%1)", c::kCmv},
    {6, 4, "02.02", "DESPESAS OPERACIONAIS", "C(%1)", c::kDespesasOperacionais},
    {7, 0, "03", "RESULTADO OPERACIONAL", "I(1) - I(4)", nullptr},
};

void writeStatement(db::Connection& connection, db::Transaction& tx, int company,
                    const QMap<QString, int>& ids, int user, const QDateTime& now, QDate exercise) {
  // The id the procedure returns, not the one passed in, is used for the lines and formulas below,
  // so they attach to the statement as it was stored.
  const int statement = static_cast<int>(
      callDemoProcedure(connection, tx, QStringLiteral("SP_INSERT_DEMONSTRATIVO"),
                        {{QStringLiteral("PID_EMPRESA"), company},
                         {QStringLiteral("PID_DEMONSTRATIVO"), kDemoStatement},
                         {QStringLiteral("PDE_NOME"), QStringLiteral("RESUMO DO RESULTADO")},
                         {QStringLiteral("PDE_TIPO"), QStringLiteral("06")},
                         {QStringLiteral("PDE_RELATORIO"), QStringLiteral("rbDlpa.rtm")},
                         {QStringLiteral("PDE_LEGENDA"),
                          QStringLiteral("Receitas, custos e despesas acumulados no período.")},
                         {QStringLiteral("PID_USUARIO"), user},
                         {QStringLiteral("PDT_UPDATE"), now}},
                        QStringLiteral("RID_DEMONSTRATIVO"))
          .toInt());
  for (const DemoLine& l : kDemoLines) {
    const QString order = QString::fromLatin1(l.order);
    // Three values are derived from the line. A parent of 0 is sent as null, a line counts as
    // analytic ("1") when it has a formula, and the grade is the number of dots plus one: "02"
    // gives 1 and "02.01" gives 2. The name is read as UTF-8 because it may hold accents, as in
    // "PRESTAÇÃO".
    callDemoProcedure(
        connection, tx, QStringLiteral("SP_INSERT_DEMONSTRATIVO_ITEM"),
        {{QStringLiteral("PID_EMPRESA"), company},
         {QStringLiteral("PID_ITEM"), l.item},
         {QStringLiteral("PID_PARENT"), l.parent > 0 ? db::Value(l.parent) : db::Value()},
         {QStringLiteral("PID_DEMONSTRATIVO"), statement},
         {QStringLiteral("PID_USUARIO"), user},
         {QStringLiteral("PDT_UPDATE"), now},
         {QStringLiteral("PDI_ORDEM"), order},
         {QStringLiteral("PDI_NOME"), QString::fromUtf8(l.name)},
         {QStringLiteral("PDI_ANALITICO"), l.formula ? QStringLiteral("1") : QStringLiteral("0")},
         {QStringLiteral("PDI_GRAU"), static_cast<int>(order.count(QLatin1Char('.')) + 1)},
         {QStringLiteral("PDI_SALDO_ANTERIOR"), QStringLiteral("0")},
         {QStringLiteral("PDI_TOTALIZAR"), QStringLiteral("0")}});
    // Group lines end here: they get an item but no expression.
    if (!l.formula) continue;
    QString formula = QString::fromLatin1(l.formula);
    // If CMV had the id 57, "C(%1)" would become "C(57)" and be stored as "( C(57) )". The
    // operating result has no placeholder, so arg is skipped for it.
    if (l.account) formula = formula.arg(accountOf(ids, l.account));
    // Formulas are kept wrapped in parentheses, as the formula editor
    // stores them.
    callDemoProcedure(
        connection, tx, QStringLiteral("SP_INSERT_EXPRESSAO"),
        {{QStringLiteral("PID_EMPRESA"), company},
         {QStringLiteral("PID_ITEM"), l.item},
         {QStringLiteral("PID_EXPRESSAO"), 1},
         {QStringLiteral("PID_DEMONSTRATIVO"), statement},
         {QStringLiteral("PDE_EXPRESSAO"), QStringLiteral("( ") + formula + QStringLiteral(" )")},
         {QStringLiteral("PDE_EXERCICIO"), exercise},
         {QStringLiteral("PID_USUARIO"), user},
         {QStringLiteral("PDT_UPDATE"), now}});
  }
}

} // namespace

void createDemoStatements(db::Connection& connection, int userId, QDate today) {
  // A fixed hour makes the timestamps depend on `today` alone, so runs given the same date store
  // the same values.
  const QDateTime now(today, QTime(8, 0));
  const QDate exercise(today.year(), 1, 1);
  // Opened outside the loop, so an exception in the second company also discards the first.
  db::TransactionGuard tx(connection);
  for (int company : {masterdata::kDemoCompany, masterdata::kDemoBranchesCompany}) {
    // Read anew for each company, because account ids belong to a company even where the codes are
    // the same.
    const QMap<QString, int> ids = masterdata::demoAccountIds(connection, *tx, company);
    writeParameters(connection, *tx, company, ids);
    writeDreGroups(connection, *tx, company, ids);
    writeStatement(connection, *tx, company, ids, userId, now, exercise);
  }
  tx.commit();
}

} // namespace ld::statements
