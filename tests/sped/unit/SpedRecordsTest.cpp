// The record and block framework: registers described as data, written
// depth first with the block's line count and the counters per type.

#include "sped/SpedRecords.h"
#include "sped/ecf/EcfEnums.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace ld::sped;

namespace {

// The condition given to A200. It can only be judged once the record is filled, because New
// returns the record before REF is set. REF alone decides: an A200 with an empty REF gives no line
// and adds nothing to the count of its type.
bool hasReference(const Record& record, const SpedBlock& /*block*/) {
  return !record.text("REF").isEmpty();
}

// A small block of our own: A100 with children A110 and A120, A110 with
// A111, a single A200 written only when it holds a reference, and A300 whose
// field list changes with the layout key.
const BlockModel& testModel() {
  // Built once, on the first call, and shared by the TestBlock objects, so a test keeps its own
  // state in the block and not here. The fill kind decides how a missing value looks: NAT, a TextN
  // of width 2, turns "5" into "05" and an unset text into "00"; Amount writes an unassigned value
  // as "0,00"; VAmount leaves a null empty. Both limits of the A300 forms are inclusive: key 3
  // takes the form with X alone, key 4 the one with X and Y.
  static const BlockModel
      model(
          BlockDef{
              .letter = QStringLiteral("A"),
              .openingCode = QStringLiteral("A001"),
              .closingCode = QStringLiteral("A990"),
              .initialIndDad = idComDados,
              .registers =
                  {
                      RegisterDef{.code = "A100",
                                  .parent = "A001",
                                  .forms = {FieldForm{
                                      .fields = {FieldDef{.name = "NAT", .fill = Fill::TextN, .width = 2},
                                                 FieldDef{.name = "DT", .fill = Fill::Date},
                                                 FieldDef{.name = "NIVEL", .fill = Fill::Integer}}}}},
                      RegisterDef{.code = "A110", .parent = "A100", .forms = {FieldForm{.fields = {FieldDef{.name = "VL", .fill = Fill::Amount}}}}},
                      RegisterDef{.code = "A111", .parent = "A110", .forms = {FieldForm{.fields = {FieldDef{.name = "VL", .fill = Fill::VAmount}}}}},
                      RegisterDef{.code = "A120",
                                  .parent = "A100",
                                  .forms = {FieldForm{.fields = {FieldDef{.name = "NOME"}}}}},
                      RegisterDef{.code = "A200",
                                  .parent = "A001",
                                  .forms = {FieldForm{.fields = {FieldDef{.name = "REF"}}}},
                                  .single = true,
                                  .when = hasReference},
                      RegisterDef{.code = "A300",
                                  .parent = "A001",
                                  .forms = {FieldForm{.to = 3, .fields = {FieldDef{.name = "X"}}},
                                            FieldForm{.from = 4,
                                                      .fields = {FieldDef{.name = "X"},
                                                                 FieldDef{.name = "Y"}}}}},
                  },
          });
  return model;
}

// Gathers the written lines in memory. No file name and no buffer size is set, so the lines stay
// in Conteudo until a test reads or clears them.
class TestBlock : public SpedBlock {
public:
  // The expected lines depend on these settings, so they are in place before a test can write. The
  // mask "#0.00" gives two decimals, which come out with a comma, as in "1234,50".
  TestBlock() : SpedBlock(testModel()) {
    setDelimitador(QStringLiteral("|"));
    setTrimString(true);
    setCurMascara(QStringLiteral("#0.00"));
  }
  // The closing line carries the number of lines, itself included, so it has to come after the
  // opening and the registers it counts.
  QStringList write() {
    WriteRegistroOpening();
    WriteRegistroClosing();
    return Conteudo();
  }
};

} // namespace

