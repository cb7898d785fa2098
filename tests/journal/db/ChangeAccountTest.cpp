// "Alterar Conta": the entries of an account search move to another
// account on the sides that hold it, with their balances, in one unit;
// rights, other users' entries, closing entries, links and assets, and a
// failure part-way.

#include "journal/ChangeAccount.h"
#include "tests/journal/db/EntryGroupsFixture.h"

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Month rows are keyed by the last day of their month, so every March balance in these tests is
// looked up under the 31st, whatever day its entry has.
const QDate kChangeMarch(2024, 3, 31);

// Each test posts entries on company 2, moves them from a to b with ChangeAccount, and reads back
// the stored sides, the March totals and the messages. Two entry points are used: AlterarConta
// obtains the new account from a callback, while Run is given it directly. A test that expects
// nothing written compares snapshot() before and after the call.
class ChangeAccountTest : public EntryGroupsDb {
protected:
  void SetUp() override {
    EntryGroupsDb::SetUp();
    batch = newBatch(2);
    a = account(2, 5);  // CAIXA
    b = account(2, 13); // CAPITAL SOCIAL, under another grade-1 account
    // The usual counterpart of a. Only sides holding a may change, so an entry's other side must
    // still name this account after a move.
    other = account(2, 11);
  }

  // The rows carry only batch and item, not the side or the amount. Which side holds the old
  // account therefore has to come from the stored entry, and a row that no longer holds it can
  // still be passed in.
  ChangeAccountRequest request(std::initializer_list<Posted> rows) {
    ChangeAccountRequest r;
    r.oldAccount = a;
    r.oldAccountName = QStringLiteral("CAIXA");
    r.first = QDate(2024, 3, 1);
    r.last = QDate(2024, 3, 31);
    r.rows.reserve(rows.size());
    for (const Posted& p : rows)
      r.rows.push_back({p.batch, p.item});
    return r;
  }

  // Debit/credit of an account's month row, "0,00/0,00" when missing.
  QString totals(int plano, QDate month = kChangeMarch) {
    // The qualified call is needed because the parameter plano hides the inherited method of that
    // name. Elements 0 and 1 are the debit and credit of ordinary entries; depreciation and
    // closing amounts sit in later elements and don't show in this text.
    const std::optional<Totals> t = EntryGroupsDb::plano(2, plano, month);
    return t ? (*t)[0].toString(2) + QLatin1Char('/') + (*t)[1].toString(2) : QStringLiteral("0,00/0,00");
  }

  // Reads the stored accounts as (debit, credit), with 0 standing for a null side.
  std::pair<int, int> sides(const Posted& p) {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select ID_PLANO_DEBITO, ID_PLANO_CREDITO from ITEM_LANCAMENTO where "
                                   "ID_EMPRESA = 2 and ID_LANCAMENTO = :L and ID_ITEM = :I"));
    s.setParam(QStringLiteral("L"), p.batch);
    s.setParam(QStringLiteral("I"), p.item);
    s.execute(*tx);
    const auto i = [&](int c) { return s.value(c).isNull() ? 0 : static_cast<int>(s.value(c).toInt()); };
    return {i(0), i(1)};
  }

  int batch = 0;
  int a = 0;
  int b = 0;
  int other = 0;
};

