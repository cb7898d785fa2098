// The fiscal-audit files written from a posted company: what the entries
// file holds, its agreement with the balances file, the month ends, and a
// run that fails or is refused.

#include "tests/exchange/SincoFixture.h"

#include "platform/StagedFile.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <utility>

using namespace ld;
using namespace ld::exchange;

namespace {

class SincoFiles : public test::exchange::SincoDb {
protected:
  // January to March 2024 (a leap year): plain items, an imported one, a
  // depreciation and a closing one, a negative amount, a history with line
  // breaks, and one group of a 300.00 debit against three 100.00 credits.
  void postYear() {
    postItem({5, 11, "1234.56", QDate(2024, 1, 10)});
    postItem({11, 5, "200", QDate(2024, 1, 20), QStringLiteral("N"), 0, QStringLiteral("A|B\r\nC")});
    postItem({5, 6, "75.5", QDate(2024, 2, 29), QStringLiteral("I")});
    postItem({6, 5, "10", QDate(2024, 2, 29), QStringLiteral("D")});
    postItem({5, 11, "-40", QDate(2024, 3, 1)});
    const int group = postItem({5, 0, "300", QDate(2024, 3, 15)});
    for (int i = 0; i < 3; ++i)
      postItem({0, 11, "100", QDate(2024, 3, 15), QStringLiteral("N"), group});
    postItem({11, 6, "5", QDate(2024, 3, 31), QStringLiteral("E")});
  }

  QString path(SincoFile file, const QDate& start, const QDate& end) const {
    return sincoFileName(folder.path(), file, 1, start, end);
  }

  // Per month end and account: debits minus credits of the entries file.
  static std::map<std::pair<QDate, qint64>, Money> entryMovements(const QStringList& lines) {
    std::map<std::pair<QDate, qint64>, Money> sums;
    for (const QString& l : lines) {
      const QDate d = QDate::fromString(l.left(8), QStringLiteral("ddMMyyyy"));
      const QDate monthEnd(d.year(), d.month(), d.daysInMonth());
      const Money amount = amountAt(l, 93);
      Money& sum = sums[{monthEnd, l.mid(8, 28).trimmed().toLongLong()}];
      sum += l.at(109) == QLatin1Char('D') ? amount : -amount;
    }
    return sums;
  }

  // Per period end and account: debits minus credits of the balances file.
  static std::map<std::pair<QDate, qint64>, Money> balanceMovements(const QStringList& lines) {
    std::map<std::pair<QDate, qint64>, Money> sums;
    for (const QString& l : lines)
      sums[{QDate::fromString(l.left(8), QStringLiteral("ddMMyyyy")), l.mid(8, 28).trimmed().toLongLong()}] =
          amountAt(l, 55) - amountAt(l, 72);
    return sums;
  }

  static QStringList withItem(const QStringList& lines, qint64 item) {
    QStringList found;
    for (const QString& l : lines)
      if (l.mid(122, 12).trimmed().toLongLong() == item) found << l;
    return found;
  }

