// The next child code read from a real chart through the chart's
// procedures: numbers compare as numbers, a top account "10" is no child of
// "1", a typed number is kept only when its code is free, and each company
// has its own chart.

#include "tests/masterdata/db/MasterdataFixture.h"

#include "masterdata/AccountCodes.h"

using namespace ld;
using namespace ld::masterdata;

namespace {

class NextChildAccountCodeTest : public test::MasterdataFixture {
protected:
  void SetUp() override {
    MasterdataFixture::SetUp();
    exec(QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA, EM_EXERCICIO) "
                        "values (2, 'OUTRA EMPRESA LTDA', 'OUTRA', '2024-01-01')"));
    // Only the accounts each test writes.
    exec(QStringLiteral("delete from PLANO_CONTA where ID_EMPRESA in (1, 2)"));
  }

  // Writes accounts of company 1 in one transaction, numbered in order.
  void addAccounts(const QStringList& codes) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(
        modules.VantorServer(), *tx,
        QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                       "PL_COD_ORDEM_PARENTE, PL_GRAU) values (1, :ID, :NOME, :COD, :PAI, :GRAU)"));
    for (const QString& code : codes) {
      s.setParam(QStringLiteral("ID"), ++m_lastId);
      s.setParam(QStringLiteral("NOME"), QStringLiteral("CONTA ") + code);
      s.setParam(QStringLiteral("COD"), code);
      s.setParam(QStringLiteral("PAI"), ParentAccountCode(code));
      s.setParam(QStringLiteral("GRAU"), QString::number(CodeSegmentCount(code)));
      s.execute(*tx);
    }
    tx.commit();
  }

  QString next(const QString& parent, const QString& typed, int grade, int company = 0) {
    db::TransactionGuard tx(modules.VantorServer());
    return NextChildAccountCode(control, *tx, parent, typed, grade, company);
  }

  int m_lastId = 1000;
};

TEST_F(NextChildAccountCodeTest, ReadsTheChartOfTheCompany) {
  QStringList codes = {"1", "2", "3", "10", "10.01", "10.02", "1.02", "1.02.ABC"};
  for (int n = 1; n <= 99; ++n)
    if (n != 2) codes << QStringLiteral("1.%1").arg(n, 2, 10, QLatin1Char('0'));
  codes << QStringLiteral("1.100");
  for (int n = 1; n <= 7; ++n)
    codes << QStringLiteral("1.01.%1").arg(n, 3, 10, QLatin1Char('0'));
  addAccounts(codes);

  const struct {
    const char* parent;
    const char* typed;
    int grade;
    int company;
    const char* next;
  } cases[] = {
      {"1", "", 2, 0, "1.101"},  // after 1.99 and 1.100
      {"", "", 1, 0, "11"},      // the top accounts 1, 2, 3 and 10
      {"10", "", 2, 0, "10.03"}, // 1.xx never counts under 10
      {"1.01", "", 3, 0, "1.01.008"},
      {"1.01", " 1a2 ", 3, 0, "1.01.012"}, // a typed number whose code is free
      {"1.01", "7", 3, 0, "1.01.008"},     // one whose code is taken
      {"1.02", "", 3, 0, "1.02.001"},      // a last segment that is no number counts as 0
      {"1.03", "", 3, 0, "1.03.001"},      // no child yet
      {"", "", 1, 2, "1"},                 // another company's chart is empty
      {"1", "", 2, 1, "1.101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + " typed '" + c.typed + "' company " + std::to_string(c.company));
    EXPECT_EQ(next(QString::fromUtf8(c.parent), QString::fromUtf8(c.typed), c.grade, c.company),
              QString::fromUtf8(c.next));
  }
}

} // namespace
