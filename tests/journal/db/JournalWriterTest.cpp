// Saving and deleting the workbench's entries: what is written, the
// balances and the audit rows that go with it, what the page shows next,
// refusals of entries changed elsewhere, and the retry of a unit when
// another workstation gets in the way.

#include "journal/JournalWriter.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/BalanceRebuild.h"
#include "journal/EntryGroups.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordingPresenter.h"

#include <ibase.h>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

db::DbError engineError(std::vector<long> codes, const char* constraint = "", const char* table = "") {
  const db::ErrorKind kind = db::DbError::classify(codes);
  return db::DbError(QStringLiteral("conflito simulado"), QStringLiteral("teste"), std::move(codes),
                     QString(), kind, QString::fromLatin1(constraint), QString::fromLatin1(table));
}

// Company 2 works by batch; the session is ANA's, on a connection of its
// own (the fixture's connection plays the other workstation).
class JournalWriterTest : public JournalSessionDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    openSession(2, true);
  }

  EntryDraft page(int batch, int number, QDate date, const char* amount, int company = 2) {
    EntryDraft d;
    d.debit = {account(company, 5), 1, 1, 0, false, true, QStringLiteral("CAIXA")};
    d.credit = {account(company, 11), 1, 1, 0, false, true, QStringLiteral("FORNECEDOR A")};
    d.date = date;
    d.amount = money(amount);
    d.history = QStringLiteral("PAGAMENTO");
    d.batch = batch;
    d.number = number;
    return d;
  }

  // Loads a stored entry onto the page as the search does.
  void load(EntryDraft& d, int batch, int item) {
    db::TransactionGuard tx(*conn);
    db::Statement s(
        *conn, *tx,
        QStringLiteral("select ID_PLANO_DEBITO, ID_FILIAL_DEBITO, ID_CUSTO_DEBITO, "
                       "ID_PLANO_CREDITO, ID_FILIAL_CREDITO, ID_CUSTO_CREDITO, IT_VALOR, IT_DATA, "
                       "IT_HISTORICO, IT_TIPO, ID_USUARIO, DT_UPDATE, ID_ITEM_GRUPO, RDB$RECORD_VERSION "
                       "from ITEM_LANCAMENTO where ID_EMPRESA = :E and ID_LANCAMENTO = :L and "
                       "ID_ITEM = :I"));
    s.setParam(QStringLiteral("E"), context.Company);
    s.setParam(QStringLiteral("L"), batch);
    s.setParam(QStringLiteral("I"), item);
    s.open(*tx);
    ASSERT_TRUE(s.fetch());
    const auto i = [&](int c) { return s.value(c).isNull() ? 0 : static_cast<int>(s.value(c).toInt()); };
    LoadedEntry e;
    e.batch = batch;
    e.item = item;
    e.debit = {i(0), i(1), i(2), 0};
    e.credit = {i(3), i(4), i(5), 0};
    e.amount = s.value(6).toMoney();
    e.date = s.value(7).toDate();
    e.history = s.value(8).toString();
    e.type = s.value(9).toString();
    e.userId = i(10);
    e.updatedAt = s.value(11).toDateTime();
    e.group = i(12);
    e.recordVersion = s.value(13).toInt();
    d.debit = {e.debit.account, e.debit.branch, e.debit.costCentre, 0, false, e.debit.account > 0, {}};
    d.credit = {e.credit.account, e.credit.branch, e.credit.costCentre, 0, false, e.credit.account > 0, {}};
    d.amount = e.amount;
    d.date = e.date;
    d.history = e.history;
    d.batch = batch;
    d.number = item;
    d.loaded = e;
    context.Mode = WorkbenchMode::Edit;
    context.CurrentGroup = e.group;
  }

  // The entry's record version, as a grid lists it.
  qint64 version(int batch, int item) {
    return scalar(QStringLiteral("select RDB$RECORD_VERSION from ITEM_LANCAMENTO where ID_EMPRESA = :E and "
                                 "ID_LANCAMENTO = :L and ID_ITEM = :I"),
                  {{QStringLiteral("E"), context.Company},
                   {QStringLiteral("L"), batch},
                   {QStringLiteral("I"), item}})
        .toInt();
  }

  // Between the cases of a table: no entries, balances or audit rows.
  void wipe() {
    for (const char* t :
         {"ITEM_LANCAMENTO", "SALDO_PLANO", "SALDO_FILIAL", "SALDO_CENTRO_CUSTO", "LOG_RECORD"})
      exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    presenter.clear();
  }

  QStringList auditRows() {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select LG_HISTORICO from LOG_RECORD where LG_TABELA = 'LANCAMENTO' "
                                   "order by LG_HISTORICO"));
    s.open(*tx);
    QStringList rows;
    while (s.fetch())
      rows << s.value(0).toString();
    return rows;
  }

  qint64 entries(int company = 2) {
    return count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = :E"),
                 {{QStringLiteral("E"), company}});
  }

  // The account totals (debit, credit) of CAIXA, its grade-1 ancestor and
  // FORNECEDOR A in a month; zeros when the row is missing.
  std::array<QString, 3> month(QDate m) {
    std::array<QString, 3> out;
    const int ids[] = {account(2, 5), account(2, 1), account(2, 11)};
    for (int k = 0; k < 3; ++k) {
      const std::optional<Totals> t = plano(2, ids[k], m);
      out[static_cast<size_t>(k)] =
          t ? (*t)[0].toString(2) + QLatin1Char('/') + (*t)[1].toString(2) : QStringLiteral("0,00/0,00");
    }
    return out;
  }
};