  qint64 itemOf(const QString& where) {
    return scalar(QStringLiteral("select max(ID_ITEM) from ITEM_LANCAMENTO where ID_EMPRESA = 1 and ") +
                  where)
        .toInt();
  }
};

TEST_F(SincoFiles, EveryFileHasItsRecordLengthAndNames) {
  postYear();
  const QDate start(2024, 1, 1);
  const QDate end(2024, 3, 31);
  const QStringList written = writeSincoFiles(*conn, request(start, end));
  const struct {
    SincoFile file;
    const char* name;
    int length;
  } files[] = {{SincoFile::CostCentres, "Centro de Custo-0001-01012024-31032024.txt", 81},
               {SincoFile::Chart, "Plano de Contas-0001-01012024-31032024.txt", 110},
               {SincoFile::Entries, "Lancamentos-0001-01012024-31032024.txt", 284},
               {SincoFile::Balances, "Saldos-0001-01012024-31032024.txt", 106}};
  ASSERT_EQ(written.size(), 4);
  for (int i = 0; i < 4; ++i) {
    const auto& f = files[i];
    EXPECT_EQ(QFileInfo(written[i]).fileName(), QString::fromLatin1(f.name));
    const QStringList lines = fileLines(path(f.file, start, end));
    EXPECT_FALSE(lines.isEmpty()) << f.name;
    for (const QString& l : lines)
      EXPECT_EQ(l.size(), f.length) << f.name << ": " << l.toStdString();
  }
  // Nothing but the four files is left in the folder.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(SincoFiles, EntriesAgreeWithBalancesPerMonthAndAccount) {
  postYear();
  const QDate start(2024, 1, 1);
  const QDate end(2024, 3, 31);
  const struct {
    const char* name;
    bool depreciation;
    bool closing;
  } kinds[] = {{"every kind", true, true}, {"normal and imported only", false, false}};
  for (const auto& k : kinds) {
    SincoRequest r = request(start, end);
    r.withDepreciation = k.depreciation;
    r.withClosing = k.closing;
    writeSincoFiles(*conn, r);
    const QStringList entries = fileLines(path(SincoFile::Entries, start, end));
    const QStringList balances = fileLines(path(SincoFile::Balances, start, end));
    EXPECT_EQ(balanceMovements(balances), entryMovements(entries)) << k.name;

    // The imported entry is there; the depreciation and closing ones as asked.
    EXPECT_EQ(withItem(entries, itemOf(QStringLiteral("IT_TIPO = 'I'"))).size(), 2) << k.name;
    EXPECT_EQ(withItem(entries, itemOf(QStringLiteral("IT_TIPO = 'D'"))).size(), k.depreciation ? 2 : 0)
        << k.name;
    EXPECT_EQ(withItem(entries, itemOf(QStringLiteral("IT_TIPO = 'E'"))).size(), k.closing ? 2 : 0) << k.name;

    // Balances are dated on each month's last day, February's the 29th.
    QStringList dates;
    for (const QString& l : balances)
      if (!dates.contains(l.left(8))) dates << l.left(8);
    EXPECT_EQ(dates, QStringList({QStringLiteral("31012024"), QStringLiteral("29022024"),
                                  QStringLiteral("31032024")}))
        << k.name;
  }
}

TEST_F(SincoFiles, ItemsGroupsAndAmountsAsWritten) {
  postYear();
  const QDate start(2024, 1, 1);
  const QDate end(2024, 3, 31);
  writeSincoFiles(*conn, request(start, end));
  const QStringList entries = fileLines(path(SincoFile::Entries, start, end));
  const QString caixa = QString::number(test::journal::account(1, 5));
  const QString fornecedor = QString::number(test::journal::account(1, 11));

  // One item with both sides: "D" then "C", each naming the other account.
  const QStringList first = withItem(entries, itemOf(QStringLiteral("IT_VALOR = 1234.56")));
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(first[0].mid(109, 1), QStringLiteral("D"));
  EXPECT_EQ(first[0].mid(8, 28).trimmed(), caixa);
  EXPECT_EQ(first[0].mid(64, 28).trimmed(), fornecedor);
  EXPECT_EQ(first[0].mid(92, 17), QStringLiteral("00000000000123456"));
  EXPECT_EQ(first[1].mid(109, 1), QStringLiteral("C"));
  EXPECT_EQ(first[1].mid(8, 28).trimmed(), fornecedor);
  EXPECT_EQ(first[1].mid(64, 28).trimmed(), caixa);

  // A negative amount keeps its sign; a history's line breaks are blanks.
  const QStringList negative = withItem(entries, itemOf(QStringLiteral("IT_VALOR = -40")));
  ASSERT_EQ(negative.size(), 2);
  EXPECT_EQ(negative[0].mid(92, 17), QStringLiteral("000000000000-4000"));
  const QStringList broken = withItem(entries, itemOf(QStringLiteral("IT_VALOR = 200")));
  ASSERT_EQ(broken.size(), 2);
  EXPECT_EQ(broken[0].mid(134, 8), QStringLiteral("A|B  C  "));

  // The group: four records, the debit without counterpart, each credit
  // naming the debit account.
  QStringList group;
  for (const QString& l : entries)
    if (l.left(8) == QLatin1String("15032024")) group << l;
  ASSERT_EQ(group.size(), 4);
  EXPECT_EQ(group[0].mid(109, 1), QStringLiteral("D"));
  EXPECT_EQ(group[0].mid(92, 17), QStringLiteral("00000000000030000"));
  EXPECT_EQ(group[0].mid(64, 28).trimmed(), QString());
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(group[i].mid(109, 1), QStringLiteral("C"));
    EXPECT_EQ(group[i].mid(8, 28).trimmed(), fornecedor);
    EXPECT_EQ(group[i].mid(64, 28).trimmed(), caixa);
  }
}

