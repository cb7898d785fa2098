// The validation summary: which lines a run's reports leave, how they are
// counted, and the "Erros.txt" it writes.

#include "tests/support/QStringPrinter.h"

#include "exchange/ValidationSummary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ld::exchange::ValidationSummary;

namespace {

QStringList texts(const ValidationSummary& s) {
  QStringList out;
  for (const auto& line : s.lines())
    out << line.text;
  return out;
}

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(ValidationSummary, AKeyShowsOnceWithItsFirstTextWhateverTheCase) {
  ValidationSummary s;
  EXPECT_TRUE(s.isEmpty());
  s.AddMessage(QStringLiteral("K1"), QStringLiteral("Conta 1.1 não encontrada"), ValidationSummary::kError);
  s.AddMessage(QStringLiteral("k1"), QStringLiteral("Conta 1.1 outra vez"), ValidationSummary::kWarning);
  s.AddMessage(QStringLiteral("K2"), QStringLiteral("Histórico vazio"), ValidationSummary::kWarning);
  // Lines without a key are never suppressed.
  s.AddLine(QStringLiteral("Linha 7 inválida"));
  s.AddLine(QStringLiteral("Linha 7 inválida"));
  EXPECT_EQ(texts(s),
            QStringList({QStringLiteral("Conta 1.1 não encontrada"), QStringLiteral("Histórico vazio"),
                         QStringLiteral("Linha 7 inválida"), QStringLiteral("Linha 7 inválida")}));
  EXPECT_EQ(s.lines().front().kind, ValidationSummary::kError);
  EXPECT_EQ(s.ErrorCount(), 3);
  EXPECT_EQ(s.WarningCount(), 1);
}

TEST(ValidationSummary, LinesOfAnyOtherKindCountInNeither) {
  ValidationSummary s;
  s.AddMessage(QStringLiteral("a"), QStringLiteral("erro 1"), ValidationSummary::kError);
  s.AddLine(QStringLiteral("erro 2"), ValidationSummary::kError);
  s.AddMessage(QStringLiteral("b"), QStringLiteral("aviso"), ValidationSummary::kWarning);
  s.AddMessage(QStringLiteral("c"), QStringLiteral("outro"), 2);
  EXPECT_EQ(s.ErrorCount(), 2);
  EXPECT_EQ(s.WarningCount(), 1);
}

TEST(ValidationSummary, SavesTheTextsInWindows1252EachEndedByCrLf) {
  QTemporaryDir dir;
  ValidationSummary s;
  const QString path = dir.filePath(QStringLiteral("Erros.txt"));
  s.save(path);
  EXPECT_EQ(contents(path), QByteArray()); // an empty summary, an empty file

  s.AddMessage(QStringLiteral("x"), QStringLiteral("Ação inválida"), ValidationSummary::kError);
  s.AddLine(QStringLiteral("Preço €"), ValidationSummary::kWarning);
  s.save(path); // over the earlier file
  EXPECT_EQ(contents(path), QByteArray("A\xE7\xE3o inv\xE1lida\r\nPre\xE7o \x80\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Erros.txt")});
}

TEST(ValidationSummary, ASaveThatFailsLeavesNoFileAndTheOldOneAsItWas) {
  QTemporaryDir dir;
  ValidationSummary s;
  s.AddLine(QStringLiteral("erro"));
  // A folder that is not there.
  const QString vanished = dir.filePath(QStringLiteral("sumiu/Erros.txt"));
  EXPECT_THROW(s.save(vanished), std::runtime_error);
  EXPECT_FALSE(QFile::exists(vanished));
  // A target that cannot be replaced (a folder of that name, with a file in
  // it): the temporary file goes, the folder stays as it was.
  const QString blocked = dir.filePath(QStringLiteral("Erros.txt"));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Erros.txt")));
  QFile keep(blocked + QStringLiteral("/antigo.txt"));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.write("antigo");
  keep.close();
  EXPECT_THROW(s.save(blocked), std::runtime_error);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Erros.txt")});
  EXPECT_EQ(contents(keep.fileName()), QByteArray("antigo"));
}

} // namespace
