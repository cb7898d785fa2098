#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ld {
class MessagePresenter;
} // namespace ld

// Finding an account of the chart editor by its reduced code typed into the
// "Código" edit. In check-digit mode the code is typed with its check digit
// appended (123 is typed 1236); otherwise as the plain number. The account
// itself is shown by the caller (the tree opens down to it).
namespace ld::masterdata {

// What Enter in the "Código" edit names.
struct TypedAccountCode {
  enum class Kind {
    Nothing,         // no digits, 0, or a number no account can have
    WrongCheckDigit, // check-digit mode: the last digit is not the others' check digit
    Account,         // accountId holds the reduced code
  };
  Kind kind = Kind::Nothing;
  int accountId = 0;

  bool operator==(const TypedAccountCode&) const = default;
};

class AccountFinder {
public:
  // Only the digits of the text count (OnlyDigits). They must form a number
  // above 0; in check-digit mode its last digit must be the check digit of
  // the others (CheckDigitSum) and the account is the number without it.
  static TypedAccountCode parse(const QString& typed, bool checkDigitMode);

  // Enter in the "Código" edit: a wrong check digit shows the error box
  // "Digito verificador inválido!!!"; an account code goes to `show` (the
  // tree showing that account; true when it was found). Returns the account
  // shown; nullopt when nothing was typed, the check digit was wrong or
  // `show` did not find it (the caller then keeps the edit as typed).
  static std::optional<int> find(const QString& typed, bool checkDigitMode, MessagePresenter& presenter,
                                 const std::function<bool(int accountId)>& show);
};

} // namespace ld::masterdata
