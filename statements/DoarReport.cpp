/*
 * Calculates the DOAR of a period and feeds it to a printed report through in-memory data sources.
 * computeLines turns each configured formula into plain arithmetic by putting account balances in
 * place of its "C(id)" tokens, evaluates it and adds the result to m_total. computeWorkingCapital
 * then sums the accumulator rows of the current asset and liability accounts for the period and
 * for a month a year earlier, and derives balances and variations. CalcularDOAR runs the two in
 * that order because the second prints the total of the first, and the print button goes on only
 * when it succeeds.
 */
#include "statements/DoarReport.h"
#include "statements/StatementFormState.h"

#include "books/AccountRangeReport.h"
#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/FormulaEvaluator.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "statements/StatementFormulaEngine.h"

#include <stdexcept>
#include <tuple>

namespace ld::statements {

using books::AccountRangeReport;

namespace {

const db::TransactionOptions kDoarReadOnly{db::TransactionOptions::Isolation::ReadCommitted, true, 0, true};

QStringList configurationFields() {
  return {QStringLiteral("ID_DOAR"),      QStringLiteral("ID_FORMULA"), QStringLiteral("ID_EMPRESA"),
          QStringLiteral("CD_TIPO"),      QStringLiteral("CD_NOME"),    QStringLiteral("CD_FORMULA"),
          QStringLiteral("CD_DESCRICAO"), QStringLiteral("TIPO")};
}

QStringList lineFields() {
  // The order must match the values computeLines passes to addRow: name, group caption, value.
  return {QStringLiteral("Desc_OP"), QStringLiteral("Tipo_OP"), QStringLiteral("Saldo_OP")};
}

// The group caption a printed line carries.
QString lineGroupCaption(const QString& code) {
  // Any other code gives a null caption, but its line is still listed and still counts in the
  // total, because computeLines does not filter by group.
  if (code == QStringLiteral("0")) return QStringLiteral("Operações");
  if (code == QStringLiteral("1")) return QStringLiteral("Aplicações");
  if (code == QStringLiteral("2")) return QStringLiteral("Acionista");
  if (code == QStringLiteral("3")) return QStringLiteral("Terceiros");
  return QString();
}

constexpr int kDescriptionLength = 20;

} // namespace

// --- The working capital -------------------------------------------------------------------------

Money DoarWorkingCapital::variation(Money earlier, Money current) {
  // A positive earlier balance gives earlier less current: 100 then 130 is -30. Zero or a negative
  // one is added to the current: -100 then 30 is -70, and 0 then 30 is 30.
  return earlier > Money() ? earlier - current : earlier + current;
}

// Needs the four sums filled beforehand; each derived amount is overwritten, so it can be run
// again with other boxes.
void DoarWorkingCapital::compute(bool depreciation, bool closing) {
  // Index names for the six sums, in the column order of the select in DoarReport::sums: credits
  // plain, depreciated, closed, then debits in the same order. A change in one place must be made
  // in the other.
  enum { C, CD, CE, D, DD, DE };
  const auto differences = [](const Sums& a, const Sums& p) {
    // The two sides have opposite signs: assets are credit less debit, liabilities debit less
    // credit. Credits of 300 and debits of 500 give -200 for assets and 200 for liabilities.
    const Money r1 = a[C] - a[D];
    const Money r2 = p[D] - p[C];
    return std::array<Money, 6>{
        r1, r2, r1 + a[CD] - a[DD], r1 + a[CE] - a[DE], r2 + p[DD] - p[CD], r2 + p[DE] - p[CE]};
  };
  const auto balances = [&](const Sums& a, const Sums& p) -> std::pair<Money, Money> {
    const std::array<Money, 6> r = differences(a, p);
    // The depreciated result already holds the plain balance, so only the closing pair is added to
    // it. With a plain asset balance of -200, depreciation credits of 40 and closing credits of
    // 10, the boxes give -200 (none), -160 (depreciation), -190 (closing) or -150 (both).
    if (depreciation && closing) return {r[2] + a[CE] - a[DE], r[4] + p[DE] - p[CE]};
    if (closing) return {r[3], r[5]};
    if (depreciation) return {r[2], r[4]};
    return {r[0], r[1]};
  };
  // Both dates go through the same choice of boxes, otherwise the variations would compare
  // balances of different make-up.
  std::tie(saldoAtivo, saldoPassivo) = balances(at, pas);
  std::tie(saldoAtivoAnt, saldoPassivoAnt) = balances(atAnt, pasAnt);
  variacaoAt = variation(saldoAtivoAnt, saldoAtivo);
  variacaoPas = variation(saldoPassivoAnt, saldoPassivo);
  circulanteAnt = saldoAtivoAnt - saldoPassivoAnt;
  circulanteAtual = saldoAtivo - saldoPassivo;
  // This is the difference of the two variations, not current less earlier. Assets going from 100
  // to 130 and liabilities from 50 to 60 give variations of -30 and -10, so -20 here, while the
  // working capital itself goes from 50 to 70.
  circulanteVar = variacaoAt - variacaoPas;
}

// The names pair with values() by position: 12 sums and 2 balances of the period, the same 14 for
// the earlier date, then 5 variation and working-capital amounts and the total, 34 in all. A field
// added here needs its value at the same place there.
QStringList DoarWorkingCapital::fieldNames() {
  QStringList names;
  const char* const kinds[] = {"Credito", "Credito_Depreciado", "Credito_Encerrado",
                               "Debito",  "Debito_Depreciado",  "Debito_Encerrado"};
  for (const char* side : {"AT_", "PAS_"})
    for (const char* kind : kinds)
      names << QLatin1String(side) + QLatin1String(kind);
  names << QStringLiteral("Saldo_Ativo") << QStringLiteral("Saldo_Passivo");
  for (const char* side : {"AT_", "PAS_"})
    for (const char* kind : kinds)
      names << QLatin1String(side) + QLatin1String(kind) + QStringLiteral("_Ant");
  names << QStringLiteral("Saldo_Ativo_Ant") << QStringLiteral("Saldo_Passivo_Ant")
        << QStringLiteral("Variacao_AT") << QStringLiteral("Variacao_PAS") << QStringLiteral("Circulante_Ant")
        << QStringLiteral("Circulante_Atual") << QStringLiteral("Circulante_Var") << QStringLiteral("Total");
  return names;
}

std::vector<db::Value> DoarWorkingCapital::values() const {
  std::vector<db::Value> v;
  // Same sequence as fieldNames(); a value out of place would be printed under another field's
  // name without any error.
  v.reserve(34);
  for (const Money& m : at)
    v.emplace_back(m);
  for (const Money& m : pas)
    v.emplace_back(m);
  v.emplace_back(saldoAtivo);
  v.emplace_back(saldoPassivo);
  for (const Money& m : atAnt)
    v.emplace_back(m);
  for (const Money& m : pasAnt)
    v.emplace_back(m);
  for (const Money& m : {saldoAtivoAnt, saldoPassivoAnt, variacaoAt, variacaoPas, circulanteAnt,
                         circulanteAtual, circulanteVar, total})
    v.emplace_back(m);
  return v;
}

// --- The report ----------------------------------------------------------------------------------

DoarReport::DoarReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_modules(modules),
      m_configuration(std::make_unique<report::MemoryDataSource>(configurationFields())),
      m_lines(std::make_unique<report::MemoryDataSource>(lineFields())),
      m_workingCapital(std::make_unique<report::MemoryDataSource>(DoarWorkingCapital::fieldNames())) {
  m_report.setTemplateFileName(QString::fromLatin1(kTemplate));
  // The report receives plain pointers while the members keep ownership, so the sources are
  // cleared and refilled between runs and not replaced. The names are the ones the template's
  // bands look up.
  m_report.setDataSource(QStringLiteral("BDEDOAR"), m_configuration.get());
  m_report.setDataSource(QStringLiteral("BDEDATA"), m_lines.get());
  m_report.setDataSource(QStringLiteral("BDEAT_PAS"), m_workingCapital.get());
  bindHooks();
  SetReport(m_report);
}

DoarReport::~DoarReport() = default;

void DoarReport::FormCreate() {
  ExerciseStart = companyExerciseStart(m_modules);
  // The period starts as the whole working month, from its first to its last day.
  const MonthPeriod month = workingMonth(session());
  def_datInicial = month.first;
  def_datFinal = month.last;
  def_edtZodadInicial = 1;
}

QString DoarReport::decimalText(Money value) {
  QString text = value.toString(4, QLatin1Char('.'), QChar());
  // Zeros are cut only behind a decimal point, so "1500.0000" becomes "1500" and not "15", and
  // "12.5000" becomes "12.5".
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0')))
      text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  // A negative amount too small for four decimals would be left as "-0"; it is written as plain
  // zero.
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

Money DoarReport::CalcularSaldo(const QString& id) {
  bool ok = false;
  const int account = id.trimmed().toInt(&ok);
  // An empty or non-numeric id stops the whole calculation; CalcularDOAR catches the exception and
  // shows the text.
  if (!ok)
    throw std::runtime_error(QStringLiteral("'%1' não é um número inteiro válido").arg(id).toStdString());
  ++m_accountReads;
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, kDoarReadOnly);
  QString code;
  QString sign = QStringLiteral("P");
  {
    db::Statement s(connection, *tx,
                    QStringLiteral("select PL_COD_ORDEM, PL_SINAL from PLANO_CONTA "
                                   "where ID_EMPRESA = :E and ID_PLANO = :P"));
    s.setParam(QStringLiteral("E"), session().Empresa);
    s.setParam(QStringLiteral("P"), account);
    s.open(*tx);
    if (s.fetch()) {
      code = s.value(0).toString();
      sign = s.value(1).toString().trimmed();
    }
    s.close();
  }
  // The period movement of the account's subtree, all branches and cost
  // centres: normal and imported entries always, the other kinds by the
  // boxes.
  db::StoredProc sp(connection, QStringLiteral("SP_TOTAL_LANCAMENTO_SINTETICO"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), session().Empresa);
  sp.setParam(QStringLiteral("PCOD_ORDEM"), code);
  sp.setParam(QStringLiteral("PL_LAST_GRAU"), QString::number(AccountRangeReport::companyLastGrau()));
  sp.setParam(QStringLiteral("PDT_INICIAL"), def_datInicial);
  sp.setParam(QStringLiteral("PDT_FINAL"), def_datFinal);
  sp.setParam(QStringLiteral("PTIPO1"), QStringLiteral("N"));
  // A clear box repeats "N", the kind PTIPO1 already asks for, so the parameter is filled without
  // naming a further kind.
  sp.setParam(QStringLiteral("PTIPO2"),
              def_cheImpSaldosCorrigidosDep ? QStringLiteral("D") : QStringLiteral("N"));
  sp.setParam(QStringLiteral("PTIPO3"), def_cheSaldosEncerrados ? QStringLiteral("E") : QStringLiteral("N"));
  sp.setParam(QStringLiteral("PID_FILIAL_INI"), 0);
  sp.setParam(QStringLiteral("PID_FILIAL_FIM"), 0);
  sp.setParam(QStringLiteral("PID_CUSTO_INI"), 0);
  sp.setParam(QStringLiteral("PID_CUSTO_FIM"), 0);
  sp.setParam(QStringLiteral("PTIPOSELECAO"), QStringLiteral("G"));
  sp.execute(*tx);
  const Money debit = sp.value(QStringLiteral("RTOT_DEBITO")).toMoney();
  const Money credit = sp.value(QStringLiteral("RTOT_CREDITO")).toMoney();
  // The balance is positive on the account's own side. Debits of 500 and credits of 200 give 300
  // for sign "D" and -300 for any other sign.
  return sign == QStringLiteral("D") ? debit - credit : credit - debit;
}

QString DoarReport::CalcularExpressao(const QString& formula) {
  QString text = formula;
  const QString marker = QStringLiteral("C(");
  // The search starts from the beginning after each replacement. It comes to an end because the
  // inserted text is a number in parentheses, which holds no "C(", so each round removes at least
  // one token.
  for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker)) {
    const qsizetype close = text.indexOf(QLatin1Char(')'), at + marker.size());
    // A token without ")" holds no number.
    const QString id = close < 0 ? QString() : text.mid(at + marker.size(), close - at - marker.size());
    // For a missing ")" the id is empty and this call throws, so the replacement below, which
    // would find nothing to replace, is not reached.
    const Money value = CalcularSaldo(id);
    // Each token with the same text is replaced at once, so an account used twice in a formula is
    // read once. The parentheses keep a negative balance apart from the operator before it:
    // "10-C(5)" with a balance of -3 becomes "10-(-3)".
    text.replace(marker + id + QLatin1Char(')'), QLatin1Char('(') + decimalText(value) + QLatin1Char(')'));
  }
  return text;
}