// New takes no parent argument: it hangs a register under the latest record of its parent type.
// The order of the calls therefore shapes the tree, and moving one of them can put a child under a
// different A100.
TEST(SpedRecords, WritesTheTreeDepthFirstWithTheLineCountAndTheCountersPerType) {
  TestBlock block;
  Record& first = block.New("A100");
  first.setText("NAT", QStringLiteral("5"));
  first.setDate("DT", QDate(2023, 12, 31));
  first.setInt("NIVEL", 3);
  // 5000 units are 0.50, a unit being one ten-thousandth, so the sum is 1234.50 and is written as
  // "1234,50".
  block.New("A110").setAmount("VL", ld::Money::fromInt(1234) + ld::Money::fromUnits(5000));
  // Lands under the A110 created just before. VL is a VAmount here, so the null becomes an empty
  // field, where the Amount of an A110 would stop the writing.
  block.New("A111").setValue("VL", SpedVariant::null());
  block.New("A110"); // unassigned amount: written as zero
  block.New("A120").setText("NOME", QStringLiteral("Caixa"));
  // Nothing is set on this record, which shows the defaults: "00" for the text of width 2, nothing
  // for the date and "0" for the integer. The A120 records that follow belong to this A100.
  block.New("A100");
  block.New("A120").setText("NOME", QStringLiteral("Bancos"));
  block.New("A120").setText("NOME", QStringLiteral("Outros"));

  // Eight registers plus the opening and the closing line make the 10 in A990.
  EXPECT_EQ(block.write(), (QStringList{
                               QStringLiteral("|A001|0|"),
                               QStringLiteral("|A100|05|31122023|3|"),
                               QStringLiteral("|A110|1234,50|"),
                               QStringLiteral("|A111||"),
                               QStringLiteral("|A110|0,00|"),
                               QStringLiteral("|A120|Caixa|"),
                               QStringLiteral("|A100|00||0|"),
                               QStringLiteral("|A120|Bancos|"),
                               QStringLiteral("|A120|Outros|"),
                               QStringLiteral("|A990|10|"),
                           }));
  EXPECT_EQ(block.QTD_LIN(), 10);
  EXPECT_EQ(block.count("A100"), 2);
  EXPECT_EQ(block.count("A110"), 2);
  EXPECT_EQ(block.count("A111"), 1);
  EXPECT_EQ(block.count("A120"), 3);
  EXPECT_EQ(block.count("A200"), 0); // single without a reference: not written
  // The model was given no totals order, so it derives one that matches the order of declaration.
  // A200 and A300 are in it although neither was written.
  EXPECT_EQ(block.model().totalsOrder(),
            (std::vector<QString>{QStringLiteral("A100"), QStringLiteral("A110"), QStringLiteral("A111"),
                                  QStringLiteral("A120"), QStringLiteral("A200"), QStringLiteral("A300")}));

  // Clearing covers the counters, the line count, the buffered lines and the records under the
  // opening, so nothing carries over into a second run.
  block.LimpaRegistros();
  EXPECT_EQ(block.count("A120"), 0);
  EXPECT_EQ(block.QTD_LIN(), 0);
  EXPECT_TRUE(block.Conteudo().isEmpty());
  EXPECT_TRUE(block.opening().list("A100").isEmpty());
}

TEST(SpedRecords, OpeningIndicatorDecidesWhatIsWritten) {
  {
    TestBlock block; // indicator 1 with registers: opening and closing only
    block.New("A100");
    // The indicator wins over the tree: the A100 exists but is not written, and the count is 2.
    block.setIND_DAD(idSemDados);
    EXPECT_EQ(block.write(), (QStringList{QStringLiteral("|A001|1|"), QStringLiteral("|A990|2|")}));
  }
  {
    TestBlock block; // indicator 0 and nothing under it
    EXPECT_EQ(block.write(), (QStringList{QStringLiteral("|A001|0|"), QStringLiteral("|A990|2|")}));
  }
  {
    TestBlock block; // a bad indicator is reported and written as it is
    QStringList errors;
    // The handler has to be set before write, since the bad indicator is reported through it and
    // not thrown. The prefix "(A-A001)" joins the block letter and the opening code.
    block.setOnError([&errors](const QString& message) { errors << message; });
    block.setIND_DAD(7);
    EXPECT_EQ(block.write(), (QStringList{QStringLiteral("|A001|7|"), QStringLiteral("|A990|2|")}));
    EXPECT_EQ(errors, QStringList{QStringLiteral(
                          "(A-A001) Na abertura do bloco, deve ser informado o número 0 ou 1!")});
  }
}

