#include "sped/TxtClass.h"
#include "sped/TxtTemporaryFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ld::sped::EACBrTXTClassErro;
using ld::sped::TACBrTXTClass;
using ld::sped::TxtTemporaryFile;

namespace {

QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QString txtErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EACBrTXTClassErro& e) {
    return e.message();
  }
  return QStringLiteral("(no error)");
}

void configure(TACBrTXTClass& txt, const QString& fileName, int buffer) {
  txt.setDelimitador(QStringLiteral("|"));
  txt.setTrimString(true);
  txt.setNomeArquivo(fileName);
  txt.setLinhasBuffer(buffer);
}

// A device that accepts being opened and then refuses every write, like a
// disk that fills up in the middle of a run.
class FailingBuffer : public QBuffer {
public:
  FailingBuffer() { open(QIODevice::WriteOnly); }

protected:
  qint64 writeData(const char*, qint64) override {
    setErrorString(QStringLiteral("disco cheio"));
    return -1;
  }
};

QStringList txtFilesIn(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

TEST(TxtClassFile, EveryLineEndsInCrLfAndLinesAreAppended) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("SPED_ECF.txt"));
  writeBytes(path, "|0000|\r\n");
  TACBrTXTClass txt;
  configure(txt, path, 0);
  txt.Add(QStringLiteral("|0001|0"));
  txt.Add(QStringLiteral("|0990|3"));
  txt.SaveToFile();
  EXPECT_EQ(readBytes(path), QByteArray("|0000|\r\n|0001|0|\r\n|0990|3|\r\n"));
  // Without a buffer size the caller clears the lines.
  EXPECT_EQ(txt.Conteudo().size(), 2);

  txt.LoadFromFile();
  EXPECT_EQ(txt.Conteudo(),
            QStringList({QStringLiteral("|0000|"), QStringLiteral("|0001|0|"), QStringLiteral("|0990|3|")}));

  // A new generation starts from no lines; the file written before stays
  // until a finished one replaces it.
  txt.Reset();
  EXPECT_TRUE(txt.Conteudo().isEmpty());
  EXPECT_EQ(readBytes(path), QByteArray("|0000|\r\n|0001|0|\r\n|0990|3|\r\n"));
}

// Lines reach the disk in slices of LinhasBuffer, so the buffer never holds
// more than one slice of a long block.
TEST(TxtClassFile, TheBufferIsFlushedEveryLinhasBufferLines) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.txt"));
  TACBrTXTClass txt;
  configure(txt, path, 2);
  EXPECT_EQ(txt.Add(QStringLiteral("|A")), 0);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(txt.Add(QStringLiteral("|B")), 1); // index before the flush
  EXPECT_TRUE(txt.Conteudo().isEmpty());
  EXPECT_EQ(readBytes(path), QByteArray("|A|\r\n|B|\r\n"));

  txt.setLinhasBuffer(1000);
  int largest = 0;
  for (int i = 0; i < 2500; ++i) {
    txt.Add(QStringLiteral("|K155|%1").arg(i));
    largest = std::max(largest, static_cast<int>(txt.Conteudo().size()));
  }
  EXPECT_EQ(largest, 999);
  EXPECT_EQ(txt.Conteudo().size(), 500);
  EXPECT_EQ(readBytes(path).count("\r\n"), 2 + 2000);
  txt.WriteBuffer();
  EXPECT_EQ(readBytes(path).count("\r\n"), 2 + 2500);
}

TEST(TxtClassFile, NoFileNameIsRefusedWithItsText) {
  TACBrTXTClass txt;
  txt.Add(QStringLiteral("|A|"), false);
  EXPECT_EQ(txtErrorOf([&] { txt.WriteBuffer(); }), QStringLiteral("\"NomeArquivo\" não especificado"));
  EXPECT_EQ(txtErrorOf([&] { txt.SaveToFile(); }), QStringLiteral("\"NomeArquivo\" não especificado"));
  EXPECT_EQ(txtErrorOf([&] { txt.LoadFromFile(); }), QStringLiteral("\"Nome do Arquivo\" não especificado"));
  EXPECT_EQ(txt.Conteudo().size(), 1);
}

TEST(TxtClassFile, AFileThatCannotBeOpenedKeepsTheLines) {
  QTemporaryDir dir;
  TACBrTXTClass txt;
  configure(txt, dir.filePath(QStringLiteral("no/such/folder/out.txt")), 5);
  txt.Add(QStringLiteral("|A"));
  EXPECT_NE(txtErrorOf([&] { txt.WriteBuffer(); }), QStringLiteral("(no error)"));
  EXPECT_EQ(txt.Conteudo(), QStringList(QStringLiteral("|A|")));
}

