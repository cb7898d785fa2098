// The fixed-width fields of the transfer files: widths, fills, signs, absent
// dates, refusal of values wider than their field, and reading them back:
// cut lines, short fields and bytes that are not Windows-1252 refused.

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

// The text of the TransferReadError that `read` throws (empty when it reads).
template <typename Read> QString refusal(Read read) {
  try {
    read();
  } catch (const TransferReadError& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

TEST(TransferFields, ReadersTakeBackWhatTheWritersWriteAndRefuseShortOrStrangeFields) {
  const struct {
    const char* text;
    const char* amount; // nullptr: refused
  } amounts[] = {
      {"000000000123450", "1234.5"},
      {"0000000000-1234", "-12.34"},
      {"-00000000001234", "-12.34"}, // the sign in front
      {"000000000000000", "0"},
      {"999999999999999", "9999999999999.99"},
      {"00000000000012A", nullptr},
      {"00000000012345", nullptr},   // 14 positions: a cut amount is no amount
      {"0000000000123456", nullptr}, // 16
      {"        1234500", nullptr},  // blanks are no zeros
      {"", nullptr},
      {"0000-0000-1234", nullptr},
      {"00000000000000-", nullptr}, // a sign without digits
  };
  for (const auto& c : amounts) {
    const QString text = QString::fromLatin1(c.text);
    if (c.amount) {
      EXPECT_EQ(readV15("IT_VALOR_BASE", text), m(c.amount)) << c.text;
      if (!text.startsWith(u'-')) {
        EXPECT_EQ(fieldV15("01", "IT_VALOR_BASE", m(c.amount)), text);
      }
    } else {
      EXPECT_EQ(refusal([&] { (void)readV15("IT_VALOR_BASE", text); }),
                QStringLiteral("Campo IT_VALOR_BASE: [%1] não é um valor de 15 posições").arg(text));
    }
  }
  EXPECT_EQ(readZ("ID_EMPRESA", "00-12", 5), -12);
  EXPECT_EQ(readZ("ID_EMPRESA", "00001", 5), 1);
  EXPECT_EQ(readZ("ID_EMPRESA", fieldZ("00", "ID_EMPRESA", 4000000000LL, 10), 10), 4000000000LL);
  for (const char* bad : {"0001", "000001", "0000-", " 0001", "0001 "})
    EXPECT_EQ(refusal([&] { (void)readZ("ID_EMPRESA", QString::fromLatin1(bad), 5); }),
              QStringLiteral("Campo ID_EMPRESA: [%1] não é um número de 5 posições").arg(QLatin1String(bad)));
  EXPECT_EQ(readD("05032024"), QDate(2024, 3, 5));
  EXPECT_EQ(readD("30121899"), std::nullopt);
  EXPECT_EQ(readD("31022024"), std::nullopt);
  EXPECT_EQ(readY("20240331"), QDate(2024, 3, 31));
}

TEST(TransferFields, ALineCutInsideAFieldIsRefusedNamingTheField) {
  TransferLine line("01");
  line.text("0")
      .z("ID_EMPRESA", 1, 5)
      .z("ID_FILIAL", 2, 5)
      .a("FORNECEDOR DE TESTE", 60)
      .v15("IT_VALOR", m("12.5"));
  const QString whole = line.line();
  ASSERT_EQ(whole.size(), 88);
  EXPECT_EQ(fieldAt(whole, "ID_FILIAL", 9, 5), "00002");
  EXPECT_EQ(readV15("IT_VALOR", fieldAt(whole, "IT_VALOR", 74, 15)), m("12.5"));

  const QString cut = whole.left(20);
  EXPECT_EQ(readZ("ID_EMPRESA", fieldAt(cut, "ID_EMPRESA", 4, 5), 5), 1); // before the cut
  EXPECT_EQ(refusal([&] { (void)fieldAt(cut, "RE_RAZAO_SOCIAL", 14, 60); }),
            QString::fromUtf8("Campo RE_RAZAO_SOCIAL (posições 14 a 73): a linha termina na posição 20"));
  // A field after the end of the line, and an amount cut short, are refused
  // alike: never read as 0,00.
  try {
    (void)fieldAt(whole.left(80), "IT_VALOR", 74, 15);
    FAIL() << "a cut amount was read";
  } catch (const TransferReadError& e) {
    EXPECT_EQ(e.field(), "IT_VALOR");
    EXPECT_EQ(e.position(), 74);
  }
  EXPECT_FALSE(refusal([&] { (void)fieldAt(cut, "IT_VALOR", 74, 15); }).isEmpty());
}

TEST(TransferFields, LineBytesOtherThanWindows1252AreRefusedWithTheirPosition) {
  EXPECT_EQ(decodeTransferLine(QByteArray("0200003A\xC7\xC3O  ")), QString::fromUtf8("0200003AÇÃO  "));
  // Every defined byte reads, the euro sign and the accents included; a byte
  // after an accented capital that is not a UTF-8 continuation is text.
  EXPECT_EQ(decodeTransferLine(QByteArray("\x80\xC3 \xC9\x41\xFF")), QString::fromUtf8("€Ã ÉAÿ"));
  const struct {
    QByteArray bytes;
    int position;
    const char* message;
  } cases[] = {
      {QByteArray("01\0"
                  "0001",
                  7),
       3, "Posição 3: caractere nulo; o arquivo não é texto"},
      {QByteArray("0100\x81"), 5, "Posição 5: o byte 81 não é um caractere do Windows-1252"},
      {QByteArray("01\x9D"), 3, "Posição 3: o byte 9D não é um caractere do Windows-1252"},
      {QByteArray("01A\xC3\x87\xC3\x83O"), 4,
       "Posição 4: texto em UTF-8; o arquivo deve estar em Windows-1252"},
      {QByteArray("\xEF\xBB\xBF"
                  "01"),
       1, "Posição 1: texto em UTF-8; o arquivo deve estar em Windows-1252"},
      {QByteArray("01 \xF0\x9F\x98\x80"), 4,
       "Posição 4: texto em UTF-8; o arquivo deve estar em Windows-1252"},
  };
  for (const auto& c : cases) {
    try {
      (void)decodeTransferLine(c.bytes);
      ADD_FAILURE() << "read: " << c.bytes.toHex().toStdString();
    } catch (const TransferReadError& e) {
      EXPECT_EQ(e.position(), c.position) << c.bytes.toHex().toStdString();
      EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message));
      EXPECT_EQ(e.field(), QString());
    }
  }
}

} // namespace
