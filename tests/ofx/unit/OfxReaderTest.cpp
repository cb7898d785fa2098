/*
 * Runs whole statements through TACBrOFX and checks the transactions, the statement fields and the
 * refusal texts. Most inputs are built from small SGML pieces whose line positions are fixed,
 * because a refusal has to name the exact line. The bytes are decoded first, then the markup is
 * read, then each transaction is converted, and the tests cover each of these stages. A statement
 * is taken whole or refused; the truncation and junk tests hold the reader to that.
 */
#include "ofx/AcbrOfx.h"
#include "ofx/OfxCharset.h"
#include "platform/Win1252.h"
#include "tests/ofx/unit/OfxTestData.h"

#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using ld::Money;
using ld::ofx::Charset;
using ld::ofx::Declared;
using ld::ofx::OfxError;
using ld::ofx::TACBrOFX;
using ld::ofx::test::amount;
using ld::ofx::test::refusal;

namespace {

const QByteArray sgmlHeader = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\n"
                              "ENCODING:USASCII\nCHARSET:1252\nCOMPRESSION:NONE\n\n";

// A one-account SGML statement around `transactions`.
QByteArray statement(const QByteArray& transactions, const QByteArray& header = sgmlHeader) {
  return header +
         "<OFX>\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\n"
         "<BANKACCTFROM><BANKID>341<ACCTID>1234-5</BANKACCTFROM>\n"
         "<BANKTRANLIST>\n" +
         transactions + "\n</BANKTRANLIST>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
}

// The fields have no closing tags, as SGML allows. The extra text follows directly after the FITID
// value, so it must begin with a tag of its own or it becomes part of that value.
QByteArray transaction(const QByteArray& type, const QByteArray& amount, const QByteArray& extra = {}) {
  return "<STMTTRN><TRNTYPE>" + type + "<DTPOSTED>20240304<TRNAMT>" + amount + "<FITID>1" + extra +
         "</STMTTRN>";
}

// The file name matters: the refusals quote it.
void read(TACBrOFX& ofx, const QByteArray& bytes) {
  ofx.ImportBytes(bytes, QStringLiteral("extrato.ofx"));
}

QString message(const char* utf8) {
  return QString::fromUtf8(utf8);
}

} // namespace

TEST(OfxReader, DirectionComesFromTheSignAndTheTypeStaysAsRead) {
  TACBrOFX ofx;
  // The sign decides even where it contradicts the type: DEBIT with +50 is a credit and CREDIT
  // with -20 a debit. The memo of the last one has no say in it either.
  read(ofx,
       statement(transaction("XFER", "100") + transaction("DEBIT", "+50") + transaction("CREDIT", "-20") +
                 transaction("OTHER", "0,00") + transaction("DEBIT", "-1.234,56", "<MEMO>RECEBIMENTO")));
  ASSERT_EQ(ofx.Count(), 5);
  // MovType first, then TrnType. A zero amount has no direction, so the type itself is used for
  // both.
  const char* expected[][2] = {
      {"C", "XFER"}, {"C", "DEBIT"}, {"D", "CREDIT"}, {"OTHER", "OTHER"}, {"D", "DEBIT"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ofx.Get(i).MovType, QString::fromLatin1(expected[i][0])) << i;
    EXPECT_EQ(ofx.Get(i).TrnType, QString::fromLatin1(expected[i][1])) << i;
  }
  EXPECT_EQ(ofx.Get(4).Value, amount("-1234.56"));
}

