// Blocks 0, J and K of the ECF file written on their own: the lines, their
// order, the field lists of each layout version and the counters.
#include "sped/ecf/EcfBlock0.h"
#include "sped/ecf/EcfBlockJ.h"
#include "sped/ecf/EcfBlockK.h"
#include "sped/ecf/EcfWriter.h"

#include "sped/TxtClass.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SpedFileChecker.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace ld::sped;
using namespace ld::sped::ecf;
using ld::Money;

namespace {

// The settings the ECF component hands to every block.
void configure(SpedBlock& block, QStringList* errors = nullptr) {
  // The expected lines in these tests depend on these settings: the bar between fields, amounts
  // with two decimals, and a bar inside a value removed.
  block.setDelimitador(QStringLiteral("|"));
  block.setTrimString(true);
  block.setCurMascara(QStringLiteral("#0.00"));
  block.setReplaceDelimitador(true);
  // The handler keeps a pointer to the caller's list, so the list has to live at least until the
  // block has been written.
  if (errors != nullptr) block.setOnError([errors](const QString& message) { errors->append(message); });
}

// The opening call writes the registers under the opening one too, not just the first lines. The
// closing line carries the number of lines, so it has to come second.
QStringList write(SpedBlock& block) {
  block.WriteRegistroOpening();
  block.WriteRegistroClosing();
  return block.Conteudo();
}

// Gives the first line of that register, or an empty text when there is none. The bars on both
// sides of the code make it match as a whole field, not as the start of a value.
QString lineOf(const QStringList& lines, const QString& code) {
  for (const QString& line : lines)
    if (line.startsWith(QLatin1Char('|') + code + QLatin1Char('|'))) return line;
  return {};
}

// Fields after the register code.
int fieldCount(const QString& line) {
  // Two bars enclose the code, and each further bar ends one field: "|0990|9|" has three bars and
  // so one field. An absent line gives -2, which matches no expected count.
  return static_cast<int>(line.count(QLatin1Char('|'))) - 2;
}

// Turns the outcome into text: the message of either of the two exception types, or "(no error)"
// when the action returns. Other exceptions pass through and fail the test.
QString errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const SpedError& e) {
    return e.message();
  } catch (const EACBrTXTClassErro& e) {
    return e.message();
  }
  return QStringLiteral("(no error)");
}

// A block 0 with data and distinct values in the fields whose place changes
// between layout versions.
void fillBlock0(TBloco_0& bloco, TACBrECFCodVer version) {
  Record& r0000 = bloco.Registro0000New();
  r0000.setInt("COD_VER", version);
  r0000.setText("CNPJ", QStringLiteral("11222333000181"));
  r0000.setText("NOME", QStringLiteral("EMPRESA"));
  r0000.setDate("DT_INI", QDate(2024, 1, 1));
  r0000.setDate("DT_FIN", QDate(2024, 12, 31));
  // Needed for the registers below to be written at all; with idSemDados the block keeps them
  // back.
  bloco.Registro0001New().setInt("IND_DAD", idComDados);

  Record& r0010 = bloco.Registro0010New();
  r0010.setInt("OPT_REFIS", idNao);
  r0010.setInt("OPT_PAES", idSim);
  r0010.setInt("FORMA_TRIB", ftlLucroPresumido);
  r0010.setText("FORMA_APUR", QStringLiteral("T"));
  // Layout 1 pads this to "01", while layouts 3 and 9 write the "1" as given.
  r0010.setText("COD_QUALIF_PJ", QStringLiteral("1"));
  // "X" and "Y" appear only in the older form of 0010. From layout 3 on, the revenue criterion set
  // below takes their place at the end of the line.
  r0010.setText("OPT_EXT_RTT", QStringLiteral("X"));
  r0010.setText("DIF_FCONT", QStringLiteral("Y"));
  r0010.setInt("IND_REC_RECEITA", irrRegimeCompetencia);

  Record& r0020 = bloco.Registro0020New();
  r0020.setText("IND_ALIQ_CSLL", QStringLiteral("1"));
  // Each of these fields gets its own letter, so a field that is missing or out of place can be
  // seen in the line. "D", "V" and "C" are gone in layout 9.
  r0020.setText("IND_DOA_ELEIT", QStringLiteral("D"));
  r0020.setText("IND_VEND_EXP", QStringLiteral("V"));
  r0020.setText("IND_COM_EXP", QStringLiteral("C"));
  // "N" also means that no 0021 is written; the test of that register sets it to "S".
  r0020.setText("IND_PJ_HAB", QStringLiteral("N"));
  r0020.setText("IND_AREA_COM", QStringLiteral("A"));
  r0020.setText("IND_PAIS_A_PAIS", QStringLiteral("P"));
  r0020.setText("IND_DEREX", QStringLiteral("R"));
}

