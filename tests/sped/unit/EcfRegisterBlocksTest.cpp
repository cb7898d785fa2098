// Blocks C, E, L, M, N and P on their own and in the writer: the fills of
// their fields, the forms chosen by layout version and period start, the
// guards of the New methods, the counters and the opening indicator.
#include "sped/ecf/EcfBlockC.h"
#include "sped/ecf/EcfBlockE.h"
#include "sped/ecf/EcfBlockL.h"
#include "sped/ecf/EcfBlockM.h"
#include "sped/ecf/EcfBlockN.h"
#include "sped/ecf/EcfBlockP.h"
#include "sped/ecf/EcfEnums.h"
#include "sped/ecf/EcfWriter.h"

#include "sped/TxtClass.h"
#include "tests/support/QStringPrinter.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ld::sped;
using namespace ld::sped::ecf;

namespace {

// A block set up as the ECF writer sets it up, at layout `version` for a
// period starting on `start`.
template <class Block>
std::unique_ptr<Block> makeEcfBlock(int version = ECFVersao900, QDate start = QDate(2018, 1, 1),
                                    const QString& mask = QStringLiteral("#0.00")) {
  // The default start, 1 January 2018, is the first day of the twelve-field L100, and the default
  // version selects the later forms of M010 and P100. Tests that want the earlier forms have to
  // pass a version or a date.
  auto block = std::make_unique<Block>();
  block->setDelimitador(QStringLiteral("|"));
  block->setTrimString(true);
  // The mask decides how amounts look: "#0.00" gives "10,00" for 10, while "#" gives digits alone,
  // padded with zeros to the width of the field.
  block->setCurMascara(mask);
  block->setReplaceDelimitador(true);
  // The version goes in as a function. It is captured by value because the block calls it after
  // this helper has returned, when a reference to the parameter would dangle.
  block->setLayoutKey([version] { return version; });
  block->DT_INI = start;
  return block;
}

// These two calls produce all the lines, from the 001 register to the 990 one with the line count.
// The opening must come first, as the count includes every line before it.
QStringList writeEcfBlock(SpedBlock& block) {
  block.WriteRegistroOpening();
  block.WriteRegistroClosing();
  return block.Conteudo();
}

// The first written line of register `code`.
QString writtenLineOf(SpedBlock& block, const char* code) {
  // The bar after the code makes the match exact, and looking only at the start of the line keeps
  // a code inside some text from matching.
  const QString start = QLatin1Char('|') + QString::fromLatin1(code) + QLatin1Char('|');
  for (const QString& line : writeEcfBlock(block))
    if (line.startsWith(start)) return line;
  // A readable marker instead of an empty string makes a failed comparison say which register was
  // not written.
  return QStringLiteral("(no %1 line)").arg(QString::fromLatin1(code));
}

// Only exceptions derived from std::exception are turned into text; anything else goes through to
// the test framework. The marker "(no error)" makes a missing exception fail the comparison with
// an expected message.
QString failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QStringLiteral("(no error)");
}