TEST(OfxReader, TransactionFields) {
  TACBrOFX ofx;
  // The first transaction has three memos, the middle one empty, and no check number. The second
  // has a check number and a name but no memo. The third mixes references that can be decoded with
  // some that can't.
  read(ofx, statement("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240131235959[-3:BRT]<TRNAMT>-10.5"
                      "<FITID>12345\\678<NAME>Loja<MEMO>  first  <MEMO><MEMO>second </STMTTRN>"
                      "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240201<TRNAMT>-1<FITID>99\\1"
                      "<CHKNUM>000777<NAME>  Só o nome  </STMTTRN>" +
                      transaction("CREDIT", "1", "<MEMO>A &unknown; B &#0; C &amp D &#x41;")));
  ASSERT_EQ(ofx.Count(), 3);
  // An unknown name, the code 0 and a reference without its semicolon stay as written; &#x41;
  // becomes "A".
  EXPECT_EQ(ofx.Get(2).Description, QStringLiteral("A &unknown; B &#0; C &amp D A"));
  EXPECT_EQ(ofx.Get(0).MovDate, QDate(2024, 1, 31));
  EXPECT_EQ(ofx.Get(0).ID, QStringLiteral("12345\\678"));
  // Without a CHKNUM the document is the part of the FITID before the backslash. With one, as in
  // the next transaction, the CHKNUM is used with its leading zeros.
  EXPECT_EQ(ofx.Get(0).Document, QStringLiteral("12345"));
  // The memos are trimmed and joined with a comma, and the empty one leaves no stray separator.
  EXPECT_EQ(ofx.Get(0).Description, QStringLiteral("first, second"));
  EXPECT_EQ(ofx.Get(0).Name, QStringLiteral("Loja"));
  EXPECT_EQ(ofx.Get(0).BankID, QStringLiteral("341"));
  EXPECT_EQ(ofx.Get(0).AccountID, QStringLiteral("1234-5"));
  EXPECT_EQ(ofx.Get(1).Document, QStringLiteral("000777"));
  // With no memo, the trimmed name serves as the description.
  EXPECT_EQ(ofx.Get(1).Description, QStringLiteral("Só o nome"));
}

// The same statement written as SGML on one line, as indented XML with
// lower-case tags and CR line ends, and with the markup's XML features.
// A memo wrapped over lines reads as one line, and a memo the bank encoded
// twice (C1 characters once decoded) still lets the statement be imported.
TEST(OfxReader, WrappedAndDoublyEncodedMemosRead) {
  TACBrOFX ofx;
  // The literal is split after \x89 because a hex escape takes in every hex digit that follows,
  // and the "D" of "DITO" is one.
  read(ofx, statement(transaction("DEBIT", "-1", "<MEMO>PAGTO DE\r\n   BOLETO  \r\n\r\n ITAU\n") +
                      transaction("DEBIT", "-2",
                                  "<MEMO>CR\xC3\x83\xC2\x89"
                                  "DITO J\xC3\x83\xC2\x81")));
  ASSERT_EQ(ofx.Count(), 2);
  // Each line break, with the spaces and blank lines around it, becomes a single space.
  EXPECT_EQ(ofx.Get(0).Description, QStringLiteral("PAGTO DE BOLETO ITAU"));
  // The text is decoded once and no attempt is made to undo the bank's second encoding.
  EXPECT_EQ(ofx.Get(1).Description, QString::fromUtf8("CR\xC3\x83\xC2\x89"
                                                      "DITO J\xC3\x83\xC2\x81"));
}

TEST(OfxReader, MarkupFormsReadAlike) {
  // Has a bare "&" beside proper entities: the first must be kept, the others decoded.
  const QByteArray sgmlOneLine =
      sgmlHeader +
      "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>341<ACCTID>1234-5"
      "</BANKACCTFROM><BANKTRANLIST><DTSTART>20240301<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240304"
      "<TRNAMT>-150,50<FITID>A1<MEMO>Pão & Cia &lt;b&gt;</STMTTRN></BANKTRANLIST><LEDGERBAL><BALAMT>9"
      "<DTASOF>20240331</LEDGERBAL></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
  // Ends its lines with CR alone, mixes the case of its tags and has elements closed in
  // themselves, which read as empty. The comment inside the memo must vanish without splitting the
  // text.
  const QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\r"
      "<!-- exported -->\r<ofx>\r  <BankMsgsRsV1>\r <stmttrnrs>\r<stmtrs>\r<bankacctfrom>\r"
      "<bankid>341</bankid>\r<acctid>1234-5</acctid>\r<branchid/>\r</bankacctfrom>\r<banktranlist>\r"
      "<dtstart>20240301</dtstart>\r<stmttrn>\r<trntype>DEBIT</trntype>\r<dtposted>20240304</dtposted>\r"
      "<trnamt> -150.50 </trnamt>\r<fitid>A1</fitid>\r<name />\r"
      "<memo>P&#227;o &amp; <!-- x -->Cia &lt;b&gt;</memo>\r</stmttrn>\r</banktranlist>\r"
      "<ledgerbal>\r<balamt>9</balamt>\r</ledgerbal>\r</stmtrs>\r</stmttrnrs>\r</BankMsgsRsV1>\r</ofx>\r";
  // Inside CDATA nothing is decoded and "<b>" is plain text, so the description comes out equal to
  // the other two forms. The replacement is made on a copy; xml is still needed.
  const QByteArray cdata =
      QByteArray(xml).replace("P&#227;o &amp; <!-- x -->Cia &lt;b&gt;", "<![CDATA[Pão & Cia <b>]]>");
  for (const QByteArray& bytes : {sgmlOneLine, xml, cdata}) {
    SCOPED_TRACE(bytes.left(60).toStdString());
    TACBrOFX ofx;
    read(ofx, bytes);
    ASSERT_EQ(ofx.Count(), 1);
    EXPECT_EQ(ofx.Get(0).Value, amount("-150.50"));
    EXPECT_EQ(ofx.Get(0).Description, QStringLiteral("Pão & Cia <b>"));
    EXPECT_EQ(ofx.Get(0).Name, QString());
    // The reader gives the start date as day/month/year text, and the balance as the text found in
    // the file.
    EXPECT_EQ(ofx.DateStart, QStringLiteral("01/03/2024"));
    EXPECT_EQ(ofx.FinalBalance, QStringLiteral("9"));
  }
}

