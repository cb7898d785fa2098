// The ECF registers collected from the books: the fixture company's whole
// year written through the ECF writer, the periods of block K, the sources
// of block 0's fields and the refusals.

#include "tests/sped/db/EcfCollectionFixture.h"

#include <functional>
#include <stdexcept>

using namespace ld;
using ld::sped::ledgerex::EcfWindowAnswers;

namespace {

// GoogleTest builds a new fixture object for each test and SetUp enters the books again, so a test
// may change rows without putting them back. Cases looped inside one test do share the rows.
class EcfCollectionTest : public test::EcfCollectionFixture {};

TEST_F(EcfCollectionTest, AYearOfBooksBecomesAWellFormedFile) {
  // An account changed after the period is dated at the period's end.
  exec(QStringLiteral("update PLANO_CONTA set DT_UPDATE = '2025-03-01 08:00:00' where ID_PLANO = 3"));
  const Generated g = generate(answers2024());
  // The checker returns its complaints as a list, so the empty list is the passing result.
  EXPECT_EQ(test::checkSpedFile(g.path), QStringList());

  // Block 0 from the head office (branch 2), not the first branch row.
  EXPECT_EQ(linesOf(g, "0000"), QStringList{"|0000|LECF|0009|12345678000195|AGRO SERTÃO LTDA|0|0|||01012024|"
                                            "31122024|N||0||"});
  EXPECT_EQ(linesOf(g, "0010"), QStringList{"|0010||N|1|A|01|RRRR|||||||"});
  EXPECT_EQ(linesOf(g, "0020"),
            QStringList{"|0020|1|000|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|N|"});
  // The number 123 is taken from the end of the address, which is still written whole. The typed
  // CNAE "0111-3/01" and the phone "(71) 3222-1100" are reduced to their digits.
  EXPECT_EQ(linesOf(g, "0030"), QStringList{"|0030|2305|0111301|R. 7 DE SETEMBRO 123|123|SALA 2|CENTRO|BA|"
                                            "2927408|40060001|7132221100|fiscal@agrosertao.com.br|"});
  // The accountant is found through ID_CONTADOR in the company's property row; person type 1
  // selects the CNPJ over the CPF that the same row holds.
  EXPECT_EQ(linesOf(g, "0930"), QStringList{"|0930|CONTÁBIL BAHIA LTDA|11222333000181|900|BA-012345/O|"
                                            "contato@contabil.com.br|7133334444|"});

  // The whole chart in classified-code order: synthetic above grade 4,
  // analytic at it, and every parent written before its children.
  const QStringList j050 = linesOf(g, "J050");
  ASSERT_EQ(j050.size(), 23);
  QStringList written;
  for (const QString& line : j050) {
    // The leading bar makes piece 0 empty and piece 1 the register code, so the indexes below
    // start at 2 for the date; 4 is the kind, 5 the level, 6 the code and 7 the parent.
    const QStringList f = line.split(QLatin1Char('|'));
    const QString code = f.value(6);
    const QString parent = f.value(7);
    EXPECT_EQ(f.value(4), f.value(5) == u"4" ? QStringLiteral("A") : QStringLiteral("S"))
        << line.toStdString();
    EXPECT_EQ(f.value(5), QString::number(code.count(QLatin1Char('.')) + 1)) << line.toStdString();
    if (f.value(5) == u"1")
      EXPECT_EQ(parent, QString()) << line.toStdString();
    else
      EXPECT_TRUE(written.contains(parent)) << line.toStdString();
    // The fixture stamps the accounts 2024-01-02. The changed stamp of 1.1.01, 2025-03-01, lies
    // past the window's end and is cut back to 31/12/2024.
    EXPECT_EQ(f.value(2), code == u"1.1.01" ? QStringLiteral("31122024") : QStringLiteral("02012024"))
        << line.toStdString();
    // Added after the checks, so an account that named itself as parent would fail.
    written << code;
  }
  // J051 only for analytic accounts with a code that are not compensation
  // accounts; the analytic account without one is reported.
  EXPECT_EQ(linesOf(g, "J051"),
            QStringList({"|J051||1.01.01.01.01|", "|J051||2.01.01.03.01|", "|J051||2.03.04.01.01|",
                         "|J051||3.01.01.01.01.01|", "|J051||3.11.05.01.01.01|", "|J051||3.99.01|"}));
  EXPECT_EQ(g.reports.filter(QStringLiteral("J051")),
            QStringList{"Registro J051: a conta analítica 1.1.01.0002 - BANCO não tem código referencial; o "
                        "mapeamento referencial não foi gravado."});

  // Balance-sheet accounts with the closing entry, each with its mapping;
  // result accounts before it (the sales keep their 700,00), compensation
  // accounts without a mapping.
  const int k030 = static_cast<int>(g.lines.indexOf(QStringLiteral("|K030|01012024|31122024|A00|")));
  // indexOf gives -1 when the period line is missing, and mid() would then compare the first 15
  // lines of the file; the assertion stops the test before that.
  ASSERT_GE(k030, 0);
  // Cash is debited 1000 + 700 + 50 = 1750 and credited 200, which leaves 1550 D. BANCO had no
  // entries and gets no line. K990 counts the whole block: K001, K030, the 14 balance lines and
  // itself make 17.
  EXPECT_EQ(g.lines.mid(k030 + 1, 15),
            QStringList({"|K155|1.1.01.0001||0,00|D|1750,00|200,00|1550,00|D|",
                         "|K156|1.01.01.01.01|0,00|D|1750,00|200,00|1550,00|D|",
                         "|K155|2.1.01.0001||0,00|C|0,00|1000,00|1000,00|C|",
                         "|K156|2.01.01.03.01|0,00|C|0,00|1000,00|1000,00|C|",
                         "|K155|2.3.01.0001||0,00|C|0,00|700,00|700,00|C|",
                         "|K156|2.03.04.01.01|0,00|C|0,00|700,00|700,00|C|", "|K355|3.1.01.0001||700,00|C|",
                         "|K356|3.01.01.01.01.01|700,00|C|", "|K355|3.1.01.0002||200,00|D|",
                         "|K356|3.11.05.01.01.01|200,00|D|", "|K355|3.1.01.0003||50,00|C|",
                         "|K356|3.99.01|50,00|C|", "|K355|9.1.01.0001||300,00|D|",
                         "|K355|9.1.01.0002||300,00|C|", "|K990|17|"}));
}

TEST_F(EcfCollectionTest, WithoutAPropertyRowTheGradeIsFive) {
  // The row also holds the link to the accountant, so register 0930 changes too; the file must
  // still pass the checker.
  exec(QStringLiteral("delete from PROPRIEDADE_EMPRESA where ID_EMPRESA = 1"));
  const Generated g = generate(answers2024());
  EXPECT_EQ(test::checkSpedFile(g.path), QStringList());
  // The grade-4 chart is then synthetic throughout, and no account of grade
  // 5 has balances.
  const QStringList j050 = linesOf(g, "J050");
  EXPECT_EQ(j050.size(), 23);
  EXPECT_EQ(j050.filter(QStringLiteral("|S|")).size(), 23);
  EXPECT_EQ(linesOf(g, "J051"), QStringList());
  // The period record is written even when no balance follows it.
  EXPECT_EQ(linesOf(g, "K030"), QStringList{"|K030|01012024|31122024|A00|"});
  EXPECT_EQ(linesOf(g, "K155") + linesOf(g, "K355"), QStringList());
  // BANCO still lacks a referential code, but as a synthetic account it is no longer reported.
  EXPECT_EQ(g.reports.filter(QStringLiteral("J051")), QStringList());
}

// The periods of block K by the ECF type, cut to the window.
TEST_F(EcfCollectionTest, PeriodsFollowTheTypeAndMeetTheWindow) {
  // Quarters keep their calendar number and are cut at both ends: 15/02 to 31/08 gives T01 from
  // 15/02, a whole T02 and T03 up to 31/08, with no T04. Months accumulate instead: each period
  // starts at the window's start and ends at a month's end or the window's end, so a window from
  // 01/03 begins with A03.
  const struct {
    const char* tipo;
    QDate start;
    QDate end;
    QStringList periods;
    // The expected sixth piece of register 0010. Type M is written as "A", the same letter as type
    // A; T stays "T".
    const char* formaApur;
  } cases[] = {
      {"A", QDate(2024, 4, 1), QDate(2024, 9, 30), {"|K030|01042024|30092024|A00|"}, "A"},
      {"T",
       QDate(2024, 1, 1),
       QDate(2024, 12, 31),
       {"|K030|01012024|31032024|T01|", "|K030|01042024|30062024|T02|", "|K030|01072024|30092024|T03|",
        "|K030|01102024|31122024|T04|"},
       "T"},
      {"T",
       QDate(2024, 2, 15),
       QDate(2024, 8, 31),
       {"|K030|15022024|31032024|T01|", "|K030|01042024|30062024|T02|", "|K030|01072024|31082024|T03|"},
       "T"},
      {"M",
       QDate(2024, 1, 1),
       QDate(2024, 12, 31),
       {"|K030|01012024|31012024|A01|", "|K030|01012024|29022024|A02|", "|K030|01012024|31032024|A03|",
        "|K030|01012024|30042024|A04|", "|K030|01012024|31052024|A05|", "|K030|01012024|30062024|A06|",
        "|K030|01012024|31072024|A07|", "|K030|01012024|31082024|A08|", "|K030|01012024|30092024|A09|",
        "|K030|01012024|31102024|A10|", "|K030|01012024|30112024|A11|", "|K030|01012024|31122024|A12|"},
       "A"},
      {"M",
       QDate(2024, 3, 1),
       QDate(2024, 6, 15),
       {"|K030|01032024|31032024|A03|", "|K030|01032024|30042024|A04|", "|K030|01032024|31052024|A05|",
        "|K030|01032024|15062024|A06|"},
       "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2..%3")
                     .arg(QLatin1String(c.tipo), c.start.toString(Qt::ISODate), c.end.toString(Qt::ISODate))
                     .toStdString());
    EcfWindowAnswers a = answers2024();
    a.tipoEcf = QString::fromLatin1(c.tipo);
    a.start = c.start;
    a.end = c.end;
    const Generated g = generate(a);
    EXPECT_EQ(linesOf(g, "K030"), c.periods);
    // value(0) gives an empty string when the register is missing, so the comparison fails instead
    // of reading past the list.
    EXPECT_EQ(linesOf(g, "0010").value(0).section(QLatin1Char('|'), 5, 5), QString::fromLatin1(c.formaApur));
    // Must stay inside the loop: the checker reads the file by its path, and the next case writes
    // to that same path.
    EXPECT_EQ(test::checkSpedFile(g.path), QStringList());
  }
}