TEST(EcfBloco0, FieldListsFollowTheLayoutVersion) {
  struct Case {
    TACBrECFCodVer version;
    const char* verText;
    int fields0010;
    int fields0020;
    const char* end0020; // the last fields of 0020
  };
  // Register 0010 falls from 14 to 13 fields when one field replaces "X" and "Y", then to 12 when
  // the OPT_PAES "S" is dropped in layout 7. Register 0020 grows from 30 to 32 as "P" and "R" are
  // added, then loses "D", "V" and "C": 32 - 3 = 29.
  const Case cases[] = {
      {ECFVersao100, "0001", 14, 30, "|N|||A|"},     {ECFVersao200, "0002", 14, 30, "|N|||A|"},
      {ECFVersao300, "0003", 13, 31, "|N|||A|P|"},   {ECFVersao400, "0004", 13, 32, "|N|||A|P|R|"},
      {ECFVersao600, "0006", 13, 32, "|A|P|R|"},     {ECFVersao700, "0007", 12, 29, "|N|||A|P|R|"},
      {ECFVersao900, "0009", 12, 29, "|N|||A|P|R|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verText);
    // A new block for each case, so no record or line of the previous version is left in it.
    TBloco_0 bloco;
    configure(bloco);
    fillBlock0(bloco, c.version);
    const QStringList lines = write(bloco);
    EXPECT_TRUE(
        lineOf(lines, QStringLiteral("0000")).startsWith(QStringLiteral("|0000|LECF|") + c.verText + "|"));
    EXPECT_EQ(fieldCount(lineOf(lines, QStringLiteral("0010"))), c.fields0010);
    EXPECT_EQ(fieldCount(lineOf(lines, QStringLiteral("0020"))), c.fields0020);
    EXPECT_TRUE(lineOf(lines, QStringLiteral("0020")).endsWith(QString::fromLatin1(c.end0020)))
        << lineOf(lines, QStringLiteral("0020")).toStdString();
  }
}

TEST(EcfBloco0, WholeLinesOfTheThreeForms0010And0020) {
  // Fills a fresh block for one version and writes it. The records are the same each time, so
  // differences between the lines come from the layout alone.
  const auto linesAt = [](TACBrECFCodVer version) {
    TBloco_0 bloco;
    configure(bloco);
    fillBlock0(bloco, version);
    return write(bloco);
  };
  const QStringList v1 = linesAt(ECFVersao100);
  EXPECT_EQ(lineOf(v1, QStringLiteral("0010")), QStringLiteral("|0010||N|S|5|T|01|||||||X|Y|"));
  EXPECT_EQ(lineOf(v1, QStringLiteral("0020")),
            QStringLiteral("|0020|1|000|||||||||||D||V|||C|||||||||N|||A|"));
  const QStringList v3 = linesAt(ECFVersao300);
  EXPECT_EQ(lineOf(v3, QStringLiteral("0010")), QStringLiteral("|0010||N|S|5|T|1|||||||2|"));
  const QStringList v9 = linesAt(ECFVersao900);
  // Dates are written as day, month and year without separators: 1 January 2024 becomes 01012024.
  // Unset fields remain as empty places between bars.
  EXPECT_EQ(lineOf(v9, QStringLiteral("0000")),
            QStringLiteral("|0000|LECF|0009|11222333000181|EMPRESA|||||01012024|31122024|||||"));
  EXPECT_EQ(lineOf(v9, QStringLiteral("0010")), QStringLiteral("|0010||N|5|T|1|||||||2|"));
  EXPECT_EQ(lineOf(v9, QStringLiteral("0020")),
            QStringLiteral("|0020|1|000||||||||||||||||||||||N|||A|P|R|"));
}

TEST(EcfBloco0, OrderCountsAndClosingLine) {
  TBloco_0 bloco;
  configure(bloco);
  fillBlock0(bloco, ECFVersao900);
  bloco.Registro0030New().setText("UF", QStringLiteral("SP"));
  // Unlike 0010 or 0020, this register may repeat: each call adds a record, and both are written
  // in the order they were created.
  bloco.Registro0035New().setText("COD_SCP", QStringLiteral("1"));
  bloco.Registro0035New().setText("COD_SCP", QStringLiteral("2"));
  bloco.Registro0930New().setText("IDENT_NOM", QStringLiteral("A"));
  const QStringList lines = write(bloco);
  QStringList codes;
  for (const QString& line : lines)
    codes << line.mid(1, 4);
  // IND_PJ_HAB is "N": no 0021.
  EXPECT_EQ(codes, QStringList({"0000", "0001", "0010", "0020", "0030", "0035", "0035", "0930", "0990"}));
  // The nine lines include the closing line itself, and QTD_LIN has the same total after writing.
  EXPECT_EQ(lines.last(), QStringLiteral("|0990|9|"));
  EXPECT_EQ(bloco.Registro0010Count(), 1);
  EXPECT_EQ(bloco.Registro0021Count(), 0);
  EXPECT_EQ(bloco.Registro0035Count(), 2);
  EXPECT_EQ(bloco.Registro0930Count(), 1);
  EXPECT_EQ(bloco.QTD_LIN(), 9);
}

TEST(EcfBloco0, Register0021OnlyWithPjHabilitada) {
  TBloco_0 bloco;
  configure(bloco);
  fillBlock0(bloco, ECFVersao900);
  // The second call returns the record fillBlock0 has already filled, so this changes its flag and
  // adds no second 0020.
  bloco.Registro0020New().setText("IND_PJ_HAB", QStringLiteral("S"));
  bloco.Registro0021New().setText("IND_REPES", QStringLiteral("S"));
  bloco.Registro0021New().setText("IND_OLIMPIADAS", QStringLiteral("N"));
  const QStringList lines = write(bloco);
  // Both calls above reached one record: its first and last fields are filled in a single line,
  // and the count is 1.
  EXPECT_EQ(lineOf(lines, QStringLiteral("0021")), QStringLiteral("|0021|S|||||||||||||||N|"));
  EXPECT_EQ(lines.indexOf(lineOf(lines, QStringLiteral("0021"))), 4); // after 0020
  EXPECT_EQ(bloco.Registro0021Count(), 1);
}

TEST(EcfBloco0, WithoutDataOnlyHeaderOpeningAndClosing) {
  TBloco_0 bloco;
  configure(bloco);
  fillBlock0(bloco, ECFVersao900);
  // Overrides the idComDados set by fillBlock0. The 0010, 0020 and 0930 records still exist but
  // are not written.
  bloco.Registro0001New().setInt("IND_DAD", idSemDados);
  bloco.Registro0930New();
  const QStringList lines = write(bloco);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("|0000|")));
  EXPECT_EQ(lines[1], QStringLiteral("|0001|1|"));
  // Three lines: 0000, 0001 and this one.
  EXPECT_EQ(lines[2], QStringLiteral("|0990|3|"));
}