TEST(OfxReader, OnlyBankAndCardStatementsCountAndOneAccountMerges) {
  // Contains a complete STMTTRN, but inside an investment statement. Picking up transactions by
  // their tag alone would count it.
  const QByteArray investment = "<INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVACCTFROM><BROKERID>x<ACCTID>9"
                                "</INVACCTFROM><INVTRANLIST><INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT"
                                "<DTPOSTED>20240101<TRNAMT>5<FITID>I</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>"
                                "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>";
  // Same bank and account as the first statement, so the two are merged. It brings the dates and
  // balance that the first lacks, the balance coming from AVAILBAL.
  const QByteArray second = "<STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>341<ACCTID>1234-5</BANKACCTFROM>"
                            "<BANKTRANLIST><DTSTART>20240201<DTEND>20240415" +
                            transaction("DEBIT", "-2") +
                            "</BANKTRANLIST><AVAILBAL><BALAMT>77<DTASOF>1</AVAILBAL></STMTRS></STMTTRNRS>";
  QByteArray bytes = statement(transaction("CREDIT", "1"));
  bytes.replace("</BANKMSGSRSV1>", second + "</BANKMSGSRSV1>" + investment);
  TACBrOFX ofx;
  read(ofx, bytes);
  // Two and not three: the investment transaction of 5 is left out.
  ASSERT_EQ(ofx.Count(), 2);
  EXPECT_EQ(ofx.Get(0).Value, amount("1"));
  EXPECT_EQ(ofx.Get(1).Value, amount("-2"));
  EXPECT_EQ(ofx.FinalBalance, QStringLiteral("77"));
  EXPECT_EQ(ofx.DateStart, QStringLiteral("01/02/2024"));
  EXPECT_EQ(ofx.DateEnd, QStringLiteral("15/04/2024"));

  // The same second statement on another account is refused.
  bytes.replace("<ACCTID>1234-5</BANKACCTFROM><BANKTRANLIST><DTSTART>20240201",
                "<ACCTID>9999-0</BANKACCTFROM><BANKTRANLIST><DTSTART>20240201");
  // Both accounts are named, and the line is that of the second statement. Merging them would mix
  // the movements of two accounts.
  EXPECT_EQ(refusal(bytes), message("Arquivo \"extrato.ofx\", linha 15: o arquivo traz transações de mais de "
                                    "uma conta (341/1234-5 e 341/9999-0); importe um extrato por conta"));
}