// Each period carries balances of its own range.
TEST_F(EcfCollectionTest, EachQuarterListsItsOwnBalances) {
  EcfWindowAnswers a = answers2024();
  a.tipoEcf = QStringLiteral("T");
  const Generated g = generate(a);
  QStringList cash;
  QStringList sales;
  for (const QString& line : g.lines) {
    // The period codes go into the same list as the cash lines, so the comparison also proves
    // which quarter a balance stands under.
    if (line.startsWith(QStringLiteral("|K030|"))) cash << line.section(QLatin1Char('|'), 4, 4);
    if (line.startsWith(QStringLiteral("|K155|1.1.01.0001|"))) cash << line;
    // The sale of 15/05 yields no line in T01 and the same 700,00 in T02, T03 and T04: the
    // register carries the accumulated balance, not the movement of the quarter.
    if (line.startsWith(QStringLiteral("|K355|3.1.01.0001|"))) sales << line;
  }
  // Each opening balance equals the closing balance before it, while the debit and credit columns
  // hold the quarter's own entries: T03 opens at 1700, is credited 200 and closes at 1500, where
  // T04 opens.
  EXPECT_EQ(cash, QStringList({"T01", "|K155|1.1.01.0001||0,00|D|1000,00|0,00|1000,00|D|", "T02",
                               "|K155|1.1.01.0001||1000,00|D|700,00|0,00|1700,00|D|", "T03",
                               "|K155|1.1.01.0001||1700,00|D|0,00|200,00|1500,00|D|", "T04",
                               "|K155|1.1.01.0001||1500,00|D|50,00|0,00|1550,00|D|"}));
  // The sales before the closing entry, in the quarters where the
  // balance exists.
  EXPECT_EQ(sales, QStringList({"|K355|3.1.01.0001||700,00|C|", "|K355|3.1.01.0001||700,00|C|",
                                "|K355|3.1.01.0001||700,00|C|"}));
}

