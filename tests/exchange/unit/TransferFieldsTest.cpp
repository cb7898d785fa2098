// The fixed-width fields of the transfer files: widths, fills, signs, absent
// dates, refusal of values wider than their field, and reading them back.

#include "exchange/TransferFields.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <limits>

using namespace ld;
using namespace ld::exchange;

namespace {

Money m(const char* text) {
  return *Money::parse(std::string_view(text), '.');
}

TEST(TransferFields, NumbersAndAmountsFillWithZerosAndKeepTheSignAfterThem) {
  EXPECT_EQ(fieldZ("01", "ID_EMPRESA", 1, 5), "00001");
  EXPECT_EQ(fieldZ("01", "ID_EMPRESA", 0, 5), "00000");
  EXPECT_EQ(fieldZ("01", "ID_EMPRESA", -12, 5), "00-12");
  EXPECT_EQ(fieldZ("01", "ID_REPRESENTANTE", 7, 10), "0000000007");
  EXPECT_EQ(fieldZ("01", "ID_REPRESENTANTE", 4000000000LL, 10), "4000000000");
  EXPECT_EQ(fieldN10("01", "LA_NOTA_FISCAL", 123), "0000000123");

  const struct {
    const char* amount;
    const char* expected;
  } amounts[] = {
      {"0", "000000000000000"},           {"1234.5", "000000000123450"},
      {"-12.34", "0000000000-1234"},      {"0.005", "000000000000001"}, // half away from zero
      {"-0.005", "00000000000-001"}, // -0,01: the fill stops before the sign
      {"1000", "000000000100000"},        {"9999999999999.99", "999999999999999"},
      {"1234567.891", "000000123456789"},
  };
  for (const auto& c : amounts) {
    EXPECT_EQ(fieldV15("01", "IT_VALOR_BASE", m(c.amount)).toStdString(), c.expected) << c.amount;
  }
}

TEST(TransferFields, AValueWiderThanItsFieldIsRefusedNamingRecordFieldAndValue) {
  try {
    (void)fieldV15("01", "IT_VALOR_BASE", m("10000000000000"));
    FAIL() << "a 16-digit amount was written";
  } catch (const TransferFieldError& e) {
    EXPECT_EQ(e.recordType(), "01");
    EXPECT_EQ(e.field(), "IT_VALOR_BASE");
    EXPECT_EQ(e.value(), "10.000.000.000.000,00");
    EXPECT_STREQ(e.what(), "Registro \"01\", campo IT_VALOR_BASE: o valor 10.000.000.000.000,00 "
                           "não cabe em 15 posições");
  }
  EXPECT_THROW((void)fieldV15("04", "AP_SALDO", m("-9999999999999.99")), TransferFieldError);
  EXPECT_THROW((void)fieldZ("00", "ID_EMPRESA", 123456, 5), TransferFieldError);
  EXPECT_THROW((void)fieldZ("00", "ID_EMPRESA", -1234, 4), TransferFieldError);
  EXPECT_THROW((void)fieldN10("01", "LA_NOTA_FISCAL", 12345678901LL), TransferFieldError);
  EXPECT_THROW((void)fieldN10("01", "LA_NOTA_FISCAL", -1), TransferFieldError);
  EXPECT_THROW((void)fieldN10("01", "LA_NOTA_FISCAL", std::numeric_limits<int64_t>::min()),
               TransferFieldError);

  // A line whose field is refused leaves nothing half-built behind: the
  // error escapes before the line reaches a device.
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  try {
    TransferLine line("01");
    line.z("ID_EMPRESA", 1, 5).v15("IT_VALOR_BASE", m("10000000000000"));
    writeTransferLine(out, line.line());
  } catch (const TransferFieldError&) {
  }
  EXPECT_TRUE(out.data().isEmpty());
}

TEST(TransferFields, TextsAreCutOrBlankFilledAndNeverShiftTheLine) {
  EXPECT_EQ(fieldA("NF", 3), "NF ");
  EXPECT_EQ(fieldA("1234", 3), "123");
  EXPECT_EQ(fieldA("", 3), "   ");
  EXPECT_EQ(fieldR("", 2), "  ");    // a null state
  EXPECT_EQ(fieldR("B", 2), "B ");   // a short one
  EXPECT_EQ(fieldR("BAX", 2), "BA"); // a wider column
  // A character outside the 16-bit plane takes one position, as in the file.
  EXPECT_EQ(fieldA(QString::fromUtf8("A\xF0\x9F\x98\x80"
                                     "B"),
                   4),
            "A?B ");
}

TEST(TransferFields, DatesInBothOrdersAndTheZeroDateWhenAbsent) {
  EXPECT_EQ(fieldD(QDate(2024, 3, 5)), "05032024");
  EXPECT_EQ(fieldD(QDate()), "30121899");
  EXPECT_EQ(fieldY(QDate(2024, 3, 31)), "20240331");
  EXPECT_EQ(fieldY(QDate()), "18991230");
}

TEST(TransferFields, LinesAreWrittenInWindows1252WithCarriageReturnAndLineFeed) {
  TransferLine line("02");
  line.z("ID_DEPARTAMENTO", 3, 5).a(QString::fromUtf8("AÇÃO"), 6);
  EXPECT_EQ(line.length(), 13);
  auto header = TransferLine::header("cabeçalho");
  header.d(QDate(2024, 4, 15)).text("00");
  EXPECT_EQ(header.line(), "1504202400");

  QBuffer out;
  out.open(QIODevice::WriteOnly);
  writeTransferLine(out, line.line());
  writeTransferLine(out, header.line());
  // A character outside the 16-bit plane is one byte, also in a literal text.
  writeTransferLine(out, QString::fromUtf8("A\xF0\x9F\x98\x80"
                                           "B"));
  EXPECT_EQ(out.data(), QByteArray("0200003A\xC7\xC3O  \r\n1504202400\r\nA?B\r\n"));
}

TEST(TransferFields, AFailedWriteIsAnError) {
  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_THROW(writeTransferLine(readOnly, "01"), std::runtime_error);
}

TEST(TransferFields, ReadersAcceptWhatTheWritersWrite) {
  const struct {
    const char* text;
    std::optional<const char*> amount;
  } amounts[] = {
      {"000000000123450", "1234.5"},
      {"0000000000-1234", "-12.34"},
      {"-000000000001234", "-12.34"},
      {"000000000000000", "0"},
      {"999999999999999", "9999999999999.99"},
      {"00000000000012A", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"0000-0000-1234", std::nullopt},
      {"00000000000000-", std::nullopt}, // a sign without digits
  };
  for (const auto& c : amounts) {
    const auto read = readV15(QString::fromLatin1(c.text));
    if (c.amount) {
      ASSERT_TRUE(read.has_value()) << c.text;
      EXPECT_EQ(*read, m(*c.amount)) << c.text;
    } else {
      EXPECT_FALSE(read.has_value()) << c.text;
    }
  }
  EXPECT_EQ(readZ("00-12"), -12);
  EXPECT_EQ(readZ("00001"), 1);
  EXPECT_EQ(readZ("0000-"), std::nullopt);
  EXPECT_EQ(readD("05032024"), QDate(2024, 3, 5));
  EXPECT_EQ(readD("30121899"), std::nullopt);
  EXPECT_EQ(readD("31022024"), std::nullopt);
  EXPECT_EQ(readY("20240331"), QDate(2024, 3, 31));
  EXPECT_EQ(fieldAt("0100001ABC", 3, 5), "00001");
  EXPECT_EQ(fieldAt("0100001ABC", 9, 5), "BC");
}

} // namespace
