// The ECF writer: its settings, the checks before a generation, the order
// of the blocks and the control totals of block 9.

#include "sped/ecf/EcfWriter.h"
#include "sped/ecf/EcfEnums.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SpedFileChecker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace ld::sped;
using namespace ld::sped::ecf;

namespace {

// Runs the action and returns the text of the exception it throws, or "(no error)" when it returns
// normally, so a test can compare a refusal and a success with one string. An exception not
// derived from std::exception passes through and fails the test.
QString spedMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QStringLiteral("(no error)");
}

// Hidden files are listed too, so a leftover temporary file shows up even if its name starts with
// a dot. The names come sorted, which lets tests compare whole lists.
QStringList filesIn(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Latin-1 turns each byte into one character, so no byte is lost in decoding. Splitting on CR LF
// leaves a lone LF inside its line, where a comparison will notice it. A file that cannot be
// opened gives the same empty list as an empty one.
QStringList linesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
  // The CR LF that ends the last line yields one empty piece after it; dropping that piece makes
  // lines.size() the true line count, which the 9999 check relies on.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The 9900 entries of a written file, "code=count" each, in file order.
QStringList totalsOf(const QStringList& lines) {
  QStringList totals;
  for (const QString& line : lines)
    if (line.startsWith(QStringLiteral("|9900|"))) {
      // The leading delimiter makes fields[0] empty: "|9900|K155|2|||" splits into "", "9900",
      // "K155", "2" and blanks, which gives "K155=2".
      const QStringList fields = line.split(QLatin1Char('|'));
      totals << fields[2] + QLatin1Char('=') + fields[3];
    }
  return totals;
}

// A writer for a 2023 file in `dir`, layout `version`, with an empty block 0
// apart from its header.
void prepare(TACBrSPEDECF& ecf, const QTemporaryDir& dir, int version = ECFVersao900) {
  ecf.setPath(dir.path());
  ecf.setArquivo(QStringLiteral("SPED_ECF.txt"));
  ecf.setDT_INI(QDate(2023, 1, 1));
  ecf.setDT_FIN(QDate(2023, 12, 31));
  // Both calls have to reach the same 0000 register, since the generator case expects a count of
  // one for it. The dates are set on the writer and not on the register.
  ecf.Bloco_0().Registro0000New().setInt("COD_VER", version);
  ecf.Bloco_0().Registro0000New().setText("NOME", QStringLiteral("Alfa Comércio"));
}

// What the generator fills: block 0, the chart in J and the balances in K.
void fillGeneratorCase(TACBrSPEDECF& ecf) {
  TBloco_0& b0 = ecf.Bloco_0();
  b0.Registro0001New().setInt("IND_DAD", idComDados);
  b0.Registro0010New();
  b0.Registro0020New();
  b0.Registro0030New();
  b0.Registro0930New().setInt("IDENT_QUALIF", qaContador);

  TBloco_J& j = ecf.Bloco_J();
  j.setIND_DAD(idComDados);
  // Two accounts, each followed by its own J051, so the totals must show J050=2 and J051=2.
  for (const char* code : {"1", "2"}) {
    j.RegistroJ050New().setText("COD_CTA", QString::fromLatin1(code));
    j.RegistroJ051New().setText("COD_CTA_REF", QStringLiteral("1.01"));
  }

  TBloco_K& k = ecf.Bloco_K();
  k.setIND_DAD(idComDados);
  k.RegistroK030New().setText("PER_APUR", QStringLiteral("A00"));
  k.RegistroK155New().setAmount("VL_SLD_INI", ld::Money::fromInt(10));
  k.RegistroK156New();
  // A second K155 with no amounts and no K156 after it: the totals then differ, K155=2 against
  // K156=1, and amounts that were never set must still be writable.
  k.RegistroK155New();
  k.RegistroK355New();
  k.RegistroK356New();
}

// A device that opens normally but reports an error on each write, so the failure arises while
// lines are being written and not when the file is opened. The read override is there because
// QIODevice declares it pure virtual.
class FailingDevice : public QIODevice {
protected:
  qint64 readData(char* /*data*/, qint64 /*maxSize*/) override { return -1; }
  qint64 writeData(const char* /*data*/, qint64 /*maxSize*/) override { return -1; }
};

} // namespace