// Each case builds its own block and writes it once, so the cases do not depend on each other or
// on their order. Parents are created only because the register under test would be refused
// without them.
TEST(EcfRegisterBlocks, FieldFills) {
  const struct {
    const char* what;
    std::function<QString()> line;
    const char* expected;
  } cases[] = {
      {"E015 amount never assigned is a zero amount",
       [] {
         // Compare with L210 below: both amounts are left unset, but E015 writes "0,00" and L210
         // nothing. The fill belongs to the single field, so neither can be taken as the rule for
         // the others.
         auto e = makeEcfBlock<TBloco_E>();
         e->RegistroE010New();
         e->RegistroE015New().setText("COD_CTA", QStringLiteral("1.01"));
         return writtenLineOf(*e, "E015");
       },
       "|E015|1.01|||0,00||"},
      {"L210 amount never assigned is an empty field",
       [] {
         auto l = makeEcfBlock<TBloco_L>();
         l->RegistroL030New();
         l->RegistroL210New().setText("CODIGO", QStringLiteral("01"));
         return writtenLineOf(*l, "L210");
       },
       "|L210|01|||"},
      {"N615 with nothing assigned has nine empty fields",
       [] {
         // Nine empty fields need ten bars after the code, one before each field and one at the
         // end.
         auto n = makeEcfBlock<TBloco_N>();
         n->RegistroN030New();
         n->RegistroN615New();
         return writtenLineOf(*n, "N615");
       },
       "|N615||||||||||"},
      {"N615 percentages are five digits wide without a mask, amounts nineteen",
       [] {
         // With the mask "#" the decimal comma disappears but the two decimals stay: 1000,5
         // becomes 100050, padded to nineteen digits, and 12,5 becomes 1250, padded to "01250".
         // The seven fields left unset stay empty and are not filled with zeros.
         auto n = makeEcfBlock<TBloco_N>(ECFVersao900, QDate(2018, 1, 1), QStringLiteral("#"));
         n->RegistroN030New();
         Record& r = n->RegistroN615New();
         r.setValue("BASE_CALC", SpedVariant::fromText(QStringLiteral("1000,5")));
         r.setValue("PER_INCEN_FINOR", SpedVariant::fromText(QStringLiteral("12,5")));
         return writtenLineOf(*n, "N615");
       },
       "|N615|0000000000000100050|01250||||||||"},
      {"C040 CNPJ of 12 digits gets two zeros, an empty NIRE eleven, IND_SIT_ESP 12 its first digit",
       [] {
         // The CNPJ is padded on the left, 222333000181 to 00222333000181. The unset NUM_ORD shows
         // as a plain "0", the unset dates as empty fields.
         auto c = makeEcfBlock<TBloco_C>();
         Record& r = c->RegistroC040New();
         r.setText("CNPJ", QStringLiteral("222333000181"));
         r.setInt("IND_SIT_ESP", 12);
         return writtenLineOf(*c, "C040");
       },
       "|C040||||1|00222333000181|0|00000000000||||"},
      {"C040 CNPJ of 16 characters is cut to 14",
       [] {
         // The cut keeps the first 14 characters, so the final "99" is lost.
         auto c = makeEcfBlock<TBloco_C>();
         c->RegistroC040New().setText("CNPJ", QStringLiteral("1122233300018199"));
         return writtenLineOf(*c, "C040");
       },
       "|C040||||0|11222333000181|0|00000000000||||"},
      {"M010 at 4.00 writes the origin entry zero-padded to six digits",
       [] {
         // COD_PB_RFB is set on purpose: at 4.00 its "9" must not appear anywhere in the line.
         auto m = makeEcfBlock<TBloco_M>(ECFVersao400);
         Record& r = m->RegistroM010New();
         r.setText("COD_CTA_B", QStringLiteral("LB1"));
         r.setInt("COD_LAN_ORIG", 42);
         r.setText("COD_PB_RFB", QStringLiteral("9"));
         return writtenLineOf(*m, "M010");
       },
       "|M010|LB1|||000042|||||||"},
      {"M010 at 4.00 leaves an origin entry of 0 empty",
       [] {
         // COD_LAN_ORIG is never assigned and reads as 0. Padding it as in the case before would
         // give "000000", but zero counts as no origin entry here.
         auto m = makeEcfBlock<TBloco_M>(ECFVersao400);
         m->RegistroM010New().setText("COD_CTA_B", QStringLiteral("LB1"));
         return writtenLineOf(*m, "M010");
       },
       "|M010|LB1||||||||||"},
      {"M010 at 5.00 writes the Part B code in place of both origin fields",
       [] {
         // The code takes the place of two fields, so the line has nine fields where 4.00 has ten.
         // Both origin values are set to show that they are dropped.
         auto m = makeEcfBlock<TBloco_M>(ECFVersao500);
         Record& r = m->RegistroM010New();
         r.setText("COD_CTA_B", QStringLiteral("LB1"));
         r.setInt("COD_LAN_ORIG", 42);
         r.setText("DESC_LAN_ORIG", QStringLiteral("origem"));
         r.setText("COD_PB_RFB", QStringLiteral("9"));
         return writtenLineOf(*m, "M010");
       },
       "|M010|LB1|||9||||||"},
      {"M305 amount never assigned is a zero amount",
       [] {
         auto m = makeEcfBlock<TBloco_M>();
         m->RegistroM030New();
         m->RegistroM300New();
         m->RegistroM305New().setText("COD_CTA_B", QStringLiteral("LB1"));
         return writtenLineOf(*m, "M305");
       },
       "|M305|LB1|0,00||"},
      {"M355 amount never assigned is an empty field",
       [] {
         // This is the counterpart of the M305 case: the same unset amount, under M350, is left
         // empty.
         auto m = makeEcfBlock<TBloco_M>();
         m->RegistroM030New();
         m->RegistroM350New();
         m->RegistroM355New().setText("COD_CTA_B", QStringLiteral("LB1"));
         return writtenLineOf(*m, "M355");
       },
       "|M355|LB1|||"},
      {"L100 nature 1 goes as 01 and level 2 as 002",
       [] {
         // No version or date is passed, so this is the twelve-field form: three empty fields, the
         // level, the nature and seven more empty fields.
         auto l = makeEcfBlock<TBloco_L>();
         l->RegistroL030New();
         Record& r = l->RegistroL100New();
         r.setText("COD_NAT", QStringLiteral("1"));
         r.setInt("NIVEL", 2);
         return writtenLineOf(*l, "L100");
       },
       "|L100||||002|01||||||||"},
      {"L300 nature 1 stays 1, level 2 goes as 002",
       [] {
         auto l = makeEcfBlock<TBloco_L>();
         l->RegistroL030New();
         Record& r = l->RegistroL300New();
         r.setText("COD_NAT", QStringLiteral("1"));
         r.setInt("NIVEL", 2);
         return writtenLineOf(*l, "L300");
       },
       "|L300||||002|1||||"},
      {"P100 level 12 goes as 1, empty indicators as 0",
       [] {
         // Layout 4.00 gives the ten-field form, where the two indicators stand eighth and tenth.
         // The level is cut to its first character, so 12 cannot be told from 1 in the file.
         auto p = makeEcfBlock<TBloco_P>(ECFVersao400);
         p->RegistroP030New();
         p->RegistroP100New().setInt("NIVEL", 12);
         return writtenLineOf(*p, "P100");
       },
       "|P100||||1||||0||0|"},
      {"P150 empty indicator goes as 0",
       [] {
         // The level was not set and shows as "0" too; the amount given as "10" gets its two
         // decimals from the mask.
         auto p = makeEcfBlock<TBloco_P>();
         p->RegistroP030New();
         p->RegistroP150New().setValue("VALOR", SpedVariant::fromText(QStringLiteral("10")));
         return writtenLineOf(*p, "P150");
       },
       "|P150||||0|||10,00|0|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.line(), QString::fromUtf8(c.expected));
  }
}

// L100 follows the period start whatever the layout; M010 and P100 follow
// the layout whatever the period start.
TEST(EcfRegisterBlocks, FormsByLayoutVersionAndPeriodStart) {
  // The first four rows cross both layouts with both sides of the date limit. The last two check
  // that the forms hold far from the limits: 1.00 in 2016 has the earlier forms, 9.00 in 2024 the
  // later ones.
  const struct {
    int version;
    QDate start;
    int l100;
    int m010;
    int p100;
  } cases[] = {
      {ECFVersao400, QDate(2017, 12, 31), 10, 10, 10}, {ECFVersao400, QDate(2018, 1, 1), 12, 10, 10},
      {ECFVersao500, QDate(2017, 12, 31), 10, 9, 12},  {ECFVersao500, QDate(2018, 1, 1), 12, 9, 12},
      {ECFVersao100, QDate(2016, 1, 1), 10, 10, 10},   {ECFVersao900, QDate(2024, 1, 1), 12, 9, 12},
  };
  // A line has one bar before the code, one after it and one after each field, so "|L030||||" with
  // its five bars has three fields. The marker for a missing line has no bar and gives -2, which
  // matches no expected count.
  auto fieldsOf = [](const QString& line) { return static_cast<int>(line.count(QLatin1Char('|'))) - 2; };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("layout %1, start %2")
                     .arg(c.version)
                     .arg(c.start.toString(Qt::ISODate))
                     .toStdString());
    auto l = makeEcfBlock<TBloco_L>(c.version, c.start);
    // The registers stay empty: only the number of fields matters, and no text can add a bar to
    // the count.
    l->RegistroL030New();
    l->RegistroL100New();
    EXPECT_EQ(fieldsOf(writtenLineOf(*l, "L100")), c.l100);
    auto m = makeEcfBlock<TBloco_M>(c.version, c.start);
    m->RegistroM010New();
    EXPECT_EQ(fieldsOf(writtenLineOf(*m, "M010")), c.m010);
    auto p = makeEcfBlock<TBloco_P>(c.version, c.start);
    p->RegistroP030New();
    p->RegistroP100New();
    EXPECT_EQ(fieldsOf(writtenLineOf(*p, "P100")), c.p100);
  }
}