TEST(OfxReader, BadInputIsRefusedNamingTheLine) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;
  };
  // Each case breaks this one valid statement in a single place. QByteArray::replace changes the
  // object it is called on, so the cases work on copies.
  const QByteArray good = statement(transaction("CREDIT", "1"));
  const Case cases[] = {
      {"html", "<html>\n<body>extrato</body></html>",
       "linha 1: o arquivo não é um extrato OFX ou OFC (falta a marca <OFX> ou <OFC>)"},
      {"no tags", "OFXHEADER:100\nDATA:OFXSGML\n",
       "linha 1: o arquivo não é um extrato OFX ou OFC (falta a marca <OFX> ou <OFC>)"},
      {"empty", "", "linha 1: o arquivo não é um extrato OFX ou OFC (falta a marca <OFX> ou <OFC>)"},
      {"transaction left open", good.left(good.indexOf("</STMTTRN>")),
       "linha 13: o arquivo terminou sem fechar a marca <STMTTRN> (arquivo incompleto)"},
      {"root left open", good.left(good.indexOf("</OFX>")),
       "linha 9: o arquivo terminou sem fechar a marca <OFX> (arquivo incompleto)"},
      {"statement left open", QByteArray(good).replace("</STMTRS>", ""),
       "linha 10: a marca <STMTRS> não foi fechada antes de </STMTTRNRS>"},
      {"transaction closed by its list", QByteArray(good).replace("</STMTTRN>", ""),
       "linha 13: a marca <STMTTRN> não foi fechada antes de </BANKTRANLIST>"},
      {"closing tag never opened", QByteArray(good).replace("</STMTTRN>", "</STMTTRN></STMTTRN>"),
       "linha 13: a marca </STMTTRN> fecha uma marca que não foi aberta"},
      {"content after the root", good + "<OFX>", "linha 17: há conteúdo depois do fim do extrato (</OFX>)"},
      {"broken tag", QByteArray(good).replace("<FITID>1", "<FITID 1"),
       "linha 13: a marca <FITID> não foi fechada com \">\""},
      {"lone <", QByteArray(good).replace("<FITID>1", "<FITID>1 < 2"),
       "linha 13: o caractere \"<\" não inicia uma marca válida"},
      {"comment left open", QByteArray(good).replace("</BANKTRANLIST>", "<!-- </BANKTRANLIST>"),
       "linha 14: um comentário não foi fechado"},
      {"NUL bytes", QByteArray(good).replace("<TRNAMT>1", QByteArray("<TRNAMT>1\0\0", 11)),
       "linha 13: caractere inválido (código 0): o arquivo não é texto"},
      {"no date", QByteArray(good).replace("<DTPOSTED>20240304", ""),
       "linha 13: a transação não tem data (DTPOSTED)"},
      {"empty date", QByteArray(good).replace("<DTPOSTED>20240304", "<DTPOSTED>"),
       "linha 13: a transação não tem data (DTPOSTED)"},
      {"impossible date", QByteArray(good).replace("20240304", "20120231"),
       "linha 13: a data \"20120231\" da transação não é válida (DTPOSTED)"},
      {"no amount", QByteArray(good).replace("<TRNAMT>1", ""),
       "linha 13: a transação não tem valor (TRNAMT)"},
      {"dollar amount", QByteArray(good).replace("<TRNAMT>1", "<TRNAMT>$120"),
       "linha 13: o valor \"$120\" da transação não é um número válido (TRNAMT)"},
      {"two commas", QByteArray(good).replace("<TRNAMT>1", "<TRNAMT>1,2,3"),
       "linha 13: o valor \"1,2,3\" da transação não é um número válido (TRNAMT)"},
      {"grouping without decimals", QByteArray(good).replace("<TRNAMT>1", "<TRNAMT>1.234.567"),
       "linha 13: o valor \"1.234.567\" da transação não é um número válido (TRNAMT)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusal(c.bytes), QStringLiteral("Arquivo \"extrato.ofx\", ") + message(c.message));
  }
}

