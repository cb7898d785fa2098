// The MANAD file's structure over the test company: counts, months, the
// head office, the entry lines, and the staged write.

#include "tests/exchange/ManadFixture.h"

#include "platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include <unistd.h>

namespace {

using ld::exchange::ManadFile;
using ld::test::exchange::ManadDb;

class ManadFileDb : public ManadDb {
protected:
  static QStringList withCode(const QStringList& lines, const QString& code) {
    QStringList found;
    for (const QString& l : lines)
      if (l.startsWith(code + QLatin1Char('|'))) found << l;
    return found;
  }
  static QString fieldOf(const QString& line, int position) {
    return line.split(QLatin1Char('|')).value(position);
  }
};

TEST_F(ManadFileDb, CountsCloseTheFile) {
  const QStringList lines = linesOf(manad(QDate(2024, 1, 1), QDate(2024, 12, 31)));
  const QStringList counts = withCode(lines, QStringLiteral("9900"));
  ASSERT_EQ(counts.size(), 17);
  EXPECT_EQ(counts.last(), QStringLiteral("9900|9999|1"));
  // Each 9900 line states how many lines of its register the file holds.
  for (const QString& c : counts) {
    const QString code = fieldOf(c, 1);
    EXPECT_EQ(fieldOf(c, 2).toInt(), withCode(lines, code).size()) << code.toStdString();
  }
  EXPECT_EQ(withCode(lines, QStringLiteral("9990")), QStringList{QStringLiteral("9990|20")});
  EXPECT_EQ(lines.last(), QStringLiteral("9999|%1").arg(lines.size()));
  EXPECT_EQ(withCode(lines, QStringLiteral("0990")), QStringList{QStringLiteral("0990|5")});
  const int blockI = static_cast<int>(std::count_if(
      lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QLatin1Char('I')); }));
  EXPECT_EQ(withCode(lines, QStringLiteral("I990")), QStringList{QStringLiteral("I990|%1|").arg(blockI)});
}

TEST_F(ManadFileDb, MonthlyBalancesCoverEveryMonthOfTheRange) {
  const struct {
    QDate start, end;
    QStringList months;
  } cases[] = {
      {QDate(2024, 1, 1),
       QDate(2024, 12, 31),
       {"012024", "022024", "032024", "042024", "052024", "062024", "072024", "082024", "092024", "102024",
        "112024", "122024"}},
      {QDate(2024, 11, 1), QDate(2025, 2, 28), {"112024", "122024", "012025", "022025"}},
      {QDate(2024, 1, 1), QDate(2024, 1, 14), {"012024"}},
  };
  for (const auto& c : cases) {
    const QStringList lines = linesOf(manad(c.start, c.end));
    // Per account, one line for each month, in order.
    std::map<QString, QStringList> months;
    for (const QString& l : withCode(lines, QStringLiteral("I150")))
      months[fieldOf(l, 1)] << fieldOf(l, 2);
    EXPECT_EQ(months.size(), 5u) << "the analytic accounts";
    for (const auto& [account, seen] : months)
      EXPECT_EQ(seen, c.months) << account.toStdString();
  }
  // The first half of January counts the entry of the 10th.
  const QStringList january = linesOf(manad(QDate(2024, 1, 1), QDate(2024, 1, 14)));
  EXPECT_TRUE(withCode(january, QStringLiteral("I150"))
                  .contains(QStringLiteral("I150|1.1.01.001.0001|012024|0,00|D|1000,00|0,00|1000,00|D")));
  EXPECT_EQ(withCode(january, QStringLiteral("I200")).size(), 2);
}