// A register asked for without its parent, at any depth, names the missing
// immediate parent and appends nothing.
TEST(EcfRegisterBlocks, ChildWithoutParentIsRefusedAndTheTreeStaysAsItWas) {
  // `setup` casts the block to its concrete type without a check, so it must name the same type as
  // `make` in its row. The expected message names the direct parent even when higher levels are
  // missing as well: an empty block C asks for C050, not for C040.
  const struct {
    std::function<std::unique_ptr<SpedBlock>()> make;
    std::function<void(SpedBlock&)> setup;
    const char* child;
    const char* expected;
  } cases[] = {
      {[] { return makeEcfBlock<TBloco_C>(); },
       [](SpedBlock& b) {
         // A C155 does exist, but under the first C150. Only the last branch of the tree counts,
         // so C157 is refused instead of being attached to the older one.
         auto& c = static_cast<TBloco_C&>(b);
         c.RegistroC040New();
         c.RegistroC150New();
         c.RegistroC155New();
         c.RegistroC150New(); // the last C150 has no C155
       },
       "C157", "O registro C157 deve ser filho do registro C155, e não existe nenhum C155 pai!"},
      {[] { return makeEcfBlock<TBloco_C>(); }, [](SpedBlock&) {}, "C051",
       "O registro C051 deve ser filho do registro C050, e não existe nenhum C050 pai!"},
      {[] { return makeEcfBlock<TBloco_C>(); },
       [](SpedBlock& b) {
         // The same rule one level higher: the new C040 starts a fresh branch, and the C350 under
         // the earlier C040 can no longer take children.
         auto& c = static_cast<TBloco_C&>(b);
         c.RegistroC040New();
         c.RegistroC350New();
         c.RegistroC040New(); // the last C040 has no C350
       },
       "C355", "O registro C355 deve ser filho do registro C350, e não existe nenhum C350 pai!"},
      {[] { return makeEcfBlock<TBloco_E>(); },
       [](SpedBlock& b) { static_cast<TBloco_E&>(b).RegistroE030New(); }, "E015",
       "O registro E015 deve ser filho do registro E010, e não existe nenhum E010 pai!"},
      {[] { return makeEcfBlock<TBloco_L>(); }, [](SpedBlock&) {}, "L100",
       "O registro L100 deve ser filho do registro L030, e não existe nenhum L030 pai!"},
      {[] { return makeEcfBlock<TBloco_M>(); },
       [](SpedBlock& b) { static_cast<TBloco_M&>(b).RegistroM030New(); }, "M305",
       "O registro M305 deve ser filho do registro M300, e não existe nenhum M300 pai!"},
      {[] { return makeEcfBlock<TBloco_M>(); },
       [](SpedBlock& b) {
         // M300 is there, so the missing parent named in the message has to be M310.
         auto& m = static_cast<TBloco_M&>(b);
         m.RegistroM030New();
         m.RegistroM300New();
       },
       "M312", "O registro M312 deve ser filho do registro M310, e não existe nenhum M310 pai!"},
      {[] { return makeEcfBlock<TBloco_M>(); },
       [](SpedBlock& b) { static_cast<TBloco_M&>(b).RegistroM010New(); }, "M415",
       "O registro M415 deve ser filho do registro M410, e não existe nenhum M410 pai!"},
      {[] { return makeEcfBlock<TBloco_N>(); }, [](SpedBlock&) {}, "N615",
       "O registro N615 deve ser filho do registro N030, e não existe nenhum N030 pai!"},
      {[] { return makeEcfBlock<TBloco_P>(); }, [](SpedBlock&) {}, "P100",
       "O registro P100 deve ser filho do registro P030, e não existe nenhum P030 pai!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child);
    // The second block goes through the same setup but not through the refused call. Equal output
    // then proves that nothing was appended, the line count in the 990 register included.
    std::unique_ptr<SpedBlock> untouched = c.make();
    c.setup(*untouched);
    std::unique_ptr<SpedBlock> block = c.make();
    c.setup(*block);
    EXPECT_EQ(failureOf([&] { block->New(c.child); }), QString::fromUtf8(c.expected));
    EXPECT_EQ(writeEcfBlock(*block), writeEcfBlock(*untouched));
  }
  // The named methods are the same guarded operation.
  auto c = makeEcfBlock<TBloco_C>();
  // Both calls start from an empty block, so the message can only come from the guard in the named
  // method itself.
  EXPECT_EQ(failureOf([&] { c->RegistroC051New(); }),
            QStringLiteral("O registro C051 deve ser filho do registro C050, e não existe nenhum C050 pai!"));
  auto p = makeEcfBlock<TBloco_P>();
  EXPECT_EQ(failureOf([&] { p->RegistroP500New(); }),
            QStringLiteral("O registro P500 deve ser filho do registro P030, e não existe nenhum P030 pai!"));
}

// The loop builds two identical branches of four registers. With the opening and closing lines
// that makes 2 * 4 + 2 = 10 lines, the number expected in C990.
TEST(EcfRegisterBlocks, CountersFollowTheWrittenLinesAndClearingStartsOver) {
  auto c = makeEcfBlock<TBloco_C>();
  for (int i = 0; i < 2; ++i) {
    c->RegistroC040New();
    // The account text marks each C050, so the expected lines show that C051 is written right
    // after its own parent A and before the next C050, B.
    c->RegistroC050New().setText("COD_CONTA", QStringLiteral("A%1").arg(i));
    c->RegistroC051New();
    c->RegistroC050New().setText("COD_CONTA", QStringLiteral("B%1").arg(i));
  }
  const QStringList lines = writeEcfBlock(*c);
  EXPECT_EQ(lines,
            (QStringList{"|C001|0|", "|C040||||0|00000000000000|0|00000000000||||", "|C050||||0|A0|||",
                         "|C051||||", "|C050||||0|B0|||", "|C040||||0|00000000000000|0|00000000000||||",
                         "|C050||||0|A1|||", "|C051||||", "|C050||||0|B1|||", "|C990|10|"}));
  // The counters are read after writing, and they add up over both C040 branches: two C050 in each
  // make 4. A register that was not used counts 0.
  EXPECT_EQ(c->RegistroC040Count(), 2);
  EXPECT_EQ(c->RegistroC050Count(), 4);
  EXPECT_EQ(c->RegistroC051Count(), 2);
  EXPECT_EQ(c->RegistroC100Count(), 0);
  EXPECT_EQ(c->RegistroC990QTD_LIN(), 10);
  // Clearing must reset the registers, the counters, the closing count and the text already
  // written. The second write shows it: with any register left over, the opening line would carry
  // 0 instead of 1.
  c->LimpaRegistros();
  EXPECT_EQ(c->RegistroC050Count(), 0);
  EXPECT_EQ(c->RegistroC990QTD_LIN(), 0);
  EXPECT_TRUE(c->Conteudo().isEmpty());
  EXPECT_EQ(writeEcfBlock(*c), (QStringList{"|C001|1|", "|C990|2|"}));
}

// The opening indicator comes from the content whatever was set by hand,
// in the blocks that write their registers only with data (C, L, M, N) as
// in those that write them whatever it holds (E, P).
TEST(EcfRegisterBlocks, OpeningIndicatorFollowsTheContent) {
  // Each row names one register that can be created directly in an empty block. `withOne` holds
  // the whole output: opening, that register with its unset fields, and a closing count of 3.
  const struct {
    std::function<std::unique_ptr<SpedBlock>()> make;
    const char* top; // a register under the opening register
    QStringList withOne;
  } cases[] = {
      {[] { return makeEcfBlock<TBloco_C>(); },
       "C040",
       {"|C001|0|", "|C040||||0|00000000000000|0|00000000000||||", "|C990|3|"}},
      {[] { return makeEcfBlock<TBloco_E>(); }, "E020", {"|E001|0|", "|E020||||0||||0,00||", "|E990|3|"}},
      {[] { return makeEcfBlock<TBloco_L>(); }, "L030", {"|L001|0|", "|L030||||", "|L990|3|"}},
      {[] { return makeEcfBlock<TBloco_M>(); }, "M030", {"|M001|0|", "|M030||||", "|M990|3|"}},
      {[] { return makeEcfBlock<TBloco_N>(); }, "N030", {"|N001|0|", "|N030||||", "|N990|3|"}},
      {[] { return makeEcfBlock<TBloco_P>(); }, "P030", {"|P001|0|", "|P030||||", "|P990|3|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    std::unique_ptr<SpedBlock> block = c.make();
    // The indicator is set to the opposite of what the content calls for, here and on the empty
    // block below, so the test would fail if the value set by hand were used.
    block->setIND_DAD(idSemDados);
    block->New(c.top);
    EXPECT_EQ(writeEcfBlock(*block), c.withOne);

    std::unique_ptr<SpedBlock> empty = c.make();
    empty->setIND_DAD(idComDados);
    // The first letter of the register gives the lines of the empty block: "C040" leads to
    // "|C001|1|" and "|C990|2|".
    const QString letter = QString::fromLatin1(c.top).left(1);
    EXPECT_EQ(writeEcfBlock(*empty), (QStringList{u'|' + letter + QStringLiteral("001|1|"),
                                                  u'|' + letter + QStringLiteral("990|2|")}));
  }
}

// A v-amount that is no number and a null in an amount fill stop the
// generation; nothing is left under the target name.
TEST(EcfRegisterBlocks, AmountThatIsNoNumberOrNullStopsTheFile) {
  // A row uses one of two checks: an exact message, or, when `expected` is empty, a register and a
  // field that must both appear in the message. In the exact rows the last two members are not
  // read.
  const struct {
    std::function<void(TACBrSPEDECF&)> fill;
    const char* expected; // empty: the register and the field must be named
    const char* register_;
    const char* field;
  } cases[] = {
      {[](TACBrSPEDECF& ecf) {
         ecf.Bloco_M().RegistroM030New();
         ecf.Bloco_M().RegistroM350New();
         ecf.Bloco_M().RegistroM355New().setValue("VL_CTA", SpedVariant::notANumber(QStringLiteral("1,2,3")));
       },
       "Parâmetro \"Value\" não possui um valor numérico.", "", ""},
      {[](TACBrSPEDECF& ecf) {
         // The text "dez" is accepted when it is assigned; the error comes only when the file is
         // generated.
         ecf.Bloco_N().RegistroN030New();
         ecf.Bloco_N().RegistroN615New().setValue("PER_INCEN_FINAM",
                                                  SpedVariant::fromText(QStringLiteral("dez")));
       },
       "Parâmetro \"Value\" não possui um valor numérico.", "", ""},
      {[](TACBrSPEDECF& ecf) {
         ecf.Bloco_E().RegistroE010New();
         ecf.Bloco_E().RegistroE015New().setValue("VAL_CTA", SpedVariant::null());
       },
       "", "E015", "VAL_CTA"},
      {[](TACBrSPEDECF& ecf) {
         ecf.Bloco_C().RegistroC040New();
         ecf.Bloco_C().RegistroC350New();
         ecf.Bloco_C().RegistroC355New().setValue("VL_CTA", SpedVariant::null());
       },
       "", "C355", "VL_CTA"},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    TACBrSPEDECF ecf;
    ecf.setPath(dir.path());
    ecf.setArquivo(QStringLiteral("SPED_ECF.txt"));
    ecf.setDT_INI(QDate(2018, 1, 1));
    ecf.setDT_FIN(QDate(2018, 12, 31));
    ecf.Bloco_0().Registro0000New().setInt("COD_VER", ECFVersao500);
    // The fill runs outside failureOf, so an exception thrown while assigning would not pass for
    // the expected one: only a failure inside SaveFileTXT counts.
    c.fill(ecf);
    const QString message = failureOf([&] { ecf.SaveFileTXT(); });
    if (*c.expected != '\0') {
      EXPECT_EQ(message, QString::fromUtf8(c.expected));
    } else {
      EXPECT_TRUE(message.contains(QString::fromLatin1(c.register_)) &&
                  message.contains(QString::fromLatin1(c.field)))
          << message.toStdString();
    }
    // Hidden files are listed too, so a working file with a leading dot would also be noticed. The
    // directory must be completely empty, not merely lack the target file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // The failed save must also leave Inicializado() false, so the writer does not still count as
    // started.
    EXPECT_FALSE(ecf.Inicializado());
  }
}

} // namespace
