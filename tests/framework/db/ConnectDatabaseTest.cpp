/*
 * Checks how the data module finds its database through an alias file, opens its two main
 * connections, and opens further module databases on request. Three aliases lead to three separate
 * databases, so the path a connection reports tells which alias was used. The tests change the
 * control's settings, supply prompts as callbacks, call the connect functions and look at the
 * connections, the control and the recorded message boxes. A failure of the main connection shows
 * one box and ends the program through an exception, whereas a failing module database reports
 * false and leaves the program running. After a change to the alias file the tests pass the
 * aliases to the module again before connecting.
 */
#include "framework/session/ConnectDatabase.h"
#include "framework/base/ProgramEnd.h"
#include "platform/IniFile.h"
#include "tests/framework/db/SessionFixture.h"

#include <QDir>

using namespace ld;
using namespace ld::fw;

namespace {

// A session and a data module that are not connected yet, with an alias
// file of their own.
class ConnectTest : public ::testing::Test {
protected:
  void SetUp() override {
    // An unmistakable text, so that a search for it in an error message cannot match by chance.
    control.DatabasePassword = QStringLiteral("segredo-do-banco");
    control.ServerName = QStringLiteral("Davazedu");
    // A value no code here would produce, which lets a test see whether a refused client code
    // still changed the reports folder.
    control.Reports = QStringLiteral("/antes/Reports/");
    aliasFile.setAlias(QStringLiteral("Davazedu"), main.path(), QStringLiteral("SYSDBA"));
    aliasFile.setAlias(QStringLiteral("Outro"), other.path(), QStringLiteral("SYSDBA"));
    aliasFile.setAlias(QStringLiteral("7Rovevozo"), client.path(), QStringLiteral("SYSDBA"));
    modules.setAliases(aliasFile);
  }
  // The alias file lies on disk at a scratch path, so it is deleted by hand after each test.
  void TearDown() override { QFile::remove(aliasFile.path()); }

  // Which test database a connection reached.
  static QString reached(db::Connection& c) { return c.serverName(); }

  // Connects and returns the text of the box that ended the program.
  QString connectFails(const ConnectPrompts& prompts = {}) {
    try {
      modules.ConnectDatabase(prompts);
    } catch (const EProgramEnd& e) {
      // The exception carries the same text the user saw, and exactly one box was shown. A test
      // that fails to connect more than once must therefore clear the presenter in between.
      EXPECT_EQ(presenter.texts(), QStringList{e.message()});
      EXPECT_EQ(presenter.last().kind, MessageKind::Error);
      // Nothing may stay half open: a failure also has to give up connections left from an earlier
      // success.
      EXPECT_FALSE(modules.isConnected());
      EXPECT_THROW(modules.VantConection(), db::DbError);
      return e.message();
    }
    // Reached when nothing was thrown. The empty text returned next cannot match an expected
    // message either.
    ADD_FAILURE() << "ConnectDatabase did not end the program";
    return QString();
  }