TEST(EcfBloco0, SignerQualificationCodes) {
  struct Case {
    TACBrQualificacaoAssinante qualif;
    const char* code;
  };
  // The enumerators are written as three-digit codes. Two of them share "900", so the code cannot
  // be turned back into one enumerator.
  const Case cases[] = {{qaDiretor, "203"},      {qaAdministradorJudicialGestor, "226"},
                        {qaProcurador, "309"},   {qaTitualarPF, "401"},
                        {qaEmpresario, "801"},   {qaContador, "900"},
                        {qaRovevozoista, "900"}, {qaOutros, "999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TBloco_0 bloco;
    QStringList errors;
    configure(bloco, &errors);
    fillBlock0(bloco, ECFVersao900);
    Record& r = bloco.Registro0930New();
    r.setText("IDENT_NOM", QStringLiteral("JOSE"));
    r.setText("IDENT_CPF_CNPJ", QStringLiteral("12345678909"));
    r.setInt("IDENT_QUALIF", c.qualif);
    r.setText("IND_CRC", QStringLiteral("SP123"));
    const QStringList lines = write(bloco);
    EXPECT_EQ(lineOf(lines, QStringLiteral("0930")),
              QStringLiteral("|0930|JOSE|12345678909|%1|SP123|||").arg(QString::fromLatin1(c.code)));
    EXPECT_TRUE(errors.isEmpty());
  }
}

TEST(EcfBloco0, GestorJudicialIsWrittenEmptyAndReported) {
  TBloco_0 bloco;
  QStringList errors;
  configure(bloco, &errors);
  fillBlock0(bloco, ECFVersao900);
  // This enumerator has no code. Writing goes on with the field left empty, and the single message
  // names the register and the field.
  bloco.Registro0930New().setInt("IDENT_QUALIF", qaGestoJudicial);
  const QStringList lines = write(bloco);
  EXPECT_EQ(lineOf(lines, QStringLiteral("0930")), QStringLiteral("|0930|||||||"));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("0930")));
  EXPECT_TRUE(errors[0].contains(QStringLiteral("IDENT_QUALIF")));
}

