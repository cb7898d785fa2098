// The LALUR mark and the FCont data changed on a stored entry (search and
// ledger pages): what is written, the stamp and the audit row, and the
// refusals that write nothing.

#include "journal/EntryLalurFCont.h"
#include "tests/journal/ScriptedMarkDialogs.h"
#include "tests/journal/db/EntryGroupsFixture.h"

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

using ScriptedDialogs = ScriptedMarkDialogs;

// Gives each test a new batch and three accounts of company 2, and reads back the columns that the
// two dialogs change. The tests compare those columns as text.
class EntryLalurFContTest : public EntryGroupsDb {
protected:
  // The base SetUp() opens the session on company 2 and must run first, since the batch and the
  // accounts are taken from that database.
  void SetUp() override {
    EntryGroupsDb::SetUp();
    batch = newBatch(2);
    caixa = account(2, 5);
    fornecedor = account(2, 11);
    capital = account(2, 13);
  }

  // Posts a complete entry of 100 on 4 March 2024, caixa debited and fornecedor credited. Type and
  // owner vary because the refusals depend on them.
  Posted typed(const QString& type = QStringLiteral("N"), int user = kAna) {
    return entry(batch, QDate(2024, 3, 4), "100", {caixa}, {fornecedor}, type, user);
  }

  // The entry's LALUR and FCont columns, owner and stamp, as one text.
  QString marks(const Posted& p) {
    // A null column reads "null" and an empty text reads as nothing between two bars, so the tests
    // can tell them apart. The order is LALUR mark and complement, the purged flag, the four F
    // values, the four EF values and the user.
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select IT_TIPO_LALUR, IT_HISTORICO_COMPLEMENTO, IT_LANCAMENTO_EXPURGADO, "
                                   "IT_DATA_F, ID_DEBITO_F, ID_CREDITO_F, IT_HISTORICO_F, IT_DATA_EF, "
                                   "ID_DEBITO_EF, ID_CREDITO_EF, IT_HISTORICO_EF, ID_USUARIO "
                                   "from ITEM_LANCAMENTO where ID_EMPRESA = 2 and ID_LANCAMENTO = :L and "
                                   "ID_ITEM = :I"));
    s.setParam(QStringLiteral("L"), p.batch);
    s.setParam(QStringLiteral("I"), p.item);
    // Company, batch and item name a single row, so its values are read right after execute()
    // without a fetch loop.
    s.execute(*tx);
    QStringList out;
    for (int c = 0; c < s.columnCount(); ++c)
      out << (s.value(c).isNull() ? QStringLiteral("null") : s.value(c).toString());
    return out.join(QLatin1Char('|'));
  }

  QDateTime stamp(const Posted& p) {
    const db::Value v =
        scalar(QStringLiteral("select DT_UPDATE from ITEM_LANCAMENTO where ID_EMPRESA = 2 and "
                              "ID_LANCAMENTO = :L and ID_ITEM = :I"),
               {{QStringLiteral("L"), p.batch}, {QStringLiteral("I"), p.item}});
    // A null stamp becomes an invalid QDateTime. The tests therefore check isValid() besides the
    // difference, or a stamp that was erased would pass for a new one.
    return v.isNull() ? QDateTime() : v.toDateTime();
  }

  // snapshot() does not read the LALUR and FCont columns, so on its own it would miss a write to
  // them; marks() adds them for the entry in question.
  QString everything(const Posted& p) { return marks(p) + QLatin1Char('\n') + snapshot(); }

  int batch = 0;
  int caixa = 0;
  int fornecedor = 0;
  int capital = 0;
};