void DoarReport::computeLines() {
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, kDoarReadOnly);
  db::Statement s(connection, *tx,
                  QStringLiteral("select CD_TIPO, CD_NOME, CD_FORMULA from CONFIGURACAO_DOAR "
                                 "where ID_EMPRESA = :E order by CD_TIPO, ID_FORMULA"));
  s.setParam(QStringLiteral("E"), session().Empresa);
  s.open(*tx);
  std::vector<std::array<QString, 3>> rows;
  while (s.fetch())
    rows.push_back({s.value(0).toString(), s.value(1).toString(), s.value(2).toString()});
  s.close();
  // The rows are copied and this transaction is ended before any formula is worked out, because
  // CalcularSaldo opens a transaction of its own for each account it reads.
  tx->rollback();

  for (const auto& row : rows) {
    QString text = CalcularExpressao(row[2]);
    // A formula stored with a decimal comma, such as "1,5*C(7)", is brought to the point. The
    // balances just inserted already use it and are not affected.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const Money value = FormulaEvaluator::evaluate(text);
    // Only the printed name is cut, to 20 characters; the value goes in whole.
    m_lines->addRow(
        {db::Value(row[1].left(kDescriptionLength)), db::Value(lineGroupCaption(row[0])), db::Value(value)});
    // The groups are added as they are, with no change of sign by group, so an amount meant to
    // lower the total has to come out negative from its own formula.
    m_total += value;
  }
}