TEST(EcfWriter, SettingsRefuseEmptyValuesAndPathsSplit) {
  TACBrSPEDECF ecf;
  EXPECT_EQ(spedMessage([&] { ecf.setDelimitador(QString()); }), QStringLiteral("Campo não pode ser vazio!"));
  EXPECT_EQ(spedMessage([&] { ecf.setCurMascara(QString()); }),
            QStringLiteral("Campo não pode ser vazio! Para deixar sem mascara digite #"));
  EXPECT_EQ(spedMessage([&] { ecf.setPath(QString()); }), QStringLiteral("Campo não pode ser vazio!"));
  // A path of blanks counts as empty, so the value must be trimmed before it is tested.
  EXPECT_EQ(spedMessage([&] { ecf.setPath(QStringLiteral("   ")); }),
            QStringLiteral("Campo não pode ser vazio!"));
  // The refused calls above must not have stored anything: delimiter and mask still hold their
  // initial values, as do the settings no call has touched.
  EXPECT_EQ(ecf.Delimitador(), QStringLiteral("|"));
  EXPECT_EQ(ecf.CurMascara(), QStringLiteral("#0.00"));
  EXPECT_EQ(ecf.LinhasBuffer(), 1000);
  EXPECT_TRUE(ecf.TrimString());
  EXPECT_TRUE(ecf.ReplaceDelimitador());

  const QString sep = QDir::separator();
  ecf.setPath(QStringLiteral(" /tmp/out "));
  ecf.setArquivo(QStringLiteral("x.txt"));
  // Surrounding blanks are gone and exactly one separator stands between folder and name, although
  // the path was given without one.
  EXPECT_EQ(ecf.Path() + ecf.Arquivo(), QStringLiteral("/tmp/out") + sep + QStringLiteral("x.txt"));
  ecf.setArquivo(QStringLiteral("/srv/ecf/y.txt")); // a typed folder moves the path
  EXPECT_EQ(ecf.Arquivo(), QStringLiteral("y.txt"));
  EXPECT_EQ(ecf.Path(), QStringLiteral("/srv/ecf/"));
  // A backslash must split folder from name on any platform, and the folder keeps its own style of
  // separator, trailing one included.
  ecf.setArquivo(QStringLiteral("C:\\Temp\\x.txt"));
  EXPECT_EQ(ecf.Arquivo(), QStringLiteral("x.txt"));
  EXPECT_EQ(ecf.Path(), QStringLiteral("C:\\Temp\\"));
}

// Each case has one fault: a null start date, a null end date, an empty name or a name of blanks.
// The folder already holds a file under the usual name, so a generation that began too early would
// show as a changed or an additional file.
TEST(EcfWriter, BadInputStopsBeforeAnythingIsWritten) {
  const struct {
    QDate start;
    QDate end;
    const char* name;
    const char* message;
  } cases[] = {
      {QDate(), QDate(2023, 12, 31), "SPED_ECF.txt",
       "Informe a data inicial das informações contidas no arquivo!"},
      {QDate(2023, 1, 1), QDate(), "SPED_ECF.txt",
       "Informe a data final das informações contidas no arquivo!"},
      {QDate(2023, 1, 1), QDate(2023, 12, 31), "", "Caminho ou nome do arquivo não informado!"},
      {QDate(2023, 1, 1), QDate(2023, 12, 31), "   ", "Caminho ou nome do arquivo não informado!"},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    {
      // The inner scope closes the file, so its bytes are on disk before the writer runs.
      QFile old(dir.filePath(QStringLiteral("SPED_ECF.txt")));
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old\r\n");
    }
    TACBrSPEDECF ecf;
    ecf.setPath(dir.path());
    ecf.setArquivo(QString::fromUtf8(c.name));
    ecf.setDT_INI(c.start);
    ecf.setDT_FIN(c.end);
    EXPECT_EQ(spedMessage([&] { ecf.SaveFileTXT(); }), QString::fromUtf8(c.message));
    // The file list would reveal a temporary file, and the content check that follows would reveal
    // a truncated or replaced one.
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("SPED_ECF.txt")}) << c.message;
    EXPECT_EQ(linesOf(dir.filePath(QStringLiteral("SPED_ECF.txt"))), QStringList{QStringLiteral("old")});
    EXPECT_FALSE(ecf.Inicializado());
  }
}