TEST_F(SincoFiles, AStartAfterTheEndWritesNothing) {
  postYear();
  try {
    writeSincoFiles(*conn, request(QDate(2024, 3, 1), QDate(2024, 2, 1)));
    FAIL() << "not refused";
  } catch (const SincoRefused& e) {
    EXPECT_EQ(e.text(), QStringLiteral("Data inicial maior que data final!"));
  }
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(SincoFiles, AFailedFileLeavesNoPartAndTheOldFileIntact) {
  postYear();
  const QDate start(2024, 1, 1);
  const QDate end(2024, 3, 31);
  const QString balances = path(SincoFile::Balances, start, end);
  {
    QFile old(balances);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ARQUIVO ANTERIOR\r\n");
  }
  // The balances query fails once the file is open: a grade count that the
  // procedure's one-character argument cannot take.
  SincoRequest r = request(start, end);
  r.lastGrau = 10;
  EXPECT_ANY_THROW(writeSincoFiles(*conn, r));
  EXPECT_EQ(fileLines(balances), QStringList{QStringLiteral("ARQUIVO ANTERIOR")});
  // The files finished before it stay; no temporary file is left.
  QStringList names = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(names, QStringList({QStringLiteral("Centro de Custo-0001-01012024-31032024.txt"),
                                QStringLiteral("Lancamentos-0001-01012024-31032024.txt"),
                                QStringLiteral("Plano de Contas-0001-01012024-31032024.txt"),
                                QStringLiteral("Saldos-0001-01012024-31032024.txt")}));
}

TEST_F(SincoFiles, AFolderThatCannotBeWrittenGetsNoFile) {
  postYear();
  const QDate start(2024, 1, 1);
  const QDate end(2024, 1, 31);
  // A read-only folder holding an earlier chart file; where the permissions
  // do not stop this process (run as root), a "folder" that is a file.
  const QString readOnly = folder.filePath(QStringLiteral("somente-leitura"));
  ASSERT_TRUE(QDir().mkpath(readOnly));
  const QString chart = sincoFileName(readOnly, SincoFile::Chart, 1, start, end);
  {
    QFile old(chart);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("PLANO ANTERIOR\r\n");
  }
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
  QFile probe(readOnly + QStringLiteral("/probe"));
  const bool permissionsHold = !probe.open(QIODevice::WriteOnly);
  probe.remove();

  const QString notAFolder = folder.filePath(QStringLiteral("arquivo"));
  {
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QStringList targets{notAFolder};
  if (permissionsHold) targets.prepend(readOnly);
  for (const QString& target : targets) {
    SincoRequest r = request(start, end);
    r.folder = target;
    r.costCentres = false; // the chart first
    EXPECT_THROW(writeSincoFiles(*conn, r), StagedFileError) << target.toStdString();
  }
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(fileLines(chart), QStringList{QStringLiteral("PLANO ANTERIOR")});
  EXPECT_EQ(QDir(readOnly).entryList(QDir::Files).size(), 1);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("arquivo")});
}

} // namespace