// Reads the six accumulator sums of the account that PARAMETRO_CONTA names in the given column. A
// column name cannot be bound as a parameter, so it is put into the text and must be one of the
// constants of computeWorkingCapital, not user input.
DoarWorkingCapital::Sums DoarReport::sums(const QString& accountColumn, bool period) {
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, kDoarReadOnly);
  // accountColumn is one of the two working-capital columns named below.
  db::Statement s(
      connection, *tx,
      QStringLiteral(
          "select sum(sp.SD_CREDITO), sum(sp.SD_CREDITO_DEPRECIADO), sum(sp.SD_CREDITO_ENCERRADO), "
          "sum(sp.SD_DEBITO), sum(sp.SD_DEBITO_DEPRECIADO), sum(sp.SD_DEBITO_ENCERRADO) "
          "from SALDO_PLANO sp, PARAMETRO_CONTA pcc "
          "where sp.ID_PLANO = pcc.%1 and sp.ID_EMPRESA = :E and pcc.ID_EMPRESA = :E ")
              .arg(accountColumn) +
          (period ? QStringLiteral("and sp.SD_EXERCICIO between :I and :F")
                  : QStringLiteral("and sp.SD_EXERCICIO = :F")));
  s.setParam(QStringLiteral("E"), session().Empresa);
  // The start date is bound only for the period, as the other query text has no :I. The comparison
  // covers a single month, not a span as long as the period. With PreviousDate in February 2023 it
  // reads the row of the 28th, in February 2024 that of the 29th.
  if (period) {
    // The months the two dates fall in, whole (an accumulator row is keyed
    // by its month's last day, so a period ending on the 15th keeps its
    // month), as the comparison month is taken whole.
    s.setParam(QStringLiteral("I"), QDate(def_datInicial.year(), def_datInicial.month(), 1));
    s.setParam(QStringLiteral("F"),
               QDate(def_datFinal.year(), def_datFinal.month(), def_datFinal.daysInMonth()));
  } else {
    // The accumulator row of the earlier date's month (keyed by its last day).
    s.setParam(QStringLiteral("F"),
               QDate(PreviousDate.year(), PreviousDate.month(), PreviousDate.daysInMonth()));
  }
  s.open(*tx);
  DoarWorkingCapital::Sums out{};
  if (s.fetch())
    for (int i = 0; i < 6; ++i)
      out.at(static_cast<size_t>(i)) = s.value(i).toMoney();
  s.close();
  return out;
}