TEST(SpedRecords, SingleRegistersAndConditionsAndLayoutForms) {
  TestBlock block;
  Record& single = block.New("A200");
  EXPECT_EQ(&single, &block.New("A200")); // one object, New returns it
  single.setText("REF", QStringLiteral("R1"));
  // X and Y can both be set before a layout key is chosen, so a record accepts the fields of
  // either form. The key matters when the line is built.
  Record& a300 = block.New("A300");
  a300.setText("X", QStringLiteral("x"));
  a300.setText("Y", QStringLiteral("y"));

  block.setLayoutKey([] { return 3; });
  // With key 3 the value of Y is left out, though it is set. buildLine returns the line without
  // its closing delimiter, which the written lines below do have.
  EXPECT_EQ(block.buildLine(a300), QStringLiteral("|A300|x"));
  block.setLayoutKey([] { return 4; });
  // The same record now gives both fields, because the key is asked for again on a later build and
  // not fixed when the record is created.
  EXPECT_EQ(block.write(), (QStringList{QStringLiteral("|A001|0|"), QStringLiteral("|A200|R1|"),
                                        QStringLiteral("|A300|x|y|"), QStringLiteral("|A990|4|")}));
  EXPECT_TRUE(block.hasContent());
}

// Forms chosen by the period start: a form open towards the past, a window
// of one year and a form open towards the future, each also bound to layout
// keys; a block without a period start takes the form open towards the past.
TEST(SpedRecords, FormsFollowThePeriodStartAndTheLayoutKey) {
  // These two dates are the borders of the forms. startBefore excludes its date and startFrom
  // includes it, so 31/12/2017 still takes OLD while 01/01/2018 already takes MID.
  const QDate y2018(2018, 1, 1);
  const QDate y2019(2019, 1, 1);
  const BlockModel periodModel(BlockDef{
      .letter = QStringLiteral("B"),
      .openingCode = QStringLiteral("B001"),
      .closingCode = QStringLiteral("B990"),
      .initialIndDad = idComDados,
      .registers = {RegisterDef{
          .code = "B100",
          .parent = "B001",
          .forms = {
              FieldForm{.startBefore = y2018, .fields = {FieldDef{.name = "OLD"}}},
              FieldForm{
                  .to = 4, .startFrom = y2018, .startBefore = y2019, .fields = {FieldDef{.name = "MID"}}},
              FieldForm{.from = 5,
                        .startFrom = y2018,
                        .startBefore = y2019,
                        .fields = {FieldDef{.name = "MID"}, FieldDef{.name = "NEW"}}},
              FieldForm{.startFrom = y2019, .fields = {FieldDef{.name = "NEW"}}}}}}});
  // Within 2018 the layout key splits the window: key 4 gives MID alone and key 5 gives MID and
  // NEW. The forms on either side set no key limits, so 9 and 0 are accepted there. The invalid
  // QDate stands for a block without a period start.
  const struct {
    QDate start;
    int layout;
    const char* line;
  } cases[] = {
      {QDate(), 9, "|B100|o"}, {QDate(2017, 12, 31), 9, "|B100|o"},
      {y2018, 4, "|B100|m"},   {QDate(2018, 12, 31), 5, "|B100|m|n"},
      {y2019, 0, "|B100|n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.layout));
    SpedBlock block(periodModel);
    block.setDelimitador(QStringLiteral("|"));
    block.DT_INI = c.start;
    // The lambda refers to the loop's case, which is fine because the block ends with the same
    // iteration.
    block.setLayoutKey([&c] { return c.layout; });
    Record& record = block.New("B100");
    // Each record gets the three values, so the line shows which fields the chosen form picked and
    // not which ones were filled.
    record.setText("OLD", QStringLiteral("o"));
    record.setText("MID", QStringLiteral("m"));
    record.setText("NEW", QStringLiteral("n"));
    EXPECT_EQ(block.buildLine(record), QString::fromLatin1(c.line));
  }
}

TEST(SpedRecords, ChildWithoutParentRaisesAndLeavesTheTreeUnchanged) {
  TestBlock block;
  try {
    // There is no A100 yet, so New has nothing to attach to and throws before adding a record.
    block.New("A110");
    FAIL() << "no error";
  } catch (const SpedError& e) {
    EXPECT_EQ(
        e.message(),
        QStringLiteral("O registro A110 deve ser filho do registro A100, e não existe nenhum A100 pai!"));
  }
  block.New("A100");
  try {
    // The A100 created above is not enough: A111 needs an A110, and the failed call at the start
    // must not have left one behind.
    block.New("A111"); // the last A100 has no A110
    FAIL() << "no error";
  } catch (const SpedError& e) {
    EXPECT_EQ(
        e.message(),
        QStringLiteral("O registro A111 deve ser filho do registro A110, e não existe nenhum A110 pai!"));
  }
  EXPECT_EQ(block.opening().list("A100").Items(0).list("A110").Count(), 0);
  EXPECT_TRUE(block.hasContent());
}

TEST(SpedRecords, FieldNamesAndKindsAreChecked) {
  TestBlock block;
  Record& record = block.New("A100");
  // Wrong use of a record, by an unknown name, another kind of value or a register that is no
  // child, raises std::logic_error at the call itself.
  EXPECT_THROW(record.setText("NO_SUCH", QStringLiteral("x")), std::logic_error);
  EXPECT_THROW(record.setInt("NAT", 1), std::logic_error); // NAT holds a text
  EXPECT_THROW(record.list("A111"), std::logic_error);     // not a child of A100
  // The model checks its description while it is being built, so a refused register code never
  // reaches a block. This case raises SpedError, unlike the misuse above.
  EXPECT_THROW(BlockModel(BlockDef{.letter = QStringLiteral("B"),
                                   .openingCode = QStringLiteral("B001"),
                                   .closingCode = QStringLiteral("B990"),
                                   .registers = {RegisterDef{.code = "B10", .parent = "B001"}}}),
               SpedError);
  // A register the block's totals order leaves out would be written without
  // its control total.
  EXPECT_THROW(BlockModel(BlockDef{.letter = QStringLiteral("B"),
                                   .openingCode = QStringLiteral("B001"),
                                   .closingCode = QStringLiteral("B990"),
                                   .registers = {RegisterDef{.code = "B100", .parent = "B001"},
                                                 RegisterDef{.code = "B200", .parent = "B001"}},
                                   .totalsOrder = {QStringLiteral("B100")}}),
               std::logic_error);
}

TEST(SpedRecords, NullAmountStopsWithTheRegisterAndFieldNamed) {
  TestBlock block;
  block.New("A100");
  // setValue accepts the null; the error comes when the line is built. An unassigned Amount would
  // have been written as "0,00", so null and unassigned must be kept apart. The A100 is needed
  // first as the parent.
  block.New("A110").setValue("VL", SpedVariant::null());
  try {
    block.write();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    // The text is read as UTF-8, and only the two names are checked, so the rest of the message
    // may change.
    const QString text = QString::fromUtf8(e.what());
    EXPECT_TRUE(text.contains(QStringLiteral("A110")) && text.contains(QStringLiteral("VL"))) << e.what();
  }
}

TEST(SpedRecords, CodVerToStr) {
  using namespace ld::sped::ecf;
  EXPECT_EQ(CodVerToStr(ECFVersao100), QStringLiteral("0001"));
  EXPECT_EQ(CodVerToStr(ECFVersao300), QStringLiteral("0003"));
  EXPECT_EQ(CodVerToStr(ECFVersao900), QStringLiteral("0009"));
  // The two values lie just outside the accepted range. ECFVersao900 gives "0009" while a plain 9
  // is refused, so the argument is the position of the enumerator and not the number in the
  // result.
  for (const int bad : {-1, 9}) {
    try {
      CodVerToStr(bad);
      FAIL() << bad;
    } catch (const SpedError& e) {
      EXPECT_EQ(e.message(),
                QStringLiteral("Valor informado inválido para ser convertido em TACBrECFCodVer"));
    }
  }
}