// Where the fields of block 0 come from: each case changes the books or the
// window's answers and names the line of the register it shows in.
struct FieldCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits, without
  // spaces.
  const char* name;
  QStringList sql;
  // May be null, which leaves the default answers as they are.
  std::function<void(EcfWindowAnswers&)> answers;
  const char* code;
  // The complete line, and the one line of that register the file may hold.
  QString line;
  // When empty, the reports are not checked at all.
  QString report;
};

// The fixture supplies the books and the second base supplies GetParam().
class EcfFieldSourceTest : public test::EcfCollectionFixture,
                           public ::testing::WithParamInterface<FieldCase> {};

// The statements run first and exec commits each one, so the collection reads the changed books.
// The case then alters a fresh copy of the default answers, which keeps every field it does not
// touch at its default.
TEST_P(EcfFieldSourceTest, FieldCarriesItsSource) {
  const FieldCase& c = GetParam();
  for (const QString& sql : c.sql)
    exec(sql);
  EcfWindowAnswers a = answers2024();
  if (c.answers) c.answers(a);
  const Generated g = generate(a);
  EXPECT_EQ(linesOf(g, c.code), QStringList{c.line});
  // Looks for the message among the others, since the books also cause a J051 report about BANCO.
  if (!c.report.isEmpty()) {
    EXPECT_TRUE(g.reports.contains(c.report)) << g.reports.join(u'\n').toStdString();
  }
  EXPECT_EQ(test::checkSpedFile(g.path), QStringList());
}