TEST_F(EntryLalurFContTest, LalurStoresTheChosenMarkAndComplementWithStampAndAudit) {
  const Posted p = typed();
  const QDateTime before = stamp(p);
  ScriptedDialogs dialogs;
  // The item chosen is stored as its index: 2 becomes the mark 2 in the row and Tipo:=2 in the
  // audit text.
  dialogs.lalurAnswer = LalurChoice{2, QStringLiteral("X")};
  EntryLalurFCont marksTool(modules, presenter);
  EXPECT_TRUE(marksTool.EditLalur(context, p.batch, p.item, dialogs));
  EXPECT_EQ(dialogs.shownIndex, -1); // no mark yet: no item chosen
  EXPECT_EQ(dialogs.shownComplement, QString());
  EXPECT_TRUE(presenter.texts().isEmpty());
  // Only the first two columns and the user are filled; the nine purge and FCont columns between
  // them stay null, so the LALUR change does not touch the other dialog's data.
  EXPECT_EQ(marks(p), QStringLiteral("2|X|null|null|null|null|null|null|null|null|null|901"));
  EXPECT_TRUE(stamp(p).isValid());
  EXPECT_NE(stamp(p), before);
  EXPECT_TRUE(auditRows().contains(
      QStringLiteral("LALUR: [Lote:=%1; Lanc:=%2; Tipo:=2; Complemento:=X]").arg(p.batch).arg(p.item)));

  // Opened again it shows what it stored; OK without an item keeps the
  // mark and stores the new complement.
  dialogs.lalurAnswer = LalurChoice{-1, QStringLiteral("outro")};
  EXPECT_TRUE(marksTool.EditLalur(context, p.batch, p.item, dialogs));
  EXPECT_EQ(dialogs.shownIndex, 2);
  EXPECT_EQ(dialogs.shownComplement, QStringLiteral("X"));
  // Index -1 left the mark at 2, while the complement went from X to outro.
  EXPECT_TRUE(marks(p).startsWith(QStringLiteral("2|outro|")));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(EntryLalurFContTest, FContOfAnEntryNeverPurgedProposesTheReversedAccountsAndStoresTheDialogsValues) {
  const Posted p = typed();
  // The history is written straight to the row, so the proposal below has a known text to show. It
  // happens before the stamp is read and so cannot be mistaken for the tool's write.
  exec(QStringLiteral("update ITEM_LANCAMENTO set IT_HISTORICO = 'PAGAMENTO' where ID_EMPRESA = 2 and "
                      "ID_LANCAMENTO = :L and ID_ITEM = :I"),
       {{QStringLiteral("L"), p.batch}, {QStringLiteral("I"), p.item}});
  ScriptedDialogs dialogs;
  // The two dates, the two texts and the four account values differ from one another, so two
  // fields swapped on the way to the database or back would show.
  const FContValues chosen{QDate(2024, 3, 5),   capital,    caixa, QStringLiteral("FISCAL"),
                           QDate(2024, 12, 31), fornecedor, 0,     QStringLiteral("ENCERRAMENTO")};
  dialogs.fcontAnswer = chosen;
  const QDateTime before = stamp(p);
  EntryLalurFCont marksTool(modules, presenter);
  EXPECT_TRUE(marksTool.EditFCont(context, p.batch, p.item, dialogs));
  EXPECT_TRUE(stamp(p).isValid());
  EXPECT_NE(stamp(p), before);
  // The entry debits caixa and credits fornecedor; the dialog opens with fornecedor debited and
  // caixa credited, in the F half and again in the EF half, both with the entry's own date and
  // history.
  EXPECT_EQ(dialogs.shownFCont,
            (FContValues{QDate(2024, 3, 4), fornecedor, caixa, QStringLiteral("PAGAMENTO"), QDate(2024, 3, 4),
                         fornecedor, caixa, QStringLiteral("PAGAMENTO")}));
  EXPECT_TRUE(presenter.texts().isEmpty());
  // The write also sets the purged flag to S, which the dialog did not supply. The missing EF
  // credit is stored as 0 and not as null, and the LALUR columns stay null.
  EXPECT_EQ(marks(p), QStringLiteral("null|null|S|05/03/2024|%1|%2|FISCAL|31/12/2024|%3|0|ENCERRAMENTO|901")
                          .arg(capital)
                          .arg(caixa)
                          .arg(fornecedor));
  EXPECT_TRUE(
      auditRows().contains(QStringLiteral("FCont: [Lote:=%1; Lanc:=%2; Expurgado:=S; Data F:=05/03/2024; "
                                          "Débito F:=%3; Crédito F:=%4; Data EF:=31/12/2024; "
                                          "Débito EF:=%5; Crédito EF:=0]")
                               .arg(p.batch)
                               .arg(p.item)
                               .arg(capital)
                               .arg(caixa)
                               .arg(fornecedor)));

  // Opened again it shows the stored values, each in its own field; OK
  // without changes writes the same values back.
  const QString stored = marks(p);
  dialogs.fcontAnswer.reset();
  // A second dialog object starts without a record of the first opening, so shownFCont can come
  // only from this one. Its answer is the stored values, the same as an OK without changes.
  ScriptedDialogs again;
  again.fcontAnswer = chosen;
  EXPECT_TRUE(marksTool.EditFCont(context, p.batch, p.item, again));
  EXPECT_EQ(again.shownFCont, chosen);
  EXPECT_EQ(marks(p), stored);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(EntryLalurFContTest, RefusedOrCancelledChangesWriteNothing) {
  struct Case {
    const char* what;
    QString type;
    int owner;
    bool canEdit;
    bool supervisor;
    QString text; // empty: the dialog opens and is cancelled
  };
  const QString otherUser = QStringLiteral("ATENÇÃO !!! Este lançamento pertence a outro usuário.\n"
                                           "Para alterá-lo só pelo próprio usuário ou um SUPERVISOR.");
  // The closing (E) and correction (D) entries are tried with the edit right, as supervisor and on
  // the user's own entry, so nothing but the type can refuse them. The last two cases pass the
  // checks and end in a cancel.
  const Case cases[] = {
      {"browse only", QStringLiteral("N"), kAna, false, false,
       QStringLiteral("Usuário não tem acesso para alterar Lancamentos Contábeis !!!")},
      {"another user's entry", QStringLiteral("N"), kBruno, true, false, otherUser},
      {"closing entry", QStringLiteral("E"), kAna, true, true,
       QStringLiteral("Você não pode alterar lançamentos de Encerramento !!!")},
      {"correction entry", QStringLiteral("D"), kAna, true, true,
       QStringLiteral("Você não pode alterar lancamentos de Correção !!!")},
      {"cancelled", QStringLiteral("N"), kAna, true, false, QString()},
      {"a supervisor cancels on another user's entry", QStringLiteral("N"), kBruno, true, true, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Posted before the snapshot. One entry serves both dialogs of a case, since neither may
    // change it.
    const Posted p = typed(c.type, c.owner);
    context.CanEdit = c.canEdit;
    context.IsSupervisor = c.supervisor;
    for (const bool lalur : {true, false}) {
      presenter.clear();
      const QString before = everything(p);
      // New for each dialog, so its counters start at zero.
      ScriptedDialogs dialogs; // every answer is a cancel
      EntryLalurFCont marksTool(modules, presenter);
      EXPECT_FALSE(lalur ? marksTool.EditLalur(context, p.batch, p.item, dialogs)
                         : marksTool.EditFCont(context, p.batch, p.item, dialogs));
      // The counters of both dialogs are added because each round calls one of the two. A refusal
      // must come before the dialog opens (0); a cancel needs it opened once (1).
      EXPECT_EQ(dialogs.lalurAsked + dialogs.fcontAsked, c.text.isEmpty() ? 1 : 0);
      if (c.text.isEmpty())
        EXPECT_TRUE(presenter.texts().isEmpty());
      else
        EXPECT_EQ(presenter.texts(), QStringList{c.text});
      EXPECT_EQ(everything(p), before);
    }
  }
  EXPECT_EQ(invariant(), QString());
}

TEST_F(EntryLalurFContTest, ASupervisorChangesAnotherUsersEntryAndBecomesItsLastEditor) {
  const Posted p = typed(QStringLiteral("N"), kBruno);
  context.IsSupervisor = true;
  ScriptedDialogs dialogs;
  // Index 0 is a real mark, unlike -1, which means that no item was chosen. The empty complement
  // is stored as an empty text, hence 0|| and not 0|null below.
  dialogs.lalurAnswer = LalurChoice{0, QString()};
  EXPECT_TRUE(EntryLalurFCont(modules, presenter).EditLalur(context, p.batch, p.item, dialogs));
  // The entry was posted for BRUNO; the last column now holds 901, the session's user.
  EXPECT_EQ(marks(p), QStringLiteral("0||null|null|null|null|null|null|null|null|null|901"));
}

// Any change while the dialog was open refuses the write, also one that
// leaves the stamp alone (a grouping, the synchronisation's rounding): the
// refusal names the entry's last stamped writer.
TEST_F(EntryLalurFContTest, AnEntryChangedElsewhereWhileTheDialogWasOpenIsRefusedNamingWhoChangedIt) {
  struct Case {
    const char* what;
    const char* change; // the SET part of the other workstation's update
    QString message;
    const char* marks; // how the marks start afterwards
  };
  // The first case changes the user and the stamp along with the complement, so the refusal names
  // BRUNO. The second changes the group alone: the row still names ANA as its user, and the
  // message does too.
  const Case cases[] = {
      {"stamped by BRUNO",
       "IT_HISTORICO_COMPLEMENTO = 'dele', ID_USUARIO = 902, DT_UPDATE = CURRENT_TIMESTAMP",
       QStringLiteral("Os dados deste registro acabaram de ser modificados pelo usuário [BRUNO]"),
       "null|dele|"},
      {"taken out of its group, no stamp", "ID_ITEM_GRUPO = null",
       QStringLiteral("Os dados deste registro acabaram de ser modificados pelo usuário [ANA]"),
       "null|null|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    presenter.clear();
    const Posted p = typed();
    ScriptedDialogs dialogs;
    // Had the write gone through, the marks would start with 1|meu|; the expected starts below
    // show the other workstation's values instead.
    dialogs.lalurAnswer = LalurChoice{1, QStringLiteral("meu")};
    QString afterOther;
    // Runs while the dialog is open, after the tool has read the entry and before it could write,
    // which is where another workstation's update would fall.
    dialogs.whileOpen = [&] {
      exec(QStringLiteral("update ITEM_LANCAMENTO set %1 where ID_EMPRESA = 2 and ID_LANCAMENTO = :L and "
                          "ID_ITEM = :I")
               .arg(QLatin1String(c.change)),
           {{QStringLiteral("L"), p.batch}, {QStringLiteral("I"), p.item}});
      // Taken after the other update, so the comparison at the end accepts that change and catches
      // a write by the refused tool.
      afterOther = snapshot();
    };
    EXPECT_FALSE(EntryLalurFCont(modules, presenter).EditLalur(context, p.batch, p.item, dialogs));
    EXPECT_EQ(presenter.texts(), QStringList{c.message});
    // Checked apart from the snapshot, which does not cover these columns.
    EXPECT_TRUE(marks(p).startsWith(QLatin1String(c.marks))) << marks(p).toStdString();
    EXPECT_EQ(snapshot(), afterOther);
  }
}

TEST_F(EntryLalurFContTest, AFailedWriteShowsTheErrorAndLeavesNoAuditRow) {
  const Posted p = typed();
  // A trigger that raises an exception makes the database itself fail the update, so the error
  // takes the real path from the engine to the message. It is created once the entry is posted, so
  // that posting cannot run into it.
  exec(QStringLiteral("create exception E_TEST_FALHA 'falha de teste'"));
  exec(QStringLiteral("create trigger T_TEST_FALHA for ITEM_LANCAMENTO before update as "
                      "begin exception E_TEST_FALHA; end"));
  const QString before = everything(p);
  ScriptedDialogs dialogs;
  dialogs.fcontAnswer = FContValues{QDate(2024, 3, 4), capital, caixa, QStringLiteral("F"),
                                    QDate(2024, 3, 4), capital, caixa, QStringLiteral("EF")};
  EXPECT_FALSE(EntryLalurFCont(modules, presenter).EditFCont(context, p.batch, p.item, dialogs));
  // An assertion that stops the test, because the next line reads the first message and would go
  // past the end of an empty list.
  ASSERT_EQ(presenter.texts(MessageKind::Error).size(), 1);
  EXPECT_TRUE(presenter.texts(MessageKind::Error)[0].contains(QStringLiteral("falha de teste")));
  // The snapshot includes the number of audit rows, so an audit row left behind by the failed
  // update would make the texts differ.
  EXPECT_EQ(everything(p), before);
}

TEST_F(EntryLalurFContTest, AMissingEntryIsReportedWithoutOpeningTheDialog) {
  ScriptedDialogs dialogs;
  // This test posts nothing into its new batch, so item 999 does not exist there. The lookup fails
  // before the dialog is asked, and the user gets one message.
  EXPECT_FALSE(EntryLalurFCont(modules, presenter).EditFCont(context, batch, 999, dialogs));
  EXPECT_EQ(dialogs.fcontAsked, 0);
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Lançamento não encontrado !!!")});
}

} // namespace
