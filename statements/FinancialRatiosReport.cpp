/*
 * Prints the financial ratios of a company from the single set of balances that a stored procedure
 * returns. A print or preview click first validates the period and the ranges, then checks that
 * the five accounts are configured, and only then reads the balances and hands over to the base
 * class. While the report runs, the detail hook turns each row into label texts with
 * financialRatioTexts. The report refers to either the empty source or the last rows read, both
 * owned by the form.
 */
#include "statements/FinancialRatiosReport.h"

#include "books/AccountRangeReport.h"
#include "books/ProcedureRows.h"
#include "framework/base/Messages.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "statements/ProcedureFields.h"

#include <exception>
#include <limits>
#include <optional>

namespace ld::statements {

using books::AccountRangeReport;
using books::RangeEdit;
using books::RangeSelection;

namespace {

// An amount times 10^8 can pass 64 bits, so the division is done in 128.
__extension__ using Wide = __int128;

// Ratios keep eight decimals: enough for the four a label shows.
constexpr int kRatioScale = 8;

// A count of 0 or less gives 1.
Wide pow10(int n) {
  Wide p = 1;
  while (n-- > 0)
    p *= 10;
  return p;
}

// Above this a ratio is no figure a reader can use; the bound also keeps
// the percentage (times 100) and the rounding inside 64 bits.
constexpr std::int64_t kRatioLimit = std::numeric_limits<std::int64_t>::max() / 100;

// a / b, both amounts, rounded half away from zero; b is not zero. Nothing
// when the quotient passes kRatioLimit: the ratio then prints as it does
// with a zero divisor.
std::optional<report::Decimal> ratio(Money a, Money b) {
  // Both amounts have the same unit, so it cancels out and only the factor 10^8 remains as the
  // scale of the result.
  const Wide num = static_cast<Wide>(a.units()) * pow10(kRatioScale);
  const Wide den = b.units();
  Wide q = num / den;
  const Wide r = num % den;
  const Wide twice = (r < 0 ? -r : r) * 2;
  // Division truncates towards zero, so the quotient moves one step away from zero when the
  // remainder is at least half the divisor. For 2 / 3 units, q is 66666666 with remainder 2; 4 >=
  // 3 makes it 66666667, that is 0.66666667. For -2 / 3 the signs differ and the result is
  // -66666667.
  if (twice >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
  // The limit has to be tested before the cast, while the value is still 128 bits wide.
  if (q > kRatioLimit || q < -kRatioLimit) return std::nullopt;
  return report::Decimal{static_cast<std::int64_t>(q), kRatioScale};
}

// The value rounded to two decimals, half away from zero.
report::Decimal round2(const report::Decimal& v) {
  // The scale stays as it was and the dropped digits become zeros. At scale 8 the step is 1000000:
  // 62500000 (0.625) gives q 62 and remainder 500000, twice that reaches the step, and the result
  // is 63000000 (0.63). The scale must be at least 2.
  const std::int64_t step = static_cast<std::int64_t>(pow10(v.scale - 2));
  std::int64_t q = v.mantissa / step;
  const std::int64_t r = v.mantissa % step;
  if ((r < 0 ? -r : r) * 2 >= step) q += v.mantissa < 0 ? -1 : 1;
  return {q * step, v.scale};
}

// Multiplies the mantissa and leaves the scale alone: 0.63 becomes 63 with eight decimals.
report::Decimal times100(const report::Decimal& v) {
  return {v.mantissa * 100, v.scale};
}

const QString kOpenError = QStringLiteral("Erro ao exibir Análise Financeira !!! ");

// These names are the columns of the empty source and also the fields requested from the
// procedure. The detail hook reads the balances by them, so a renamed one must change there too.
QStringList analysisFields() {
  return {QStringLiteral("RESULT"), QStringLiteral("RAC"),  QStringLiteral("RPC"),
          QStringLiteral("RRLP"),   QStringLiteral("RELP"), QStringLiteral("RAT")};
}

} // namespace

std::map<QString, QString> financialRatioTexts(const RatioBalances& v, const report::FormatSettings& format) {
  const auto f4 = [&format](const report::Decimal& d) {
    return report::formatNumber(d, QStringLiteral(",0.0000"), format);
  };
  const auto f3 = [&format](const report::Decimal& d) {
    return report::formatNumber(d, QStringLiteral(",0.000"), format);
  };
  const auto p2 = [&format](const report::Decimal& d) {
    return report::formatNumber(times100(d), QStringLiteral(",0.00 %"), format);
  };
  const auto m = [](Money x) { return report::Decimal::fromMoney(x); };
  const QString sep = QStringLiteral(" / ");
  const QString eq = QStringLiteral(" = ");

  // The keys are the names of template components. All ten start as "0", so a ratio with a zero
  // divisor or one past the limit still sets its labels instead of leaving them as they were.
  std::map<QString, QString> t;
  for (const char* name :
       {"ppLiquidezCorrente", "ppAnaliseIndiceCurtoPrazo", "ppIndiceLiquidezGeral",
        "ppAnaliseIndiceLongoPrazo", "ppSituacaoEconomica", "ppIndiceEconomica", "ppEndividamento",
        "ppIndiceEndividamento", "ppGrauEndividamento", "ppIndiceGrauEndividamento"})
    t[QString::fromLatin1(name)] = QStringLiteral("0");

  // Example: with ac 1500, pc 1000, rlp 500, elp 600 and at 4000, debts are 1600 and liquid is
  // 2000. The ratios are then 1.5 current, 1.25 general and 2.5 economic.
  const Money debts = v.pc + v.elp;
  const Money liquid = v.ac + v.rlp;
  if (!v.pc.isZero()) {
    if (const auto current = ratio(v.ac, v.pc)) {
      t[QStringLiteral("ppLiquidezCorrente")] = f4(m(v.ac)) + sep + f4(m(v.pc)) + eq + f4(*current);
      t[QStringLiteral("ppAnaliseIndiceCurtoPrazo")] = f4(*current);
    }
  }
  if (!debts.isZero()) {
    if (const auto general = ratio(liquid, debts)) {
      t[QStringLiteral("ppIndiceLiquidezGeral")] = f4(m(liquid)) + sep + f4(m(debts)) + eq + f4(*general);
      t[QStringLiteral("ppAnaliseIndiceLongoPrazo")] = f3(*general);
    }
    if (const auto economic = ratio(v.at, debts)) {
      t[QStringLiteral("ppSituacaoEconomica")] = f3(m(v.at)) + sep + f3(m(debts)) + eq + f3(*economic);
      t[QStringLiteral("ppIndiceEconomica")] = f3(*economic);
    }
    if (const auto share = ratio(v.pc, debts)) {
      // Rounded before formatting, so the line and the percentage agree. 1000 / 1600 is 0.625 and
      // becomes 0.63, shown as 0.630 in the line and as 63.00 in the percentage.
      const report::Decimal grade = round2(*share);
      t[QStringLiteral("ppGrauEndividamento")] = f3(m(v.pc)) + sep + f3(m(debts)) + eq + f3(grade);
      t[QStringLiteral("ppIndiceGrauEndividamento")] = p2(grade);
    }
  }
  // This divisor is the total assets, not the debts, so it needs a test of its own: 1600 / 4000
  // gives 0.40 and 40.00 in the percentage.
  if (!v.at.isZero()) {
    if (const auto share = ratio(debts, v.at)) {
      const report::Decimal indebted = round2(*share);
      t[QStringLiteral("ppEndividamento")] = f3(m(debts)) + sep + f3(m(v.at)) + eq + f3(indebted);
      t[QStringLiteral("ppIndiceEndividamento")] = p2(indebted);
    }
  }
  return t;
}

// The order matters: missingRatioAccounts builds its select from these columns and reads the
// values back by position. The second text is the name shown to the user when the account is
// missing.
const std::vector<std::pair<QString, QString>>& financialRatioAccounts() {
  static const std::vector<std::pair<QString, QString>> list{
      {QStringLiteral("ID_ATIVO_CIRCULANTE"), QStringLiteral("Ativo Circulante")},
      {QStringLiteral("ID_PASSIVO_CIRCULANTE"), QStringLiteral("Passivo Circulante")},
      {QStringLiteral("ID_REALIZAVEL_LONGO_PRAZO"), QStringLiteral("Real. Longo Prazo")},
      {QStringLiteral("ID_EXIGIVEL_LONGO_PRAZO"), QStringLiteral("Exig. Longo Prazo")},
      {QStringLiteral("ID_ATIVO_TOTAL"), QStringLiteral("Ativo Total")},
  };
  return list;
}

QStringList missingRatioAccounts(db::Connection& connection, int company) {
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(connection, options);
  tx.start();
  QStringList columns;
  for (const auto& account : financialRatioAccounts())
    columns << account.first;
  db::Statement q(connection, tx,
                  QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                      QStringLiteral(" from CONFIGURACAO_AN_FINANCEIRA where ID_EMPRESA = :EMPRESA"));
  q.setParam(QStringLiteral("EMPRESA"), company);
  q.open(tx);
  const bool found = q.fetch();
  QStringList missing;
  int i = 0;
  for (const auto& account : financialRatioAccounts()) {
    // Without a row for the company every value counts as null, so all five names are reported. An
    // id of 0 or below counts as missing as well.
    const db::Value v = found ? q.value(i) : db::Value();
    if (v.isNull() || v.toInt() <= 0) missing << account.second;
    ++i;
  }
  return missing;
}

// --- The report ---------------------------------------------------------------------------------

FinancialRatiosReport::FinancialRatiosReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_modules(modules), m_range(session, modules),
      m_closed(std::make_unique<report::MemoryDataSource>(analysisFields())) {
  // The empty source is bound from the start, so the report has its fields before any data is
  // read.
  m_report.setTemplateFileName(QString::fromLatin1(kTemplate));
  m_report.setDataSource(QString::fromLatin1(kRows), m_closed.get());
  bindHooks();
  SetReport(m_report);
}

FinancialRatiosReport::~FinancialRatiosReport() = default;

// The defaults are read before the ranges are opened. False means that the ranges could not be
// opened and the message was already shown.
bool FinancialRatiosReport::FormCreate() {
  readFormDefaults(session(), m_modules);
  if (!m_range.open()) {
    ShowErrorMessage(QStringLiteral("Você precisa informar uma matriz !!! "));
    return false;
  }
  return true;
}

// Stops at the first failure, so the user sees one message at a time. The two range checks return
// their message, and an empty one means that the choice is accepted.
bool FinancialRatiosReport::ValidateParameters() {
  const auto fail = [](const QString& text) {
    ShowErrorMessage(text);
    return false;
  };
  if (!checkPeriod()) return false;
  if (const QString m = m_range.checkBranches(); !m.isEmpty()) return fail(m);
  if (const QString m = m_range.checkCostCentres(); !m.isEmpty()) return fail(m);
  return true;
}

// The names must match the parameters of the procedure. PTIPO1 is fixed, while PTIPO2 and PTIPO3
// follow the two check boxes for depreciation and closing entries.
std::vector<std::pair<QString, db::Value>> FinancialRatiosReport::analysisParams() const {
  const RangeSelection c = m_range.choice();
  std::vector<std::pair<QString, db::Value>> p;
  p.reserve(15);
  p.emplace_back(QStringLiteral("PID_EMPRESA"), db::Value(session().Empresa));
  p.emplace_back(QStringLiteral("PVALOR_MOEDA"), db::Value(CurrencyRate));
  p.emplace_back(QStringLiteral("PDATA_INI"), db::Value(def_datInicial));
  p.emplace_back(QStringLiteral("PDATA_FIM"), db::Value(def_datFinal));
  p.emplace_back(QStringLiteral("PID_FILIAL_INI"), db::Value(c.initialBranch));
  p.emplace_back(QStringLiteral("PID_FILIAL_FIM"), db::Value(c.finalBranch));
  p.emplace_back(QStringLiteral("PID_CUSTO_INI"), db::Value(c.initialCostCentre));
  p.emplace_back(QStringLiteral("PID_CUSTO_FIM"), db::Value(c.finalCostCentre));
  p.emplace_back(QStringLiteral("PLAST_GRAU"),
                 db::Value(QString::number(AccountRangeReport::companyLastGrau())));
  p.emplace_back(QStringLiteral("PEXERCICIO"), db::Value(ExerciseStart));
  p.emplace_back(QStringLiteral("PTIPO1"), db::Value(QStringLiteral("N")));
  p.emplace_back(QStringLiteral("PTIPO2"), db::Value(books::yesNo(def_cheImpSaldosCorrigidosDep, "D")));
  p.emplace_back(QStringLiteral("PTIPO3"), db::Value(books::yesNo(def_cheSaldosEncerrados, "E")));
  p.emplace_back(QStringLiteral("PTIPOSELECAO"), db::Value(c.type));
  p.emplace_back(QStringLiteral("PSINAL_MOEDA"), db::Value(CurrencySign));
  return p;
}

std::unique_ptr<report::MemoryDataSource> FinancialRatiosReport::readAnalysis() {
  return readProcedureFields(m_modules.VantorServer(), QStringLiteral("SP_LIST_ANALISE_FINANCEIRA"),
                             analysisFields(), analysisParams());
}

// The report gets a bare pointer to its source, so it goes back to the empty one when the former
// rows are released. A missing account or an exception then leaves it there, and new rows are
// bound only after they were read completely.
bool FinancialRatiosReport::OpenReportData() {
  m_rows.reset();
  m_report.setDataSource(QString::fromLatin1(kRows), m_closed.get());
  try {
    const QStringList missing = missingRatioAccounts(m_modules.VantorServer(), session().Empresa);
    if (!missing.isEmpty()) {
      ShowErrorMessage(QStringLiteral("Configure as contas da Análise Financeira: [") +
                       missing.join(QStringLiteral(", ")) + QLatin1Char(']'));
      return false;
    }
    m_rows = readAnalysis();
    m_report.setDataSource(QString::fromLatin1(kRows), m_rows.get());
    return true;
  } catch (const std::exception& e) {
    ShowErrorMessage(kOpenError + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    return false;
  }
}

// The data is read again on each click, so changed parameters take effect. When validation or
// reading fails, the base class is not called and nothing prints.
void FinancialRatiosReport::def_btnPrinterClick() {
  if (!ValidateParameters() || !OpenReportData()) return;
  ReportFormEditor::def_btnPrinterClick();
}

void FinancialRatiosReport::def_btnVisualizarClick() {
  if (!ValidateParameters() || !OpenReportData()) return;
  ReportFormEditor::def_btnVisualizarClick();
}

QString FinancialRatiosReport::periodText() const {
  return QStringLiteral("Período de : ") + AccountRangeReport::dmy(def_datInicial) + QStringLiteral(" à ") +
         AccountRangeReport::dmy(def_datFinal);
}

void FinancialRatiosReport::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  // The first page number is copied when the report starts, so the page headers of one run count
  // from the same value even if the control changes meanwhile.
  hooks.onReportBeforePrint([this](report::ReportContext&) { m_firstPage = def_edtZodadInicial; });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    AccountRangeReport::setPageHeaderFields(c, m_firstPage, session().Empresa, CurrencyName);
    c.component(QStringLiteral("rblabPeriodo")).setText(periodText());
  });
  // Formatting uses the settings of the running report. The map's keys serve directly as component
  // names, so the template must contain all ten.
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [](report::ReportContext& c) {
    const auto money = [&c](const char* field) { return c.value(QLatin1String(field)).toMoney(); };
    const RatioBalances v{money("RAC"), money("RPC"), money("RRLP"), money("RELP"), money("RAT")};
    for (const auto& [name, text] : financialRatioTexts(v, c.formatSettings()))
      c.component(name).setText(text);
  });
}

} // namespace ld::statements