void DoarReport::computeWorkingCapital() {
  const QString assets = QStringLiteral("PL_ID_ATIVO_CIRCULANTE");
  const QString liabilities = QStringLiteral("PL_ID_PASSIVO_CIRCULANTE");
  m_capital = DoarWorkingCapital{};
  // m_total must be complete by now. It is copied after the reset on the line above, which would
  // otherwise clear it.
  m_capital.total = m_total;
  m_capital.at = sums(assets, true);
  m_capital.pas = sums(liabilities, true);
  m_capital.atAnt = sums(assets, false);
  m_capital.pasAnt = sums(liabilities, false);
  // The boxes act only here: the four sums above hold all the kinds separately, whatever is
  // ticked.
  m_capital.compute(def_cheImpSaldosCorrigidosDep, def_cheSaldosEncerrados);
  m_workingCapital->addRow(m_capital.values());
}

bool DoarReport::CalcularDOAR() {
  // The sources live as long as the form, so a second run would append to the lines of the first
  // without this.
  m_configuration->clear();
  m_lines->clear();
  m_workingCapital->clear();
  m_capital = DoarWorkingCapital{};
  m_total = Money();
  m_accountReads = 0;
  // Has to be set before computeWorkingCapital, which reads the comparison month from it, and
  // before printing, where it is the heading of the earlier column.
  PreviousDate = StatementFormulaEngine::yearEarlier(def_datFinal);
  try {
    computeLines();
    computeWorkingCapital();
    return true;
  } catch (const FormulaError& e) {
    ShowErrorMessage(QStringLiteral("Erro \n") + e.message());
  } catch (const std::exception& e) {
    ShowErrorMessage(QStringLiteral("Erro \n") + db::errorMessage(e));
  }
  // An error in the middle can leave some lines already added; they are dropped so that a partial
  // statement is not shown as a result.
  m_lines->clear();
  m_workingCapital->clear();
  m_capital = DoarWorkingCapital{};
  return false;
}

void DoarReport::def_btnPrinterClick() {
  // The data is calculated anew on each print, with the dates and boxes of that moment. After a
  // failure the message has already been shown, so the method just leaves.
  if (!CalcularDOAR()) return;
  ReportFormEditor::def_btnPrinterClick();
}

void DoarReport::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  // The starting page number is taken when printing begins, so the headers of one run all count
  // from the same value.
  hooks.onReportBeforePrint([this](report::ReportContext&) { m_firstPage = def_edtZodadInicial; });
  // The hooks read the members while the report prints, not when they are bound, so binding them
  // once in the constructor is enough for later changes of period.
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    AccountRangeReport::setPageHeaderFields(c, m_firstPage, session().Empresa, QString());
    c.component(QStringLiteral("ppLabel4")).setText(AccountRangeReport::dmy(PreviousDate));
    c.component(QStringLiteral("ppLabel5")).setText(AccountRangeReport::dmy(def_datFinal));
  });
}

} // namespace ld::statements
