// Closing a period and taking the closing out again: the transfers, their
// batch and branch, a second closing, the answers to the final question,
// another workstation at work while it is open, the refusals, and the
// balances the closing leaves.

#include "journal/ClosingRun.h"
#include "journal/PlannedRun.h"
#include "tests/journal/db/ClosingFixture.h"
#include "tests/journal/db/QuestionMeanwhile.h"

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// The tests compare these with the whole text shown, so they have to match the run's wording to
// the letter.
const QString kCloseQuestion =
    QStringLiteral("O sistema concluiu o Encerramento!!!\nDeja gravar definitivamente?");
const QString kUndoQuestion =
    QStringLiteral("O sistema desfez o encerramento do período!!!\nDeja gravar definitivamente?");

const QDate kClosingYearEnd(2024, 12, 31);

// Drives ClosingRun as its dialog would: start() loads the set-up, an answer is queued, and
// close() or undo() then asks its question and consumes that answer. Results are checked in the
// database through conn and in the messages recorded by presenter.
class ClosingRunTest : public ClosingDb {
protected:
  // Opens the session on the company and reads the dialog's set-up.
  ClosingRun& start(int company) {
    // Has to precede the constructor and load(), which work from this session and connection.
    openSession(company);
    run = std::make_unique<ClosingRun>(modules, session, presenter);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
    EXPECT_TRUE(run->load());
    return *run;
  }

  // Needs start() first. The answer is queued before the call because close() asks before it
  // returns. The result is the number of items posted, or nullopt when nothing was written.
  std::optional<int> closeYear(bool keep = true) {
    presenter.answer(keep ? MessageAnswer::Yes : MessageAnswer::No);
    return run->close(ClosingRun::period(2024, 1, 12));
  }

  // Every row a closing or its undo may touch.
  QStringList snapshot() {
    QStringList out;
    db::TransactionGuard tx(*conn);
    // Sorting the journal, total and link tables by their leading columns lets two snapshots be
    // compared as lists. The totals and links belong here because a closing changes them along
    // with the items, and the log because a rejected run must not leave a record either.
    for (const char* sql :
         {"select * from ITEM_LANCAMENTO order by ID_EMPRESA, ID_LANCAMENTO, ID_ITEM",
          "select * from LANCAMENTO order by ID_EMPRESA, ID_LANCAMENTO",
          "select * from SALDO_PLANO order by 1, 2, 3", "select * from SALDO_FILIAL order by 1, 2, 3, 4",
          "select * from SALDO_CENTRO_CUSTO order by 1, 2, 3, 4, 5",
          "select * from PLANO_FILIAL order by 1, 2, 3",
          "select * from PLANO_CENTRO_CUSTO order by 1, 2, 3, 4", "select * from LOG_RECORD"}) {
      db::Statement s(*conn, *tx, QString::fromLatin1(sql));
      s.open(*tx);
      while (s.fetch()) {
        QStringList cells;
        for (int i = 0; i < s.columnCount(); ++i)
          cells << s.value(i).toString();
        out << cells.join(QLatin1Char('|'));
      }
    }
    return out;
  }

  // Log texts under ITEM_LANCAMENTO, oldest first, so last() is the latest run. Entries posted by
  // postYear leave none, which is why a first closing yields a single text.
  QStringList auditTexts(int company) {
    QStringList out;
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select LG_HISTORICO from LOG_RECORD where LG_TABELA = 'ITEM_LANCAMENTO' "
                                   "and ID_EMPRESA = :E order by LG_DATA_MAQ"));
    s.setParam(QStringLiteral("E"), company);
    s.open(*tx);
    while (s.fetch())
      out << s.value(0).toString();
    return out;
  }

  // As a member of the derived class it is destroyed before the session, modules and presenter it
  // was built with.
  std::unique_ptr<ClosingRun> run;
};