  // Three databases rather than one, since a single path could not show that the wrong alias was
  // taken.
  test::TestDatabase main, other, client;
  Aliases aliasFile{test::TestDatabase::scratchPath(QStringLiteral(".ini"))};
  TsysControl control;
  TsysDataModules modules{control};
  test::RecordingPresenter presenter;
};

TEST_F(ConnectTest, NormalModeOpensBothConnectionsOnTheAliasOfServerName) {
  modules.ConnectDatabase();
  EXPECT_TRUE(presenter.texts().isEmpty());
  EXPECT_EQ(reached(modules.VantorServer()), main.path());
  EXPECT_EQ(reached(modules.VantConection()), main.path());
  EXPECT_TRUE(control.HostName.isEmpty()); // a plain path: the embedded engine
  EXPECT_EQ(control.HostPath, main.path());

  // Two connections to one database: what one commits the other sees.
  modules.StartTransaction();
  modules.InsertLogRecord(QStringLiteral("T"), QStringLiteral("x"));
  modules.CommitTransaction();
  // The log row went in through the other connection; this transaction belongs to the direct one.
  db::Transaction& direct = modules.VantorTransaction();
  // Started after the commit above, so the row is visible whatever the isolation of the
  // transaction.
  direct.start();
  db::Statement count(modules.VantConection(), direct, QStringLiteral("select count(*) from LOG_RECORD"));
  count.open(direct);
  ASSERT_TRUE(count.fetch());
  EXPECT_EQ(count.value(0).toInt(), 1);
  // The cursor is closed before the transaction it was opened in ends.
  count.close();
  direct.commit();

  // Another alias in ServerName: both connections follow it.
  control.ServerName = QStringLiteral("Outro");
  // Connecting again needs no explicit disconnect: the open connections are replaced.
  modules.ConnectDatabase();
  EXPECT_EQ(reached(modules.VantorServer()), other.path());
  EXPECT_EQ(reached(modules.VantConection()), other.path());
}

TEST_F(ConnectTest, MultiAliasModeOffersTheEngineAliasesAndConnectsToTheChosenOne) {
  {
    // An alias of another driver is never offered.
    IniFile ini;
    // The entry is written into the file directly because setAlias, as used here, takes no driver.
    ini.load(aliasFile.path());
    ini.setValue(QStringLiteral("Planilha"), QStringLiteral("DRIVER"), QStringLiteral("MSACCESS"));
    ini.setValue(QStringLiteral("Planilha"), QStringLiteral("SERVER NAME"), QStringLiteral("/x.mdb"));
    ini.save(aliasFile.path());
    // Builds the aliases from the path again, so that the entry saved through the other object is
    // read.
    modules.setAliases(Aliases(aliasFile.path()));
  }
  control.MultiAlias = true;
  QStringList offered;
  QString preselected;
  ConnectPrompts prompts;
  prompts.selectAlias = [&](const QStringList& aliases, const QString& current) -> std::optional<QString> {
    offered = aliases;
    preselected = current;
    return QStringLiteral("Outro");
  };
  modules.ConnectDatabase(prompts);
  // Planilha is missing because of its driver, and the rest are sorted by name.
  EXPECT_EQ(offered,
            (QStringList{QStringLiteral("7Rovevozo"), QStringLiteral("Davazedu"), QStringLiteral("Outro")}));
  EXPECT_EQ(preselected, QStringLiteral("Davazedu"));
  // The choice is written back into ServerName, so it becomes the current alias for what follows.
  EXPECT_EQ(control.ServerName, QStringLiteral("Outro"));
  EXPECT_EQ(control.DatabasePath, other.path());
  EXPECT_EQ(reached(modules.VantorServer()), other.path());
  EXPECT_EQ(reached(modules.VantConection()), other.path());

  // No value means the user cancelled the selection. The module is still connected from the step
  // above, and connectFails checks that this connection is gone too.
  prompts.selectAlias = [](const QStringList&, const QString&) -> std::optional<QString> {
    return std::nullopt;
  };
  EXPECT_EQ(connectFails(prompts), QStringLiteral("Nenhum alias foi selecionado, Sistema Será Fechado"));
}

TEST_F(ConnectTest, ClientCodeSevenConnectsToItsOwnAliasAndReportsFolder) {
  control.MultiAliasWeb = true;
  QString caption, prompt;
  ConnectPrompts prompts;
  // Records the caption and the prompt as well, since the user sees both.
  prompts.askClientCode = [&](const QString& c, const QString& p) -> std::optional<QString> {
    caption = c;
    prompt = p;
    return QStringLiteral("7");
  };
  modules.ConnectDatabase(prompts);
  EXPECT_EQ(caption, QStringLiteral("Informe o Código do Cliente"));
  EXPECT_EQ(prompt, QStringLiteral("Código do Cliente"));
  // Code 7 leads to the alias 7Rovevozo, the code followed by a fixed name.
  EXPECT_EQ(reached(modules.VantorServer()), client.path());
  EXPECT_EQ(reached(modules.VantConection()), client.path());
  EXPECT_EQ(control.ClientCode, QStringLiteral("7"));
  EXPECT_EQ(control.DatabasePath, client.path());
  // Unlike the choice from the list, a client code does not replace ServerName.
  EXPECT_EQ(control.ServerName, QStringLiteral("Davazedu"));
  EXPECT_EQ(control.HostPath, client.path());
  const QString sep = QDir::separator();
  // The earlier folder is discarded: the new one is the current directory followed by the code and
  // "Reports", with a closing separator.
  EXPECT_EQ(control.Reports,
            QDir::toNativeSeparators(QDir::currentPath()) + sep + QStringLiteral("7Reports") + sep);
}

TEST_F(ConnectTest, AClientCodeThatIsNotLettersAndDigitsIsRefusedBeforeAnyAliasOrFolder) {
  control.MultiAliasWeb = true;
  // The first two would lead out of the intended folder if used in a path, the third has 11
  // characters where 10 are allowed, and the last contains a blank.
  for (const char* typed : {"../x", "7/..", "12345678901", "a b"}) {
    presenter.clear();
    ConnectPrompts prompts;
    prompts.askClientCode = [&](const QString&, const QString&) -> std::optional<QString> {
      return QString::fromUtf8(typed);
    };
    EXPECT_EQ(
        connectFails(prompts),
        QStringLiteral("Código do Cliente inválido: use de 1 a 10 letras ou números, Sistema Será Fechado"))
        << typed;
    // The code is checked before it is used for anything, so the control keeps its earlier values
    // after a refusal.
    EXPECT_TRUE(control.ClientCode.isEmpty());
    EXPECT_EQ(control.Reports, QStringLiteral("/antes/Reports/"));
    EXPECT_TRUE(control.DatabasePath.isEmpty());
  }
  // Cancelling the prompt and typing blanks count alike as no code given, with a message different
  // from that for an invalid code.
  for (const std::optional<QString>& none :
       {std::optional<QString>(), std::optional<QString>(QStringLiteral("  "))}) {
    presenter.clear();
    ConnectPrompts prompts;
    prompts.askClientCode = [&](const QString&, const QString&) { return none; };
    EXPECT_EQ(connectFails(prompts), QStringLiteral("Código Não Informado, Sistema Será Fechado"));
    EXPECT_TRUE(control.ClientCode.isEmpty());
  }
}

TEST_F(ConnectTest, FailuresAreShownWithoutThePasswordAndEndTheProgram) {
  // No alias has this name, so the attempt ends before there is a path to connect to. The message
  // names the alias.
  control.ServerName = QStringLiteral("Sumido");
  EXPECT_EQ(connectFails(), QStringLiteral("Errro de Acesso , Alias BDE:[ Sumido ]"));

  presenter.clear();
  // A path where no database was created: the alias is found, and it is the engine that fails.
  const QString missing = test::TestDatabase::scratchPath(QStringLiteral(".fdb"));
  aliasFile.setAlias(QStringLiteral("Quebrado"), missing, QStringLiteral("SYSDBA"));
  modules.setAliases(aliasFile);
  control.ServerName = QStringLiteral("Quebrado");
  const QString text = connectFails();
  // The engine's own words follow this beginning and may vary, so the fixed parts of the message
  // are checked one at a time.
  EXPECT_TRUE(text.startsWith(QStringLiteral(
      " Erro de conexção com Connection [ IBDAC ] verifique o steward.ini se o Servername = Steward, \n"
      " ou Fiscal.ini o Servername = Fiscal, \n ou Davazedu.ini ServerName = Davazedu,\n Erro: ")))
      << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral(" ServerName Capturado : Quebrado\n")));
  EXPECT_TRUE(text.contains(QStringLiteral(" HostName   Caprurado : ") + missing + QLatin1Char('\n')));
  EXPECT_TRUE(text.contains(QStringLiteral(" UserName   Capturado : SYSDBA\n")));
  EXPECT_TRUE(text.endsWith(
      QStringLiteral(" Database             : ") + missing +
      QStringLiteral("============================================================================>")));
  // The message lists server, host, user and database to help find the mistake, but the password
  // must never be among them.
  EXPECT_FALSE(text.contains(control.DatabasePassword));
}

