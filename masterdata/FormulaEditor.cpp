/*
 * Computes each change to a formula's text as a new FormulaText, leaving the one passed in as it
 * was. Every operation first clamps the selection, so positions left over from a longer text are
 * harmless. After a change the result has no selection, and selStart alone tells where the cursor
 * goes.
 */
#include "masterdata/FormulaEditor.h"

#include <algorithm>

namespace ld::masterdata {

namespace {

// The selection, clamped to the text (a stale selection never cuts past
// its end).
std::pair<int, int> clampedSelection(const FormulaText& formula) {
  const auto size = static_cast<int>(formula.text.size());
  const int start = std::clamp(formula.selStart, 0, size);
  // The length is limited by what remains after the start: in a text of 5 characters, start 4 and
  // length 3 become 4 and 1.
  const int length = std::clamp(formula.selLength, 0, size - start);
  return {start, length};
}

} // namespace

bool isFormulaKey(QChar key) {
  switch (key.unicode()) {
  case u'\b':
  case u' ':
  case u'(':
  case u')':
  case u'*':
  case u'+':
  case u',':
  case u'-':
  case u'/':
  case u'C':
  case u'I':
    return true;
  default:
    // The range covers only the digits 0 to 9, not the digits of other scripts that QChar::isDigit
    // would accept.
    return key >= QLatin1Char('0') && key <= QLatin1Char('9');
  }
}

bool isFormulaText(const QString& text) {
  // An empty text passes, since no character in it fails.
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c != QLatin1Char('\b') && isFormulaKey(c); });
}

FormulaText applyOperator(const FormulaText& formula, QChar sign) {
  const auto [start, length] = clampedSelection(formula);
  FormulaText result;
  if (length > 0) {
    // With the "+" of "1+2" selected, the sign "-" gives "1-2" and the cursor at 2.
    result.text = formula.text.left(start) + sign + formula.text.mid(start + length);
    result.selStart = start + 1;
  } else {
    result.text = formula.text + sign;
    result.selStart = static_cast<int>(result.text.size());
  }
  return result;
}

FormulaText insertReference(const FormulaText& formula, const QString& reference) {
  const int start = clampedSelection(formula).first;
  FormulaText result;
  // In "1+2" with the cursor at 2, "C(7)" gives "1+C(7)2" and the cursor at 6.
  result.text = formula.text.left(start) + reference + formula.text.mid(start);
  result.selStart = start + static_cast<int>(reference.size());
  return result;
}

FormulaText deleteSelection(const FormulaText& formula) {
  const auto [start, length] = clampedSelection(formula);
  if (length == 0) return formula;
  FormulaText result;
  result.text = formula.text.left(start) + formula.text.mid(start + length);
  result.selStart = start;
  return result;
}

QString accountReference(int accountId) {
  return QStringLiteral("C(%1)").arg(accountId);
}

QString itemReference(int itemId) {
  return QStringLiteral("I(%1)").arg(itemId);
}

int PickList::rowOfText(const QString& text, int currentRow) const {
  const QString wanted = text.trimmed();
  // Without this an empty text would match a row whose name is blank.
  if (wanted.isEmpty()) return -1;
  const auto matches = [&](int row) {
    const QStringList& cells = rows.at(static_cast<size_t>(row));
    return !cells.isEmpty() && cells.first().trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
  };
  // The current row is checked against the count because it may come from a list that has since
  // been read again with fewer rows.
  if (currentRow >= 0 && currentRow < count() && matches(currentRow)) return currentRow;
  for (int row = 0; row < count(); ++row)
    if (matches(row)) return row;
  return -1;
}

std::vector<PickColumn> accountPickColumns() {
  return {{QStringLiteral("Nome Conta"), QStringLiteral("PL_DESCRICAO"), 60},
          {QStringLiteral("Conta Superior"), QStringLiteral("PL_DESCRICAO_PARENTE"), 60},
          {QStringLiteral("Grau"), QStringLiteral("PL_GRAU"), 1},
          {QStringLiteral("Código"), QStringLiteral("ID_PLANO"), 6}};
}

std::vector<PickColumn> itemPickColumns() {
  return {{QStringLiteral("Nome Item"), QStringLiteral("DI_NOME"), 80},
          {QStringLiteral("Código"), QStringLiteral("ID_ITEM"), 6}};
}

} // namespace ld::masterdata