// R has 1000 in branch 1 and 500 in branch 2, X has 600, so three links are transferred, and 1500
// - 600 = 900 goes on to profit as the fourth item.
TEST_F(ClosingRunTest, ClosingTheYearTransfersEveryLinkAndTheResultToProfit) {
  postYear(1);
  start(1);
  EXPECT_EQ(closeYear(), 4);
  EXPECT_EQ(presenter.texts(), QStringList{kCloseQuestion});
  // The final transfer takes the whole 900 from the head office, branch 1, although 500 of it
  // arrived in branch 2. Account 20 is therefore left at -500 in branch 1 and +500 in branch 2,
  // and is zero over the company.
  EXPECT_EQ(closingItems(1),
            QStringList({
                QStringLiteral("34/1/1 > 20/1/1 1000,00 31/12/2024 TRANSFERENCIA PARA RESULTADO"),
                QStringLiteral("34/2/1 > 20/2/1 500,00 31/12/2024 TRANSFERENCIA PARA RESULTADO"),
                QStringLiteral("20/1/1 > 44/1/1 600,00 31/12/2024 TRANSFERENCIA PARA RESULTADO"),
                QStringLiteral("20/1/1 > 21/1/1 900,00 31/12/2024 LUCRO ACUMULADO"),
            }));
  // Without batches every item has a closing batch of its own.
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 1 and LA_TIPO = 'E'")),
            4);
  // These three are zero once closing items count, so a transfer on the wrong side or of a wrong
  // amount shows here.
  for (const auto& [local, side] :
       {std::pair{kRevenue, "P"}, std::pair{kExpense, "A"}, std::pair{kResult, "P"}})
    EXPECT_EQ(balance(1, local, side, kClosingYearEnd), Money()) << local;
  EXPECT_EQ(balance(1, kProfit, "P", kClosingYearEnd), money("900"));
  EXPECT_EQ(scalar(QStringLiteral("select IT_DATA from SP_CHECK_LAST_ENCERRAMENTO(1)")).toDate(),
            kClosingYearEnd);
  // No earlier closing existed, hence 0 items removed; the 4 added include the final transfer.
  EXPECT_EQ(auditTexts(1), QStringList{QStringLiteral(
                               "Encerramento Rarorivu: [Período:=01/01/2024 a 31/12/2024; Lançamentos "
                               "excluídos:=0; Lançamentos incluídos:=4]")});
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ClosingRunTest, ACompanyWithoutAGradeCountClosesItsFifthGrade) {
  postYear(1);
  openSession(1);
  // Drops both properties and puts batch mode back, so that PR_GRAU alone is missing. This has to
  // happen between openSession and load().
  session.CompanyProperties.clear();
  session.CompanyProperties.add(QStringLiteral("PR_USAR_LOTE"), QStringLiteral("N"));
  // start() would not do here: it calls openSession again and would bring the grade back.
  run = std::make_unique<ClosingRun>(modules, session, presenter);
  ASSERT_TRUE(run->load());
  EXPECT_EQ(closeYear(), 4);
  EXPECT_EQ(balance(1, kProfit, "P", kClosingYearEnd), money("900"));
}

TEST_F(ClosingRunTest, InBatchModeOneClosingBatchAndTheResultSitsOnTheHeadOffice) {
  // Company 2's head office is branch 3, which no account is linked to.
  exec(QStringLiteral(
      "insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) values (2, 3, 'SEDE', 'S')"));
  // Leaves branch 3 as the one head office. Both statements come before start(), because load()
  // reads the head office into the set-up.
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 2 and ID_FILIAL <> 3"));
  postYear(2);
  start(2);
  EXPECT_EQ(run->setup().headOffice, 3);
  EXPECT_EQ(closeYear(), 4);
  // The result gathers as 400 in branch 1 (1000 - 600) and 500 in branch 2, yet the final transfer
  // of 900 is posted on branch 3.
  EXPECT_EQ(closingItems(2).last(), QStringLiteral("20/3/1 > 21/3/1 900,00 31/12/2024 LUCRO ACUMULADO"));
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 2 and LA_TIPO = 'E'")),
            1);
  // The single batch also has to be the one that holds the items, which counting LANCAMENTO rows
  // alone would not show.
  EXPECT_EQ(count(QStringLiteral("select count(distinct ID_LANCAMENTO) from ITEM_LANCAMENTO "
                                 "where ID_EMPRESA = 2 and IT_TIPO = 'E'")),
            1);
  // Both accounts of the final transfer were linked to the head office.
  EXPECT_EQ(
      count(QStringLiteral("select count(*) from PLANO_CENTRO_CUSTO where ID_EMPRESA = 2 and ID_FILIAL = 3 "
                           "and ID_CUSTO = 1 and ID_PLANO in (2020, 2021)")),
      2);
  EXPECT_EQ(invariant(), QString());
}