TEST_F(ConnectTest, AnAbsurdlyLongAliasValueIsRefusedBeforeAnyConnection) {
  // A damaged alias file: megabytes in one value. It is named in a short
  // text of ours, not handed to the database engine or pasted whole into
  // the connection error.
  const QString huge = QStringLiteral("/tmp/") + QString(2'000'000, QLatin1Char('A'));
  // One slash and 253 letters make 254 characters, the longest value accepted; the next line adds
  // one more and must be refused.
  const QString atLimit = QStringLiteral("/") + QString(253, QLatin1Char('b'));
  const QString overLimit = atLimit + QLatin1Char('b');
  struct Case {
    QString serverName;
    QString userName;
    QString text; // empty: the value is accepted (the engine then fails on the missing file)
  };
  // The huge value counts 5 characters of "/tmp/" and 2,000,000 letters, hence the 2000005 in its
  // message. The user name is held to the same limit as the path.
  const Case cases[] = {
      {huge, QStringLiteral("SYSDBA"),
       QStringLiteral("O alias [Davazedu] do arquivo de aliases tem um valor longo demais em \"SERVER NAME\" "
                      "(2000005 caracteres; o máximo é 254).")},
      {overLimit, QStringLiteral("SYSDBA"),
       QStringLiteral("O alias [Davazedu] do arquivo de aliases tem um valor longo demais em \"SERVER NAME\" "
                      "(255 caracteres; o máximo é 254).")},
      {main.path(), QString(300, QLatin1Char('U')),
       QStringLiteral("O alias [Davazedu] do arquivo de aliases tem um valor longo demais em \"USER NAME\" "
                      "(300 caracteres; o máximo é 254).")},
      {atLimit, QStringLiteral("SYSDBA"), QString()},
  };
  for (const Case& c : cases) {
    presenter.clear();
    aliasFile.setAlias(QStringLiteral("Davazedu"), c.serverName, c.userName);
    // Reads the file again, so the value under test has made the way through the disk as a damaged
    // file would.
    modules.setAliases(Aliases(aliasFile.path()));
    const QString shown = connectFails();
    // A value exactly at the limit passes the length check and goes on to the engine, which finds
    // no database there.
    if (c.text.isEmpty())
      EXPECT_TRUE(shown.startsWith(QStringLiteral(" Erro de conexção com Connection [ IBDAC ]")))
          << qPrintable(shown);
    else
      EXPECT_EQ(shown, c.text);
  }

  // An alias whose name is too long: its beginning is named.
  const QString longName = QStringLiteral("Cliente") + QString(293, QLatin1Char('X'));
  // The name has 300 characters: 7 of "Cliente" and 293 more.
  aliasFile.setAlias(longName, main.path(), QStringLiteral("SYSDBA"));
  modules.setAliases(Aliases(aliasFile.path()));
  control.MultiAlias = true;
  ConnectPrompts prompts;
  prompts.selectAlias = [&](const QStringList&, const QString&) -> std::optional<QString> {
    return longName;
  };
  presenter.clear();
  // The message quotes the first 40 characters, "Cliente" and 33 of the X, and then an ellipsis,
  // so a damaged name cannot fill the box.
  EXPECT_EQ(connectFails(prompts),
            QStringLiteral("O nome do alias [Cliente") + QString(33, QLatin1Char('X')) +
                QStringLiteral("…] do arquivo de aliases é longo demais (300 caracteres; o "
                               "máximo é 254)."));

  // A module database: the same text after the module's own words.
  control.MultiAlias = false;
  control.ServerName = QStringLiteral("Davazedu");
  // The loop above left this alias on a path with no database, so it gets a working one again
  // before the main connection is opened.
  aliasFile.setAlias(QStringLiteral("Davazedu"), main.path(), QStringLiteral("SYSDBA"));
  aliasFile.setAlias(QStringLiteral("Fiscal"), huge, QStringLiteral("SYSDBA"));
  modules.setAliases(Aliases(aliasFile.path()));
  presenter.clear();
  modules.ConnectDatabase();
  // The same length check stops a module database, but the outcome is a false result and a box,
  // not the end of the program.
  EXPECT_FALSE(modules.ConnectModuleDatabase(mkFiscal));
  EXPECT_EQ(presenter.texts(),
            QStringList{
                QStringLiteral("Erro na conexão com o Fiscal\nO alias [Fiscal] do arquivo de aliases tem um "
                               "valor longo demais em \"SERVER NAME\" (2000005 caracteres; o máximo é "
                               "254).")});
  EXPECT_EQ(modules.moduleConnection(mkFiscal), nullptr);
}