TEST(EcfBloco0, PatRemanCisIsAnAmountEmptyWhenZero) {
  // Sets one more field on the record fillBlock0 has filled, so the company and the dates stay in
  // the line.
  const auto line0000 = [](const SpedVariant& value) {
    TBloco_0 bloco;
    configure(bloco);
    fillBlock0(bloco, ECFVersao900);
    bloco.Registro0000New().setValue("PAT_REMAN_CIS", value);
    return lineOf(write(bloco), QStringLiteral("0000"));
  };
  EXPECT_EQ(line0000(SpedVariant()),
            QStringLiteral("|0000|LECF|0009|11222333000181|EMPRESA|||||01012024|31122024|||||"));
  // Zero and unset give the same line; for this field an amount of zero is an empty place, not
  // "0,00".
  EXPECT_EQ(line0000(Money()), line0000(SpedVariant()));
  // Money counts in ten-thousandths: 125000 units are 12,5, written with two decimals as 12,50.
  EXPECT_EQ(line0000(Money::fromUnits(125000)),
            QStringLiteral("|0000|LECF|0009|11222333000181|EMPRESA|||12,50||01012024|31122024|||||"));
}

TEST(EcfBloco0, DelimiterAndLineBreaksNeverReachTheLine) {
  TBloco_0 bloco;
  QStringList errors;
  configure(bloco, &errors);
  fillBlock0(bloco, ECFVersao900);
  bloco.Registro0000New().setText("NOME", QStringLiteral("Alfa|Beta Comércio"));
  // Written as it is, this value would break the line in two and leave both halves with a wrong
  // number of fields.
  bloco.Registro0030New().setText("ENDERECO", QStringLiteral("RUA A\r\nFUNDOS"));
  const QStringList lines = write(bloco);
  EXPECT_EQ(lineOf(lines, QStringLiteral("0000")),
            QStringLiteral("|0000|LECF|0009|11222333000181|AlfaBeta Comércio|||||01012024|31122024|||||"));
  // All 11 fields are still there, so neither the break nor its removal added or lost one.
  EXPECT_EQ(fieldCount(lineOf(lines, QStringLiteral("0030"))), 11);
  EXPECT_FALSE(lineOf(lines, QStringLiteral("0030")).contains(QLatin1Char('\n')));
  EXPECT_FALSE(errors.isEmpty());
}

