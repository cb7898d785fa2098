// Blocks C, E, L, M, N and P in whole ECF files, byte for byte: each block
// holds one record of every register type with every field set (accented
// texts and a "|" among them), written at layouts 4.00 and 5.00, each with a
// period starting on 31 December 2017 and with one starting on 1 January
// 2018 (forms follow the layout or the period start). The expected files are kept in
// tests/sped/golden/ecf-blocks/; run with LD_UPDATE_GOLDEN=1 to rewrite them after a deliberate change.
#include "sped/ecf/EcfEnums.h"
#include "sped/ecf/EcfWriter.h"
#include "tests/support/Golden.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SpedFileChecker.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

using namespace ld::sped;
using namespace ld::sped::ecf;

namespace {

using FieldValues = std::initializer_list<std::pair<const char*, const char*>>;

// Creates a register through `create` and sets the given fields, each
// through the setter of its kind (dates "ddMMyyyy", amounts "1234,56"). Every
// field the register holds must be among them.
void fillEveryField(const SpedBlock& block, Record& record, FieldValues values) {
  // The block's model lists the fields of the register, and `missing` starts with all of their
  // names. Each assignment below takes one out, so what is left at the end was forgotten by the
  // caller. A field added to a register's model therefore fails this helper until a value is given
  // for it here, which keeps the claim of "every field" true.
  const auto& fields = block.model().fieldsOf(record.def());
  QSet<QString> missing;
  for (const auto& entry : fields)
    missing.insert(QString::fromStdString(entry.first));
  for (const auto& [name, text] : values) {
    const QString value = QString::fromUtf8(text);
    const auto found = fields.find(std::string_view(name));
    // ASSERT_NE returns from this helper only, not from the test: a misspelt name drops the
    // remaining values of this register and the closing check, while the caller goes on with its
    // next register. The following lines rely on it, since they dereference `found`.
    ASSERT_NE(found, fields.end()) << record.REG().toStdString() << " has no field " << name;
    // The kind of storage declared in the model picks the setter, so the fill tables can hold
    // plain text for everything. "12" becomes a number for an Integer field but stays text for a
    // Text field, which matters for codes with leading zeros such as "01".
    switch (found->second.storage) {
    case Storage::Text:
      record.setText(name, value);
      break;
    case Storage::Integer:
      // A text that is no number becomes 0 here without an error, as toLongLong does, so a typing
      // slip in a table shows up only in the golden comparison.
      record.setInt(name, value.toLongLong());
      break;
    case Storage::Date:
      // The text must match the pattern exactly, two digits for day and month and four for the
      // year; anything else gives an invalid QDate, not an error.
      record.setDate(name, QDate::fromString(value, QStringLiteral("ddMMyyyy")));
      break;
    case Storage::Amount:
      record.setValue(name, SpedVariant::fromText(value));
      break;
    }
    // Names are compared with their case. A name spelt differently from the model stays in the set
    // and is reported below.
    missing.remove(QString::fromUtf8(name));
  }
  // This check does not stop the test, so one run can list the forgotten fields of several
  // registers.
  EXPECT_TRUE(missing.isEmpty()) << record.REG().toStdString() << " left unset: "
                                 << QStringList(missing.begin(), missing.end()).join(u',').toStdString();
}

// The order of the calls builds the tree: a new register goes under the last parent created before
// it. C051 has to follow its C050, C155 its C150 and C355 its C350; called earlier, they would be
// refused with an exception.
void fillBlockC(TACBrSPEDECF& ecf) {
  TBloco_C& c = ecf.Bloco_C();
  // Several values are chosen for how they are written. IND_SIT_ESP 12 goes out as "1", its first
  // digit; the CNPJ already has its 14 digits and the NIRE its 11, so neither is padded; NAT_LIVR
  // carries the "|" that the test later looks for in the reported errors.
  fillEveryField(c, c.RegistroC040New(),
                 {{"HASH_ECD", "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B"},
                  {"DT_INI", "01012017"},
                  {"DT_FIN", "31122017"},
                  {"IND_SIT_ESP", "12"},
                  {"CNPJ", "11222333000181"},
                  {"NUM_ORD", "7"},
                  {"NIRE", "35300012345"},
                  {"NAT_LIVR", "Diário Geral|Razão"},
                  {"COD_VER_LC", "8.00"},
                  {"IND_ESC", "G"}});
  fillEveryField(c, c.RegistroC050New(),
                 {{"DT_ALT", "01012017"},
                  {"COD_NAT", "01"},
                  {"IND_CTA", "A"},
                  {"NIVEL", "5"},
                  {"COD_CONTA", "1.1.1.01.001"},
                  {"COD_CTA_SUP", "1.1.1.01"},
                  {"CTA", "Caixa e equivalentes de caixa"}});
  fillEveryField(c, c.RegistroC051New(),
                 {{"COD_ENT_REF", "10"}, {"COD_CCUS", "CC01"}, {"COD_CTA_REF", "1.01.01.01.01"}});
  fillEveryField(c, c.RegistroC053New(),
                 {{"COD_IDT", "SUB01"}, {"COD_CNT_CORR", "1.1.1.01.002"}, {"NAT_SUB_CNT", "02"}});
  fillEveryField(c, c.RegistroC100New(),
                 {{"DT_ALT", "01012017"}, {"COD_CCUS", "CC01"}, {"CCUS", "Administração"}});
  fillEveryField(c, c.RegistroC150New(), {{"DT_INI", "01012017"}, {"DT_FIN", "31122017"}});
  // The amounts come with one decimal, with none and with two, so the file shows that they are all
  // brought to the same format. They also balance: 1500,00 + 12345,50 - 10000,00 = 3845,50.
  fillEveryField(c, c.RegistroC155New(),
                 {{"COD_CTA", "1.1.1.01.001"},
                  {"COD_CCUS", "CC01"},
                  {"VL_SLD_INI", "1500,00"},
                  {"IND_VL_SLD_INI", "D"},
                  {"VL_DEB", "12345,5"},
                  {"VL_CRED", "10000"},
                  {"VL_SLD_FIN", "3845,50"},
                  {"IND_VL_SLD_FIN", "D"},
                  {"LINHA_ECD", "1234"}});
  // C157 hangs from the C155 just created; without one under the last C150 the call is refused.
  fillEveryField(c, c.RegistroC157New(),
                 {{"COD_CTA", "1.1.1.01.001"},
                  {"COD_CCUS", "CC02"},
                  {"VL_SLD_FIN", "250,75"},
                  {"IND_VL_SLD_FIN", "C"},
                  {"LINHA_ECD", "1240"}});
  fillEveryField(c, c.RegistroC350New(), {{"DT_RES", "31122017"}});
  fillEveryField(c, c.RegistroC355New(),
                 {{"COD_CTA", "3.1.1.01.001"},
                  {"COD_CCUS", "CC01"},
                  {"VL_CTA", "22345,50"},
                  {"IND_VL_CTA", "C"},
                  {"LINHA_ECD", "2001"}});
}

// E015 is refused unless an E010 exists, so E010 comes first; E030 would not serve as its parent.
void fillBlockE(TACBrSPEDECF& ecf) {
  TBloco_E& e = ecf.Bloco_E();
  // The "|" in DESC_CTA_REF is the one the test expects to be reported for block E. Moving it to
  // another register means changing the `cleaned` code in the test's table as well.
  fillEveryField(e, e.RegistroE010New(),
                 {{"COD_NAT", "01"},
                  {"COD_CTA_REF", "1.01.01.01.01"},
                  {"DESC_CTA_REF", "Caixa|Bancos"},
                  {"VAL_CTA_REF", "3845,50"},
                  {"IND_VAL_CTA_REF", "D"}});
  fillEveryField(e, e.RegistroE015New(),
                 {{"COD_CTA", "1.1.1.01.001"},
                  {"COD_CCUS", "CC01"},
                  {"DESC_CTA", "Caixa econômica"},
                  {"VAL_CTA", "3845,50"},
                  {"IND_VAL_CTA", "D"}});
  fillEveryField(e, e.RegistroE020New(),
                 {{"COD_CTA_B", "LB001"},
                  {"DESC_CTA_LAL", "Prejuízo fiscal a compensar"},
                  {"DT_AP_LAL", "31122016"},
                  {"COD_LAN_ORIG", "42"},
                  {"DESC_LAN_ORIG", "Lançamento de origem"},
                  {"DT_LIM_LAL", "31122020"},
                  {"TRIBUTO", "I"},
                  {"VL_SALDO_FIN", "50000,00"},
                  {"IND_VL_SALDO_FIN", "D"}});
  fillEveryField(e, e.RegistroE030New(),
                 {{"DT_INI", "01012017"}, {"DT_FIN", "31122017"}, {"PER_APUR", "A00"}});
  // The figures balance: 1000,00 + 200,00 - 50,00 = 1150,00, so a swapped pair of fields stands
  // out when the golden file is read.
  fillEveryField(e, e.RegistroE155New(),
                 {{"COD_CTA", "1.1.1.01.001"},
                  {"COD_CCUS", "CC01"},
                  {"VL_SLD_INI", "1000,00"},
                  {"IND_VL_SLD_INI", "D"},
                  {"VL_DEB", "200,00"},
                  {"VL_CRED", "50,00"},
                  {"VL_SLD_FIN", "1150,00"},
                  {"IND_VL_SLD_FIN", "D"}});
  fillEveryField(e, e.RegistroE355New(),
                 {{"COD_CTA", "3.1.1.01.001"},
                  {"COD_CCUS", "CC01"},
                  {"VL_SLD_FIN", "22345,50"},
                  {"IND_VL_SLD_FIN", "C"}});
}

void fillBlockL(TACBrSPEDECF& ecf) {
  TBloco_L& l = ecf.Bloco_L();
  // These dates stay in 2018 in all four runs, even where the writer's period starts on 31
  // December 2017. The form of L100 follows the start date given to the writer, not the dates of
  // this register, so the golden files differ by form alone.
  fillEveryField(l, l.RegistroL030New(),
                 {{"DT_INI", "01012018"}, {"DT_FIN", "31122018"}, {"PER_APUR", "A00"}});
  // Level 2 goes as "002" in L100 and L300; nature "1" as "01" in L100 only.
  fillEveryField(l, l.RegistroL100New(),
                 {{"CODIGO", "1.01.01.01.01"},
                  {"DESCRICAO", "Caixa | Disponível"},
                  {"TIPO", "A"},
                  {"NIVEL", "2"},
                  {"COD_NAT", "1"},
                  {"COD_CTA_SUP", "1.01.01.01"},
                  {"VAL_CTA_REF_INI", "1500,00"},
                  {"IND_VAL_CTA_REF_INI", "D"},
                  {"VAL_CTA_REF_DEB", "12345,50"},
                  {"VAL_CTA_REF_CRED", "10000,00"},
                  {"VAL_CTA_REF_FIN", "3845,50"},
                  {"IND_VAL_CTA_REF_FIN", "D"}});
  // L210 below does not depend on this register: it needs only an L030.
  fillEveryField(l, l.RegistroL200New(), {{"IND_AVAL_ESTOQ", "1"}});
  fillEveryField(l, l.RegistroL210New(),
                 {{"CODIGO", "01"}, {"DESCRICAO", "Custo da produção própria"}, {"VALOR", "9876,54"}});
  fillEveryField(l, l.RegistroL300New(),
                 {{"CODIGO", "3.01"},
                  {"DESCRICAO", "Receita líquida"},
                  {"TIPO", "S"},
                  {"NIVEL", "2"},
                  {"COD_NAT", "1"},
                  {"COD_CTA_SUP", "3"},
                  {"VALOR", "22345,50"},
                  {"IND_VALOR", "C"}});
}

// M300 and M350 hold the same six fields, so one table serves both. Should one of them gain a
// field, fillEveryField would report it as unset for that register, and the two would need tables
// of their own.
void fillLalurAdjustment(TBloco_M& m, Record& record, const char* description) {
  fillEveryField(m, record,
                 {{"CODIGO", "2"},
                  {"DESCRICAO", description},
                  {"TIPO_LANCAMENTO", "A"},
                  {"IND_RELACAO", "1"},
                  {"VALOR", "1000,00"},
                  {"HIST_LAN_LAL", "Multas não dedutíveis"}});
}

void fillBlockM(TACBrSPEDECF& ecf) {
  TBloco_M& m = ecf.Bloco_M();
  // Both the origin entry and the Part B code are set because each layout writes its own: at 4.00
  // COD_LAN_ORIG 42 goes out as "000042" with its description, at 5.00 both give way to COD_PB_RFB
  // "1234". The lower-case "l" in IND_Vl_SALDO_INI is the spelling of the model and has to stay.
  fillEveryField(m, m.RegistroM010New(),
                 {{"COD_CTA_B", "LB001"},
                  {"DESC_CTA_LAL", "Prejuízo fiscal|operacional"},
                  {"DT_AP_LAL", "31122016"},
                  {"COD_LAN_ORIG", "42"},
                  {"DESC_LAN_ORIG", "Adição temporária"},
                  {"COD_PB_RFB", "1234"},
                  {"DT_LIM_LAL", "31122020"},
                  {"COD_TRIBUTO", "I"},
                  {"VL_SALDO_INI", "50000,00"},
                  {"IND_Vl_SALDO_INI", "D"},
                  {"CNPJ_SIT_ESP", "11222333000181"}});
  fillEveryField(m, m.RegistroM030New(),
                 {{"DT_INI", "01012018"}, {"DT_FIN", "31122018"}, {"PER_APUR", "A00"}});
  // M305 and M310 follow here because they belong to this M300, and M312 to the M310. The M350
  // group further down repeats the pattern with its own accounts, so lines written under the wrong
  // parent can be told apart by their codes.
  fillLalurAdjustment(m, m.RegistroM300New(), "Adições ao lucro");
  fillEveryField(m, m.RegistroM305New(), {{"COD_CTA_B", "LB001"}, {"VL_CTA", "500,00"}, {"IND_VL_CTA", "D"}});
  fillEveryField(
      m, m.RegistroM310New(),
      {{"COD_CTA", "4.1.1.01.001"}, {"COD_CCUS", "CC01"}, {"VL_CTA", "500,00"}, {"IND_VL_CTA", "D"}});
  fillEveryField(m, m.RegistroM312New(), {{"NUM_LCTO", "L000123"}});
  fillEveryField(m, m.RegistroM315New(), {{"IND_PROC", "1"}, {"NUM_PROC", "0001234-56.2018.4.03.6100"}});
  fillLalurAdjustment(m, m.RegistroM350New(), "Adições à base da CSLL");
  fillEveryField(m, m.RegistroM355New(), {{"COD_CTA_B", "LB002"}, {"VL_CTA", "300,00"}, {"IND_VL_CTA", "D"}});
  fillEveryField(
      m, m.RegistroM360New(),
      {{"COD_CTA", "4.1.1.01.002"}, {"COD_CCUS", "CC02"}, {"VL_CTA", "300,00"}, {"IND_VL_CTA", "D"}});
  fillEveryField(m, m.RegistroM362New(), {{"NUM_LCTO", "L000124"}});
  fillEveryField(m, m.RegistroM365New(), {{"IND_PROC", "2"}, {"NUM_PROC", "PA-2018-77"}});
  // M410 has to stand before M415, which is refused without it.
  fillEveryField(m, m.RegistroM410New(),
                 {{"COD_CTA_B", "LB001"},
                  {"COD_TRIBUTO", "I"},
                  {"VAL_LAN_LALB_PB", "200,00"},
                  {"IND_VAL_LAN_LALB_PB", "D"},
                  {"COD_CTA_B_CTP", "LB003"},
                  {"HIST_LAN_LALB", "Compensação de prejuízo"},
                  {"IND_LAN_ANT", "N"}});
  fillEveryField(m, m.RegistroM415New(), {{"IND_PROC", "3"}, {"NUM_PROC", "PA-2018-78"}});
  // The balance closes when D counts as plus and C as minus: 50000,00 - 1000,00 + 200,00 =
  // 49200,00.
  fillEveryField(m, m.RegistroM500New(),
                 {{"COD_CTA_B", "LB001"},
                  {"COD_TRIBUTO", "I"},
                  {"SD_INI_LAL", "50000,00"},
                  {"IND_SD_INI_LAL", "D"},
                  {"VL_LCTO_PARTE_A", "1000,00"},
                  {"IND_VL_LCTO_PARTE_A", "C"},
                  {"VL_LCTO_PARTE_B", "200,00"},
                  {"IND_VL_LCTO_PARTE_B", "D"},
                  {"SD_FIM_LAL", "49200,00"},
                  {"IND_SD_FIM_LAL", "D"}});
}

void fillBlockN(TACBrSPEDECF& ecf) {
  TBloco_N& n = ecf.Bloco_N();
  fillEveryField(n, n.RegistroN030New(),
                 {{"DT_INI", "01012018"}, {"DT_FIN", "31122018"}, {"PER_APUR", "A00"}});
  // Eight registers share the same three fields and differ only in the method that creates them.
  // The explicit `-> Record&` is needed: without it a lambda would return by value, and the fields
  // would not be set on the record held by the block.
  const struct {
    std::function<Record&()> create;
    const char* description;
    const char* value;
  } lines[] = {
      {[&n]() -> Record& { return n.RegistroN500New(); }, "Lucro líquido|antes do IRPJ", "100000,00"},
      {[&n]() -> Record& { return n.RegistroN600New(); }, "Base de cálculo do lucro da exploração",
       "80000,00"},
      {[&n]() -> Record& { return n.RegistroN610New(); }, "Cálculo da isenção e redução", "8000,00"},
      {[&n]() -> Record& { return n.RegistroN620New(); }, "IRPJ mensal por estimativa", "15000,00"},
      {[&n]() -> Record& { return n.RegistroN630New(); }, "IRPJ com base no lucro real", "25000,00"},
      {[&n]() -> Record& { return n.RegistroN650New(); }, "Base de cálculo da CSLL", "100000,00"},
      {[&n]() -> Record& { return n.RegistroN660New(); }, "CSLL mensal por estimativa", "9000,00"},
      {[&n]() -> Record& { return n.RegistroN670New(); }, "CSLL com base no lucro real", "9000,00"},
  };
  // The register is created only when its turn comes, so the table's order is the order of
  // creation, and N030 already exists by then.
  for (const auto& line : lines)
    fillEveryField(n, line.create(),
                   {{"CODIGO", "01"}, {"DESCRICAO", line.description}, {"VALOR", line.value}});
  // N615 has nine fields of its own and so stays out of the table; it is created after N670, not
  // at its place by number. The subtotal adds the first two amounts, 1250,00 + 1000,00 = 2250,00,
  // and the total the third, 2250,00 + 500,00 = 2750,00.
  fillEveryField(n, n.RegistroN615New(),
                 {{"BASE_CALC", "100000,00"},
                  {"PER_INCEN_FINOR", "12,50"},
                  {"VL_LIQ_INCEN_FINOR", "1250,00"},
                  {"PER_INCEN_FINAM", "10,00"},
                  {"VL_LIQ_INCEN_FINAM", "1000,00"},
                  {"VL_SUBTOTAL", "2250,00"},
                  {"PER_INCEN_FUNRES", "5,00"},
                  {"VL_LIQ_INCEN_FUNRES", "500,00"},
                  {"VL_TOTAL", "2750,00"}});
}

// P030 opens the period and must come first: P100 and P500, for example, are refused without it.
void fillBlockP(TACBrSPEDECF& ecf) {
  TBloco_P& p = ecf.Bloco_P();
  fillEveryField(p, p.RegistroP030New(),
                 {{"DT_INI", "01012018"}, {"DT_FIN", "31032018"}, {"PER_APUR", "T01"}});
  // Level 12 goes as "1": the level is one character.
  fillEveryField(p, p.RegistroP100New(),
                 {{"CODIGO", "1.01"},
                  {"DESCRICAO", "Ativo circulante|Caixa"},
                  {"TIPO", "S"},
                  {"NIVEL", "12"},
                  {"COD_NAT", "01"},
                  {"COD_CTA_SUP", "1"},
                  {"VAL_CTA_REF_INI", "1500,00"},
                  {"IND_VAL_CTA_REF_INI", "D"},
                  {"VAL_CTA_REF_DEB", "100,00"},
                  {"VAL_CTA_REF_CRED", "50,00"},
                  {"VAL_CTA_REF_FIN", "1550,00"},
                  {"IND_VAL_CTA_REF_FIN", "D"}});
  fillEveryField(p, p.RegistroP130New(),
                 {{"CODIGO", "1"}, {"DESCRICAO", "Receitas de exportação"}, {"VALOR", "1000,00"}});
  fillEveryField(p, p.RegistroP150New(),
                 {{"CODIGO", "3.01"},
                  {"DESCRICAO", "Receita bruta de vendas"},
                  {"TIPO", "A"},
                  {"NIVEL", "3"},
                  {"COD_NAT", "04"},
                  {"COD_CTA_SUP", "3"},
                  {"VALOR", "22345,50"},
                  {"IND_VALOR", "C"}});
  // These five registers also share one value, 1787,64, so only the code and the description tell
  // their lines apart.
  const struct {
    std::function<Record&()> create;
    const char* description;
  } lines[] = {
      {[&p]() -> Record& { return p.RegistroP200New(); }, "Apuração da base de cálculo"},
      {[&p]() -> Record& { return p.RegistroP230New(); }, "Cálculo da isenção e redução"},
      {[&p]() -> Record& { return p.RegistroP300New(); }, "Cálculo do IRPJ"},
      {[&p]() -> Record& { return p.RegistroP400New(); }, "Base de cálculo da CSLL"},
      {[&p]() -> Record& { return p.RegistroP500New(); }, "Cálculo da CSLL"},
  };
  for (const auto& line : lines)
    fillEveryField(p, line.create(),
                   {{"CODIGO", "2"}, {"DESCRICAO", line.description}, {"VALOR", "1787,64"}});
}

// The file is read without text mode, so line ends reach the comparison unchanged. A file that
// cannot be opened gives an empty array, and the test goes on to compare that.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(EcfRegisterBlocksGolden, EveryRegisterOfBlocksCToPInAWholeFile) {
  // One row for each block. A new block needs its fill function here, one register whose text
  // holds a "|", and four golden files.
  const struct {
    const char* letter;
    std::function<void(TACBrSPEDECF&)> fill;
    // The register whose text with "|" is cleaned and reported.
    const char* cleaned;
  } blocks[] = {
      {"C", fillBlockC, "C040"}, {"E", fillBlockE, "E010"}, {"L", fillBlockL, "L100"},
      {"M", fillBlockM, "M010"}, {"N", fillBlockN, "N500"}, {"P", fillBlockP, "P100"},
  };
  // The two start dates lie one day apart, on either side of the change in L100: ten fields up to
  // 31 December 2017, twelve from 1 January 2018. Crossing them with both layouts shows that the
  // date and the version act independently.
  const struct {
    TACBrECFCodVer version;
    const char* versionName;
    QDate start;
  } runs[] = {
      {ECFVersao400, "4.00", QDate(2017, 12, 31)},
      {ECFVersao400, "4.00", QDate(2018, 1, 1)},
      {ECFVersao500, "5.00", QDate(2017, 12, 31)},
      {ECFVersao500, "5.00", QDate(2018, 1, 1)},
  };
  for (const auto& block : blocks) {
    for (const auto& run : runs) {
      // The name serves both as the golden file and as the trace, for example
      // "C-4.00-2017-12-31.txt". Six blocks and four runs make 24 files.
      const QString name = QStringLiteral("%1-%2-%3.txt")
                               .arg(QString::fromLatin1(block.letter), QString::fromLatin1(run.versionName),
                                    run.start.toString(Qt::ISODate));
      SCOPED_TRACE(name.toStdString());
      // Each run gets its own directory and writer, so neither registers nor files carry over. The
      // directory is declared before the writer and is therefore removed after the writer is
      // destroyed.
      QTemporaryDir dir;
      TACBrSPEDECF ecf;
      QStringList errors;
      // The handler has to be set before SaveFileTXT, because the messages about cleaned
      // delimiters are looked for after that call.
      ecf.setOnError([&errors](const QString& message) { errors << message; });
      ecf.setPath(dir.path());
      ecf.setArquivo(QStringLiteral("SPED_ECF.txt"));
      ecf.setDT_INI(run.start);
      ecf.setDT_FIN(QDate(2018, 12, 31));
      Record& r0000 = ecf.Bloco_0().Registro0000New();
      // This is the only place where the run's layout version reaches the writer; the forms of
      // M010 and P100 depend on it.
      r0000.setInt("COD_VER", run.version);
      r0000.setText("CNPJ", QStringLiteral("11222333000181"));
      r0000.setText("NOME", QStringLiteral("Alfa Indústria e Comércio"));
      block.fill(ecf);
      ecf.SaveFileTXT();

      const QString path = dir.filePath(QStringLiteral("SPED_ECF.txt"));
      // The structure check is separate from the golden one: it would still find a malformed file
      // after the expected files had been rewritten from it.
      EXPECT_EQ(ld::test::checkSpedFile(path), QStringList());
      const QString diff = ld::test::compareBytesWithGolden(
          QStringLiteral("tests/sped/golden/ecf-blocks/") + name, fileBytes(path));
      EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
      // At least one message must name the register and the delimiter, such as "Registro C040:
      // delimitador". Other messages are allowed, and they are all printed if the expected one is
      // absent.
      EXPECT_FALSE(
          errors.filter(QStringLiteral("Registro %1: delimitador").arg(QString::fromLatin1(block.cleaned)))
              .isEmpty())
          << errors.join(u'\n').toStdString();
    }
  }
}

} // namespace
