// The four fiscal-audit files of a small seeded company, against the
// expected files kept in tests/exchange/golden/sinco/ (Windows-1252 read
// back as text, one record per line; every line end is checked to be CR LF).
// Run with LD_UPDATE_GOLDEN=1 to rewrite them after a deliberate change.
//
// The company: the journal's test chart and cost centres, changed on
// 2 January 2024 except the account "CAPITAL SOCIAL" and cost centre 3 (no
// date). January to March 2024: plain items (one outside any group, one
// credit-only outside any group), an imported one, a depreciation and a
// closing one, a negative amount, a history with a line break and one of
// 100 characters with a complement of 60 (cut at 150), and a group of a 300.00 debit against
// three 100.00 credits.

#include "tests/exchange/SincoFixture.h"

#include "tests/support/Golden.h"

using namespace ld;
using namespace ld::exchange;

namespace {

class SincoGolden : public test::exchange::SincoDb {
protected:
  void seed() {
    exec(QStringLiteral("update PLANO_CONTA set DT_UPDATE = '2024-01-02 10:00' where ID_EMPRESA = 1"));
    exec(QStringLiteral("update PLANO_CONTA set DT_UPDATE = null where ID_EMPRESA = 1 and ID_PLANO = 1013"));
    exec(QStringLiteral("update CENTRO_CUSTO set DT_UPDATE = '2024-01-02 10:00' where ID_EMPRESA = 1"));
    exec(QStringLiteral("update CENTRO_CUSTO set DT_UPDATE = null where ID_EMPRESA = 1 and ID_CUSTO = 3"));

    postItem({5, 11, "1234.56", QDate(2024, 1, 10)});
    postItem(
        {11, 5, "200", QDate(2024, 1, 20), QStringLiteral("N"), 0, QStringLiteral("PAGTO|FORNECEDOR\r\nA")});
    postItem({5, 6, "75.5", QDate(2024, 2, 29), QStringLiteral("I")});
    postItem({6, 5, "10", QDate(2024, 2, 29), QStringLiteral("D")});
    postItem({5, 11, "-40", QDate(2024, 3, 1), QStringLiteral("N"), 0, QString(100, QLatin1Char('L')),
              QString(60, QLatin1Char('C'))});
    const int group =
        postItem({5, 0, "300", QDate(2024, 3, 15), QStringLiteral("N"), 0, QStringLiteral("VENDA ")});
    for (int i = 0; i < 3; ++i)
      postItem({0, 11, "100", QDate(2024, 3, 15), QStringLiteral("N"), group, QStringLiteral("VENDA "),
                QStringLiteral("PARCELA"), 2});
    postItem({6, 11, "12.34", QDate(2024, 3, 20), QStringLiteral("N"), 0, QStringLiteral("SEM GRUPO"),
              QStringLiteral("X")});
    postItem({0, 6, "1", QDate(2024, 3, 21), QStringLiteral("N"), 0, QStringLiteral("SO CREDITO")});
    exec(QStringLiteral("update ITEM_LANCAMENTO set ID_ITEM_GRUPO = null where ID_EMPRESA = 1 and "
                        "IT_DATA in ('2024-03-20', '2024-03-21')"));
    postItem({11, 6, "5", QDate(2024, 3, 31), QStringLiteral("E")});
  }

  static QString goldenFolder() { return QStringLiteral("tests/exchange/golden/sinco/"); }
};

TEST_F(SincoGolden, FilesMatchTheirGoldenCopies) {
  seed();
  const QDate start(2024, 1, 1);
  const QDate end(2024, 3, 31);
  writeSincoFiles(*conn, request(start, end));
  const struct {
    SincoFile file;
    const char* golden;
  } files[] = {{SincoFile::CostCentres, "centro-custo.txt"},
               {SincoFile::Chart, "plano-contas.txt"},
               {SincoFile::Entries, "lancamentos.txt"},
               {SincoFile::Balances, "saldos.txt"}};
  for (const auto& f : files) {
    const QStringList lines = fileLines(sincoFileName(folder.path(), f.file, 1, start, end));
    const QString diff = test::compareWithGolden(goldenFolder() + QString::fromLatin1(f.golden),
                                                 lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
  }
}

} // namespace