TEST_F(ConnectTest, ModuleDatabasesOpenOnlyWhenAskedAndReportTheirFailures) {
  modules.ConnectDatabase();
  // Connecting the main database must not open a module database as a side effect.
  for (int kind = 0; kind < kModuleKindCount; ++kind)
    EXPECT_EQ(modules.moduleConnection(kind), nullptr);

  // There is no alias named Fiscal yet, so this is the failure of a missing entry; Automacao below
  // has an entry but no database behind it.
  EXPECT_FALSE(modules.ConnectModuleDatabase(mkFiscal));
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts()[0].startsWith(QStringLiteral("Erro na conexão com o Fiscal\n")));
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);

  presenter.clear();
  aliasFile.setAlias(QStringLiteral("Automacao"), test::TestDatabase::scratchPath(QStringLiteral(".fdb")),
                     QStringLiteral("SYSDBA"));
  aliasFile.setAlias(QStringLiteral("Fiscal"), other.path(), QStringLiteral("SYSDBA"));
  modules.setAliases(aliasFile);
  // The management module looks for the alias Automacao, and its error message uses that name.
  EXPECT_FALSE(modules.ConnectModuleDatabase(mkManagement));
  EXPECT_TRUE(presenter.texts().value(0).startsWith(QStringLiteral("Erro na conexão com o Automacao\n")));
  EXPECT_EQ(modules.moduleConnection(mkManagement), nullptr);

  presenter.clear();
  // Succeeds after the earlier failure, so a failed attempt does not block a later one.
  EXPECT_TRUE(modules.ConnectModuleDatabase(mkFiscal));
  ASSERT_NE(modules.moduleConnection(mkFiscal), nullptr);
  EXPECT_EQ(modules.moduleConnection(mkFiscal)->serverName(), other.path());

  // The payroll database: the user picks its alias, the current one first.
  QString preselected;
  ConnectPrompts prompts;
  prompts.selectAlias = [&](const QStringList&, const QString& current) -> std::optional<QString> {
    preselected = current;
    return QStringLiteral("7Rovevozo");
  };
  EXPECT_TRUE(modules.ConnectModuleDatabase(mkPayroll, prompts));
  // The proposal is the main database's alias from ServerName, which the payroll choice does not
  // have to follow.
  EXPECT_EQ(preselected, QStringLiteral("Davazedu"));
  // The chosen alias is remembered apart from ServerName.
  EXPECT_EQ(modules.lastPayrollAlias(), QStringLiteral("7Rovevozo"));
  EXPECT_EQ(modules.moduleConnection(mkPayroll)->serverName(), client.path());

  prompts.selectAlias = [](const QStringList&, const QString&) -> std::optional<QString> {
    return std::nullopt;
  };
  // Cancelling gives up the payroll connection that was open a moment ago instead of keeping it.
  EXPECT_FALSE(modules.ConnectModuleDatabase(mkPayroll, prompts));
  EXPECT_EQ(modules.moduleConnection(mkPayroll), nullptr);
  // A cancelled choice is not an error, so it shows no box; the presenter was last cleared before
  // the successful Fiscal connection.
  EXPECT_TRUE(presenter.texts().isEmpty());
}

} // namespace