const QDate kWriterMarch(2024, 3, 31);
const QDate kWriterApril(2024, 4, 30);
using Month = std::array<QString, 3>;
const Month kEmpty = {QStringLiteral("0,00/0,00"), QStringLiteral("0,00/0,00"), QStringLiteral("0,00/0,00")};

TEST_F(JournalWriterTest, PostEditAndDeleteInABatchMoveTheBalancesAndAuditEachChange) {
  JournalWriter writer(modules, presenter);
  ASSERT_EQ(newBatch(2), 1);

  EntryDraft d = page(1, 1, QDate(2024, 3, 15), "100");
  WriteResult r = writer.SaveEntry(d, context);
  ASSERT_TRUE(r.written) << presenter.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(month(kWriterMarch), (Month{QStringLiteral("100,00/0,00"), QStringLiteral("100,00/0,00"),
                                        QStringLiteral("0,00/100,00")}));
  EXPECT_EQ(invariant(), QString());
  EXPECT_EQ(auditRows(),
            QStringList{QStringLiteral(
                "Inclusão{Lote: 00001; Lanc: 1; Data: 15/03/2024; Valor: 100; Co. Déb.: 2005; "
                "Co. Cré.: 2011; Fi. Déb.: 1; Fi. Cré.: 1; Cs. Déb.: 1; Cs. Cré.: 1; Pa. Déb.: 0; "
                "Pa. Cré.: 0; Histórico: PAGAMENTO}: []")});
  // The next entry: number 2 of the batch, sides cleared, the balanced
  // group closed, insert mode.
  EXPECT_EQ(d.number, 2);
  EXPECT_EQ(d.batch, 1);
  EXPECT_EQ(d.debit.account, 0);
  EXPECT_EQ(d.credit.account, 0);
  EXPECT_TRUE(d.amount.isZero());
  EXPECT_EQ(d.history, QString());
  EXPECT_EQ(context.CurrentGroup, 0);
  EXPECT_EQ(r.focus, NextFocus::DebitSide);
  EXPECT_EQ(r.statusText, std::optional<QString>(QString()));
  EXPECT_EQ(r.lastChangeText, QStringLiteral(" Última alteração Inexistente "));
  EXPECT_EQ(r.lastChangeHint, QStringLiteral("Última modificação efetuada por (Inexistente)"));

  load(d, 1, 1);
  d.amount = money("40");
  d.date = QDate(2024, 4, 10);
  r = writer.SaveEntry(d, context);
  ASSERT_TRUE(r.written) << presenter.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(month(kWriterMarch), kEmpty);
  EXPECT_EQ(month(kWriterApril), (Month{QStringLiteral("40,00/0,00"), QStringLiteral("40,00/0,00"),
                                        QStringLiteral("0,00/40,00")}));
  EXPECT_EQ(invariant(), QString());
  EXPECT_EQ(auditRows().size(), 2);
  EXPECT_TRUE(auditRows().contains(QStringLiteral(
      "Alteração{Lote: 00001; Lanc: 1; Data: 10/04/2024; Valor: 40; Co. Déb.: 2005; Co. Cré.: 2011; Fi. "
      "Déb.: "
      "1; Fi. Cré.: 1; Cs. Déb.: 1; Cs. Cré.: 1; Pa. Déb.: 0; Pa. Cré.: 0; Histórico: PAGAMENTO}: []")));
  EXPECT_EQ(d.number, 2);
  EXPECT_EQ(context.Mode, WorkbenchMode::Insert);
  EXPECT_FALSE(d.loaded.has_value());

  load(d, 1, 1);
  d.history = QStringLiteral("TEXTO DA TELA");
  presenter.answerYes();
  r = writer.DeleteCurrentEntry(d, context);
  ASSERT_TRUE(r.written) << presenter.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Tem certeza que deseja excluir este LANÇAMENTO ??? ")});
  EXPECT_EQ(month(kWriterMarch), kEmpty);
  EXPECT_EQ(month(kWriterApril), kEmpty);
  EXPECT_EQ(invariant(), QString());
  EXPECT_EQ(entries(), 0);
  // The deletion names the stored history, and it went with its commit.
  EXPECT_EQ(auditRows().size(), 3);
  EXPECT_TRUE(auditRows().contains(QStringLiteral(
      "Exclusão{Lote: 00001; Lanc: 1; Data: 10/04/2024; Valor: 40; Co. Déb.: 2005; Co. Cré.: 2011; Fi. Déb.: "
      "1; Fi. Cré.: 1; Cs. Déb.: 1; Cs. Cré.: 1; Pa. Déb.: 0; Pa. Cré.: 0; Histórico: PAGAMENTO}: []")));
  EXPECT_TRUE(r.closeResultSets);
  EXPECT_EQ(context.Mode, WorkbenchMode::Insert);
  EXPECT_FALSE(d.loaded.has_value());
  EXPECT_FALSE(d.date.isValid());
  // The batch went with its last entry: the page has none to post into.
  EXPECT_EQ(count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = 2")), 0);
  EXPECT_EQ(d.batch, 0);
  EXPECT_EQ(d.number, 1);
}

TEST_F(JournalWriterTest, EditsMoveOnlyWhatChanged) {
  struct Case {
    const char* what;
    std::function<void(EntryDraft&)> change;
    Month march;
    Month april;
    QString creditAccount; // FORNECEDOR A, or CAPITAL SOCIAL's totals
  };
  const Month posted = {QStringLiteral("100,00/0,00"), QStringLiteral("100,00/0,00"),
                        QStringLiteral("0,00/100,00")};
  const Case cases[] = {
      {"history only", [](EntryDraft& d) { d.history = QStringLiteral("OUTRO"); }, posted, kEmpty, {}},
      {"amount",
       [](EntryDraft& d) { d.amount = money("100.25"); },
       {QStringLiteral("100,25/0,00"), QStringLiteral("100,25/0,00"), QStringLiteral("0,00/100,25")},
       kEmpty,
       {}},
      {"date to April", [](EntryDraft& d) { d.date = QDate(2024, 4, 2); }, kEmpty, posted, {}},
      {"credit account",
       [](EntryDraft& d) { d.credit.account = account(2, 13); },
       {QStringLiteral("100,00/0,00"), QStringLiteral("100,00/0,00"), QStringLiteral("0,00/0,00")},
       kEmpty,
       QStringLiteral("0,00/100,00")},
      {"debit cost centre", [](EntryDraft& d) { d.debit.costCentre = 2; }, posted, kEmpty, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wipe();
    const int batch = newBatch(2);
    JournalWriter writer(modules, presenter);
    context.Mode = WorkbenchMode::Insert;
    EntryDraft d = page(batch, 1, QDate(2024, 3, 15), "100");
    ASSERT_TRUE(writer.SaveEntry(d, context).written);
    load(d, batch, 1);
    c.change(d);
    ASSERT_TRUE(writer.SaveEntry(d, context).written)
        << presenter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(month(kWriterMarch), c.march);
    EXPECT_EQ(month(kWriterApril), c.april);
    if (!c.creditAccount.isEmpty()) {
      const std::optional<Totals> t = plano(2, account(2, 13), kWriterMarch);
      ASSERT_TRUE(t.has_value());
      EXPECT_EQ((*t)[0].toString(2) + QLatin1Char('/') + (*t)[1].toString(2), c.creditAccount);
    }
    EXPECT_EQ(invariant(), QString());
    EXPECT_TRUE(presenter.texts().isEmpty());
  }
}

TEST_F(JournalWriterTest, AnEntryChangedOrRemovedElsewhereIsNotOverwritten) {
  enum class Other { Changed, Removed };
  enum class Action { Edit, Delete };
  struct Case {
    const char* what;
    Other other;
    Action action;
    QString message;
  };
  const QString changed =
      QStringLiteral("Os dados deste registro acabaram de ser modificados pelo usuário [BRUNO]");
  const QString gone = QStringLiteral("Lançamento não encontrado !!!");
  const Case cases[] = {
      {"edit after a change", Other::Changed, Action::Edit, changed},
      {"delete after a change", Other::Changed, Action::Delete, changed},
      {"edit after a delete", Other::Removed, Action::Edit, gone},
      {"delete after a delete", Other::Removed, Action::Delete, gone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wipe();
    const int batch = newBatch(2);
    JournalWriter writer(modules, presenter);
    context.Mode = WorkbenchMode::Insert;
    EntryDraft d = page(batch, 1, QDate(2024, 3, 15), "100");
    ASSERT_TRUE(writer.SaveEntry(d, context).written);
    load(d, batch, 1);

    // BRUNO's workstation changes the amount to 70 (or deletes the entry).
    {
      db::TransactionGuard tx(*conn);
      Entry e;
      e.company = 2;
      e.debit = {account(2, 5)};
      e.credit = {account(2, 11)};
      if (c.other == Other::Changed) {
        e.amount = money("70");
        e.date = QDate(2024, 3, 15);
        e.history = QStringLiteral("PAGAMENTO");
        e.user = kBruno;
        updateItem(*tx, batch, 1, e);
        saldos(*tx, 2, kWriterMarch, e.debit, money("70"), money("100"), e.credit, money("70"), money("100"),
               QStringLiteral("N"));
      } else {
        deleteItem(*tx, 2, kWriterMarch, batch, 1, QStringLiteral("N"), QStringLiteral("N"));
      }
      tx.commit();
    }

    d.amount = money("40");
    WriteResult r;
    if (c.action == Action::Edit) {
      r = writer.SaveEntry(d, context);
    } else {
      presenter.answerYes();
      r = writer.DeleteCurrentEntry(d, context);
    }
    EXPECT_FALSE(r.written);
    EXPECT_EQ(presenter.texts(MessageKind::Error), QStringList{c.message});
    const Month other =
        c.other == Other::Changed
            ? Month{QStringLiteral("70,00/0,00"), QStringLiteral("70,00/0,00"), QStringLiteral("0,00/70,00")}
            : kEmpty;
    EXPECT_EQ(month(kWriterMarch), other);
    EXPECT_EQ(invariant(), QString());
    EXPECT_EQ(auditRows().size(), 1); // the insert's only
    // The page keeps the entry as typed, still in edit mode.
    EXPECT_TRUE(d.loaded.has_value());
    EXPECT_EQ(d.amount, money("40"));
    EXPECT_EQ(context.Mode, WorkbenchMode::Edit);
  }
}

// Work that rewrites an entry without stamping it (the synchronisation's
// rounding, taking it out of its group) makes an edit or a delete loaded
// before it stale, as another workstation's change does; the refusal names
// the entry's last stamped writer. A synchronisation that rewrites nothing
// leaves the loaded entry current.
TEST_F(JournalWriterTest, AnEntryRewrittenWithoutAStampSinceItWasReadIsRefused) {
  enum class Action { Edit, Delete, GridDelete };
  const auto synchronise = [this](bool rounding) {
    return [this, rounding](int) {
      BalanceRebuild(modules, presenter)
          .updateMonthlyBalances(2, kWriterMarch, kWriterMarch, rounding, QString());
    };
  };
  const auto ungroup = [this](int batch) {
    ASSERT_TRUE(EntryGroups(modules, presenter).RemoveGroup({{batch, 1}}, context).written);
  };
  struct Case {
    const char* what;
    std::function<void(int batch)> run;
    Action action;
    bool refused;
  };
  const Case cases[] = {
      {"rounded, then edited", synchronise(true), Action::Edit, true},
      {"rounded, then deleted", synchronise(true), Action::Delete, true},
      {"ungrouped, then edited", ungroup, Action::Edit, true},
      {"ungrouped, then deleted from a grid", ungroup, Action::GridDelete, true},
      {"synchronised without rounding, then edited", synchronise(false), Action::Edit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wipe();
    const int batch = newBatch(2);
    JournalWriter writer(modules, presenter);
    context.Mode = WorkbenchMode::Insert;
    EntryDraft d = page(batch, 1, QDate(2024, 3, 15), "100.125");
    ASSERT_TRUE(writer.SaveEntry(d, context).written);
    load(d, batch, 1);
    const std::vector<SelectedEntry> listed{{batch, 1, version(batch, 1)}};

    c.run(batch);
    presenter.clear();

    d.amount = money("40");
    WriteResult r;
    if (c.action != Action::Edit) presenter.answerYes();
    if (c.action == Action::Edit)
      r = writer.SaveEntry(d, context);
    else if (c.action == Action::Delete)
      r = writer.DeleteCurrentEntry(d, context);
    else
      r = writer.DeleteSelectedEntries(listed, d, context);
    const qint64 left = count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 2 and "
                                             "IT_VALOR <> 40"));
    if (c.refused) {
      EXPECT_FALSE(r.written);
      EXPECT_EQ(presenter.texts(MessageKind::Error),
                QStringList{QStringLiteral(
                    "Os dados deste registro acabaram de ser modificados pelo usuário [ANA]")});
      EXPECT_EQ(left, 1);
    } else {
      EXPECT_TRUE(r.written) << presenter.texts().join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(left, 0);
      EXPECT_EQ(entries(), 1);
    }
    EXPECT_EQ(invariant(), QString());
  }
}

// A grid's delete judges each selected row as it is stored now, and only
// when that is the row the grid listed: a row changed or removed since, or
// listed without its version, refuses the whole delete.
TEST_F(JournalWriterTest, AGridDeleteOfRowsChangedSinceTheyWereListedRemovesNothing) {
  enum class Since { Changed, Removed, NoVersion };
  struct Case {
    const char* what;
    Since since;
    QString message;
  };
  const Case cases[] = {
      {"changed by another workstation", Since::Changed,
       QStringLiteral("Os dados deste registro acabaram de ser modificados pelo usuário [BRUNO]")},
      {"removed by another workstation", Since::Removed, QStringLiteral("Lançamento não encontrado !!!")},
      {"listed without its version", Since::NoVersion,
       QStringLiteral("Os dados deste registro acabaram de ser modificados pelo usuário [ANA]")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wipe();
    const int batch = newBatch(2);
    JournalWriter writer(modules, presenter);
    context.Mode = WorkbenchMode::Insert;
    for (int n = 1; n <= 2; ++n) {
      EntryDraft d = page(batch, n, QDate(2024, 3, 15), "100");
      ASSERT_TRUE(writer.SaveEntry(d, context).written);
    }
    std::vector<SelectedEntry> rows{{batch, 1, version(batch, 1)}, {batch, 2, version(batch, 2)}};
    if (c.since == Since::NoVersion) rows[1].recordVersion.reset();

    // BRUNO's workstation changes entry 2 (or deletes it).
    {
      db::TransactionGuard tx(*conn);
      Entry e;
      e.company = 2;
      e.debit = {account(2, 5)};
      e.credit = {account(2, 11)};
      if (c.since == Since::Changed) {
        e.amount = money("0");
        e.date = QDate(2024, 3, 15);
        e.history = QStringLiteral("ENCERRAMENTO");
        e.user = kBruno;
        updateItem(*tx, batch, 2, e);
        saldos(*tx, 2, kWriterMarch, e.debit, money("0"), money("100"), e.credit, money("0"), money("100"),
               QStringLiteral("N"));
      } else if (c.since == Since::Removed) {
        deleteItem(*tx, 2, kWriterMarch, batch, 2, QStringLiteral("N"), QStringLiteral("N"));
      }
      tx.commit();
    }

    EntryDraft d = page(batch, 3, QDate(2024, 3, 15), "0");
    presenter.answerYes();
    const WriteResult r = writer.DeleteSelectedEntries(rows, d, context);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(presenter.texts(MessageKind::Error), QStringList{c.message});
    EXPECT_EQ(entries(), c.since == Since::Removed ? 1 : 2);
    EXPECT_EQ(auditRows().filter(QStringLiteral("Exclusão")), QStringList());
    EXPECT_EQ(invariant(), QString());
  }
}

// The writer takes no amount the balances cannot hold, whatever the page
// let through: past the largest amount, either sign, or a field that held
// no amount, it says so and writes nothing; the largest amount posts.
TEST_F(JournalWriterTest, AmountsPastTheLargestAreRefusedAndTheLargestPosts) {
  const QString limit =
      QStringLiteral("Você precisa informar um valor válido, de no máximo 999.999.999.999,99 !!!");
  struct Case {
    const char* amount;
    bool unreadable;
    bool written;
  };
  const Case cases[] = {
      {"999999999999.99", false, true},
      {"-999999999999.99", false, true},
      {"1000000000000", false, false},
      {"-9999999999999.99", false, false},
      {"0", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + (c.unreadable ? " unreadable" : ""));
    wipe();
    const int batch = newBatch(2);
    JournalWriter writer(modules, presenter);
    context.Mode = WorkbenchMode::Insert;
    EntryDraft d = page(batch, 1, QDate(2024, 3, 15), c.amount);
    d.amountUnreadable = c.unreadable;
    EXPECT_EQ(writer.SaveEntry(d, context).written, c.written);
    if (c.written) {
      EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(scalar(QStringLiteral("select IT_VALOR from ITEM_LANCAMENTO where ID_EMPRESA = 2")).toMoney(),
                money(c.amount));
    } else {
      ASSERT_EQ(presenter.calls().size(), 1u);
      EXPECT_EQ(presenter.last().kind, MessageKind::Information);
      EXPECT_EQ(presenter.last().text, limit);
      EXPECT_EQ(entries(), 0);
      EXPECT_TRUE(auditRows().isEmpty());
    }
    EXPECT_EQ(invariant(), QString());
  }

  // A change of a stored entry to past it is refused the same way.
  wipe();
  const int batch = newBatch(2);
  JournalWriter writer(modules, presenter);
  context.Mode = WorkbenchMode::Insert;
  EntryDraft d = page(batch, 1, QDate(2024, 3, 15), "100");
  ASSERT_TRUE(writer.SaveEntry(d, context).written);
  load(d, batch, 1);
  d.amount = money("1000000000000");
  EXPECT_FALSE(writer.SaveEntry(d, context).written);
  EXPECT_EQ(presenter.texts(), QStringList{limit});
  EXPECT_EQ(month(kWriterMarch), (Month{QStringLiteral("100,00/0,00"), QStringLiteral("100,00/0,00"),
                                        QStringLiteral("0,00/100,00")}));
  EXPECT_EQ(invariant(), QString());
}

// Batches, groups and entries carry the server's time, not the
// workstation's clock (stopped here on 2024-05-02 09:00).
TEST_F(JournalWriterTest, StampsComeFromTheServersClock) {
  session.Empresa = 1;
  context.Company = 1;
  context.UseBatches = false;
  JournalWriter writer(modules, presenter);
  EntryDraft d = page(0, 1, QDate(2024, 3, 15), "100", 1);
  const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
  ASSERT_TRUE(writer.SaveEntry(d, context).written) << presenter.texts().join(QLatin1Char('|')).toStdString();
  const QDateTime after = QDateTime::currentDateTime().addSecs(5);
  for (const char* table : {"LANCAMENTO", "ITEM_GRUPO", "ITEM_LANCAMENTO"}) {
    SCOPED_TRACE(table);
    const QDateTime stamp =
        scalar(QStringLiteral("select max(DT_UPDATE) from %1 where ID_EMPRESA = 1").arg(QLatin1String(table)))
            .toDateTime();
    EXPECT_TRUE(stamp >= before && stamp <= after) << stamp.toString(Qt::ISODate).toStdString();
  }
}

TEST_F(JournalWriterTest, ConflictsAreRetriedAndOnlyTheHundredthIsReported) {
  ASSERT_EQ(newBatch(2), 1);
  JournalWriter writer(modules, presenter);
  int attempts = 0;
  int failFirst = 0;
  db::DbError conflict = engineError({isc_lock_conflict, isc_deadlock});
  writer.setBeforeCommit([&](db::Transaction&) {
    if (++attempts <= failFirst) throw conflict;
  });
  const auto save = [&](int failures, const db::DbError& error) {
    attempts = 0;
    failFirst = failures;
    conflict = error;
    presenter.clear();
    context.Mode = WorkbenchMode::Insert;
    EntryDraft d = page(1, 1, QDate(2024, 3, 15), "10");
    return writer.SaveEntry(d, context).written;
  };

  // Three conflicts (each after the entry and its audit row were written),
  // then success: written once, no box.
  EXPECT_TRUE(save(3, conflict));
  EXPECT_EQ(attempts, 4);
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(auditRows().size(), 1);
  EXPECT_TRUE(presenter.texts().isEmpty());

  // A hundred: one box, nothing written.
  EXPECT_FALSE(save(1000, conflict));
  EXPECT_EQ(attempts, 100);
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("DeadLock: Error crítico no sistema ! Tente salvar novamente")});
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(auditRows().size(), 1);

  // The next save counts from 0 again: 99 conflicts still end in success.
  EXPECT_TRUE(save(99, conflict));
  EXPECT_EQ(attempts, 100);
  EXPECT_TRUE(presenter.texts().isEmpty());
  EXPECT_EQ(entries(), 2);

  // Another workstation took the entry's number: retried.
  EXPECT_TRUE(save(1, engineError({isc_unique_key_violation}, "PK_ITEM_LANCAMENTO", "ITEM_LANCAMENTO")));
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(entries(), 3);

  // Any other constraint: reported at once with the engine's text.
  const db::DbError other = engineError({isc_unique_key_violation}, "UNQ_ITEM_GRUPO", "ITEM_GRUPO");
  EXPECT_FALSE(save(1, other));
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Ocorreu um erro ao gravar o lançamento. \n") + other.message()});
  EXPECT_EQ(entries(), 3);
  EXPECT_EQ(auditRows().size(), 3);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalWriterTest, GridDeleteKeepsClosingEntriesWithAmountsAndOtherUsersRows) {
  struct Case {
    const char* what;
    bool supervisor;
    std::vector<int> removed; // positions in the selection
  };
  const Case cases[] = {
      {"user", false, {0, 2}},
      {"supervisor", true, {0, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wipe();
    const int batch = newBatch(2);
    std::vector<SelectedEntry> rows;
    const auto add = [&](const char* type, const char* amount, int user) {
      Entry e;
      e.company = 2;
      e.byBatch = true;
      e.batch = batch;
      e.debit = {account(2, 5)};
      e.credit = {account(2, 11)};
      e.amount = money(amount);
      e.date = QDate(2024, 3, 10);
      e.type = QString::fromLatin1(type);
      e.user = user;
      const Posted p = post(e);
      rows.push_back({batch, p.item, version(batch, p.item)});
    };
    add("N", "10", kAna);
    add("E", "5", kAna);
    add("E", "0", kAna);
    add("N", "7", kBruno);

    context.IsSupervisor = c.supervisor;
    JournalWriter writer(modules, presenter);
    EntryDraft d = page(batch, 5, QDate(2024, 3, 10), "3");
    presenter.answerYes();
    const WriteResult r = writer.DeleteSelectedEntries(rows, d, context);
    EXPECT_EQ(presenter.texts(),
              QStringList{QStringLiteral("Deseja excluir o(s) lançamento(s) selecionado(s) ???\n"
                                         "O sistema não exclui os lançamentos de Encerramento e "
                                         "Depreciação")});
    EXPECT_EQ(r.removed, static_cast<int>(c.removed.size()));
    for (size_t k = 0; k < rows.size(); ++k) {
      const bool gone = std::find(c.removed.begin(), c.removed.end(), static_cast<int>(k)) != c.removed.end();
      EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 2 and "
                                     "ID_LANCAMENTO = :L and ID_ITEM = :I"),
                      {{QStringLiteral("L"), batch}, {QStringLiteral("I"), rows[k].item}}),
                gone ? 0 : 1)
          << "row " << k;
    }
    EXPECT_EQ(auditRows().size(), static_cast<qsizetype>(c.removed.size()));
    EXPECT_TRUE(auditRows().front().startsWith(QStringLiteral("Exclusão{Lote: 0000")));
    EXPECT_EQ(invariant(), QString());
    EXPECT_TRUE(r.refreshGrid);
    EXPECT_TRUE(d.amount.isZero());
    // The batch's highest entry left, plus 1.
    EXPECT_EQ(d.number, c.supervisor ? 3 : 5);
  }
}