TEST(EcfWriter, GeneratorCaseWritesEveryBlockAndTotalsInTheLayoutOrder) {
  QTemporaryDir dir;
  TACBrSPEDECF ecf;
  QStringList errors;
  // The initial checks report through this callback and do not throw, so without it a complaint
  // about a valid period would go unnoticed.
  ecf.setOnError([&errors](const QString& message) { errors << message; });
  prepare(ecf, dir);
  fillGeneratorCase(ecf);
  ecf.SaveFileTXT();

  const QString path = dir.filePath(QStringLiteral("SPED_ECF.txt"));
  EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("SPED_ECF.txt")}); // no temporary file left
  EXPECT_EQ(ld::test::checkSpedFile(path), QStringList());
  EXPECT_EQ(errors, QStringList());
  const QStringList lines = linesOf(path);
  // Blocks with no registers still contribute their opening and closing lines, hence pairs such as
  // L001 and L990. The entry for 9900 counts the 9900 lines themselves: the list has 44 codes, so
  // it says 44, its own line included.
  EXPECT_EQ(totalsOf(lines),
            (QStringList{
                QStringLiteral("0000=1"), QStringLiteral("0001=1"), QStringLiteral("0010=1"),
                QStringLiteral("0020=1"), QStringLiteral("0030=1"), QStringLiteral("0930=1"),
                QStringLiteral("0990=1"), QStringLiteral("C001=1"), QStringLiteral("C990=1"),
                QStringLiteral("E001=1"), QStringLiteral("E990=1"), QStringLiteral("J001=1"),
                QStringLiteral("J050=2"), QStringLiteral("J051=2"), QStringLiteral("J990=1"),
                QStringLiteral("K001=1"), QStringLiteral("K030=1"), QStringLiteral("K155=2"),
                QStringLiteral("K156=1"), QStringLiteral("K355=1"), QStringLiteral("K356=1"),
                QStringLiteral("K990=1"), QStringLiteral("L001=1"), QStringLiteral("L990=1"),
                QStringLiteral("M001=1"), QStringLiteral("M990=1"), QStringLiteral("N001=1"),
                QStringLiteral("N990=1"), QStringLiteral("P001=1"), QStringLiteral("P990=1"),
                QStringLiteral("Q001=1"), QStringLiteral("Q990=1"), QStringLiteral("T001=1"),
                QStringLiteral("T990=1"), QStringLiteral("U001=1"), QStringLiteral("U990=1"),
                QStringLiteral("X001=1"), QStringLiteral("X990=1"), QStringLiteral("Y001=1"),
                QStringLiteral("Y990=1"), QStringLiteral("9001=1"), QStringLiteral("9900=44"),
                QStringLiteral("9990=1"), QStringLiteral("9999=1"),
            }));
  // Empty blocks declare themselves empty.
  EXPECT_TRUE(lines.contains(QStringLiteral("|C001|1|")));
  // A closing line counts the opening line and itself, so an empty block holds 2.
  EXPECT_TRUE(lines.contains(QStringLiteral("|C990|2|")));
  EXPECT_TRUE(lines.contains(QStringLiteral("|Y001|1|")));
  // Block 9 has the 9900 entries as its content, so its indicator is 0 where the empty blocks have
  // 1.
  EXPECT_TRUE(lines.contains(QStringLiteral("|9001|0|")));
  EXPECT_TRUE(lines.contains(QStringLiteral("|9990|47|"))); // 9001 + 44 entries + 9990 + 9999
  // 9999 includes itself. Here the blocks add up to 7 for 0, 2 each for C and E, 6 for J, 8 for K,
  // 18 for the nine empty ones from L to Y and 47 for block 9, which makes 90.
  EXPECT_EQ(lines.last(), QStringLiteral("|9999|%1|").arg(lines.size()));

  // The registers are gone after the save; the next generation fills again,
  // and its 0000 keeps the period the writer was given.
  EXPECT_FALSE(ecf.Inicializado());
  EXPECT_TRUE(ecf.Bloco_J().opening().list("J050").isEmpty());
  EXPECT_TRUE(ecf.Bloco_K().opening().list("K030").isEmpty());
  // The save emptied the registers, so the layout version has to be given again; path, file name
  // and dates belong to the writer and remain.
  ecf.Bloco_0().Registro0000New().setInt("COD_VER", ECFVersao900);
  ecf.SaveFileTXT();
  // Dates appear day first, without separators: 1 January 2023 is 01012023.
  EXPECT_TRUE(linesOf(path).first().contains(QStringLiteral("|01012023|31122023|")))
      << linesOf(path).first().toStdString();
}

