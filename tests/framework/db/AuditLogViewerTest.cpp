/*
 * Checks the audit log viewer's queries against a small set of users, rights, companies and log
 * rows: the date range, the filters and sort orders, the companies a user may see, the right to
 * open the viewer and the user lookup. SetUp inserts the data through the module's own connection,
 * and the tests then call the search and access functions on that same module. A last test builds
 * the SQL without a database and checks that filter values go into parameters. Expected results
 * depend on the exact rows of SetUp, so a new row there can change several tests.
 */
#include "framework/services/AuditLogQuery.h"
#include "framework/services/AuditLogQueryAccess.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace ld::fw {
namespace {

QDateTime at(int month, int day, int h, int m, int s, int ms = 0) {
  return QDateTime(QDate(2024, month, day), QTime(h, m, s, ms));
}

// Users 1 (ana, the right through her own row), 2 (bia, the right through
// group 10), 3 (caio, no right); companies 1 and 2, ana and bia may open
// company 1 only, caio both.
class AuditLogViewer : public ::testing::Test {
protected:
  void SetUp() override {
    control.setWriteBackOnDestroy(false);
    modules.setMainConnection(database.connect());
    exec("insert into usuario (id_usuario, us_login, us_nome, us_grupo) values (10, 'grupo', 'Grupo', 0)");
    exec("insert into usuario (id_usuario, us_login, us_nome, us_grupo) values (1, 'ana', 'Ana', 10)");
    exec("insert into usuario (id_usuario, us_login, us_nome, us_grupo) values (2, 'bia', 'Bia', 10)");
    exec("insert into usuario (id_usuario, us_login, us_nome, us_grupo) values (3, 'caio', 'Caio', 0)");
    // An account the user lookup must not list, although it is an ordinary row of the same table.
    exec("insert into usuario (id_usuario, us_login, us_nome, us_grupo) "
         "values (99, 'keeper_root_account', 'Master', 0)");
    exec("insert into acesso (id_usuario, id_acesso, ac_partial, ac_browse, ac_insert, ac_edit, ac_delete) "
         "values (1, 1060, 'N', 'S', 'N', 'N', 'N')");
    // The group's row has ac_partial set and ac_browse not, the reverse of ana's row, so partial
    // access alone has to be enough to open the viewer.
    exec("insert into acesso (id_usuario, id_acesso, ac_partial, ac_browse, ac_insert, ac_edit, ac_delete) "
         "values (10, 1060, 'S', 'N', 'N', 'N', 'N')");
    // Caio's own row for another item only.
    exec("insert into acesso (id_usuario, id_acesso, ac_partial, ac_browse, ac_insert, ac_edit, ac_delete) "
         "values (3, 1061, 'S', 'S', 'S', 'S', 'S')");
    exec("insert into empresa (id_empresa, em_nomerazao) values (1, 'UM LTDA')");
    exec("insert into empresa (id_empresa, em_nomerazao) values (2, 'DOIS LTDA')");
    exec("insert into filial (id_empresa, id_filial, fl_nome) values (1, 1, 'MATRIZ UM')");
    exec("insert into filial (id_empresa, id_filial, fl_nome) values (2, 1, 'MATRIZ DOIS')");
    // Given to group 10, not to a user: ana and bia reach company 1 through their us_grupo, while
    // caio has rows of his own.
    exec("insert into acessoempresa (id_usuario, id_empresa, id_filial, ac_browse) values (10, 1, 1, 'S')");
    exec("insert into acessoempresa (id_usuario, id_empresa, id_filial, ac_browse) values (3, 1, 1, 'S')");
    exec("insert into acessoempresa (id_usuario, id_empresa, id_filial, ac_browse) values (3, 2, 1, 'S')");

    // The log of March 2024 and its edges.
    log(1, at(2, 29, 23, 59, 59, 999), "PLANO_CONTA", "before the month", 1);
    // Exactly on the lower bound, so it must be found; the row before it, one millisecond earlier,
    // must not.
    log(1, at(3, 1, 0, 0, 0), "PLANO_CONTA", "first instant", 1);
    log(2, at(3, 1, 0, 0, 30), "HISTORICO", "half a minute in", 1);
    log(1, at(3, 10, 9, 0, 0), "HISTORICO", "tenth", 1);
    // Inserted after the row of the tenth although it is earlier, so sorting by time gives a
    // different result from insertion order.
    log(3, at(3, 5, 12, 0, 0), "CENTRO_CUSTO", "fifth, company 2", 2);
    // Half a second later than the filter's end of 23:59:59, yet still on the last day. It is
    // found only if the search runs up to the next midnight instead of comparing with the end
    // itself.
    log(2, at(3, 15, 23, 59, 59, 500), "PLANO_CONTA", "last second", 1);
    // Exactly on the upper bound, which is exclusive, so it must stay out.
    log(1, at(3, 16, 0, 0, 0), "PLANO_CONTA", "after the range", 1);
  }