TEST_F(JournalWriterTest, DeletesThatAreRefusedOrDeclinedWriteNothing) {
  ASSERT_EQ(newBatch(2), 1);
  struct Case {
    const char* what;
    std::function<void(EntryDraft&, WorkbenchContext&)> setUp;
    QString text; // empty: the question, answered No
    MessageKind kind;
  };
  const Case cases[] = {
      {"no right", [](EntryDraft&, WorkbenchContext& c) { c.CanDelete = false; },
       QStringLiteral("Usuário não tem acesso para Excluir Lancamentos Contábeis !!!"),
       MessageKind::Information},
      {"correction", [](EntryDraft& d, WorkbenchContext&) { d.loaded->type = QStringLiteral("D"); },
       QStringLiteral("Você não pode excluir lançamentos de Correção e Depreciação !!!"), MessageKind::Error},
      {"closing", [](EntryDraft& d, WorkbenchContext&) { d.loaded->type = QStringLiteral("E"); },
       QStringLiteral("Você não pode excluir lançamentos de Encerramento !!!"), MessageKind::Error},
      {"another user's", [](EntryDraft& d, WorkbenchContext&) { d.loaded->userId = kBruno; },
       QStringLiteral("ATENÇÃO !!! Este lançamento pertence a outro usuário.\n"
                      "Para excluir só o próprio usuário ou um usuário SUPERVISOR."),
       MessageKind::Information},
      {"answered No", [](EntryDraft&, WorkbenchContext&) {}, QString(), MessageKind::ConfirmYesNo},
  };
  JournalWriter writer(modules, presenter);
  EntryDraft d = page(1, 1, QDate(2024, 3, 15), "100");
  ASSERT_TRUE(writer.SaveEntry(d, context).written);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    presenter.clear();
    context.CanDelete = true;
    load(d, 1, 1);
    c.setUp(d, context);
    if (c.text.isEmpty()) presenter.answerNo();
    EXPECT_FALSE(writer.DeleteCurrentEntry(d, context).written);
    ASSERT_EQ(presenter.calls().size(), 1u);
    EXPECT_EQ(presenter.last().kind, c.kind);
    if (!c.text.isEmpty()) {
      EXPECT_EQ(presenter.last().text, c.text);
    }
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(auditRows().size(), 1);
  }
}

