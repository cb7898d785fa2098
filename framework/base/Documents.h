#pragma once

#include <QString>

// Check digits of Brazilian document numbers.
namespace ld {

// Exactly 11 digits, not all equal, and both CPF check digits right
// (modulo 11 over the first nine digits with weights 10..2, then over the
// first ten with weights 11..2; a remainder below 2 gives 0, else 11 minus
// the remainder). Punctuation ("123.456.789-09") makes it false.
bool IsValidCPF(const QString& text);

// Exactly 14 characters, not all equal, and both CNPJ check digits right
// (modulo 11 with weights 5..2, 9..2 over the first twelve characters, then
// 6..2, 9..2 over the first thirteen; same remainder rule). The first twelve
// may be digits or capital letters A-Z (the alphanumeric CNPJ), each worth
// its character code minus 48; the last two are digits.
bool IsValidCNPJ(const QString& text);

} // namespace ld