// The layout version in 0000 decides which blocks are written. With the older layout, block T must
// come straight after P, and block Q must be missing from the totals as well as from the body.
TEST(EcfWriter, Layout100HasNoBlockQ) {
  QTemporaryDir dir;
  TACBrSPEDECF ecf;
  prepare(ecf, dir, ECFVersao100);
  ecf.SaveFileTXT();
  const QString path = dir.filePath(QStringLiteral("SPED_ECF.txt"));
  EXPECT_EQ(ld::test::checkSpedFile(path), QStringList());
  const QStringList lines = linesOf(path);
  const auto p990 = lines.indexOf(QStringLiteral("|P990|2|"));
  // indexOf gives -1 when the line is missing, and p990 + 1 would then point at the first line of
  // the file; the assertion stops the test before that misleading comparison.
  ASSERT_GE(p990, 0);
  EXPECT_EQ(lines[p990 + 1], QStringLiteral("|T001|1|"));
  for (const QString& line : lines)
    EXPECT_FALSE(line.startsWith(QStringLiteral("|Q")) || line.startsWith(QStringLiteral("|9900|Q")))
        << line.toStdString();
}

TEST(EcfWriter, BlocksFollowTheirPredecessorsAndCancelLeavesNothing) {
  QTemporaryDir dir;
  TACBrSPEDECF ecf;
  prepare(ecf, dir);
  // Writing a block without starting a generation is refused, and the refusal creates no file.
  EXPECT_EQ(spedMessage([&] { ecf.WriteBloco_K(); }),
            QStringLiteral("Métodos \"IniciaGeracao\" não foi executado"));
  EXPECT_EQ(filesIn(dir), QStringList());

  ecf.IniciaGeracao();
  // Asking for block J writes the blocks before it first, in layout order, and goes no further: 0,
  // C, E and J become Gravado while K does not.
  ecf.WriteBloco_J();
  EXPECT_TRUE(ecf.Bloco_0().Gravado);
  EXPECT_TRUE(ecf.Bloco_C().Gravado);
  EXPECT_TRUE(ecf.Bloco_E().Gravado);
  EXPECT_TRUE(ecf.Bloco_J().Gravado);
  EXPECT_FALSE(ecf.Bloco_K().Gravado);
  // If a repeated call wrote the block again, its lines would be doubled and the closing totals
  // would no longer match the file.
  ecf.WriteBloco_E();                 // already written: nothing more
  EXPECT_EQ(ecf.totals().size(), 9u); // 0000, 0001, 0990 and two for each of C, E and J
  // Until block 9 the file exists only under a temporary name.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("SPED_ECF.txt"))));
  EXPECT_EQ(filesIn(dir).size(), 1);

  // Cancelling removes the temporary file and ends the generation, so no partial file can be taken
  // for a finished one.
  ecf.CancelaGeracao();
  EXPECT_EQ(filesIn(dir), QStringList());
  EXPECT_FALSE(ecf.Inicializado());
}

