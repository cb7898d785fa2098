/*
 * Turns the text of a code edit into an account number and has the caller show that account. parse
 * decides without side effects what the text names; find acts on the answer, with an error box for
 * a wrong check digit, silence for text that names nothing, and the callback for an account.
 */
#include "masterdata/AccountFinder.h"

#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "masterdata/AccountCodes.h"

#include <limits>

namespace ld::masterdata {

namespace {

// The digits without their leading zeros.
QString significantDigits(const QString& typed) {
  QString digits = OnlyDigits(typed);
  qsizetype first = 0;
  while (first < digits.size() && digits.at(first) == QLatin1Char('0'))
    ++first;
  return digits.mid(first);
}

} // namespace

TypedAccountCode AccountFinder::parse(const QString& typed, bool checkDigitMode) {
  const QString digits = significantDigits(typed);
  if (digits.isEmpty()) return {};
  // An account number has at most ten digits, one more with its check digit.
  if (digits.size() > (checkDigitMode ? 11 : 10)) return {};
  // The length limit above keeps the number within a qint64, so the int limits below test a true
  // value.
  const qint64 number = digits.toLongLong();
  if (!checkDigitMode) {
    if (number > std::numeric_limits<int>::max()) return {};
    return {TypedAccountCode::Kind::Account, static_cast<int>(number)};
  }
  // 1236 passes because 1 + 2 + 3 = 6, and gives 123. A single digit fails here too, so it is
  // reported as a wrong check digit. This comes before the int limit, so an oversized number with
  // a wrong digit also gets the message.
  if (!CheckDigitSum(number)) return {TypedAccountCode::Kind::WrongCheckDigit, 0};
  const qint64 code = number / 10;
  if (code > std::numeric_limits<int>::max()) return {};
  return {TypedAccountCode::Kind::Account, static_cast<int>(code)};
}

std::optional<int> AccountFinder::find(const QString& typed, bool checkDigitMode, MessagePresenter& presenter,
                                       const std::function<bool(int accountId)>& show) {
  const TypedAccountCode code = parse(typed, checkDigitMode);
  switch (code.kind) {
  case TypedAccountCode::Kind::Nothing:
    return std::nullopt;
  case TypedAccountCode::Kind::WrongCheckDigit:
    ShowErrorMessage(presenter, QStringLiteral("Digito verificador inválido!!!"));
    return std::nullopt;
  case TypedAccountCode::Kind::Account:
    break;
  }
  // An empty callback counts as an account not found.
  if (!show || !show(code.accountId)) return std::nullopt;
  return code.accountId;
}

} // namespace ld::masterdata