TEST_F(ChangeAccountTest, MovesEachSideHoldingTheAccountWithItsBalances) {
  const Posted e1 = entry(batch, QDate(2024, 3, 4), "100", {a}, {other});
  const Posted e2 = entry(batch, QDate(2024, 3, 5), "30", {other}, {a});
  // The same account on both sides, with the credit on branch 2: one entry whose two sides must
  // both move, counted once in the result.
  const Posted e3 = entry(batch, QDate(2024, 3, 6), "7", {a}, {a, 2, 1});
  // A row of a stale grid that no longer holds the account.
  const Posted e4 = entry(batch, QDate(2024, 3, 7), "9", {other}, {b});
  // Debits are 100 + 7 and credits 30 + 7; e4 adds nothing, since it doesn't touch a.
  EXPECT_EQ(totals(a), QStringLiteral("107,00/37,00"));
  const QString before4 = totals(other);

  ChangeAccount change(modules, presenter);
  QString askedName;
  QDate askedFirst;
  const ChangeAccountResult result =
      change.AlterarConta(request({e1, e2, e3, e4}), context, [&](const QString& name, QDate first, QDate) {
        askedName = name;
        askedFirst = first;
        // The returned id becomes the new account; the cancellation test returns 0 here instead.
        return b;
      });
  EXPECT_EQ(askedName, QStringLiteral("CAIXA"));
  EXPECT_EQ(askedFirst, QDate(2024, 3, 1));
  EXPECT_TRUE(result.written);
  // Three of the four rows: e4 is skipped without a message, and it isn't counted in leftAlone
  // either.
  EXPECT_EQ(result.changed, 3);
  EXPECT_EQ(result.leftAlone, 0);
  EXPECT_TRUE(presenter.texts().isEmpty());

  EXPECT_EQ(sides(e1), std::pair(b, other));
  EXPECT_EQ(sides(e2), std::pair(other, b));
  EXPECT_EQ(sides(e3), std::pair(b, b));
  EXPECT_EQ(sides(e4), std::pair(other, b));
  EXPECT_EQ(totals(a), QStringLiteral("0,00/0,00"));
  // The debits arrive whole as 107; the credits are the 37 moved plus the 9 that e4 had already
  // posted to b.
  EXPECT_EQ(totals(b), QStringLiteral("107,00/46,00"));
  EXPECT_EQ(totals(account(2, 1)), QStringLiteral("0,00/0,00")); // A's grade-1 ancestor lost it all
  EXPECT_EQ(totals(other), before4);
  // The entry on branch 2 moved its branch's rows.
  EXPECT_EQ(custo(2, 2, b, 1, kChangeMarch)->at(1), money("7"));

  const QStringList audit = auditRows();
  // One row for the run as a whole and one for each of the three changed entries.
  ASSERT_EQ(audit.size(), 4);
  EXPECT_TRUE(audit.contains(QStringLiteral("Alterar Conta: [Conta anterior:=%1; Conta nova:=%2; "
                                            "Período:=01/03/2024 a 31/03/2024; Lançamentos alterados:=3]")
                                 .arg(a)
                                 .arg(b)));
  EXPECT_EQ(audit.filter(QStringLiteral("Alteração{Lote: ")).size(), 3);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ChangeAccountTest, AFailureAtTheSecondRowLeavesEveryEntryAndBalance) {
  const Posted e1 = entry(batch, QDate(2024, 3, 4), "100", {a}, {other});
  const Posted e2 = entry(batch, QDate(2024, 3, 5), "30", {other}, {a});
  const Posted e3 = entry(batch, QDate(2024, 3, 6), "7", {a}, {a});
  const QString before = snapshot();
  ChangeAccount change(modules, presenter);
  // The hook throws once two rows are written, so e1 and e2 are already changed and e3 is not. The
  // equal snapshot below shows that those two were undone as well.
  change.setAfterRow([](db::Transaction&, int written) {
    if (written == 2) throw engineError();
  });
  const ChangeAccountResult result = change.Run(request({e1, e2, e3}), context, b);
  EXPECT_FALSE(result.written);
  EXPECT_TRUE(result.refreshSearch);
  ASSERT_EQ(presenter.texts(MessageKind::Error).size(), 1);
  EXPECT_TRUE(
      presenter.texts(MessageKind::Error)[0].startsWith(QStringLiteral("Erro na alteração da conta. ")));
  EXPECT_TRUE(presenter.texts(MessageKind::Error)[0].contains(QStringLiteral("falha simulada")));
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ChangeAccountTest, RefusedRunsWriteNothing) {
  const Posted mine = entry(batch, QDate(2024, 3, 4), "100", {a}, {other});
  const Posted bruno = entry(batch, QDate(2024, 3, 5), "30", {other}, {a}, QStringLiteral("N"), kBruno);
  const Posted unlinked = entry(batch, QDate(2024, 3, 6), "7", {other}, {a, 1, 2});
  const Posted asset = entry(batch, QDate(2024, 3, 7), "5", {account(2, 6), 1, 1, 1}, {other});

  // The expected text is checked in two parts: how it starts, and the row it names. A case with no
  // row to name leaves names empty, and contains() accepts that for any text.
  struct Case {
    const char* what;
    std::function<void()> prepare;
    ChangeAccountRequest request;
    QString startsWith;
    QString names; // the row the text lists
  };
  // All requests are built here, before any prepare runs. Where mine is paired with a refused row,
  // it could move by itself, so the unchanged snapshot shows that one bad row stops the whole run.
  const std::vector<Case> cases = {
      {"no edit right", [&] { context.CanEdit = false; }, request({mine}),
       QStringLiteral("Usuário não tem acesso para alterar Lancamentos Contábeis !!!"), QString()},
      {"another user's entry", [] {}, request({mine, bruno}),
       QStringLiteral("ATENÇÃO !!! Há lançamentos de outros usuários entre os encontrados."),
       QStringLiteral("Lote %1, Lançamento %2").arg(batch, 5, 10, QLatin1Char('0')).arg(bruno.item)},
      {"a side the new account is not linked to",
       [&] {
         // This deletion stays in the database for the following case, whose entry uses cost
         // centre 1 and so doesn't depend on the removed link.
         exec(QStringLiteral("delete from PLANO_CENTRO_CUSTO where ID_EMPRESA = 2 and ID_FILIAL = 1 and "
                             "ID_PLANO = :P and ID_CUSTO = 2"),
              {{QStringLiteral("P"), b}});
       },
       request({mine, unlinked}),
       QStringLiteral("A nova conta não pode ser usada nestes lançamentos. Nenhum lançamento foi alterado."),
       QStringLiteral("Lançamento %1: crédito da filial 1 e centro de custo 2, sem vínculo")
           .arg(unlinked.item)},
      {"a side carrying an asset", [] {},
       [&] {
         // The asset entry holds account 6, not a, so the old account must be replaced for its
         // debit side to count as one to move.
         ChangeAccountRequest r = request({asset});
         r.oldAccount = account(2, 6);
         return r;
       }(),
       QStringLiteral("A nova conta não pode ser usada nestes lançamentos."),
       QStringLiteral("Lançamento %1: débito com patrimônio 1").arg(asset.item)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the first case's prepare; otherwise the missing edit right would refuse the later
    // cases before their own reason was reached.
    context.CanEdit = true;
    c.prepare();
    // Taken after prepare, so that the case's own changes don't count as a difference.
    const QString before = snapshot();
    presenter.clear();
    const ChangeAccountResult result = ChangeAccount(modules, presenter).Run(c.request, context, b);
    EXPECT_FALSE(result.written);
    ASSERT_EQ(presenter.texts().size(), 1);
    EXPECT_TRUE(presenter.texts()[0].startsWith(c.startsWith)) << presenter.texts()[0].toStdString();
    EXPECT_TRUE(presenter.texts()[0].contains(c.names)) << presenter.texts()[0].toStdString();
    EXPECT_EQ(snapshot(), before);
  }

  // A supervisor moves other users' entries.
  context.IsSupervisor = true;
  presenter.clear();
  // The same request was refused above. A count of 2 also confirms that both entries still held a
  // after all the refusals.
  EXPECT_EQ(ChangeAccount(modules, presenter).Run(request({mine, bruno}), context, b).changed, 2);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ChangeAccountTest, ClosingAndDepreciationEntriesAreLeftAndCounted) {
  const Posted normal = entry(batch, QDate(2024, 3, 4), "100", {a}, {other});
  // Types E and D are the closing and depreciation entries. One holds a on the debit side and the
  // other on the credit side, so both sides are covered.
  const Posted closing = entry(batch, QDate(2024, 3, 31), "40", {a}, {other}, QStringLiteral("E"));
  const Posted depreciation = entry(batch, QDate(2024, 3, 31), "3", {other}, {a}, QStringLiteral("D"));
  const std::optional<Totals> before = plano(2, a, kChangeMarch);
  ASSERT_TRUE(before);

  const ChangeAccountResult result =
      ChangeAccount(modules, presenter).Run(request({normal, closing, depreciation}), context, b);
  EXPECT_TRUE(result.written);
  EXPECT_EQ(result.changed, 1);
  EXPECT_EQ(result.leftAlone, 2);
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral(
                                   "2 lançamento(s) de Encerramento ou Depreciação não foram alterados.")});
  EXPECT_EQ(sides(closing).first, a);
  EXPECT_EQ(sides(depreciation).second, a);
  // Of a's March row only the 100 in element 0 goes; the depreciation credit of 3 and the closing
  // debit of 40 stay, matching the two entries that still name a.
  const Totals after = *plano(2, a, kChangeMarch);
  EXPECT_EQ(after[0], Money());      // the typed entry left
  EXPECT_EQ(after[2], (*before)[2]); // depreciation pair as it was
  EXPECT_EQ(after[3], (*before)[3]);
  EXPECT_EQ(after[4], (*before)[4]); // closing pair as it was
  EXPECT_EQ(after[5], (*before)[5]);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ChangeAccountTest, ACancelledChoiceWritesNothingAndStillRefreshes) {
  const Posted e1 = entry(batch, QDate(2024, 3, 4), "100", {a}, {other});
  const QString before = snapshot();
  // Cancelling is silent, unlike a refusal: no message appears, yet the caller is still told to
  // refresh its search.
  const ChangeAccountResult result =
      ChangeAccount(modules, presenter)
          .AlterarConta(request({e1}), context, [](const QString&, QDate, QDate) { return 0; });
  EXPECT_FALSE(result.written);
  EXPECT_TRUE(result.refreshSearch);
  EXPECT_TRUE(presenter.texts().isEmpty());
  EXPECT_EQ(snapshot(), before);
}

} // namespace