TEST_F(JournalWriterTest, TheNextEntryKeepsWhatThePageKeepsAndBalancesTheGroup) {
  ASSERT_EQ(newBatch(2), 1);
  // Another workstation took number 1 of the batch meanwhile.
  Entry e;
  e.company = 2;
  e.byBatch = true;
  e.batch = 1;
  e.debit = {account(2, 13)};
  e.credit = {account(2, 11)};
  e.amount = money("1");
  e.date = QDate(2024, 3, 1);
  post(e);

  JournalWriter writer(modules, presenter);
  // A debit of 100 alone, keeping the debit account and the history.
  EntryDraft d = page(1, 1, QDate(2024, 3, 15), "100");
  d.credit = DraftSide{};
  d.keepDebitAccount = true;
  d.keepHistory = true;
  d.historyCode = 7;
  WriteResult r = writer.SaveEntry(d, context);
  ASSERT_TRUE(r.written) << presenter.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(r.statusText, std::optional<QString>(QStringLiteral(
                              "Número do lançamento foi alterado de 0000000001 para: 0000000002")));
  EXPECT_EQ(d.number, 3);
  EXPECT_EQ(d.debit.account, account(2, 5));
  EXPECT_EQ(d.history, QStringLiteral("PAGAMENTO"));
  EXPECT_EQ(d.historyCode, 0);
  EXPECT_EQ(r.focus, NextFocus::CreditSide);
  // The group stays open and the amount that balances it is on the page.
  const int group = context.CurrentGroup;
  EXPECT_GT(group, 0);
  EXPECT_EQ(context.GroupDifference, money("100"));
  EXPECT_EQ(d.amount, money("100"));

  // Its credit of 100 into the same group closes it.
  d.debit = DraftSide{};
  d.credit = {account(2, 11), 1, 1, 0, false, true, {}};
  d.keepDebitAccount = false;
  r = writer.SaveEntry(d, context);
  ASSERT_TRUE(r.written);
  EXPECT_EQ(r.statusText, std::optional<QString>(QString()));
  EXPECT_EQ(count(QStringLiteral(
                      "select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 2 and ID_ITEM_GRUPO = :G"),
                  {{QStringLiteral("G"), group}}),
            2);
  EXPECT_EQ(context.CurrentGroup, 0);
  EXPECT_TRUE(d.amount.isZero());
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalWriterTest, WithoutBatchesTheNumberIsTheCompanys) {
  session.Empresa = 1;
  context.Company = 1;
  context.UseBatches = false;
  JournalWriter writer(modules, presenter);
  EntryDraft d = page(0, 1, QDate(2024, 3, 15), "100", 1);
  ASSERT_TRUE(writer.SaveEntry(d, context).written) << presenter.texts().join(QLatin1Char('|')).toStdString();
  d = page(0, d.number, QDate(2024, 3, 16), "50", 1);
  ASSERT_TRUE(writer.SaveEntry(d, context).written);
  EXPECT_EQ(d.number, 3);
  EXPECT_EQ(
      count(QStringLiteral("select count(distinct ID_LANCAMENTO) from ITEM_LANCAMENTO where ID_EMPRESA = 1")),
      2);
  EXPECT_TRUE(auditRows().front().contains(QStringLiteral("{Lote: 00000; Lanc: 1; Data: 15/03/2024; ")));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalWriterTest, AFailureAfterTheCommitIsReportedOnItsOwnAndThePageMovesOn) {
  ASSERT_EQ(newBatch(2), 1);
  // The pair's standard history cannot be looked up any more.
  exec(QStringLiteral("drop procedure SP_LOCATE_CP_HISTORICO"));
  context.AutoCounterpart = true;
  JournalWriter writer(modules, presenter);
  EntryDraft d = page(1, 1, QDate(2024, 3, 15), "100");
  d.keepDebitAccount = d.keepCreditAccount = true;
  const WriteResult r = writer.SaveEntry(d, context);
  EXPECT_TRUE(r.written);
  ASSERT_EQ(presenter.texts(MessageKind::Error).size(), 1);
  EXPECT_FALSE(presenter.texts(MessageKind::Error).front().startsWith(QStringLiteral("Ocorreu um erro")));
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(auditRows().size(), 1);
  // Not to be posted twice: the page is on the next entry.
  EXPECT_EQ(d.number, 2);
  EXPECT_TRUE(d.amount.isZero());
  EXPECT_EQ(d.debit.account, account(2, 5));
  EXPECT_EQ(r.focus, NextFocus::Date);
  EXPECT_EQ(context.Mode, WorkbenchMode::Insert);
}

} // namespace