TEST(EcfBloco0, LayoutVersionOutsideTheListStopsTheHeader) {
  TBloco_0 bloco;
  configure(bloco);
  fillBlock0(bloco, ECFVersao900);
  // The field holds an enumerator, not the number printed in the file: ECFVersao900 prints "0009",
  // but a plain 9 lies outside the list.
  bloco.Registro0000New().setInt("COD_VER", 9);
  // The exception comes from the opening call, so a bad version is found on writing and not when
  // the field is set.
  EXPECT_EQ(errorOf([&] { bloco.WriteRegistroOpening(); }),
            QStringLiteral("Valor informado inválido para ser convertido em TACBrECFCodVer"));
}

TEST(EcfBloco0, ClearingStartsOver) {
  TBloco_0 bloco;
  configure(bloco);
  fillBlock0(bloco, ECFVersao900);
  bloco.Registro0930New();
  // Written once first, so that there are lines and counts to clear.
  write(bloco);
  bloco.LimpaRegistros();
  // Clearing brings back the preset value of this field, while a name set by the caller becomes
  // empty.
  EXPECT_EQ(bloco.Registro0000().text("NOME_ESC"), QStringLiteral("LECF"));
  EXPECT_EQ(bloco.Registro0000().text("NOME"), QString());
  EXPECT_EQ(bloco.Registro0001().list("0930").Count(), 0);
  // The indicator falls back to "no data", so a block filled again needs idComDados set anew for
  // its registers to be written.
  EXPECT_EQ(bloco.IND_DAD(), idSemDados);
  EXPECT_EQ(bloco.Registro0930Count(), 0);
  EXPECT_EQ(bloco.QTD_LIN(), 0);
  EXPECT_TRUE(bloco.Conteudo().isEmpty());
}

// --- block J ------------------------------------------------------------------

TEST(EcfBlocoJ, AccountsWithTheirMappingsDepthFirst) {
  TBloco_J bloco;
  configure(bloco);
  Record& a = bloco.RegistroJ050New();
  a.setDate("DT_ALT", QDate(2024, 1, 1));
  a.setText("COD_NAT", QStringLiteral("1"));
  a.setText("IND_CTA", QStringLiteral("A"));
  a.setText("NIVEL", QStringLiteral("5"));
  a.setText("COD_CTA", QStringLiteral("1.1.1.01.001"));
  a.setText("COD_CTA_SUP", QStringLiteral("1.1.1.01"));
  a.setText("CTA", QStringLiteral("CAIXA"));
  // Goes under the J050 created last. Creating both accounts first would put the two mappings
  // under the second one.
  bloco.RegistroJ051New().setText("COD_CTA_REF", QStringLiteral("1.01.01.01.01"));
  Record& b = bloco.RegistroJ050New();
  b.setText("COD_NAT", QStringLiteral("5"));
  b.setText("COD_CTA", QStringLiteral("9.1"));
  b.setText("CTA", QStringLiteral("COMPENSACAO"));
  bloco.RegistroJ051New().setText("COD_CTA_REF", QStringLiteral("9.01"));
  // The nature is padded to two digits, "1" to "01" and "5" to "05". On the second account the
  // unset IND_CTA is written as "0", while the unset level stays empty.
  EXPECT_EQ(write(bloco), QStringList({
                              "|J001|0|",
                              "|J050|01012024|01|A|5|1.1.1.01.001|1.1.1.01|CAIXA|",
                              "|J051||1.01.01.01.01|",
                              "|J050||05|0||9.1||COMPENSACAO|",
                              "|J051||9.01|",
                              "|J990|6|",
                          }));
  EXPECT_EQ(bloco.RegistroJ050Count(), 2);
  EXPECT_EQ(bloco.RegistroJ051Count(), 2);
  EXPECT_EQ(bloco.RegistroJ053Count(), 0);
}

