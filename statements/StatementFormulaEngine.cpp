/*
 * Turns the formula text of statement lines into numbers by replacing account and line tokens with
 * written amounts and handing the result to the evaluator. A build indexes the lines by id and
 * parent, then computes them in order; a line token recurses into the line it names, so m_rows
 * keeps finished lines and m_inProgress holds the chain being computed, which is how loops are
 * found. Account values stay cached across builds until setPeriod changes the dates, so setPeriod
 * comes before build. A formula that fails leaves as a StatementFormulaError naming its line.
 */
#include "statements/StatementFormulaEngine.h"

#include "platform/FormulaEvaluator.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace ld::statements {

namespace {

// Lines referring to lines deeper than this are refused rather than risk the
// stack.
constexpr int kMaxReferenceDepth = 1000;

// A token whose number is not a whole number, or a reference chain too deep.
class TokenError : public std::runtime_error {
public:
  explicit TokenError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A line met again while it is being computed; the line it started from
// reports it.
struct CycleFound {
  int line;
  QString path;
};

// The number n of the token that starts at `at` ("C(" or "I(" + n + ")"):
// `raw` receives the text between the parentheses as written.
int tokenNumber(const QString& text, qsizetype at, QString& raw) {
  const QChar kind = text.at(at);
  // Skips the letter and the parenthesis. raw keeps its spaces because the callers search for the
  // token exactly as written, while the number is read from the trimmed text: "C( 12 )" gives raw
  // " 12 " and returns 12.
  const qsizetype close = text.indexOf(QLatin1Char(')'), at + 2);
  raw = close < 0 ? text.mid(at + 2) : text.mid(at + 2, close - at - 2);
  const QString digits = raw.trimmed();
  // Nine digits at most keep the value within int, so toInt cannot overflow; an empty number, a
  // sign or a missing closing parenthesis is refused too.
  bool ok = !digits.isEmpty() && digits.size() <= 9 && close >= 0;
  for (const QChar c : digits)
    ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (!ok) {
    const QString token =
        QString(kind) + QLatin1Char('(') + raw + (close < 0 ? QString() : QStringLiteral(")"));
    throw TokenError(kind == QLatin1Char('C') ? QStringLiteral("Código de conta inválido: ") + token
                                              : QStringLiteral("Código de linha inválido: ") + token);
  }
  return digits.toInt();
}

QString lineToken(int id) {
  return QStringLiteral("I(%1)").arg(id);
}

} // namespace

StatementFormulaError::StatementFormulaError(int lineId, const QString& currentText,
                                             const QString& earlierText, const QString& detail)
    : std::runtime_error((QStringLiteral("Erro na Fórmula da Expressão : ") + QString::number(lineId) +
                          QStringLiteral("\nFórmula Saldo Atual : ") + currentText +
                          QStringLiteral("\nFórmula Saldo Anterior : ") + earlierText + QLatin1Char('\n') +
                          detail)
                             .toStdString()),
      m_lineId(lineId), m_detail(detail) {}

StatementFormulaEngine::StatementFormulaEngine(StatementAccountSource& source, StatementEngineOptions options)
    : m_source(source), m_options(options) {
  // At least one kind is needed because the token searches run on copies[0], and a kind without a
  // substituted text cannot be evaluated, hence the second upper limit.
  m_options.kinds = std::clamp(m_options.kinds, 1, 4);
  m_options.evaluatedKinds = std::clamp(m_options.evaluatedKinds, 0, m_options.kinds);
}

void StatementFormulaEngine::setPeriod(const QDate& start, const QDate& end) {
  m_start = start;
  m_end = end;
  m_earlierStart = yearEarlier(start);
  m_earlierEnd = yearEarlier(end);
  // The cache key holds the account and which of the two periods, not the dates, so values kept
  // from the former dates would be returned for the new ones.
  m_accounts.clear();
}

QDate StatementFormulaEngine::yearEarlier(const QDate& date) {
  // QDate::addYears takes 29 February to 28 February of a common year.
  return date.isValid() ? date.addYears(-1) : QDate();
}

bool StatementFormulaEngine::applies(const StatementFormula& formula, const QDate& finalDate) {
  // Months are compared as running numbers, so days do not matter: March 2024 is 2024 * 12 + 3 =
  // 24291, and a formula ending on 1 March still counts for a report ending on the 31st.
  const auto month = [](const QDate& d) { return d.year() * 12 + d.month(); };
  const int final = month(finalDate);
  if (formula.start.isValid() && month(formula.start) > final) return false;
  return !formula.end.isValid() || final <= month(formula.end);
}

QString StatementFormulaEngine::writtenValue(const Money& value, bool grouped) {
  const QString text = value.toString(2, QLatin1Char(','), grouped ? QLatin1Char('.') : QChar());
  // The sign is taken after rounding so that -0,004 gets no parentheses around a zero.
  return value.rounded(2, Rounding::HalfAwayFromZero).sign() < 0 ? QLatin1Char('(') + text + QLatin1Char(')')
                                                                 : text;
}

QString StatementFormulaEngine::normalised(QString text) {
  // Grouping points go first; once the decimal comma has become a point the two could not be told
  // apart. "(-1.234,56)" becomes "(-1234.56)".
  text.remove(QLatin1Char('.'));
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  text.replace(QChar(0x00F7), QLatin1Char('/'));
  const bool hasOperator = text.contains(QLatin1Char('+')) || text.contains(QLatin1Char('-')) ||
                           text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('/'));
  if (!hasOperator) {
    text.remove(QStringLiteral("( "));
    text.remove(QStringLiteral(" )"));
  }
  return text;
}