// Without this function GoogleTest would number the cases, and a failure would not tell which
// source broke.
std::string fieldCaseName(const ::testing::TestParamInfo<FieldCase>& param) {
  return param.param.name;
}

// Begins with a space because it is appended straight to a SET clause. It picks branch 2, the head
// office; a change to branch 1 would not show in block 0.
const QString kHeadOffice = QStringLiteral(" where ID_EMPRESA = 1 and ID_FILIAL = 2");

INSTANTIATE_TEST_SUITE_P(
    Block0, EcfFieldSourceTest,
    ::testing::Values(
        FieldCase{
            "SituationThreeIsWrittenFourAndChoicesGoTo0000",
            {"update FILIAL set FL_IND_SIT_INI_PER = '3'" + kHeadOffice,
             QStringLiteral("update PROPRIEDADE_EMPRESA set PR_IND_SIT_ESPECIAL = '2'")},
            [](EcfWindowAnswers& a) {
              a.retificadora = QStringLiteral("F");
              // The position is not the version itself: 4 writes layout 0007, where the default
              // answers write 0009. The branch's situation '3' comes out as 4 in the same line.
              a.layoutPosition = 4;
            },
            "0000",
            QStringLiteral("|0000|LECF|0007|12345678000195|AGRO SERTÃO LTDA|4|2|||01012024|31122024|F||0||"),
            {}},
        FieldCase{
            "SituationThatIsNoNumberIsEmpty",
            {"update FILIAL set FL_IND_SIT_INI_PER = 'X'" + kHeadOffice},
            nullptr,
            "0000",
            QStringLiteral("|0000|LECF|0009|12345678000195|AGRO SERTÃO LTDA||0|||01012024|31122024|N||0||"),
            {}},
        FieldCase{
            "AlphanumericCnpjKeepsItsLetters",
            {"update FILIAL set FL_CGC = '12ABC34501DE35'" + kHeadOffice},
            nullptr,
            "0000",
            QStringLiteral("|0000|LECF|0009|12ABC34501DE35|AGRO SERTÃO LTDA|0|0|||01012024|31122024|N||0||"),
            {}},
        FieldCase{"TaxationChoicesGoTo0010",
                  {},
                  [](EcfWindowAnswers& a) {
                    // The answers here differ from the defaults, so a field left at its default
                    // shows up in the line.
                    a.refis = QStringLiteral("S");
                    // Written as 5: the code in the file is the position plus one, just as the
                    // default line shows 1.
                    a.formaTribPosition = 4;
                    a.tipoEcf = QStringLiteral("T");
                    a.qualiPj = QStringLiteral("02");
                    // The four answers are joined in quarter order into "PPAE".
                    a.trimestres = {QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("A"),
                                    QStringLiteral("E")};
                    // A single answer fills all twelve months, hence the twelve letters E.
                    a.mesBal = QStringLiteral("E");
                    a.reg09 = QStringLiteral("C");
                    a.indRecReceita = QStringLiteral("2");
                  },
                  "0010",
                  QStringLiteral("|0010||S|5|T|02|PPAE|EEEEEEEEEEEE|C||||2|"),
                  {}},
        FieldCase{"PaesAndCashBasisInLayoutSix",
                  {},
                  [](EcfWindowAnswers& a) {
                    // This layout has one field more: the PAES answer "S" stands right after the
                    // REFIS answer "N" and moves the later fields one place to the right.
                    a.layoutPosition = 3;
                    a.paes = QStringLiteral("S");
                    a.indRecReceita = QStringLiteral("1");
                  },
                  "0010",
                  QStringLiteral("|0010||N|S|1|A|01|RRRR||||||1|"),
                  {}},
        FieldCase{
            "AddressWithoutNumberAndTypedFields",
            {"update FILIAL set FL_ENDERECO = 'RUA DAS FLORES', FL_TEL1 = '71 9.8888-7777'" + kHeadOffice},
            [](EcfWindowAnswers& a) {
              // Text that is no number is written as 0. The CNAE "4711-3/02 9" has eight digits
              // and is cut to its first seven, the e-mail loses its outer spaces, and an address
              // without a number leaves the number field empty but is kept itself.
              a.naturezaJuridica = QStringLiteral("abc");
              a.cnae = QStringLiteral("4711-3/02 9");
              a.email = QStringLiteral(" fiscal@agro.com ");
            },
            "0030",
            QStringLiteral("|0030|0|4711302|RUA DAS FLORES||SALA "
                           "2|CENTRO|BA|2927408|40060001|71988887777|fiscal@agro.com|"),
            {}},
        FieldCase{
            "AccountantPersonGivesCpf",
            {QStringLiteral("update CONTADOR set CO_TIPO_PESSOA = '3' where ID_CONTADOR = 7")},
            nullptr,
            "0930",
            QStringLiteral("|0930|CONTÁBIL BAHIA LTDA|52998224725|900|BA-012345/O|contato@contabil.com.br|"
                           "7133334444|"),
            {}},
        FieldCase{
            "AccountantOfKindTwoIsReported",
            {QStringLiteral("update CONTADOR set CO_TIPO_PESSOA = '2' where ID_CONTADOR = 7")},
            nullptr,
            "0930",
            QStringLiteral("|0930|CONTÁBIL BAHIA LTDA||900|BA-012345/O|contato@contabil.com.br|7133334444|"),
            QStringLiteral(
                "Registro 0930: o contador \"CONTÁBIL BAHIA LTDA\" não é pessoa física (tipo 3) nem "
                "jurídica (tipo 1); o campo IDENT_CPF_CNPJ foi gravado vazio.")},
        FieldCase{"NoAccountantLeavesAnEmpty0930",
                  {QStringLiteral("update PROPRIEDADE_EMPRESA set ID_CONTADOR = null")},
                  nullptr,
                  "0930",
                  QStringLiteral("|0930|||900||||"),
                  {}}),
    fieldCaseName);