TEST(EcfBlocoJ, SubaccountsAfterMappingsCostCentresLastAndWideValuesCut) {
  TBloco_J bloco;
  configure(bloco);
  // Created before the accounts but written after them: the block fixes the order of its
  // registers, whatever the order of creation.
  bloco.RegistroJ100New().setText("COD_CCUS", QStringLiteral("10"));
  Record& a = bloco.RegistroJ050New();
  // The nature has room for two characters and the indicator for one, so "123" is cut to "12" and
  // "AS" to "A".
  a.setText("COD_NAT", QStringLiteral("123"));
  a.setText("IND_CTA", QStringLiteral("AS"));
  // Also created ahead of the J051 that precedes it in the result.
  bloco.RegistroJ053New().setText("COD_IDT", QStringLiteral("X"));
  bloco.RegistroJ051New().setText("COD_CCUS", QStringLiteral("C"));
  // An account with nothing set is still written, with "00" and "0" in the fields that have a
  // fixed form.
  bloco.RegistroJ050New();
  EXPECT_EQ(write(bloco), QStringList({
                              "|J001|0|",
                              "|J050||12|A|||||",
                              "|J051|C||",
                              "|J053|X|||",
                              "|J050||00|0|||||",
                              "|J100||10||",
                              "|J990|7|",
                          }));
  EXPECT_EQ(bloco.RegistroJ053Count(), 1);
  EXPECT_EQ(bloco.RegistroJ100Count(), 1);
}

TEST(EcfBlocoJ, ChildWithoutAccountIsRefused) {
  TBloco_J bloco;
  // The refusal comes when the child is created, so the block needs neither settings nor a write.
  EXPECT_EQ(errorOf([&] { bloco.RegistroJ051New(); }),
            QStringLiteral("O registro J051 deve ser filho do registro J050, e não existe nenhum J050 pai!"));
  EXPECT_EQ(errorOf([&] { bloco.RegistroJ053New(); }),
            QStringLiteral("O registro J053 deve ser filho do registro J050, e não existe nenhum J050 pai!"));
}

// The opening indicator follows the content when the block is written,
// whatever value it was given: 1 with nothing under J001/K001, 0 otherwise.
TEST(EcfBlocosJK, OpeningIndicatorFollowsTheContent) {
  // Tries both starting values, so that neither can pass merely because it was already right.
  for (const int seeded : {int{idComDados}, int{idSemDados}}) {
    SCOPED_TRACE(seeded);
    TBloco_J emptyJ;
    configure(emptyJ);
    emptyJ.setIND_DAD(seeded);
    EXPECT_EQ(write(emptyJ), QStringList({"|J001|1|", "|J990|2|"}));

    TBloco_K emptyK;
    configure(emptyK);
    emptyK.setIND_DAD(seeded);
    EXPECT_EQ(write(emptyK), QStringList({"|K001|1|", "|K990|2|"}));

    TBloco_J j;
    configure(j);
    j.setIND_DAD(seeded);
    j.RegistroJ050New().setText("COD_CTA", QStringLiteral("1"));
    EXPECT_EQ(write(j), QStringList({"|J001|0|", "|J050||00|0||1|||", "|J990|3|"}));
    EXPECT_EQ(j.RegistroJ050Count(), 1);

    TBloco_K k;
    configure(k);
    k.setIND_DAD(seeded);
    // A justification needs no period above it, and one alone is enough to make the block count as
    // filled.
    k.RegistroK935New();
    EXPECT_EQ(lineOf(write(k), QStringLiteral("K001")), QStringLiteral("|K001|0|"));
  }
}

