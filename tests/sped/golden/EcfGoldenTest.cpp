// A whole ECF file, byte for byte, against the expected file kept in
// tests/sped/golden/ecf-books/: what the generator fills (block 0, the chart
// in block J, the balances in block K) written by the ECF writer. Run with
// LD_UPDATE_GOLDEN=1 to rewrite the expected file after a deliberate change.
#include "sped/ecf/EcfEnums.h"
#include "sped/ecf/EcfWriter.h"
#include "tests/support/Golden.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SpedFileChecker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ld::sped;
using namespace ld::sped::ecf;
using ld::Money;

namespace {

// A file that cannot be opened gives an empty array, not an error, so missing output shows up as
// failed comparisons further down.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fills the six balance fields that K155 and K156 have in common. The side of a balance is a text
// field of its own, "D" or "C", next to the amount it belongs to.
void setBalance(Record& r, Money ini, const char* indIni, Money deb, Money cred, Money fin,
                const char* indFin) {
  r.setAmount("VL_SLD_INI", ini);
  r.setText("IND_VL_SLD_INI", QString::fromLatin1(indIni));
  r.setAmount("VL_DEB", deb);
  r.setAmount("VL_CRED", cred);
  r.setAmount("VL_SLD_FIN", fin);
  r.setText("IND_VL_SLD_FIN", QString::fromLatin1(indFin));
}

// The integer is read as having two decimals: amount(384550) is 3845,50.
Money amount(int64_t cents) {
  return Money::fromScaledExact(cents, 2);
}

// The registers the generator fills, for a 2024 file at layout 9.00.
void fillBooks(TACBrSPEDECF& ecf) {
  TBloco_0& b0 = ecf.Bloco_0();
  // DT_INI and DT_FIN are left unset on this record; the test gives the period to the component
  // instead.
  Record& r0000 = b0.Registro0000New();
  r0000.setInt("COD_VER", ECFVersao900);
  r0000.setText("CNPJ", QStringLiteral("11222333000181"));
  // The "|" and the "é" feed the checks near the end of the test: one must vanish from the line,
  // the other must come out as a single byte.
  r0000.setText("NOME", QStringLiteral("Alfa|Beta Comércio"));
  r0000.setText("IND_SIT_INI_PER", QStringLiteral("0"));
  r0000.setText("SIT_ESPECIAL", QStringLiteral("0"));
  r0000.setText("RETIFICADORA", QStringLiteral("N"));
  r0000.setText("TIP_ECF", QStringLiteral("0"));
  // With idSemDados here the block would hold only 0000, 0001 and 0990, and every register filled
  // below would be left out.
  b0.Registro0001New().setInt("IND_DAD", idComDados);

  Record& r0010 = b0.Registro0010New();
  r0010.setInt("OPT_REFIS", idNao);
  r0010.setInt("FORMA_TRIB", ftlLucroPresumido);
  r0010.setText("FORMA_APUR", QStringLiteral("T"));
  r0010.setText("COD_QUALIF_PJ", QStringLiteral("01"));
  r0010.setText("FORMA_TRIB_PER", QStringLiteral("PPPP"));
  r0010.setText("TIP_ESC_PRE", QStringLiteral("C"));
  r0010.setInt("IND_REC_RECEITA", irrRegimeCompetencia);

  Record& r0020 = b0.Registro0020New();
  r0020.setText("IND_ALIQ_CSLL", QStringLiteral("1"));
  // Thirty flags are set, but the layout 9 line has no place for IND_DOA_ELEIT, IND_VEND_EXP and
  // IND_COM_EXP. That leaves 27, which with the rate and the "000" after it make the 29 fields of
  // 0020. IND_PJ_HAB at "N" also keeps 0021 out of the file.
  for (const char* field :
       {"IND_ADM_FUN_CLU", "IND_PART_CONS",  "IND_OP_EXT",   "IND_OP_VINC",     "IND_PJ_ENQUAD",
        "IND_PART_EXT",    "IND_ATIV_RURAL", "IND_LUC_EXP",  "IND_RED_ISEN",    "IND_FIN",
        "IND_DOA_ELEIT",   "IND_PART_COLIG", "IND_VEND_EXP", "IND_REC_EXT",     "IND_ATIV_EXT",
        "IND_COM_EXP",     "IND_PGTO_EXT",   "IND_ECOM_TI",  "IND_ROY_REC",     "IND_ROY_PAG",
        "IND_REND_SERV",   "IND_PGTO_REM",   "IND_INOV_TEC", "IND_CAP_INF",     "IND_PJ_HAB",
        "IND_POLO_AM",     "IND_ZON_EXP",    "IND_AREA_COM", "IND_PAIS_A_PAIS", "IND_DEREX"})
    r0020.setText(field, QStringLiteral("N"));

  Record& r0030 = b0.Registro0030New();
  r0030.setText("COD_NAT", QStringLiteral("2062"));
  r0030.setText("CNAE_FISCAL", QStringLiteral("4711302"));
  r0030.setText("ENDERECO", QStringLiteral("RUA DAS AÇUCENAS"));
  r0030.setText("NUM", QStringLiteral("100"));
  r0030.setText("BAIRRO", QStringLiteral("CENTRO"));
  r0030.setText("UF", QStringLiteral("SP"));
  r0030.setText("COD_MUN", QStringLiteral("3550308"));
  r0030.setText("CEP", QStringLiteral("01001000"));
  r0030.setText("NUM_TEL", QStringLiteral("1133334444"));
  r0030.setText("EMAIL", QStringLiteral("contato@alfabeta.com.br"));

  Record& r0930 = b0.Registro0930New();
  r0930.setText("IDENT_NOM", QStringLiteral("JOÃO CONTADOR"));
  r0930.setText("IDENT_CPF_CNPJ", QStringLiteral("12345678909"));
  r0930.setInt("IDENT_QUALIF", qaContador);
  r0930.setText("IND_CRC", QStringLiteral("1SP123456O5"));
  r0930.setText("EMAIL", QStringLiteral("joao@contab.com.br"));
  r0930.setText("FONE", QStringLiteral("11999990000"));

  TBloco_J& j = ecf.Bloco_J();
  const struct {
    const char* code;
    const char* name;
    const char* nature;
    const char* ref;
  } accounts[] = {{"1.1.1.01.001", "CAIXA GERAL", "01", "1.01.01.01.01"},
                  {"3.1.1.01.001", "RECEITA DE VENDAS", "04", "3.01.01.01.01.01"}};
  for (const auto& account : accounts) {
    Record& j050 = j.RegistroJ050New();
    j050.setDate("DT_ALT", QDate(2024, 1, 1));
    j050.setText("COD_NAT", QString::fromLatin1(account.nature));
    j050.setText("IND_CTA", QStringLiteral("A"));
    j050.setText("NIVEL", QStringLiteral("5"));
    j050.setText("COD_CTA", QString::fromLatin1(account.code));
    j050.setText("COD_CTA_SUP", QString::fromLatin1(account.code).left(8));
    j050.setText("CTA", QString::fromLatin1(account.name));
    // J051 goes under the J050 created last, so it has to be created in the same pass, before the
    // next account.
    j.RegistroJ051New().setText("COD_CTA_REF", QString::fromLatin1(account.ref));
  }

  TBloco_K& k = ecf.Bloco_K();
  // K155 and K355 are refused while there is no K030, so the period comes before the balances.
  Record& k030 = k.RegistroK030New();
  k030.setDate("DT_INI", QDate(2024, 1, 1));
  k030.setDate("DT_FIN", QDate(2024, 12, 31));
  k030.setText("PER_APUR", QStringLiteral("A00"));
  Record& caixa = k.RegistroK155New();
  caixa.setText("COD_CTA", QStringLiteral("1.1.1.01.001"));
  // The numbers add up: 1500,00 + 12345,50 - 10000,00 = 3845,50, still on the debit side.
  setBalance(caixa, amount(150000), "D", amount(1234550), amount(1000000), amount(384550), "D");
  // K156 belongs to the latest K155. Created after the next account, it would hang under that one
  // and change the order of the lines.
  Record& caixaRef = k.RegistroK156New();
  caixaRef.setText("COD_CTA_REF", QStringLiteral("1.01.01.01.01"));
  setBalance(caixaRef, amount(150000), "D", amount(1234550), amount(1000000), amount(384550), "D");
  Record& banco = k.RegistroK155New();
  banco.setText("COD_CTA", QStringLiteral("1.1.1.02.001"));
  // A default Money is zero, so this account opens at 0,00, receives 10000,00 and closes at
  // 10000,00.
  setBalance(banco, Money(), "D", amount(1000000), Money(), amount(1000000), "D");
  Record& receita = k.RegistroK355New();
  receita.setText("COD_CTA", QStringLiteral("3.1.1.01.001"));
  // K355 has a closing balance only, so setBalance, which also fills opening and movement fields,
  // is not used.
  receita.setAmount("VL_SLD_FIN", amount(2234550));
  receita.setText("IND_VL_SLD_FIN", QStringLiteral("C"));
}

// Latin-1 turns each byte into one character, so no byte is lost or merged. The split after the
// final line break leaves an empty last entry, which is removed so that the list holds real lines
// only.
QStringList linesOf(const QByteArray& bytes) {
  QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

TEST(EcfGolden, BooksOfOneYear) {
  QTemporaryDir dir;
  TACBrSPEDECF ecf;
  QStringList errors;
  // The handler is set before the records are filled and saved, so a message raised at either step
  // is collected.
  ecf.setOnError([&errors](const QString& message) { errors << message; });
  ecf.setPath(dir.path());
  ecf.setArquivo(QStringLiteral("SPED_ECF.txt"));
  ecf.setDT_INI(QDate(2024, 1, 1));
  ecf.setDT_FIN(QDate(2024, 12, 31));
  fillBooks(ecf);
  ecf.SaveFileTXT();

  const QString path = dir.filePath(QStringLiteral("SPED_ECF.txt"));
  // Hidden files are listed too, so a temporary file left behind by the save would fail here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("SPED_ECF.txt")});
  const QByteArray bytes = readBytes(path);
  EXPECT_EQ(ld::test::checkSpedFile(path), QStringList());
  // The comparison returns a description of the difference, empty when the bytes agree.
  const QString diff =
      ld::test::compareBytesWithGolden(QStringLiteral("tests/sped/golden/ecf-books/SPED_ECF.txt"), bytes);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();

  // The "|" of the company name is dropped (and reported); "é" is one byte.
  EXPECT_TRUE(bytes.contains(QByteArray("|AlfaBeta Com\xE9rcio|")));
  // Dropping the "|" must not be silent: at least one message has to name register 0000.
  EXPECT_FALSE(errors.filter(QStringLiteral("0000")).isEmpty()) << errors.join(u'\n').toStdString();

  const QStringList lines = linesOf(bytes);
  QStringList totals;
  // Splitting "|9900|J001|1|||" at the bars gives an empty part 0, "9900" as part 1 and the
  // counted register as part 2.
  for (const QString& line : lines)
    if (line.startsWith(QStringLiteral("|9900|"))) totals << line.section(QLatin1Char('|'), 2, 2);
  // The order matters as well as the content. Blocks without data still appear with their opening
  // and closing registers, and the 9900 register counts itself.
  EXPECT_EQ(totals, QStringList({"0000", "0001", "0010", "0020", "0030", "0930", "0990", "C001", "C990",
                                 "E001", "E990", "J001", "J050", "J051", "J990", "K001", "K030", "K155",
                                 "K156", "K355", "K990", "L001", "L990", "M001", "M990", "N001", "N990",
                                 "P001", "P990", "Q001", "Q990", "T001", "T990", "U001", "U990", "X001",
                                 "X990", "Y001", "Y990", "9001", "9900", "9990", "9999"}));
  // Blocks that fillBooks leaves alone are declared empty: indicator 1, then a closing line whose
  // 2 counts the opening and the closing line itself.
  for (const char* letter : {"C", "E", "L", "M", "N", "P", "Q", "T", "U", "X", "Y"}) {
    const QString code = QString::fromLatin1(letter);
    const qsizetype at = lines.indexOf(u'|' + code + QStringLiteral("001|1|"));
    ASSERT_GE(at, 0) << letter;
    EXPECT_EQ(lines.value(at + 1), u'|' + code + QStringLiteral("990|2|"));
  }
}

} // namespace