// A file that must not be written is refused before the writer is touched:
// what it held from an earlier run stays as it was.
TEST_F(EcfCollectionTest, RefusalsLeaveTheWriterAsItWas) {
  // Each case first collects good books, then breaks one condition and collects again into the
  // same writer and report list. 31/12/2023 is the last date before the exercise begins, so it
  // tests the limit itself.
  const struct {
    const char* name;
    QStringList sql;
    QDate start;
    QString message;
  } cases[] = {
      {"no head office",
       {QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1")},
       QDate(2024, 1, 1),
       QStringLiteral(
           "A empresa \"AGRO SERTÃO LTDA\" não possui filial matriz cadastrada! Cadastre a matriz antes "
           "de gerar o SPED ECF.")},
      {"start before the exercise",
       {},
       QDate(2023, 12, 31),
       QStringLiteral(
           "A data inicial 31/12/2023 é anterior ao início do exercício da empresa 01/01/2024! O arquivo "
           "SPED ECF não foi gerado.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sped::ecf::TACBrSPEDECF ecf;
    QStringList reports;
    db::TransactionGuard tx(*conn);
    sped::ledgerex::collectEcfRegisters(*tx, 1, answers2024(), ecf, reports);
    // Ended before the books are changed, so that the second collection runs in a new transaction
    // begun after those changes are committed.
    tx->commit();
    for (const QString& sql : c.sql)
      exec(sql);

    EcfWindowAnswers a = answers2024();
    a.start = c.start;
    db::TransactionGuard again(*conn);
    try {
      sped::ledgerex::collectEcfRegisters(*again, 1, a, ecf, reports);
      // Records the failure without throwing, so the handler below does not catch it and the
      // checks after it still run.
      ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
    }
    EXPECT_EQ(ecf.Bloco_0().Registro0000().text("CNPJ"), QStringLiteral("12345678000195"));
    // The refused window of the second case starts on 31/12/2023; finding 01/01/2024 proves that
    // its date did not reach the writer.
    EXPECT_EQ(ecf.Bloco_0().Registro0000().date("DT_INI"), QDate(2024, 1, 1));
    // Still 23: a cleared writer would give 0, and one filled twice 46.
    EXPECT_EQ(ecf.Bloco_J().RegistroJ001().list("J050").Count(), 23);
    EXPECT_EQ(ecf.Bloco_K().RegistroK001().list("K030").Count(), 1);
    // The single message comes from the first collection. The refusal arrives as an exception and
    // adds nothing to the list.
    EXPECT_EQ(reports, QStringList{"Registro J051: a conta analítica 1.1.01.0002 - BANCO não tem código "
                                   "referencial; o mapeamento referencial não foi gravado."});
    // The cases share one database. Without the head office, the next case's first collection
    // would be refused outside the try block and end the test.
    exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'S' where ID_EMPRESA = 1 and ID_FILIAL = 2"));
  }
}

} // namespace