// A file whose blocks J and K hold nothing passes the file checks, with the
// empty blocks declared as such.
TEST(EcfBlocosJK, EmptyBlocksInAWholeFile) {
  QTemporaryDir dir;
  TACBrSPEDECF ecf;
  ecf.setPath(dir.path());
  ecf.setArquivo(QStringLiteral("SPED_ECF.txt"));
  ecf.setDT_INI(QDate(2024, 1, 1));
  ecf.setDT_FIN(QDate(2024, 12, 31));
  // Only the version is given: the header needs a valid one, and everything else stays unset.
  ecf.Bloco_0().Registro0000New().setInt("COD_VER", ECFVersao900);
  ecf.SaveFileTXT();

  const QString path = dir.filePath(QStringLiteral("SPED_ECF.txt"));
  EXPECT_EQ(ld::test::checkSpedFile(path), QStringList());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.contains("|J001|1|\r\n|J990|2|\r\n"));
  EXPECT_TRUE(bytes.contains("|K001|1|\r\n|K990|2|\r\n"));
  // An empty block still has its opening and closing registers counted once each in the totals.
  EXPECT_TRUE(bytes.contains("|9900|J001|1|||\r\n|9900|J990|1|||\r\n"));
}

// --- block K ------------------------------------------------------------------

void fillBalance(Record& r, bool withOpening) {
  // K355 passes false, since its line has no opening balance or movement.
  if (withOpening) {
    r.setAmount("VL_SLD_INI", Money());
    r.setText("IND_VL_SLD_INI", QStringLiteral("D"));
    r.setAmount("VL_DEB", Money::fromUnits(12345000));
    // Five units are 0,0005, so the credit rounds to zero and must be written as "0,00", without a
    // minus sign.
    r.setAmount("VL_CRED", Money::fromUnits(-5));
  }
  r.setAmount("VL_SLD_FIN", Money::fromUnits(12345000));
  r.setText("IND_VL_SLD_FIN", QStringLiteral("D"));
}

TEST(EcfBlocoK, PeriodWithBalancesAndResults) {
  TBloco_K bloco;
  configure(bloco);
  // Block K has no version field of its own. It asks this function, because the field list of K156
  // depends on the layout.
  bloco.setLayoutKey([] { return ECFVersao900; });
  Record& period = bloco.RegistroK030New();
  period.setDate("DT_INI", QDate(2024, 1, 1));
  period.setDate("DT_FIN", QDate(2024, 12, 31));
  period.setText("PER_APUR", QStringLiteral("A00"));
  Record& k155 = bloco.RegistroK155New();
  k155.setText("COD_CTA", QStringLiteral("1.1"));
  fillBalance(k155, true);
  Record& k156 = bloco.RegistroK156New();
  k156.setText("COD_CTA_REF", QStringLiteral("1.01"));
  fillBalance(k156, true);
  // Set apart from the first account to show the empty case: unset amounts are written as "0,00",
  // unset indicators as nothing.
  bloco.RegistroK155New().setText("COD_CTA", QStringLiteral("1.2"));
  Record& k355 = bloco.RegistroK355New();
  k355.setText("COD_CTA", QStringLiteral("3.1"));
  fillBalance(k355, false);
  // K156 follows its own K155 and comes before the next one, and the accounts of results come
  // after all balances of the period.
  EXPECT_EQ(write(bloco), QStringList({
                              "|K001|0|",
                              "|K030|01012024|31122024|A00|",
                              "|K155|1.1||0,00|D|1234,50|0,00|1234,50|D|",
                              "|K156|1.01|0,00|D|1234,50|0,00|1234,50|D|",
                              "|K155|1.2||0,00||0,00|0,00|0,00||",
                              "|K355|3.1||1234,50|D|",
                              "|K990|7|",
                          }));
  EXPECT_EQ(bloco.RegistroK030Count(), 1);
  EXPECT_EQ(bloco.RegistroK155Count(), 2);
  EXPECT_EQ(bloco.RegistroK156Count(), 1);
  EXPECT_EQ(bloco.RegistroK355Count(), 1);
  EXPECT_EQ(bloco.RegistroK356Count(), 0);
}