// A generation writes beside the target under a temporary name and moves
// the file into place only when it is complete: a failure in the middle
// leaves the old target as it was and no temporary file.
TEST(TxtClassFile, AWriteFailureMidRunLeavesNoFile) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("SPED_ECF.txt"));
  writeBytes(target, "old contents\r\n");

  TACBrTXTClass main;
  configure(main, target, 2);
  int opened = 0;
  main.setFileOpener([&opened](const QString& fileName) -> std::unique_ptr<QIODevice> {
    if (++opened == 1) {
      auto file = std::make_unique<QFile>(fileName);
      file->open(QIODevice::WriteOnly | QIODevice::Append);
      return file;
    }
    return std::make_unique<FailingBuffer>();
  });
  QString error;
  {
    main.Reset(); // the old target stays
    TxtTemporaryFile out(target);
    EXPECT_TRUE(QFile::exists(out.temporaryPath()));
    main.setNomeArquivo(out.temporaryPath());
    TACBrTXTClass block;
    configure(block, QString(), 0);
    main.copyFileSettingsTo(block);
    EXPECT_EQ(block.NomeArquivo(), out.temporaryPath());
    EXPECT_EQ(block.LinhasBuffer(), 2);
    try {
      block.Add(QStringLiteral("|0000|LECF"));
      block.Add(QStringLiteral("|0001|0")); // first slice reaches the file
      block.Add(QStringLiteral("|0010|A"));
      block.Add(QStringLiteral("|0020|B")); // second slice fails
      out.commit();
    } catch (const EACBrTXTClassErro& e) {
      error = e.message();
    }
    EXPECT_EQ(block.Conteudo().size(), 2); // the failed slice stays buffered
  }
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(error.contains(QStringLiteral("disco cheio"))) << error.toStdString();
  EXPECT_EQ(txtFilesIn(dir), QStringList(QStringLiteral("SPED_ECF.txt")));
  EXPECT_EQ(readBytes(target), QByteArray("old contents\r\n"));
}

TEST(TxtClassFile, ACompleteRunReplacesTheTarget) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("SPED_ECF.txt"));
  writeBytes(target, "old contents\r\n");
  TACBrTXTClass txt;
  configure(txt, QString(), 1000);
  {
    TxtTemporaryFile out(target);
    txt.setNomeArquivo(out.temporaryPath());
    txt.Add(QStringLiteral("|0000|LECF"));
    txt.WriteBuffer();
    EXPECT_EQ(readBytes(target), QByteArray("old contents\r\n")); // untouched until the end
    out.commit();
    EXPECT_TRUE(out.committed());
  }
  EXPECT_EQ(readBytes(target), QByteArray("|0000|LECF|\r\n"));
  EXPECT_EQ(txtFilesIn(dir), QStringList(QStringLiteral("SPED_ECF.txt")));
}

// The finished file is an ordinary file: the permissions any new file gets
// (not owner-only), or those of the file it replaces.
TEST(TxtClassFile, TheFinishedFileKeepsOrdinaryPermissions) {
  QTemporaryDir dir;
  const QString plain = dir.filePath(QStringLiteral("plain.txt"));
  writeBytes(plain, "x");
  const QString fresh = dir.filePath(QStringLiteral("SPED_ECF.txt"));
  {
    TxtTemporaryFile out(fresh);
    out.commit();
  }
  EXPECT_EQ(QFile::permissions(fresh), QFile::permissions(plain));

  const QString replaced = dir.filePath(QStringLiteral("SPED_ECF2.txt"));
  writeBytes(replaced, "old contents\r\n");
  const auto chosen = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
  ASSERT_TRUE(QFile::setPermissions(replaced, chosen));
  {
    TxtTemporaryFile out(replaced);
    out.commit();
  }
  EXPECT_EQ(QFile::permissions(replaced), chosen);
}

TEST(TxtClassFile, ATemporaryFileThatCannotBeCreatedIsRefused) {
  QTemporaryDir dir;
  EXPECT_NE(txtErrorOf([&] { TxtTemporaryFile out(dir.filePath(QStringLiteral("missing/SPED_ECF.txt"))); }),
            QStringLiteral("(no error)"));
  EXPECT_EQ(txtFilesIn(dir), QStringList());
}
