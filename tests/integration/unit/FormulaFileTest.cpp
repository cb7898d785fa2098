// The payroll formula files: their names beside the executable, what saving
// checks and creates, and what loading refuses.

#include "integration/FormulaFile.h"
#include "integration/ApuracaoBindings.h"
#include "platform/FormulaEvaluator.h"
#include "tests/support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ld::FormulaError;
using ld::Money;
using ld::integration::ApuracaoBindings;
using ld::integration::FormulaFilePath;
using ld::integration::LoadFormulaFile;
using ld::integration::SaveFormulaFile;
using ld::integration::TApuracao;

// Turns a thrown exception into its text, so a test can compare the whole message. A null string
// means the action threw nothing, which lets the same helper check success too.
QString errorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QString();
}

// Each test gets its own fixture object, so files saved by one test are not seen by another. The
// temporary folder goes away with the fixture.
class FormulaFileTest : public ::testing::Test {
protected:
  // The slash is needed because FormulaFilePath puts "formulas/" straight after the text it is
  // given.
  QString exeDir() const { return dir.path() + QLatin1Char('/'); }

  QTemporaryDir dir;
  TApuracao record;
  // Must stay declared after record: members are built in declaration order, and the bindings are
  // made from the record that formulas then read and write.
  ApuracaoBindings bindings{record};
};

TEST_F(FormulaFileTest, TheIdIsZeroFilledToThreeDigitsInTheFormulasFolder) {
  EXPECT_EQ(FormulaFilePath(QStringLiteral("/opt/ld/bin/"), 7),
            QStringLiteral("/opt/ld/bin/formulas/formula007.ef"));
  EXPECT_EQ(FormulaFilePath(QStringLiteral("/opt/ld/bin/"), 42),
            QStringLiteral("/opt/ld/bin/formulas/formula042.ef"));
  EXPECT_EQ(FormulaFilePath(QStringLiteral("/opt/ld/bin/"), 1234),
            QStringLiteral("/opt/ld/bin/formulas/formula1234.ef"));
}

// Neither "a", "b" nor "formulas" exists beforehand, so saving has to create three levels of
// folders.
TEST_F(FormulaFileTest, ASavedFormulaLoadsAndRunsFromAFolderMadeWithItsParents) {
  const QString path = FormulaFilePath(exeDir() + QStringLiteral("a/b/"), 7);
  SaveFormulaFile(path, QStringLiteral("Provento := Qtd * 3 { três vezes }"), bindings);
  ASSERT_TRUE(QFile::exists(path));

  // Qtd is set only after saving, so the 15 (5 * 3) can come only from running the loaded file
  // against the record as it is now. The accented comment in the source also has to survive the
  // round trip.
  record.Qtd = Money::fromInt(5);
  LoadFormulaFile(path, bindings).run(bindings);
  EXPECT_EQ(record.Provento, Money::fromInt(15));

  // Saving again replaces the file and leaves no temporary file beside it.
  SaveFormulaFile(path, QStringLiteral("Provento := 1"), bindings);
  LoadFormulaFile(path, bindings).run(bindings);
  EXPECT_EQ(record.Provento, Money::fromInt(1));
  // Counts the files in the folder: a leftover from either save would make it more than one.
  EXPECT_EQ(QDir(exeDir() + QStringLiteral("a/b/formulas")).entryList(QDir::Files).size(), 1);
}

TEST_F(FormulaFileTest, ASourceThatDoesNotCompileIsNotSaved) {
  const QString path = FormulaFilePath(exeDir(), 3);
  // The first statement is valid and the second is not, so one good statement is not enough to get
  // a source onto the disk.
  EXPECT_THROW(SaveFormulaFile(path, QStringLiteral("Provento := 1; ShowMessage('x')"), bindings),
               FormulaError);
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FormulaFileTest, AFolderThatCannotBeMadeIsReported) {
  // A file where the folder should be.
  QFile blocker(exeDir() + QStringLiteral("formulas"));
  // Opening for writing creates the empty file that takes the folder's name.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString path = FormulaFilePath(exeDir(), 7);
  EXPECT_EQ(errorText([&] { SaveFormulaFile(path, QStringLiteral("Provento := 1"), bindings); }),
            QStringLiteral("Sistema não pode salvar fórmula [") + path + QStringLiteral("] !"));
}

// Starts from a folder with no file, then saves a good one and keeps its bytes as the base for the
// damaged versions. A missing file and an altered one give different messages.
TEST_F(FormulaFileTest, LoadingRefusesAMissingOrAlteredFile) {
  const QString path = FormulaFilePath(exeDir(), 7);
  EXPECT_EQ(errorText([&] { LoadFormulaFile(path, bindings); }),
            QStringLiteral("Arquivo de fórmula não encontrado [") + path + QStringLiteral("] !"));

  SaveFormulaFile(path, QStringLiteral("Provento := 10"), bindings);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  file.close();

  // The file is closed when the lambda ends, so the bytes are on disk before the next load reads
  // them. A failed ASSERT here leaves only the lambda, not the test.
  const auto rewrite = [&](const QByteArray& contents) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(contents);
  };
  QByteArray edited = saved;
  // Keeps the length the same, so a check of size alone would not notice the change.
  edited.replace("10", "99");
  QByteArray otherHeader = saved;
  otherHeader.replace(otherHeader.indexOf(' '), 1, "_");
  // In order: a changed number, the first space turned into an underscore, the first line alone
  // without its line break, an empty file, and one extra line break at the end. The last shows
  // that even a trailing addition is refused.
  const QByteArray altered[] = {edited, otherHeader, saved.left(saved.indexOf('\n')), QByteArray(),
                                saved + "\n"};
  for (const QByteArray& contents : altered) {
    rewrite(contents);
    EXPECT_EQ(errorText([&] { LoadFormulaFile(path, bindings); }),
              QStringLiteral("Unable to load file ") + path)
        << contents.toStdString();
  }
  // Putting the exact bytes back makes the file load again, so the refusals above came from the
  // contents and not from the rewriting.
  rewrite(saved);
  EXPECT_EQ(errorText([&] { LoadFormulaFile(path, bindings); }), QString());
}

} // namespace