TEST(EcfWriter, InitialChecksOnlyReport) {
  QTemporaryDir dir;
  TACBrSPEDECF ecf;
  QStringList errors;
  ecf.setOnError([&errors](const QString& message) { errors << message; });
  prepare(ecf, dir);
  ecf.setDT_INI(QDate(2023, 3, 15));
  ecf.setDT_FIN(QDate(2023, 3, 10));
  // The period from 15 to 10 March breaks three rules at once: the start is not the 1st, the end
  // lies before the start, and the end is not the 31st. Each is reported, in this order, and the
  // save still returns without an exception.
  ecf.SaveFileTXT();
  EXPECT_EQ(errors,
            (QStringList{
                QStringLiteral("CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês "
                               "informado!"),
                QStringLiteral("CHECAGEM INICIAL: A data final deve se maior que a data inicial!"),
                QStringLiteral("CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês "
                               "informado!"),
            }));

  // A period ending in the future is still written.
  errors.clear();
  // Two months ahead puts the end in the future whatever today is. Taking the first and last day
  // of that month satisfies the other date rules, so the future date is the one report expected.
  const QDate next = QDate::currentDate().addMonths(2);
  const QDate end(next.year(), next.month(), next.daysInMonth());
  ecf.setDT_INI(QDate(next.year(), next.month(), 1));
  ecf.setDT_FIN(end);
  // The first save cleared the registers, so 0000 must be filled again before the second.
  ecf.Bloco_0().Registro0000New().setInt("COD_VER", ECFVersao900);
  ecf.SaveFileTXT();
  EXPECT_EQ(errors,
            QStringList{QStringLiteral("CHECAGEM INICIAL: A data final \"%1\" não pode ser superior a data "
                                       "atual \"%2\"!")
                            .arg(end.toString(QStringLiteral("dd/MM/yyyy")),
                                 QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))});
  EXPECT_EQ(ld::test::checkSpedFile(dir.filePath(QStringLiteral("SPED_ECF.txt"))), QStringList());
}