TEST(EcfBlocoK, ReferentialMappingFieldsByLayoutVersion) {
  struct Case {
    TACBrECFCodVer version;
    int fields;
  };
  // The cases sit on both sides of the change: layout 4 is the last with three fields and layout 5
  // the first with seven.
  for (const Case c :
       {Case{ECFVersao100, 3}, Case{ECFVersao400, 3}, Case{ECFVersao500, 7}, Case{ECFVersao900, 7}}) {
    SCOPED_TRACE(c.version);
    TBloco_K bloco;
    configure(bloco);
    // Captures a copy of the case, so the function still answers correctly when the block calls it
    // during writing.
    bloco.setLayoutKey([c] { return c.version; });
    bloco.RegistroK030New();
    bloco.RegistroK155New();
    Record& k156 = bloco.RegistroK156New();
    k156.setText("COD_CTA_REF", QStringLiteral("X"));
    // All balance fields are filled in every version. The short form leaves out the opening
    // balance and the movements without an error.
    fillBalance(k156, true);
    const QString line = lineOf(write(bloco), QStringLiteral("K156"));
    EXPECT_EQ(fieldCount(line), c.fields);
    EXPECT_EQ(line, c.fields == 3 ? QStringLiteral("|K156|X|1234,50|D|")
                                  : QStringLiteral("|K156|X|0,00|D|1234,50|0,00|1234,50|D|"));
  }
}

TEST(EcfBlocoK, ResultMappingsAndJustificationsFollowThePeriods) {
  TBloco_K bloco;
  configure(bloco);
  bloco.setLayoutKey([] { return ECFVersao900; });
  // The two justifications are created in reverse and before the period. They are written after
  // it, with K915 ahead of K935.
  bloco.RegistroK935New().setText("JUSTIFICATIVA", QStringLiteral("J2"));
  bloco.RegistroK915New().setText("JUSTIFICATIVA", QStringLiteral("J1"));
  bloco.RegistroK030New();
  bloco.RegistroK355New();
  bloco.RegistroK356New().setText("COD_CTA_REF", QStringLiteral("3.01"));
  EXPECT_EQ(write(bloco), QStringList({
                              "|K001|0|",
                              "|K030||||",
                              "|K355|||0,00||",
                              "|K356|3.01|0,00||",
                              "|K915|||||0,00||0,00|0,00|0,00||0,00||0,00|0,00|0,00||J1|",
                              "|K935|||||0,00||0,00||J2|",
                              "|K990|7|",
                          }));
}

TEST(EcfBlocoK, ChildWithoutParentIsRefused) {
  TBloco_K bloco;
  EXPECT_EQ(errorOf([&] { bloco.RegistroK155New(); }),
            QStringLiteral("O registro K155 deve ser filho do registro K030, e não existe nenhum K030 pai!"));
  EXPECT_EQ(errorOf([&] { bloco.RegistroK355New(); }),
            QStringLiteral("O registro K355 deve ser filho do registro K030, e não existe nenhum K030 pai!"));
  // A period alone is not enough for the mappings: K156 needs a K155 and K356 needs a K355.
  bloco.RegistroK030New();
  EXPECT_NE(errorOf([&] { bloco.RegistroK156New(); }), QStringLiteral("(no error)"));
  EXPECT_NE(errorOf([&] { bloco.RegistroK356New(); }), QStringLiteral("(no error)"));
}

TEST(EcfBlocoK, NullAmountStopsNamingRegisterAndField) {
  TBloco_K bloco;
  configure(bloco);
  bloco.setLayoutKey([] { return ECFVersao900; });
  bloco.RegistroK030New();
  // An explicit null is not the same as a field never set: the unset one is written as "0,00", the
  // null stops the writing with an exception.
  bloco.RegistroK155New().setValue("VL_CRED", SpedVariant::null());
  const QString error = errorOf([&] { bloco.WriteRegistroOpening(); });
  // With many accounts in a block, the register and field in the message are what lead to the
  // wrong value.
  EXPECT_TRUE(error.contains(QStringLiteral("K155"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("VL_CRED"))) << error.toStdString();
}

} // namespace
