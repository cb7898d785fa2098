// The texts the integration rules' listing prints for the codes of a rule:
// payment, balance type, value type and the sixteen tax kinds; codes they
// do not know print unchanged.

#include "books/IntegrationListing.h"

#include <gtest/gtest.h>

using ld::books::IntegrationListing;

namespace {

// The code is trimmed before the lookup, so " 06 " gives ISS, but it is then compared as text and
// not as a number: "6" is not "06" and comes back unchanged. The table runs from 00 to 14 and then
// jumps to 99, which makes "15" the first unknown code.
TEST(IntegrationListingTexts, TaxKindsAreDecodedTrimmedAndUnknownCodesKept) {
  const std::pair<const char*, const char*> cases[] = {{"00", "ICMS SUBST."},
                                                       {"01", "DIF. ALÍQUOTA"},
                                                       {"02", "ICMS Normal"},
                                                       {"03", "IPI"},
                                                       {"04", "COFINS"},
                                                       {"05", "SIMPLES"},
                                                       {"06", "ISS"},
                                                       {"07", "IRRF"},
                                                       {"08", "IRPJ"},
                                                       {"09", "CONT. SOCIAL"},
                                                       {"10", "SIMBAHIA"},
                                                       {"11", "IRPF"},
                                                       {"12", "PIS FATURAMENTO"},
                                                       {"13", "ANTECIPAÇÃO PARCIAL"},
                                                       {"14", "INSS - PREVIDÊNCIA SOCIAL"},
                                                       {"99", "Outro"},
                                                       {" 06 ", "ISS"},
                                                       {"15", "15"},
                                                       {"NN", "NN"},
                                                       {"6", "6"},
                                                       {"", ""}};
  // Both sides are decoded as UTF-8 because the expected texts hold accented letters; read as
  // Latin-1, each of those letters would become two characters.
  for (const auto& [code, text] : cases)
    EXPECT_EQ(IntegrationListing::taxKindText(QString::fromUtf8(code)), QString::fromUtf8(text)) << code;
}

// The three decoders differ in how they treat blanks: " 1 " is still found as a balance type,
// while " 1" is no payment code. Value types 2 and 3 share one text, so a code cannot be recovered
// from what is printed.
TEST(IntegrationListingTexts, PaymentBalanceAndValueTypes) {
  const struct {
    // A plain function pointer lets one table drive all three decoders; it needs them to stay
    // static and to keep this signature.
    QString (*decode)(const QString&);
    const char* code;
    const char* text;
  } cases[] = {
      {IntegrationListing::paymentText, "0", "Á vista"},
      {IntegrationListing::paymentText, "1", "Á prazo"},
      // The payment is compared untrimmed.
      {IntegrationListing::paymentText, " 1", " 1"},
      {IntegrationListing::paymentText, "2", "2"},
      {IntegrationListing::balanceTypeText, "0", "Valor Apurado"},
      {IntegrationListing::balanceTypeText, " 1 ", "Saldo Credor"},
      {IntegrationListing::balanceTypeText, "2", "2"},
      {IntegrationListing::valueTypeText, "0", "Receita / Despesa"},
      {IntegrationListing::valueTypeText, "1", "Receita/Despesa - Retenção"},
      {IntegrationListing::valueTypeText, "2", "Valor do Imposto"},
      {IntegrationListing::valueTypeText, "3", "Valor do Imposto"},
      {IntegrationListing::valueTypeText, "N", "N"},
  };
  // A failure message names only the code, and "0" occurs under each decoder, so the expected text
  // is what tells the rows apart.
  for (const auto& c : cases)
    EXPECT_EQ(c.decode(QString::fromUtf8(c.code)), QString::fromUtf8(c.text)) << c.code;
}

} // namespace
