// Renumbering an account's subtree with SP_LIST_CODORDEM_PARCIAL and
// SP_UPDATE_CODORDEM, the way the chart editor does it when an account's own
// number changes: list the account and its descendants, then rename each
// row, old prefix for new. Account "10" and its children sit beside "1", and
// "1.100" beside "1.10": neither may ever count under the other.

#include "tests/masterdata/db/ChartFixture.h"

using namespace ld;
using ld::test::ChartFixture;

namespace {

class CodeRenumberingTest : public ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    addCompany(2, QStringLiteral("OUTRA"));
    for (int company : {1, 2}) {
      const int base = company * 100;
      int id = base;
      for (const char* code : {"1", "1.01", "1.01.001", "1.01.002", "1.10", "1.10.001", "1.100", "1.100.001",
                               "10", "10.01", "10.01.001", "2"})
        addAccount(company, ++id, QString::fromLatin1(code), QStringLiteral("CONTA %1").arg(code));
    }
  }

  QStringList listed(int company, const QString& code) {
    return rows(QStringLiteral("select PL_COD_ORDEM from SP_LIST_CODORDEM_PARCIAL(:E, :C)"),
                {{"E", company}, {"C", code}});
  }

  // What the editor's renumbering does for an account of company 1 whose
  // code changes from `oldCode` to `newCode`, in one transaction.
  void renumber(const QString& oldCode, const QString& newCode) {
    db::Connection& c = modules.VantorServer();
    db::TransactionGuard tx(c);
    QStringList codes;
    {
      db::Statement list(c, *tx,
                         QStringLiteral("select * from SP_LIST_CODORDEM_PARCIAL (:empresa,:codordem)"));
      list.setParam(QStringLiteral("empresa"), 1);
      list.setParam(QStringLiteral("codordem"), oldCode);
      list.open(*tx);
      while (list.fetch())
        codes << list.value(QStringLiteral("PL_COD_ORDEM")).toString().trimmed();
    }
    for (const QString& code : codes) {
      db::StoredProc update(c, QStringLiteral("SP_UPDATE_CODORDEM"));
      update.setParam(QStringLiteral("PID_EMPRESA"), 1);
      update.setParam(QStringLiteral("PCOD_ORDEM_OLD"), code);
      update.setParam(QStringLiteral("PCOD_ORDEM_NEW"), newCode + code.mid(oldCode.size()));
      update.execute(*tx);
    }
    tx.commit();
  }

  // Every account of a company as "code<parent>", by reduced code.
  QStringList chart(int company) {
    return rows(QStringLiteral("select PL_COD_ORDEM || '<' || coalesce(PL_COD_ORDEM_PARENTE, '') || '>' "
                               "from PLANO_CONTA where ID_EMPRESA = :E order by ID_PLANO"),
                {{"E", company}});
  }
};

TEST_F(CodeRenumberingTest, ListsTheAccountAndItsDescendantsSegmentBySegment) {
  const struct {
    const char* code;
    QStringList expected;
  } cases[] = {
      {"1", {"1", "1.01", "1.01.001", "1.01.002", "1.10", "1.10.001", "1.100", "1.100.001"}},
      {"1.10", {"1.10", "1.10.001"}},
      {"1.01.002", {"1.01.002"}},
      {"10", {"10", "10.01", "10.01.001"}},
      {"1.0", {}}, // a prefix of "1.01" that is no account
      {"1%", {}},  // taken literally
      {"1.'", {}}, // a quote is a character like any other
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(listed(1, QString::fromLatin1(c.code)), c.expected) << c.code;
}

TEST_F(CodeRenumberingTest, RenumberingTopAccountOneToFourLeavesTenUntouched) {
  const QStringList otherCompany = chart(2);
  renumber(QStringLiteral("1"), QStringLiteral("4"));
  EXPECT_EQ(chart(1),
            (QStringList{"4<>", "4.01<4>", "4.01.001<4.01>", "4.01.002<4.01>", "4.10<4>", "4.10.001<4.10>",
                         "4.100<4>", "4.100.001<4.100>", "10<>", "10.01<10>", "10.01.001<10.01>", "2<>"}));
  EXPECT_EQ(chart(2), otherCompany);
}

TEST_F(CodeRenumberingTest, RenumberingAGradeTwoAccountMovesItsParentCodesAlong) {
  renumber(QStringLiteral("1.10"), QStringLiteral("1.07"));
  EXPECT_EQ(chart(1),
            (QStringList{"1<>", "1.01<1>", "1.01.001<1.01>", "1.01.002<1.01>", "1.07<1>", "1.07.001<1.07>",
                         "1.100<1>", "1.100.001<1.100>", "10<>", "10.01<10>", "10.01.001<10.01>", "2<>"}));
}

TEST_F(CodeRenumberingTest, RenameOfAnUnknownCodeChangesNothing) {
  const QStringList before = chart(1);
  call(QStringLiteral("SP_UPDATE_CODORDEM"),
       {{"PID_EMPRESA", 1}, {"PCOD_ORDEM_OLD", "7"}, {"PCOD_ORDEM_NEW", "8"}});
  EXPECT_EQ(chart(1), before);
}

TEST_F(CodeRenumberingTest, ListingGivesTheColumnsTheEditorReads) {
  addAccount(1, 50, QStringLiteral("3"), QStringLiteral("DEPRECIACAO"),
             {{"PL_TAXA", Money::fromInt(10)}, {"ID_PLANO_DEPRECIACAO", 101}, {"PL_DEPRECIACAO", "1"}});
  EXPECT_EQ(
      rows(QStringLiteral("select ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM_PARENTE, PL_COD_ORDEM, "
                          "PL_GRAU, PL_DEPRECIACAO, PL_SINAL, PL_TAXA, ID_PLANO_DEPRECIACAO, PL_TIPO "
                          "from SP_LIST_CODORDEM_PARCIAL(1, '3')")),
      QStringList{"1|50|DEPRECIACAO|<null>|3|1|1|D|10.00|101|3"});
}

} // namespace