// Lets a run break after several blocks have reached the disk, to show that the finished name is
// not touched until the generation succeeds.
TEST(EcfWriter, FailureMidRunKeepsTheEarlierFile) {
  QTemporaryDir dir;
  {
    QFile old(dir.filePath(QStringLiteral("SPED_ECF.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
  }
  TACBrSPEDECF ecf;
  prepare(ecf, dir);
  fillGeneratorCase(ecf);
  int opened = 0;
  // Blocks 0 to J reach the file; block K's write fails.
  ecf.setFileOpener([&opened](const QString& name) -> std::unique_ptr<QIODevice> {
    // The writer asks for a device once per block here: calls 1 to 4 serve 0, C, E and J with real
    // files, and the fifth, for block K, gets the failing device.
    if (++opened <= 4) {
      auto file = std::make_unique<QFile>(name);
      // Append keeps the lines of earlier blocks, as the same file is opened afresh for each one.
      if (!file->open(QIODevice::Append)) return nullptr;
      return file;
    }
    auto failing = std::make_unique<FailingDevice>();
    failing->open(QIODevice::WriteOnly);
    return failing;
  });
  // The wording of the write error is left open; what matters is that the failure reaches the
  // caller.
  EXPECT_NE(spedMessage([&] { ecf.SaveFileTXT(); }), QStringLiteral("(no error)"));
  // Shows that the failing device was really handed out, so the error did not come from an earlier
  // step.
  EXPECT_GE(opened, 5);
  // The file of the earlier run is left as it was.
  EXPECT_EQ(filesIn(dir), QStringList(QStringLiteral("SPED_ECF.txt")));
  {
    QFile old(dir.filePath(QStringLiteral("SPED_ECF.txt")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old\r\n"));
  }
  // A failed save ends the generation and clears the registers just as a successful one does, so a
  // retry has to fill them again.
  EXPECT_FALSE(ecf.Inicializado());
  EXPECT_TRUE(ecf.Bloco_J().opening().list("J050").isEmpty());
}

TEST(EcfWriter, AmountThatIsNoNumberStopsTheGenerationAndLeavesNothing) {
  // The two bad amounts fail differently: text that is no number gives a fixed message, while a
  // null has to be traced to its register and field.
  const struct {
    SpedVariant value;
    const char* message; // empty: the register and the field must be named
  } cases[] = {
      {SpedVariant::notANumber(QStringLiteral("abc")), "Parâmetro \"Value\" não possui um valor numérico."},
      {SpedVariant::null(), ""},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    TACBrSPEDECF ecf;
    prepare(ecf, dir);
    fillGeneratorCase(ecf);
    // Adds a third K155. The two from the fill never set VL_DEB and are written without trouble,
    // so it is the value set explicitly here that stops the run, in the middle of block K.
    ecf.Bloco_K().RegistroK155New().setValue("VL_DEB", c.value);
    const QString message = spedMessage([&] { ecf.SaveFileTXT(); });
    if (*c.message != '\0')
      EXPECT_EQ(message, QString::fromUtf8(c.message));
    else
      EXPECT_TRUE(message.contains(QStringLiteral("K155")) && message.contains(QStringLiteral("VL_DEB")))
          << message.toStdString();
    // Neither the final file nor the temporary one may remain.
    EXPECT_EQ(filesIn(dir), QStringList());
    EXPECT_FALSE(ecf.Inicializado());
  }
}

// A caller that writes block by block: a failure half-way cancels the
// generation (no file, no temporary file, registers and counters gone), and
// the same writer then writes complete files, one after the other.
TEST(EcfWriter, BlockByBlockFailureCancelsAndTheWriterStaysUsable) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("SPED_ECF.txt"));
  TACBrSPEDECF ecf;
  prepare(ecf, dir);
  fillGeneratorCase(ecf);
  ecf.Bloco_K().RegistroK155New().setValue("VL_DEB", SpedVariant::null());
  ecf.setLinhasBuffer(1); // blocks 0 to J already reached the temporary file
  ecf.IniciaGeracao();
  // WriteBloco_9 first writes the blocks still outstanding, so the null in K155 surfaces inside
  // this call. The caller does not call CancelaGeracao; the failing call has to clean up by
  // itself.
  EXPECT_NE(spedMessage([&] { ecf.WriteBloco_9(); }), QStringLiteral("(no error)"));
  EXPECT_EQ(filesIn(dir), QStringList());
  EXPECT_FALSE(ecf.Inicializado());
  EXPECT_TRUE(ecf.Bloco_K().opening().list("K030").isEmpty());

  QStringList previous;
  for (int run = 0; run < 2; ++run) {
    // Clearing before each fill keeps registers from an earlier run out of the counts.
    ecf.LimpaRegistros();
    prepare(ecf, dir);
    fillGeneratorCase(ecf);
    ecf.IniciaGeracao();
    // Writing block 9 completes the generation: the file gets its final name and Inicializado
    // turns false without a further call.
    ecf.WriteBloco_9();
    EXPECT_FALSE(ecf.Inicializado()) << run;
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("SPED_ECF.txt")}) << run;
    EXPECT_EQ(ld::test::checkSpedFile(path), QStringList()) << run;
    const QStringList lines = linesOf(path);
    // Two K155 come from this run's fill. A 3 would mean the failed run's register had survived, a
    // 4 that the previous run's had.
    EXPECT_TRUE(lines.contains(QStringLiteral("|9900|K155|2|||"))) << run;
    if (run > 0) {
      // Equal input must give an equal file; a counter carried over from the first run would
      // change the totals of the second.
      EXPECT_EQ(lines, previous);
    }
    previous = lines;
  }
}