// A file cut anywhere, or filled with junk, is refused: never read in part,
// never a crash.
TEST(OfxReader, TruncatedOrJunkFilesNeverReadInPart) {
  QFile file(ld::ofx::test::dataFile(QStringLiteral("asgrim_ofxdata-xml.ofx")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  // Just past the root's closing tag, which has 6 characters. What follows in the file could be
  // cut without loss, so it isn't part of the test.
  const qsizetype end = whole.lastIndexOf("</OFX>") + 6;
  // Tries every cut, from the empty file up to one byte short of the closing tag.
  for (qsizetype length = 0; length < end; ++length)
    ASSERT_FALSE(refusal(whole.left(length)).isEmpty()) << "cut at " << length;
  // The counterpart: the same bytes with the closing tag complete are accepted, so the refusals
  // above are due to the cut.
  EXPECT_TRUE(refusal(whole.left(end)).isEmpty());

  // The fixed seed gives the same junk on each run, so a failing round can be repeated.
  std::mt19937 random(41);
  for (int round = 0; round < 300; ++round) {
    // Odd rounds start with a piece of the real file, which takes the junk deep into the markup;
    // even rounds start right after the root tag. The remainder is smaller than end, so the piece
    // lacks at least the last byte of the closing tag.
    QByteArray junk = round % 2 ? whole.left(static_cast<qsizetype>(random() % static_cast<unsigned>(end)))
                                : QByteArray("<OFX>");
    const int count = static_cast<int>(random() % 400);
    for (int i = 0; i < count; ++i)
      junk.append(static_cast<char>(random() % 256));
    ASSERT_FALSE(refusal(junk).isEmpty()) << "round " << round;
  }
}

// A statement of several hundred kilobytes is read in pieces: wherever the
// pieces end (inside a character of two or four bytes, inside an entity,
// between CR and LF, inside a memo longer than a piece) it reads as a whole
// text would, and a late problem still names its line.
TEST(OfxReader, ALongStatementReadsTheSameWhereverItsPiecesEnd) {
  constexpr int count = 3000;
  // 16 characters repeated 6000 times make 96000, with an entity in each repeat, so that pieces
  // end within the memo and within entities.
  const QString longMemo = QStringLiteral("PAGAMENTO &amp; ").repeated(6000);
  // The shift puts 0 to 3 spaces before the root, which moves every later character against the
  // piece borders without changing a line number. With lastDated false the last transaction loses
  // its date line.
  const auto text = [&](const QString& memo, int shift, bool lastDated) {
    QString t =
        QString::fromLatin1(sgmlHeader) + QString(shift, u' ') +
        QStringLiteral("<OFX>\r\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\r\n"
                       "<BANKACCTFROM><BANKID>341<ACCTID>1234-5</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n");
    for (int i = 0; i < count; ++i)
      t += QStringLiteral("<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n%1<TRNAMT>-%2.50\r\n<FITID>%2\r\n<MEMO>%3 %2\r\n"
                          "</STMTTRN>\r\n")
               .arg(lastDated || i < count - 1 ? QStringLiteral("<DTPOSTED>20240304\r\n") : QString())
               .arg(i)
               .arg(i == count / 2 ? longMemo : memo);
    return t + QStringLiteral("</BANKTRANLIST>\r\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n");
  };
  QStringEncoder toUtf16(QStringEncoder::Utf16LE);
  struct Form {
    const char* name;
    QString memo; // as written, entities included
    std::function<QByteArray(const QString&)> bytes;
  };
  // The emoji is missing from the first form because Windows-1252 has no code for it; in UTF-8 it
  // takes four bytes and in UTF-16 two units. The byte order mark is put in front by hand.
  const Form forms[] = {
      {"Windows-1252", QStringLiteral("CRÉDITO Nº &lt;AÇÃO&gt;"),
       [](const QString& t) { return ld::win1252::encode(t); }},
      {"UTF-8", QStringLiteral("CRÉDITO Nº &lt;AÇÃO&gt; 😀"), [](const QString& t) { return t.toUtf8(); }},
      {"UTF-16", QStringLiteral("CRÉDITO Nº &lt;AÇÃO&gt; 😀"),
       [&toUtf16](const QString& t) { return QByteArray("\xFF\xFE") + QByteArray(toUtf16(t)); }},
  };
  for (const Form& form : forms) {
    // The expected texts are the written ones with their entities decoded.
    QString memo = form.memo;
    memo.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    QString longValue = longMemo;
    longValue.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    for (int shift = 0; shift < 4; ++shift) {
      SCOPED_TRACE(std::string(form.name) + " shifted by " + std::to_string(shift));
      TACBrOFX ofx;
      read(ofx, form.bytes(text(form.memo, shift, true)));
      // Must hold before the loop, because Get() throws for an index past the end.
      ASSERT_EQ(ofx.Count(), count);
      for (int i = 0; i < count; ++i) {
        const ld::ofx::TOFXItem& item = ofx.Get(i);
        // The long memo ends in a space and another follows before the number, so this also checks
        // that spaces within a line are not collapsed.
        ASSERT_EQ(item.Description, (i == count / 2 ? longValue : memo) + u' ' + QString::number(i)) << i;
        // The hundredths are built as integers: number 3 gives 3 * 100 + 50 = 350, which is 3.50,
        // then negated.
        ASSERT_EQ(item.Value, -Money::fromScaledExact(i * 100 + 50, 2)) << i;
        ASSERT_EQ(item.Line, 13 + 7 * i) << i;
      }
      // The last transaction has no date: the refusal names its line.
      EXPECT_EQ(refusal(form.bytes(text(form.memo, shift, false))),
                QStringLiteral("Arquivo \"extrato.ofx\", linha %1: a transação não tem data (DTPOSTED)")
                    .arg(13 + 7 * (count - 1)));
    }
  }
}

TEST(OfxCharset, MarkThenDeclarationThenTheBytes) {
  // The same memo in two encodings: here the accented letters take two bytes each, in the next one
  // a single byte. The literals are split so that the "D" is not read as part of the hex escape.
  const QByteArray memo = "<MEMO>CR\xC3\x89"
                          "DITO J\xC3\x81 FEITO";
  const QByteArray memo1252 = "<MEMO>CR\xC9"
                              "DITO J\xC1 FEITO";
  const QString expected = QStringLiteral("CRÉDITO JÁ FEITO");
  const QByteArray utf8Header =
      QByteArray(sgmlHeader).replace("ENCODING:USASCII\nCHARSET:1252", "ENCODING:UTF-8\nCHARSET:NONE");
  const QByteArray xmlUtf8 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  // This form has no header block and declares its code page in a tag inside the body. It is left
  // open here; the cases add the memo and the closing tags.
  const QByteArray ofc1252 = "<OFC><DTD>2<CPAGE>1252<ACCTSTMT><ACCTFROM><BANKID>1<ACCTID>2</ACCTFROM>"
                             "<STMTRS><STMTTRN><TRNTYPE>0<DTPOSTED>20240101<TRNAMT>1<FITID>1";

  QStringEncoder toUtf16Le(QStringEncoder::Utf16LE);
  QStringEncoder toUtf16Be(QStringEncoder::Utf16BE);
  const QString utf8Text = QString::fromUtf8(statement(transaction("C", "1", memo)));
  struct Case {
    const char* name;
    QByteArray bytes;
    Charset charset;
  };
  // Between UTF-8 and Windows-1252 the bytes have the last word, over the header and even over a
  // UTF-8 mark. The byte C9 followed by "D" is not valid UTF-8, so such a text is read as
  // Windows-1252. A UTF-16 mark settles the charset, although the header inside still says 1252.
  const Case cases[] = {
      {"1252 declared and 1252 bytes", statement(transaction("C", "1", memo1252)), Charset::Windows1252},
      {"1252 declared, UTF-8 bytes", statement(transaction("C", "1", memo)), Charset::Utf8},
      {"UTF-8 declared and UTF-8 bytes", statement(transaction("C", "1", memo), utf8Header), Charset::Utf8},
      {"UTF-8 declared, 1252 bytes", statement(transaction("C", "1", memo1252), utf8Header),
       Charset::Windows1252},
      {"XML UTF-8, 1252 bytes", xmlUtf8 + statement(transaction("C", "1", memo1252), {}),
       Charset::Windows1252},
      {"UTF-8 mark", "\xEF\xBB\xBF" + statement(transaction("C", "1", memo)), Charset::Utf8},
      {"UTF-8 mark, 1252 bytes", "\xEF\xBB\xBF" + statement(transaction("C", "1", memo1252)),
       Charset::Windows1252},
      {"UTF-16 LE mark", "\xFF\xFE" + QByteArray(toUtf16Le(utf8Text)), Charset::Utf16LE},
      {"UTF-16 BE mark", "\xFE\xFF" + QByteArray(toUtf16Be(utf8Text)), Charset::Utf16BE},
      {"OFC page 1252", ofc1252 + memo1252 + "</STMTTRN></STMTRS></ACCTSTMT></OFC>", Charset::Windows1252},
      {"OFC page 1252, UTF-8 bytes", ofc1252 + memo + "</STMTTRN></STMTRS></ACCTSTMT></OFC>", Charset::Utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Checks the chosen charset by itself first, then that the whole reader arrives at the same
    // description.
    EXPECT_EQ(ld::ofx::decodeStatement(c.bytes).charset, c.charset);
    TACBrOFX ofx;
    read(ofx, c.bytes);
    ASSERT_EQ(ofx.Count(), 1);
    EXPECT_EQ(ofx.Get(0).Description, expected);
  }

  // declaredCharset() reports what the text claims and does not weigh the other bytes. It covers
  // the header lines, the XML declaration with either kind of quote and the OFC page tag.
  EXPECT_EQ(ld::ofx::declaredCharset(sgmlHeader), Declared::SingleByte);
  EXPECT_EQ(ld::ofx::declaredCharset(utf8Header), Declared::Utf8);
  EXPECT_EQ(ld::ofx::declaredCharset(xmlUtf8), Declared::Utf8);
  EXPECT_EQ(ld::ofx::declaredCharset("<?xml version=\"1.0\" encoding='ISO-8859-1'?>"), Declared::SingleByte);
  EXPECT_EQ(ld::ofx::declaredCharset(ofc1252), Declared::SingleByte);
  EXPECT_EQ(ld::ofx::declaredCharset("<OFX><STMTTRN>"), Declared::Nothing);
  EXPECT_EQ(refusal("\xFF\xFE<\0O\0F"),
            QStringLiteral("Arquivo \"extrato.ofx\": o texto em UTF-16 está corrompido"));
}

TEST(OfxItemList, AddGetDeleteClearAndTheTextHelpers) {
  TACBrOFX ofx;
  // Add() appends an item and returns a reference to it, so the caller fills it in place.
  ofx.Add().ID = QStringLiteral("a");
  ofx.Add().ID = QStringLiteral("b");
  ofx.Add().ID = QStringLiteral("c");
  // Fields that were not set have neutral values: empty text, an invalid date and a zero amount.
  EXPECT_EQ(ofx.Get(1).MovType, QString());
  EXPECT_FALSE(ofx.Get(1).MovDate.isValid());
  EXPECT_EQ(ofx.Get(1).Value, Money());
  ofx.Delete(1);
  ASSERT_EQ(ofx.Count(), 2);
  // Deleting closes the gap, so "c" moves from index 2 to 1. Indexes kept from before a Delete()
  // no longer fit.
  EXPECT_EQ(ofx.Get(1).ID, QStringLiteral("c"));
  // An index past the end or below zero throws and does not return an empty item.
  EXPECT_THROW(ofx.Get(2), std::out_of_range);
  EXPECT_THROW(ofx.Delete(-1), std::out_of_range);
  ofx.Clear();
  EXPECT_EQ(ofx.Count(), 0);

  // The text to look for comes first and the text to search second.
  EXPECT_TRUE(TACBrOFX::FindString(QStringLiteral("rec"), QStringLiteral("Recebimento")));
  EXPECT_FALSE(TACBrOFX::FindString(QStringLiteral("é"), QStringLiteral("CRÉDITO"))); // ASCII letters only
  // Returns what stands between the tag and its closing tag, or the end of the line. Spaces at the
  // end are dropped, but one directly after the tag is kept, as the next check shows. A line
  // without a tag gives an empty text.
  EXPECT_EQ(TACBrOFX::InfLine(QStringLiteral("  <TRNAMT>-150.50</TRNAMT>  ")), QStringLiteral("-150.50"));
  EXPECT_EQ(TACBrOFX::InfLine(QStringLiteral("\t<MEMO> pago ")), QStringLiteral(" pago"));
  EXPECT_EQ(TACBrOFX::InfLine(QStringLiteral("sem marca")), QString());
  // Cuts at the backslash; a text without one comes back whole.
  EXPECT_EQ(TACBrOFX::FirstWord(QStringLiteral("12345\\678")), QStringLiteral("12345"));
  EXPECT_EQ(TACBrOFX::FirstWord(QStringLiteral("12345")), QStringLiteral("12345"));
}