// With another 1250,50 the expense is 1850,50 against sales of 1500, a loss of 350,50.
TEST_F(ClosingRunTest, ALossGoesToAccumulatedLossWithTheCompanysHistory) {
  postYear(1);
  Entry e;
  e.debit = {account(1, kExpense), 1, 1};
  e.credit = {account(1, kCash), 1, 1};
  e.amount = money("1250.5");
  e.date = QDate(2024, 11, 30);
  post(e);
  // Without this text the history of a loss is "PREJUIZO ACUMULADO", as the closing by halves
  // expects.
  exec(QStringLiteral(
      "update PARAMETRO_CONTA set PL_HISTORICO_PREJUIZO = 'PREJUIZO DO ANO' where ID_EMPRESA = 1"));
  start(1);
  EXPECT_EQ(closeYear(), 4);
  EXPECT_EQ(closingItems(1).at(2),
            QStringLiteral("20/1/1 > 44/1/1 1850,50 31/12/2024 TRANSFERENCIA PARA RESULTADO"));
  // A loss turns the final transfer round: the loss account is debited and the result account
  // credited, where a profit debits the result account.
  EXPECT_EQ(closingItems(1).last(), QStringLiteral("22/1/1 > 20/1/1 350,50 31/12/2024 PREJUIZO DO ANO"));
  EXPECT_EQ(balance(1, kLoss, "A", kClosingYearEnd), money("350.5"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ClosingRunTest, ClosingAgainReplacesTheEarlierClosing) {
  postYear(2);
  start(2);
  ASSERT_EQ(closeYear(), 4);
  // closingItems leaves out batch and item numbers, so the second closing may number its rows anew
  // and still compare equal.
  const QStringList first = closingItems(2);
  EXPECT_EQ(closeYear(), 4);
  EXPECT_EQ(closingItems(2), first);
  // The earlier batch has to go with its items, or an empty one would remain beside the new.
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 2 and LA_TIPO = 'E'")),
            1);
  EXPECT_EQ(balance(2, kProfit, "P", kClosingYearEnd), money("900"));
  // Four items removed and four added: the accounts were at zero after the first closing, so the
  // new amounts depend on the old items being gone.
  EXPECT_EQ(auditTexts(2).last(), QStringLiteral("Encerramento Rarorivu: [Período:=01/01/2024 a 31/12/2024; "
                                                 "Lançamentos excluídos:=4; Lançamentos incluídos:=4]"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ClosingRunTest, ALaterPeriodMovesOnlyWhatTheEarlierClosingLeft) {
  postYear(1);
  start(1);
  presenter.answerYes();
  // Both sales fall before 30 June and the expense after it: two transfers and a profit of 1500
  // make three items.
  ASSERT_EQ(run->close(ClosingRun::period(2024, 1, 6)), 3);
  presenter.answerYes();
  // The sales are already at zero, so the 600 of September is left: its transfer and the move to
  // accumulated loss make two items.
  EXPECT_EQ(run->close(ClosingRun::period(2024, 7, 12)), 2);
  // The first half's profit has gone already; the second half's expense
  // leaves a loss.
  EXPECT_EQ(closingItems(1),
            QStringList({
                QStringLiteral("34/1/1 > 20/1/1 1000,00 30/06/2024 TRANSFERENCIA PARA RESULTADO"),
                QStringLiteral("34/2/1 > 20/2/1 500,00 30/06/2024 TRANSFERENCIA PARA RESULTADO"),
                QStringLiteral("20/1/1 > 21/1/1 1500,00 30/06/2024 LUCRO ACUMULADO"),
                QStringLiteral("20/1/1 > 44/1/1 600,00 31/12/2024 TRANSFERENCIA PARA RESULTADO"),
                QStringLiteral("22/1/1 > 20/1/1 600,00 31/12/2024 PREJUIZO ACUMULADO"),
            }));
  // Closing the whole year again replaces both halves.
  EXPECT_EQ(closeYear(), 4);
  // The five items of the halves, a profit of 1500 and a loss of 600, give way to four with the
  // net profit of 900.
  EXPECT_EQ(closingItems(1).last(), QStringLiteral("20/1/1 > 21/1/1 900,00 31/12/2024 LUCRO ACUMULADO"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ClosingRunTest, AnsweringNoLeavesEveryTableAsItWas) {
  postYear(1);
  start(1);
  ASSERT_EQ(closeYear(), 4);
  // Posting the year twice doubles the result to 1800. Closing again would then write different
  // amounts, so a write that survived the No would show in the snapshot.
  postYear(1); // the closing is out of date now
  const QStringList before = snapshot();
  // nullopt tells a declined run apart from one that wrote zero items.
  EXPECT_EQ(closeYear(false), std::nullopt);
  EXPECT_EQ(snapshot(), before);
  presenter.answerNo();
  EXPECT_EQ(run->undo(ClosingRun::period(2024, 1, 12)), std::nullopt);
  EXPECT_EQ(snapshot(), before);
  // The first question belongs to the closing that was kept, the other two to the declined runs.
  EXPECT_EQ(presenter.texts(), QStringList({kCloseQuestion, kCloseQuestion, kUndoQuestion}));
}

TEST_F(ClosingRunTest, WhileTheQuestionIsOpenOtherSavesGoThroughAndAChangeOfThePeriodWritesNothing) {
  postYear(1);
  openSession(1);
  struct Case {
    const char* name;
    QDate saved;  // the other workstation's sale, on the revenue account
    bool written; // Yes then writes the closing the question described
  };
  // The cases build on each other, as saved sales and a written closing stay. A date in 2025 lies
  // outside the period and leaves the plan valid. March already has entries whose totals change,
  // while November has none, so a check of the existing entries alone would miss that one.
  for (const Case& c : {Case{"a later year", QDate(2025, 1, 10), true},
                        Case{"a month with entries", QDate(2024, 3, 20), false},
                        Case{"a month without entries", QDate(2024, 11, 5), false}}) {
    SCOPED_TRACE(c.name);
    // Used in place of presenter because it runs the meanwhile callback while the question is
    // open.
    QuestionMeanwhile asked;
    ClosingRun closing(modules, session, asked);
    ASSERT_TRUE(closing.load());
    Entry sale;
    sale.debit = {account(1, kCash), 1, 1};
    sale.credit = {account(1, kRevenue), 1, 1};
    sale.amount = money("250");
    sale.date = c.saved;
    QStringList before;
    // The save waits for no lock: the run holds none while it asks.
    asked.meanwhile = [&] {
      postWithoutWaiting(*conn, sale);
      // Taken after the sale is stored, so a difference from it later can come from the closing
      // alone.
      before = snapshot();
    };
    asked.answerYes();
    const std::optional<int> posted = closing.close(ClosingRun::period(2024, 1, 12));
    if (c.written) {
      EXPECT_EQ(posted, 4);
      EXPECT_EQ(asked.texts(), QStringList{kCloseQuestion});
    } else {
      // The answer was Yes, but the result is the same as for No: the run tells of the change in a
      // warning and keeps the earlier closing.
      EXPECT_EQ(posted, std::nullopt);
      EXPECT_EQ(asked.texts(), QStringList({kCloseQuestion, planChangedText()}));
      EXPECT_EQ(asked.last().kind, MessageKind::Warning);
      EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(invariant(), QString());
  }
  // Asked again, the closing takes both sales of 2024 in.
  run = std::make_unique<ClosingRun>(modules, session, presenter);
  ASSERT_TRUE(run->load());
  EXPECT_EQ(closeYear(), 4);
  // Sales of 1500 + 250 + 250 less the expense of 600 make 1400; the sale of January 2025 stays
  // out.
  EXPECT_EQ(balance(1, kProfit, "P", kClosingYearEnd), money("1400"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ClosingRunTest, AnUndoWhoseClosingItemsChangedMeanwhileWritesNothing) {
  postYear(2);
  start(2);
  ASSERT_EQ(closeYear(), 4);
  QuestionMeanwhile asked;
  ClosingRun closing(modules, session, asked);
  ASSERT_TRUE(closing.load());
  QStringList before;
  // Another workstation closes the first half of the year again.
  asked.meanwhile = [&] {
    // The second run shares session and modules but has its own presenter, so its question does
    // not use up the answer queued in asked.
    ClosingRun other(modules, session, presenter);
    ASSERT_TRUE(other.load());
    presenter.answerYes();
    // The three new items are dated 30/06/2024, inside the period about to be undone, so the four
    // items the undo has planned for are no longer the whole of it. A failing ASSERT leaves the
    // lambda alone, not the test.
    ASSERT_EQ(other.close(ClosingRun::period(2024, 1, 6)), 3);
    before = snapshot();
  };
  asked.answerYes();
  // Undoing now would also remove the other workstation's closing, or leave part of the period
  // closed.
  EXPECT_EQ(closing.undo(ClosingRun::period(2024, 1, 12)), std::nullopt);
  EXPECT_EQ(asked.texts(), QStringList({kUndoQuestion, planChangedText()}));
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ClosingRunTest, ClosingNeedsTheInsertRightAndTheUndoTheDeleteRight) {
  postYear(1);
  start(1);
  // Made with full rights, so that the undo has items it could remove.
  ASSERT_EQ(closeYear(), 4);
  const QStringList before = snapshot();
  // The run was loaded before the rights change and is not loaded again, so close() and undo()
  // have to look the rights up themselves.
  giveJournalUser(*conn, 1, {.insert = false, .edit = true, .remove = true});
  presenter.clear();
  EXPECT_EQ(run->close(ClosingRun::period(2024, 1, 12)), std::nullopt);
  giveJournalUser(*conn, 1, {.insert = true, .edit = true, .remove = false});
  EXPECT_EQ(run->undo(ClosingRun::period(2024, 1, 12)), std::nullopt);
  EXPECT_EQ(presenter.texts(MessageKind::Information),
            QStringList({QStringLiteral("Usuário não tem acesso para incluir Lancamentos Contábeis !!!"),
                         QStringLiteral("Usuário não tem acesso para Excluir Lancamentos Contábeis !!!")}));
  // Two messages in total, so neither refusal was preceded by a question.
  EXPECT_EQ(presenter.texts().size(), 2);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ClosingRunTest, UndoWithYesRemovesTheClosingAndItsTotals) {
  postYear(2);
  start(2);
  ASSERT_EQ(closeYear(), 4);
  presenter.answerYes();
  // An undo returns the number of items removed.
  EXPECT_EQ(run->undo(ClosingRun::period(2024, 1, 12)), 4);
  EXPECT_EQ(closingItems(2), QStringList());
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 2 and LA_TIPO = 'E'")),
            0);
  // abs() keeps debits and credits from cancelling out in the sum. The table name is put in with
  // arg() because SQL parameters stand for values, not for names.
  for (const char* table : {"SALDO_PLANO", "SALDO_FILIAL", "SALDO_CENTRO_CUSTO"})
    EXPECT_EQ(
        scalar(QStringLiteral("select sum(abs(SD_DEBITO_ENCERRADO) + abs(SD_CREDITO_ENCERRADO)) from %1 "
                              "where ID_EMPRESA = 2")
                   .arg(QLatin1String(table)))
            .toMoney(),
        Money())
        << table;
  // The revenue is open again with its 1000 + 500.
  EXPECT_EQ(balance(2, kRevenue, "P", kClosingYearEnd), money("1500"));
  EXPECT_TRUE(scalar(QStringLiteral("select IT_DATA from SP_CHECK_LAST_ENCERRAMENTO(2)")).isNull());
  EXPECT_EQ(auditTexts(2).last(), QStringLiteral("Desfazer Encerramento Rarorivu: [Período:=01/01/2024 a "
                                                 "31/12/2024; Lançamentos excluídos:=4]"));
  // A period without closing items still asks.
  presenter.answerYes();
  // 0 means confirmed with nothing to remove, unlike the nullopt of a declined or refused run.
  EXPECT_EQ(run->undo(ClosingRun::period(2024, 1, 12)), 0);
  EXPECT_EQ(presenter.texts().last(), kUndoQuestion);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ClosingRunTest, UndoRemovesOnlyTheChosenMonths) {
  postYear(1);
  start(1);
  presenter.answerYes();
  ASSERT_EQ(run->close(ClosingRun::period(2024, 1, 6)), 3);
  presenter.answerYes();
  ASSERT_EQ(run->close(ClosingRun::period(2024, 7, 12)), 2);
  presenter.answerYes();
  // Removes the two items dated 31/12/2024; the three of 30/06/2024 lie before the chosen months
  // and stay.
  EXPECT_EQ(run->undo(ClosingRun::period(2024, 7, 12)), 2);
  EXPECT_EQ(closingItems(1).size(), 3);
  // With the later closing gone, the last closing date falls back to the first half's end.
  EXPECT_EQ(scalar(QStringLiteral("select IT_DATA from SP_CHECK_LAST_ENCERRAMENTO(1)")).toDate(),
            QDate(2024, 6, 30));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ClosingRunTest, UnsetAccountsAreRefusedAndTheEarlierClosingStays) {
  postYear(1);
  start(1);
  ASSERT_EQ(closeYear(), 4);
  const QStringList before = snapshot();
  // Each account is missing on its own in turn. The year ends in a profit, so the loss account
  // would not be used, yet its absence is refused as well. The run is not reloaded, so close() has
  // to notice the change itself.
  for (const char* column : {"PL_RESULTADO_EXERCICIO", "PL_LUCRO_ACUMULADO", "PL_PREJUIZO_ACUMULADO"}) {
    SCOPED_TRACE(column);
    exec(QStringLiteral("update PARAMETRO_CONTA set %1 = null where ID_EMPRESA = 1")
             .arg(QLatin1String(column)));
    presenter.clear();
    EXPECT_EQ(run->close(ClosingRun::period(2024, 1, 12)), std::nullopt);
    EXPECT_EQ(presenter.texts(MessageKind::Error),
              QStringList{QStringLiteral("Parâmetrização das contas: Prejuízo Acumulado, Lucro Acumulado e "
                                         "Resultado Exercício\nestá incorreta!!!")});
    // The refusal comes before the question, and before the earlier closing is removed.
    EXPECT_EQ(presenter.texts(MessageKind::ConfirmYesNo), QStringList());
    EXPECT_EQ(snapshot(), before);
    // Restores accounts 20, 21 and 22 of company 1, so that the next round again has a single one
    // missing.
    exec(
        QStringLiteral("update PARAMETRO_CONTA set PL_RESULTADO_EXERCICIO = 1020, PL_LUCRO_ACUMULADO = 1021, "
                       "PL_PREJUIZO_ACUMULADO = 1022 where ID_EMPRESA = 1"));
  }
  // Without a parameter row at all.
  exec(QStringLiteral("delete from PARAMETRO_CONTA where ID_EMPRESA = 1"));
  presenter.clear();
  EXPECT_EQ(run->close(ClosingRun::period(2024, 1, 12)), std::nullopt);
  EXPECT_EQ(presenter.texts(MessageKind::Error).size(), 1);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ClosingRunTest, AnEngineErrorRollsTheRemovalAndTheNewClosingBack) {
  postYear(1);
  start(1);
  ASSERT_EQ(closeYear(), 4);
  // The doubled year would give a profit of 1800, so a partly kept closing could not look like the
  // old one.
  postYear(1); // the closing is out of date now
  // The final transfer cannot be written: the earlier closing was removed
  // and three transfers posted by then.
  exec(QStringLiteral("create trigger TST_FALHA_INSERT for ITEM_LANCAMENTO before insert as "
                      "declare variable X integer; begin "
                      "if (new.IT_HISTORICO = 'LUCRO ACUMULADO') then X = 1 / 0; end"));
  modules.setMainConnection(database.connect()); // one that knows the trigger
  const QStringList before = snapshot();
  presenter.clear();
  EXPECT_EQ(run->close(ClosingRun::period(2024, 1, 12)), std::nullopt);
  ASSERT_EQ(presenter.texts().size(), 1); // no question: the run failed first
  // The engine's own text follows the heading, so the beginning is compared and not the whole.
  EXPECT_TRUE(
      presenter.texts().front().startsWith(QStringLiteral("Ocorreu um erro ao encerrar do período: \n")))
      << presenter.texts().front().toStdString();
  EXPECT_EQ(presenter.calls().front().kind, MessageKind::Error);
  // Both the removed items and the three new transfers have to be rolled back, along with their
  // totals.
  EXPECT_EQ(snapshot(), before);

  // The expense's transfer cannot be removed, after the revenue's were.
  exec(QStringLiteral("create trigger TST_FALHA_DELETE for ITEM_LANCAMENTO before delete as "
                      "declare variable X integer; begin "
                      "if (old.IT_TIPO = 'E' and old.ID_PLANO_CREDITO = 1044) then X = 1 / 0; end"));
  // run is not rebuilt, so it has to take its connection from modules when it is called.
  modules.setMainConnection(database.connect());
  presenter.clear();
  EXPECT_EQ(run->undo(ClosingRun::period(2024, 1, 12)), std::nullopt);
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().front().startsWith(
      QStringLiteral("Ocorreu um erro desfazendo o encerramento do período: \n")))
      << presenter.texts().front().toStdString();
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ClosingRunTest, PeriodsOutsideTheExerciseOrBackwardsAreRefused) {
  postYear(1);
  start(1);
  const QStringList before = snapshot();
  struct Case {
    int year, first, last;
    const char* message;
  };
  // 2023 is outside the session's year 2024; months 3 to 1 end before they begin. No answer is
  // queued, as neither call may reach its question.
  for (const Case& c : {Case{2023, 1, 12, "Período fora do exercicio !!!"},
                        Case{2024, 3, 1, "Data final menor que data inicial !!!"}}) {
    presenter.clear();
    EXPECT_EQ(run->close(ClosingRun::period(c.year, c.first, c.last)), std::nullopt);
    EXPECT_EQ(run->undo(ClosingRun::period(c.year, c.first, c.last)), std::nullopt);
    const QString message = QString::fromUtf8(c.message);
    EXPECT_EQ(presenter.texts(MessageKind::Error), QStringList({message, message}));
    EXPECT_EQ(presenter.texts().size(), 2);
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ClosingRunTest, ACompanyWithoutHeadOfficeIsTold) {
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  openSession(1);
  // Built by hand because start() expects load() to succeed.
  ClosingRun closing(modules, session, presenter);
  EXPECT_FALSE(closing.load());
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Você precisa informar uma matriz !!! ")});
}

// Calls the procedure directly, since ClosingRun::period takes a year and two months and cannot
// leave a date out.
TEST_F(ClosingRunTest, TheProcedureRefusesAMissingDateAndPostsNothing) {
  postYear(1);
  // An empty db::Value is passed as null: first the start date is missing, then the end date.
  for (const auto& [first, last] : {std::pair{db::Value(), db::Value(kClosingYearEnd)},
                                    std::pair{db::Value(QDate(2024, 1, 1)), db::Value()}}) {
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_ENCERRAMENTO_ROVEVOZO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PDATA_INI"), first);
    sp.setParam(QStringLiteral("PDATA_FIM"), last);
    sp.setParam(QStringLiteral("PLAST_GRAU"), QStringLiteral("5"));
    sp.setParam(QStringLiteral("PEXERCICIO"), QDate(2024, 1, 1));
    sp.setParam(QStringLiteral("PEXERCICIO_M"), kClosingYearEnd);
    sp.setParam(QStringLiteral("PID_USUARIO"), 1);
    sp.setParam(QStringLiteral("PCUSTO_PADRAO"), 1);
    sp.setParam(QStringLiteral("PFILIAL_PADRAO"), 1);
    sp.setParam(QStringLiteral("PLOTE"), QStringLiteral("N"));
    sp.execute(*tx);
    EXPECT_EQ(sp.value(QStringLiteral("RRESULT")).toInt(), -1);
    // Committed in spite of the refusal, so that items posted by mistake would be visible to
    // closingItems.
    tx.commit();
  }
  EXPECT_EQ(closingItems(1), QStringList());
}

TEST_F(ClosingRunTest, TheTransferSideFollowsTheSignAndTheBalance) {
  struct Case {
    const char* sign;
    const char* balance;
    // 1 when the result account takes the debit, 0 when it takes the credit, nullopt when there is
    // nothing to transfer.
    std::optional<int> resultDebited;
  };
  // An expense ("D") of 10 debits the result account, as in "20 > 44"; a revenue ("C") of 10
  // credits it, as in "34 > 20". A negative balance swaps the sides. A null sign behaves like "C"
  // for -0.001, an amount below a cent that still counts as a balance, and zero gives null.
  for (const Case& c : {Case{"D", "10", 1}, Case{"D", "-10", 0}, Case{"C", "10", 0}, Case{"C", "-10", 1},
                        Case{nullptr, "-0.001", 1}, Case{"D", "0", std::nullopt}}) {
    // RDB$DATABASE is Firebird's one-row system table, used here to select the function's value
    // once.
    const db::Value v =
        scalar(QStringLiteral("select FN_LADO_ENCERRAMENTO(:S, :V) from RDB$DATABASE"),
               {{QStringLiteral("S"), c.sign ? db::Value(QString::fromLatin1(c.sign)) : db::Value()},
                {QStringLiteral("V"), money(c.balance)}});
    EXPECT_EQ(v.isNull() ? std::nullopt : std::optional<int>(static_cast<int>(v.toInt())), c.resultDebited)
        << (c.sign ? c.sign : "null") << " " << c.balance;
  }
}

} // namespace