std::vector<StatementValueRow> StatementFormulaEngine::build(const std::vector<StatementLine>& lines) {
  std::vector<StatementValueRow> result;
  result.reserve(lines.size());
  build(lines, [&result](const StatementLine&, const std::vector<StatementValueRow>& rows) {
    result.insert(result.end(), rows.begin(), rows.end());
  });
  return result;
}

void StatementFormulaEngine::build(
    const std::vector<StatementLine>& lines,
    const std::function<void(const StatementLine&, const std::vector<StatementValueRow>&)>& done) {
  // A build that threw leaves its chain in m_inProgress, so all per-build state is emptied here.
  // m_lines and m_children point into the caller's vector, which has to stay unchanged until the
  // build ends.
  m_lines.clear();
  m_children.clear();
  m_rows.clear();
  m_inProgress.clear();
  for (const StatementLine& line : lines) {
    m_lines.insert(line.id, &line);
    if (line.parent) m_children[*line.parent].push_back(&line);
  }
  for (auto& children : m_children)
    std::sort(children.begin(), children.end(),
              [](const StatementLine* a, const StatementLine* b) { return a->id < b->id; });

  for (const StatementLine& line : lines)
    done(line, rowsOf(line));
}

std::vector<StatementFormula> StatementFormulaEngine::countingFormulas(const StatementLine& line) const {
  if (!m_options.applicability) return line.formulas;
  std::vector<StatementFormula> counting;
  counting.reserve(line.formulas.size());
  for (const StatementFormula& f : line.formulas)
    if (applies(f, m_end)) counting.push_back(f);
  return counting;
}

const std::vector<StatementValueRow>& StatementFormulaEngine::rowsOf(const StatementLine& line) {
  const auto found = m_rows.constFind(line.id);
  if (found != m_rows.constEnd()) return *found;
  if (static_cast<int>(m_inProgress.size()) >= kMaxReferenceDepth)
    throw TokenError(
        QStringLiteral("Referências I() encadeadas em mais de %1 níveis").arg(kMaxReferenceDepth));
  m_inProgress.push_back(line.id);
  // Computed into a local first: the recursion inserts other lines into m_rows, and an insertion
  // can move the entries a reference points to.
  std::vector<StatementValueRow> rows = computeRows(line);
  m_inProgress.pop_back();
  std::vector<StatementValueRow>& slot = m_rows[line.id];
  slot = std::move(rows);
  return slot;
}

std::vector<StatementValueRow> StatementFormulaEngine::computeRows(const StatementLine& line) {
  QStringList sum;
  for (const StatementLine* child : m_children.value(line.id)) {
    if (m_options.dropSubLinesWithoutFormula && child->analytic && countingFormulas(*child).empty()) continue;
    sum << lineToken(child->id);
  }
  const QString sumText = sum.isEmpty()
                              ? QString()
                              : QStringLiteral("( ") + sum.join(QStringLiteral(" + ")) + QStringLiteral(" )");
  std::vector<StatementValueRow> rows;
  // Tests the formulas before the exercise filter: a line with none at all gets one row under id
  // 0, while a line whose formulas all fall outside the range gets no row and counts as zero when
  // referred to.
  if (line.formulas.empty()) {
    rows.push_back(evaluate(line, 0, sumText));
    return rows;
  }
  const std::vector<StatementFormula> formulas = countingFormulas(line);
  rows.reserve(formulas.size());
  for (const StatementFormula& f : formulas)
    rows.push_back(evaluate(line, f.id, sum.isEmpty() ? f.text : sumText));
  return rows;
}