TEST_F(ManadFileDb, CompanyLineIsTheHeadOffice) {
  const QStringList lines = linesOf(manad(QDate(2024, 1, 1), QDate(2024, 12, 31)));
  EXPECT_EQ(lines.first(),
            QStringLiteral("0000|EMPRESA 1 LTDA|12345678000199||||BA|012.345.678|2927408|IM-77||0|"
                           "01012024|31122024|003|61|2"));
  // Without a head office the company fields stay empty.
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  EXPECT_EQ(linesOf(manad(QDate(2024, 1, 1), QDate(2024, 12, 31))).first(),
            QStringLiteral("0000|||||||||||1|01012024|31122024|003|61|2"));
}

TEST_F(ManadFileDb, EntryLinesOnePerSideWithAnAccount) {
  const QStringList items =
      withCode(linesOf(manad(QDate(2024, 3, 1), QDate(2024, 3, 31))), QStringLiteral("I200"));
  // The group: one debit of 300.00 alone, three credits of 100.00 alone.
  ASSERT_EQ(items.size(), 4);
  EXPECT_TRUE(items[0].startsWith(QStringLiteral("I200|15032024|1.1.01.001.0001|1||300,00|D|")));
  for (int i = 1; i < 4; ++i)
    EXPECT_TRUE(items[i].startsWith(QStringLiteral("I200|15032024|2.1.01.001.0001|1||100,00|C|"))) << i;
  for (const QString& l : items)
    EXPECT_FALSE(fieldOf(l, 2).isEmpty());

  // An ordinary item gives two lines with the same item number, each naming
  // the other side; a history with "|" and a line break keeps the fields.
  const QStringList june =
      withCode(linesOf(manad(QDate(2024, 6, 1), QDate(2024, 6, 30))), QStringLiteral("I200"));
  ASSERT_EQ(june.size(), 2);
  EXPECT_EQ(fieldOf(june[0], 7), fieldOf(june[1], 7));
  EXPECT_EQ(june[0].section(QLatin1Char('|'), 0, 6),
            QStringLiteral("I200|20062024|1.1.01.001.0001|1|3.1.01.001.0001|250,50|D"));
  EXPECT_EQ(june[1].section(QLatin1Char('|'), 0, 6),
            QStringLiteral("I200|20062024|3.1.01.001.0001|1|1.1.01.001.0001|250,50|C"));
  for (const QString& l : june) {
    EXPECT_EQ(l.count(QLatin1Char('|')), 10) << l.toStdString();
    EXPECT_TRUE(l.endsWith(QStringLiteral("|N|A B  C"))) << l.toStdString();
  }
  // A closing entry is marked "E".
  const QStringList december =
      withCode(linesOf(manad(QDate(2024, 12, 1), QDate(2024, 12, 31))), QStringLiteral("I200"));
  ASSERT_EQ(december.size(), 2);
  EXPECT_EQ(fieldOf(december[0], 9), QStringLiteral("E"));
}

TEST_F(ManadFileDb, UnwritableFolderLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("ManadRovevozo.txt"));
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ANTIGO\r\n");
  }
  ManadFile file(*conn);
  file.generate(options(QDate(2024, 1, 1), QDate(2024, 12, 31)), target);
  EXPECT_TRUE(QFile(target).size() > 1000);

  // A database error half-way: the file written before stays whole.
  const QByteArray before = [&] {
    QFile f(target);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  auto broken = options(QDate(2024, 1, 1), QDate(2024, 12, 31));
  broken.gradeCount = 12; // no one-character grade: the balance procedure refuses it
  EXPECT_ANY_THROW(file.generate(broken, target));
  QFile again(target);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ManadRovevozo.txt")});

  // A folder that cannot be written (missing, or read-only where the
  // tests do not run as root): nothing is created.
  EXPECT_THROW(file.generate(options(QDate(2024, 1, 1), QDate(2024, 12, 31)),
                             dir.filePath(QStringLiteral("falta/novo.txt"))),
               ld::StagedFileError);
  if (::geteuid() != 0) {
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_THROW(file.generate(options(QDate(2024, 1, 1), QDate(2024, 12, 31)), target), ld::StagedFileError);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ManadRovevozo.txt")});
  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), before);
}

} // namespace