  // Runs one statement in a transaction of its own and commits it explicitly before the guard goes
  // out of scope.
  void exec(const char* sql) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement statement(modules.VantorServer(), *tx, QString::fromUtf8(sql));
    statement.execute(*tx);
    tx.commit();
  }

  // Inserts straight into the table instead of going through the module's logging, so that user,
  // time and company can differ from row to row. The branch is fixed at 1 and the server date is
  // the database's current date.
  void log(int user, const QDateTime& when, const char* table, const char* text, int company) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement statement(modules.VantorServer(), *tx,
                            QStringLiteral("insert into log_record (id_empresa, id_filial, id_usuario, "
                                           "lg_data_maq, lg_tabela, lg_historico, lg_data_srv) "
                                           "values (:e, 1, :u, :d, :t, :h, current_date)"));
    // The names are given in capitals while the statement has them in small letters; parameters
    // are matched without regard to case.
    statement.setParam(QStringLiteral("E"), company);
    statement.setParam(QStringLiteral("U"), user);
    statement.setParam(QStringLiteral("D"), when);
    statement.setParam(QStringLiteral("T"), QString::fromLatin1(table));
    statement.setParam(QStringLiteral("H"), QString::fromLatin1(text));
    statement.execute(*tx);
    tx.commit();
  }

  // Reduces a search to its history texts in the order returned, so one comparison checks both
  // selection and order. By default both companies are allowed, which keeps the company filter out
  // of tests about something else.
  QStringList texts(const AuditLogFilter& filter, const QList<int>& companies = {1, 2}) {
    QStringList result;
    for (const AuditLogRow& row : SearchAuditLog(modules, filter, companies))
      result << row.historico;
    return result;
  }

  test::TestDatabase database;
  TsysControl control;
  TsysDataModules modules{control};
};

TEST_F(AuditLogViewer, TheDefaultRangeRunsFromTheFirstOfTheMonthAtMidnightToTodaysLastSecond) {
  const AuditLogFilter filter = AuditLogFilter::defaults(QDate(2024, 3, 15));
  EXPECT_EQ(filter.start, at(3, 1, 0, 0, 0));
  // The end is kept in whole seconds, as a user would type it; the query itself turns it into an
  // exclusive bound one second later.
  EXPECT_EQ(filter.end, at(3, 15, 23, 59, 59));
  EXPECT_FALSE(filter.userId);
  EXPECT_TRUE(filter.table.isEmpty());
  EXPECT_EQ(filter.order, AuditLogOrder::Inclusao);

  AuditLogFilter byTime = filter;
  byTime.order = AuditLogOrder::DataHora;
  EXPECT_EQ(texts(byTime),
            (QStringList{"first instant", "half a minute in", "fifth, company 2", "tenth", "last second"}));
}

TEST_F(AuditLogViewer, FiltersByUserAndTableAndOrders) {
  AuditLogFilter filter = AuditLogFilter::defaults(QDate(2024, 3, 15));
  filter.order = AuditLogOrder::DataHora;
  filter.userId = 1;
  // User 1 has four rows, but those of 29 February and 16 March lie outside the range.
  EXPECT_EQ(texts(filter), (QStringList{"first instant", "tenth"}));

  filter.userId.reset();
  filter.table = QStringLiteral("HISTORICO");
  EXPECT_EQ(texts(filter), (QStringList{"half a minute in", "tenth"}));
  filter.userId = 2;
  // User and table narrow the result together: of the two HISTORICO rows just one belongs to user
  // 2.
  EXPECT_EQ(texts(filter), (QStringList{"half a minute in"}));

  // The table name is compared exactly as typed.
  filter.userId.reset();
  filter.table = QStringLiteral("historico");
  EXPECT_TRUE(texts(filter).isEmpty());

  filter.table.clear();
  filter.order = AuditLogOrder::Usuario;
  const auto rows = SearchAuditLog(modules, filter, {1, 2});
  QList<int> users;
  // A row without a user would show as -1 and fail the comparison below.
  for (const AuditLogRow& row : rows)
    users << row.userId.value_or(-1);
  EXPECT_EQ(users, (QList<int>{1, 1, 2, 2, 3}));
  // Ordered by user, the last row is the one of user 3, the single row of company 2.
  EXPECT_EQ(rows.back().empresa, 2);
  EXPECT_EQ(rows.back().filial, 1);
  EXPECT_EQ(rows.back().tabela, "CENTRO_CUSTO");
}

