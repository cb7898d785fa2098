#include "framework/base/Documents.h"

#include <array>
#include <cstddef>

namespace ld {

namespace {

// The digits of Text when it has exactly `size` characters, all digits, and
// not all the same digit.
template <size_t N> bool readDigits(const QString& text, std::array<int, N>& digits) {
  if (static_cast<size_t>(text.size()) != N) return false;
  bool allEqual = true;
  for (size_t i = 0; i < N; ++i) {
    const QChar c = text.at(static_cast<qsizetype>(i));
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    digits[i] = c.unicode() - '0';
    if (digits[i] != digits[0]) allEqual = false;
  }
  return !allEqual;
}

// Check digit of the first `count` digits with the given weights.
template <size_t N> int checkDigit(const std::array<int, N>& digits, const int* weights, size_t count) {
  int sum = 0;
  for (size_t i = 0; i < count; ++i)
    sum += digits[i] * weights[i];
  const int remainder = sum % 11;
  return remainder < 2 ? 0 : 11 - remainder;
}

} // namespace

bool IsValidCPF(const QString& text) {
  std::array<int, 11> d{};
  if (!readDigits(text, d)) return false;
  static constexpr int first[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int second[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  return checkDigit(d, first, 9) == d[9] && checkDigit(d, second, 10) == d[10];
}

bool IsValidCNPJ(const QString& text) {
  // The registration base (first twelve characters) may hold capital
  // letters as well as digits; each character is worth its code minus 48,
  // so the digits keep their own values and 'A' counts 17. The two check
  // digits are always digits.
  std::array<int, 14> d{};
  if (text.size() != 14) return false;
  bool allEqual = true;
  for (size_t i = 0; i < d.size(); ++i) {
    const QChar c = text.at(static_cast<qsizetype>(i));
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool letter = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    if (!digit && !(letter && i < 12)) return false;
    d[i] = c.unicode() - '0';
    if (d[i] != d[0]) allEqual = false;
  }
  if (allEqual) return false;
  static constexpr int first[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int second[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  return checkDigit(d, first, 12) == d[12] && checkDigit(d, second, 13) == d[13];
}

} // namespace ld