StatementValueRow StatementFormulaEngine::evaluate(const StatementLine& line, int formulaId,
                                                   const QString& formula) {
  StatementValueRow row;
  row.lineId = line.id;
  row.formulaId = formulaId;
  row.formula = formula;
  std::array<QString, 4> copies;
  for (int k = 0; k < m_options.kinds; ++k)
    copies[static_cast<std::size_t>(k)] = formula;
  const auto fail = [&](const QString& detail) {
    return StatementFormulaError(line.id, copies[0], copies[2], detail);
  };
  try {
    substituteAccounts(copies);
    substituteLines(copies);
    row.texts = copies;
    for (int k = 0; k < m_options.evaluatedKinds; ++k) {
      const auto i = static_cast<std::size_t>(k);
      row.values[i] = FormulaEvaluator::evaluate(normalised(copies[i]));
    }
  } catch (const StatementFormulaError&) {
    throw; // a line further down the references failed: it names itself
  } catch (const CycleFound& cycle) {
    if (cycle.line != line.id) throw;
    throw fail(QStringLiteral("Referência circular: ") + cycle.path);
  } catch (const FormulaError& e) {
    throw fail(e.message());
  } catch (const std::exception& e) {
    throw fail(QString::fromUtf8(e.what()));
  }
  return row;
}

void StatementFormulaEngine::substituteAccounts(std::array<QString, 4>& copies) {
  const QString marker = QStringLiteral("C(");
  // Searching the first copy is enough because all kinds start with the same tokens. A pass
  // replaces every occurrence of its token and written amounts hold no letters, so the loop ends.
  for (qsizetype at = copies[0].indexOf(marker); at >= 0; at = copies[0].indexOf(marker)) {
    QString raw;
    const int account = tokenNumber(copies[0], at, raw);
    const std::array<Money, 4> values = accountKinds(account);
    const QString upper = QStringLiteral("C(") + raw + QLatin1Char(')');
    const QString lower = QStringLiteral("c(") + raw + QLatin1Char(')');
    for (int k = 0; k < m_options.kinds; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const QString value = writtenValue(values[i], m_options.groupAccountValues);
      copies[i].replace(upper, value);
      copies[i].replace(lower, value);
    }
  }
}

void StatementFormulaEngine::substituteLines(std::array<QString, 4>& copies) {
  const QString marker = QStringLiteral("I(");
  for (qsizetype at = copies[0].indexOf(marker); at >= 0; at = copies[0].indexOf(marker)) {
    QString raw;
    const int id = tokenNumber(copies[0], at, raw);
    const std::array<Money, 4> values = lineKinds(id);
    const QString token = QStringLiteral("I(") + raw + QLatin1Char(')');
    for (int k = 0; k < m_options.kinds; ++k) {
      const auto i = static_cast<std::size_t>(k);
      copies[i].replace(token, writtenValue(values[i], true));
    }
  }
}

std::array<Money, 4> StatementFormulaEngine::accountKinds(int account) {
  const auto values = [&](int period, const QDate& start, const QDate& end) {
    // Account and period share one key: account 12 gives 24 for the report's period and 25 for the
    // earlier one. An account without a row is cached as zero and not asked for again.
    const qint64 key = (static_cast<qint64>(account) << 1) | period;
    const auto found = m_accounts.constFind(key);
    if (found != m_accounts.constEnd()) return *found;
    ++m_lookups;
    const AccountValues v = m_source.lookup(account, start, end).value_or(AccountValues{});
    m_accounts.insert(key, v);
    return v;
  };
  const AccountValues now = values(0, m_start, m_end);
  std::array<Money, 4> kinds = {now.closing, now.opening, Money(), Money()};
  if (m_options.kinds > 2) {
    const AccountValues before = values(1, m_earlierStart, m_earlierEnd);
    kinds[2] = before.closing;
    kinds[3] = before.opening;
  }
  return kinds;
}

std::array<Money, 4> StatementFormulaEngine::lineKinds(int lineId) {
  // Checked before rowsOf, since a line in the chain has no finished rows yet and would be
  // computed again from the start.
  const auto loop = std::find(m_inProgress.begin(), m_inProgress.end(), lineId);
  if (loop != m_inProgress.end()) {
    QStringList path;
    for (auto it = loop; it != m_inProgress.end(); ++it)
      path << lineToken(*it);
    path << lineToken(lineId);
    throw CycleFound{lineId, path.join(QStringLiteral(" > "))};
  }
  const StatementLine* line = m_lines.value(lineId);
  if (!line) return {};
  const auto& rows = rowsOf(*line);
  if (rows.empty()) return {};
  // A line with several counting formulas is worth its last row when referred to, not their sum.
  return rows.back().values;
}

} // namespace ld::statements