TEST_F(AuditLogViewer, OnlyTheRowsOfCompaniesTheUserMayOpen) {
  DatabaseAuditLogAccess access(modules);
  // Company 1 is reached through the group here, and through the user's own rows below.
  EXPECT_EQ(access.companies(1), QList<int>{1});
  EXPECT_EQ(access.companies(3), (QList<int>{1, 2}));

  AuditLogFilter filter = AuditLogFilter::defaults(QDate(2024, 3, 15));
  filter.order = AuditLogOrder::DataHora;
  EXPECT_FALSE(texts(filter, access.companies(1)).contains("fifth, company 2"));
  // Five rows lie in the range, and one of them belongs to company 2.
  EXPECT_EQ(texts(filter, access.companies(1)).size(), 4);
  // An empty list of companies means no rows at all, not a search without a company condition.
  EXPECT_TRUE(texts(filter, {}).isEmpty());

  // Many companies still make one valid query.
  QList<int> many;
  for (int id = 1; id <= 1200; ++id)
    many << id;
  // The 1200 numbers include companies 1 and 2, so all five rows of the range come back.
  EXPECT_EQ(texts(filter, many).size(), 5);
}

TEST_F(AuditLogViewer, TheRightComesFromTheUserOrTheGroup) {
  DatabaseAuditLogAccess access(modules);
  EXPECT_TRUE(access.mayOpen(1));  // own row, browse
  EXPECT_TRUE(access.mayOpen(2));  // the group's row, partial
  EXPECT_FALSE(access.mayOpen(3)); // a right on another item only
  // A user that does not exist has no right, and asking about one is not an error.
  EXPECT_FALSE(access.mayOpen(42));
}

TEST_F(AuditLogViewer, TheUserLookupLeavesOutTheMasterAccount) {
  QStringList logins;
  for (const AuditLogUser& user : ListAuditLogUsers(modules))
    logins << user.login;
  // The group's own row is listed like a user, and the logins come in alphabetical order.
  EXPECT_EQ(logins, (QStringList{"ana", "bia", "caio", "grupo"}));
}

TEST(AuditLogQuery, ValuesTravelAsParameters) {
  AuditLogFilter filter = AuditLogFilter::defaults(QDate(2024, 3, 15));
  filter.userId = 7;
  // The quotes would change the meaning of the statement if the value were pasted into its text.
  filter.table = QStringLiteral("X' or '1'='1");
  // Company 3 is given twice and out of order. The query gets two placeholders, filled with 1 and
  // then 3, as the last two checks show.
  const AuditLogSql sql = BuildAuditLogQuery(filter, {3, 1, 3});
  EXPECT_FALSE(sql.text.contains(QStringLiteral("'1'")));
  EXPECT_EQ(sql.text,
            "select id_usuario, lg_data_maq, lg_tabela, lg_historico, id_empresa, id_filial, lg_data_srv"
            " from log_record where lg_data_maq >= :dataini and lg_data_maq < :datafinal"
            " and id_usuario = :us and lg_tabela = :tb and (id_empresa in (:EMP0, :EMP1))");
  ASSERT_EQ(sql.params.size(), 6u);
  // The filter's end, 15 March 23:59:59, becomes 16 March 00:00:00, which goes with the "less
  // than" in the text and takes in the fractions of the last second.
  EXPECT_EQ(sql.params[1].second, db::Value(at(3, 16, 0, 0, 0)));
  EXPECT_EQ(sql.params[3].second, db::Value(filter.table));
  EXPECT_EQ(sql.params[4].second, db::Value(1));
  EXPECT_EQ(sql.params[5].second, db::Value(3));
}

} // namespace
} // namespace ld::fw
