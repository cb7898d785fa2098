// Text typed into a field of a record screen, read as the field's type: a
// number field takes only what its type holds, and what cannot be read is
// never turned into some other value.

#include "framework/record/FieldInput.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::fw;

namespace {

// The data set is never opened: rules and typed values need only the field definitions. The types
// differ in range and sign, and the two BCD fields in decimals: VALOR is set to two, while TAXA,
// left without a size, takes four.
class FieldInputTest : public ::testing::Test {
protected:
  FieldInputTest() {
    data.fields().add("QTD", TFieldType::Integer);
    data.fields().add("ANO", TFieldType::SmallInt);
    data.fields().add("SEQ", TFieldType::Word);
    data.fields().add("CHAVE", TFieldType::LargeInt);
    data.fields().add("VALOR", TFieldType::BCD, 2);
    data.fields().add("TAXA", TFieldType::BCD);
    data.fields().add("EMISSAO", TFieldType::Date);
    data.fields().add("NOME", TFieldType::String, 20);
  }
  // Only for number fields: of() gives nothing for a text field such as NOME, so there would be no
  // rule to return.
  NumberRule rule(const char* field) const { return *NumberRule::of(data.fieldByName(field)); }
  TDataSet data;
};

using State = NumberTextState;

TEST_F(FieldInputTest, NumberFieldsTakeOnlyWhatTheirTypeHolds) {
  struct Case {
    const char* field;
    const char* text;
    State state;
    const char* value; // what it reads as; nullptr: no value
  };
  // Empty text is acceptable and reads as null. SEQ refuses even a lone minus, since no unsigned
  // number starts with one. In VALOR a dot can be the decimal sign or group thousands: 1.5 is one
  // and a half, -1.234,5 has the comma as decimal sign, and 1.234 has too many decimals for the
  // first reading and stays unfinished until a comma follows. 1.2345 fits neither.
  const QList<Case> cases = {
      {"QTD", "", State::Acceptable, ""},
      {"QTD", "  42 ", State::Acceptable, "42"},
      {"QTD", "-7", State::Acceptable, "-7"},
      {"QTD", "+7", State::Acceptable, "7"},
      {"QTD", "-", State::Intermediate, nullptr},
      {"QTD", "abc", State::Invalid, nullptr},
      {"QTD", "12a", State::Invalid, nullptr},
      {"QTD", "1,5", State::Invalid, nullptr},
      {"QTD", "1.000", State::Invalid, nullptr},
      {"QTD", "2147483647", State::Acceptable, "2147483647"},
      {"QTD", "2147483648", State::Invalid, nullptr},
      {"QTD", "--1", State::Invalid, nullptr},
      {"ANO", "32767", State::Acceptable, "32767"},
      {"ANO", "40000", State::Invalid, nullptr},
      {"SEQ", "65535", State::Acceptable, "65535"},
      {"SEQ", "-", State::Invalid, nullptr},
      {"SEQ", "-1", State::Invalid, nullptr},
      {"CHAVE", "9223372036854775807", State::Acceptable, "9223372036854775807"},
      {"CHAVE", "9223372036854775808", State::Invalid, nullptr},
      {"VALOR", "1,25", State::Acceptable, "1.2500"},
      {"VALOR", "1.5", State::Acceptable, "1.5000"},
      {"VALOR", "-1.234,5", State::Acceptable, "-1234.5000"},
      {"VALOR", "1,255", State::Invalid, nullptr},
      {"VALOR", "1,2,3", State::Invalid, nullptr},
      {"VALOR", "1,5.0", State::Invalid, nullptr},
      {"VALOR", "1.234", State::Intermediate, nullptr}, // on its way to "1.234,56"
      {"VALOR", "1.2345", State::Invalid, nullptr},
      {"VALOR", "R$ 10", State::Invalid, nullptr},
      {"VALOR", "99999999999999", State::Acceptable, "99999999999999.0000"},
      {"VALOR", "999999999999999", State::Invalid, nullptr},
      {"TAXA", "0,1234", State::Acceptable, "0.1234"},
      {"TAXA", "0,12345", State::Invalid, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- \"" + c.text + "\"");
    const NumberRule r = rule(c.field);
    EXPECT_EQ(numberTextState(r, QString::fromUtf8(c.text)), c.state);
    const std::optional<db::Value> v = numberValue(r, QString::fromUtf8(c.text));
    // Only acceptable text has a value. ASSERT ends the whole test here, not just the case.
    ASSERT_EQ(v.has_value(), c.value != nullptr);
    if (!v) continue;
    // Amounts are shown with four decimals, so 1,25 appears as 1.2500. toInt must carry 64 bits,
    // or the largest CHAVE would not come back intact.
    const QString shown = v->isNull() ? QString()
                          : r.integer ? QString::number(v->toInt())
                                      : v->toMoney().toString(4, QLatin1Char('.'));
    EXPECT_EQ(shown, QString::fromUtf8(c.value));
  }
}

TEST_F(FieldInputTest, TypedTextOfAnyFieldReadsOrIsRefusedWhole) {
  EXPECT_EQ(typedFieldValue(data.fieldByName("QTD"), "12"), db::Value(12LL));
  EXPECT_EQ(typedFieldValue(data.fieldByName("QTD"), "12x"), std::nullopt);
  EXPECT_EQ(typedFieldValue(data.fieldByName("EMISSAO"), "10/05/2024"), db::Value(QDate(2024, 5, 10)));
  // A day that does not exist is refused, not moved on into March.
  EXPECT_EQ(typedFieldValue(data.fieldByName("EMISSAO"), "31/02/2024"), std::nullopt);
  EXPECT_EQ(typedFieldValue(data.fieldByName("NOME"), "abc"), db::Value(QStringLiteral("abc")));
  // Emptied text is a null value, which is distinct from nullopt, the sign for refused text.
  EXPECT_EQ(typedFieldValue(data.fieldByName("NOME"), ""), db::Value());
  EXPECT_FALSE(NumberRule::of(data.fieldByName("NOME")).has_value());
}

} // namespace
