/*
 * Checks that the command table, the plugin that publishes it and the main menu agree on names,
 * order, paths, rights and shortcuts. The dispatch tests build the menu, find an entry by its
 * command name and send it through the plugin, which ends either in a host that records the screen
 * or in a program starter that can be replaced. The outside program also depends on an installed
 * session and on a file beside the executable. Adding a command means updating the expected list
 * and the counts together.
 */
#include "framework/session/SysControl.h"
#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/shell/CommandTableRovevozo.h"
#include "framework/shell/MenuSecurity.h"
#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace ld;
using namespace ld::fw;

namespace {

// Returns names in table order. With true, commands that have no menu path are left out, so the
// difference between both results is the floating commands outside the menu.
QStringList floatingCommands(bool onlyWithMenuEntry) {
  QStringList names;
  for (const RovevozoCommand& c : rovevozoCommands())
    if (c.floating() && (!onlyWithMenuEntry || !c.menuPath.isEmpty())) names << c.name;
  return names;
}

TEST(CommandTable, HoldsTheCommandsInDispatchOrder) {
  // Compared entry by entry, so a moved row fails too. A name is not a unique key:
  // "PluginAgruparLancamento" stands after "PluginSaldosPeriodicos" and again at the end.
  const QStringList expected = {"PluginCentroCusto",
                                "PluginUsuario",
                                "PluginHistorico",
                                "PluginPlanoContas",
                                "PluginAutomatizacaoLancamentos",
                                "PluginEmpresa",
                                "PluginLancamentoRovevozo",
                                "PluginRepRazao",
                                "PluginRepBalancete",
                                "PluginAssociarCusto",
                                "PluginBalancoEncerramento",
                                "PluginLivroDiario",
                                "PluginAssociarFilial",
                                "PluginRepCustoGerencial",
                                "PluginRepPlanoConta",
                                "PluginRepHistorico",
                                "PluginImportExport",
                                "PluginIntegracao",
                                "PluginParametroConta",
                                "PluginEncerramento",
                                "PluginLancamento",
                                "PluginCorrecaoMonetaria",
                                "PluginConfiguracaoDRE",
                                "PluginDRE",
                                "PluginControlePatrimonio",
                                "PluginLivroCaixa",
                                "PluginBalancoAbertura",
                                "PluginTermo",
                                "PluginDREGerencial",
                                "PluginConfigAnaliseFinanc",
                                "PluginAnaliseFinanceira",
                                "PluginEmpresaRep",
                                "PluginContraPartidaRep",
                                "PluginDemonstrativo",
                                "PluginRepDemonstrativo",
                                "PluginMunicipio",
                                "PluginContador",
                                "PluginGrafico",
                                "PluginAnaliseH",
                                "PluginDREGerencialAgrupado",
                                "PluginLALUR",
                                "PluginDREGerencialAgrupadoA",
                                "PluginCentralIntegracao",
                                "PluginPais",
                                "PluginAglutinacao",
                                "PluginListaAglutinacao",
                                "PluginSaldosPeriodicos",
                                "PluginAgruparLancamento",
                                "PluginRepCentroCusto",
                                "PluginRepContador",
                                "PluginRepPais",
                                "PluginRepListaIntegracao",
                                "PluginRepListaConfiguracaoDRE",
                                "PluginLedgerex",
                                "PluginConfiguracaoDOAR",
                                "PluginRepDOAR",
                                "PluginSINCO",
                                "PluginManad",
                                "PluginAgruparLancamento"};

  // The plugin needs a host, but nothing is executed in this test, so the override can stay empty.
  struct Host : RovevozoCommandHost {
    void openCommandScreen(const RovevozoCommand&, TMenuSecurity*) override {}
  } host;
  TuilPluginFileRovevozo plugin(host);
  QStringList names;
  int withoutHandler = 0;
  for (const TuilPluginCommand& c : plugin.GetCommands()) {
    names << c.Name;
    // Counts the commands whose handler is unset; these are listed by the plugin but have nothing
    // to run.
    withoutHandler += c.OnExecute ? 0 : 1;
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(withoutHandler, 2); // the two "PluginAgruparLancamento"
  EXPECT_EQ(plugin.PluginID, QStringLiteral("100"));
  EXPECT_EQ(plugin.Description, QStringLiteral("Biblioteca de Cadastros do Automação Comercial"));
}

TEST(CommandTable, ExactlyThreeMenuEntriesFloat) {
  EXPECT_EQ(floatingCommands(true),
            (QStringList{"PluginAssociarCusto", "PluginAssociarFilial", "PluginConfiguracaoDRE"}));
  // The integration centre floats too, but no menu entry names it.
  EXPECT_EQ(floatingCommands(false), (QStringList{"PluginAssociarCusto", "PluginAssociarFilial",
                                                  "PluginConfiguracaoDRE", "PluginCentralIntegracao"}));
}

TEST(CommandTable, EveryMenuPathLeadsToItsEntry) {
  MenuItem root;
  BuildRovevozoMainMenu(root, MainMenuActions{});
  int named = 0;
  for (const RovevozoCommand& c : rovevozoCommands()) {
    // Gives null when no entry carries the name, which is the expected result for a command
    // without a menu path.
    const TMenuSecurity* item = findCommandItem(root, c.name);
    if (c.menuPath.isEmpty()) {
      EXPECT_EQ(item, nullptr) << c.name.toStdString();
      continue;
    }
    ++named;
    // An ASSERT and not an EXPECT, because the checks below dereference the item.
    ASSERT_NE(item, nullptr) << c.name.toStdString();
    QStringList path;
    // Climbs from the entry to the root and prepends each caption, so the path reads from the top
    // down. The root has no parent, which ends the loop before its own caption is added.
    for (const MenuItem* at = item; at && at->parentItem(); at = at->parentItem())
      path.prepend(at->caption());
    EXPECT_EQ(path, c.menuPath) << c.name.toStdString();
    EXPECT_EQ(item->accessId(), c.right) << c.name.toStdString();
    EXPECT_EQ(item->shortcut(), c.shortcut) << c.name.toStdString();
    // A hidden entry is still part of the tree and can be found; only its visibility differs.
    EXPECT_EQ(item->isVisible(), !c.hiddenEntry) << c.name.toStdString();
    EXPECT_EQ(item->PluginID(), QStringLiteral("100"));
  }
  // Counts table rows, so a new command with a menu path changes this number.
  EXPECT_EQ(named, 52); // 59 commands, 7 of which no menu entry names
}

TEST(CommandTable, ScreenCommandsHandTheirRowAndEntryToTheHost) {
  // Records what the plugin passes on, class and follow-up step joined by a slash. lastItem only
  // points into the menu, which belongs to root.
  struct Host : RovevozoCommandHost {
    QStringList opened;
    TMenuSecurity* lastItem = nullptr;
    void openCommandScreen(const RovevozoCommand& c, TMenuSecurity* item) override {
      opened << c.screenClass + QLatin1Char('/') + c.afterCreation;
      lastItem = item;
    }
  } host;
  TuilPluginFileRovevozo plugin(host);
  MenuItem root;
  BuildRovevozoMainMenu(root, MainMenuActions{});
  TMenuSecurity* grouped = findCommandItem(root, QStringLiteral("PluginDREGerencialAgrupado"));
  // Goes through the dispatcher instead of calling a handler directly, so the way from the menu
  // entry to its command is tested as well.
  DispatchMenuCommand(grouped, root, {&plugin});
  EXPECT_EQ(host.opened, QStringList{QStringLiteral("TsysDlgRepDREGerencial/SetGroupedMode")});
  EXPECT_EQ(host.lastItem, grouped);
}

// --- The outside SPED program ---------------------------------------------------------

struct SpedSession {
  // The order of these members matters: they are destroyed in reverse, so the session is
  // uninstalled before the control goes, and the control goes before its folder is deleted.
  QTemporaryDir dir;
  TsysControl control;
  ScopedSysControl install{control};

  SpedSession() {
    // The program file is looked for in this folder, so a temporary one lets the test decide
    // whether it exists.
    control.setExecutableDir(dir.path());
    control.HostName = QStringLiteral("srv");
    control.HostPath = QStringLiteral("/dados/cont.fdb");
    control.DatabasePassword = QStringLiteral("segredo");
    control.Empresa = 12;
    control.Estabelecimento = 0;
    control.Ano = 2024;
    control.Mes = 1;
  }
  // An empty file is enough, since no Java is started. A failing ASSERT leaves only this function,
  // not the calling test.
  void createJar() const {
    QFile jar(dir.filePath(QStringLiteral("sped.jar")));
    ASSERT_TRUE(jar.open(QIODevice::WriteOnly));
  }
};

TEST(CommandTable, SpedProgramArgumentsAndTheMissingJar) {
  // Must exist before the dispatch: the dispatcher is not given a session, so the command takes
  // its values from the installed one.
  SpedSession s;
  test::RecordingPresenter presenter;
  struct Host : RovevozoCommandHost {
    void openCommandScreen(const RovevozoCommand&, TMenuSecurity*) override {}
  } host;
  TuilPluginFileRovevozo plugin(host);
  QString program;
  QStringList arguments;
  // Takes the place of the real process start and keeps what it was given; true reports a
  // successful start.
  plugin.setProgramStarter([&](const QString& p, const QStringList& a) {
    program = p;
    arguments = a;
    return true;
  });
  MenuItem root;
  BuildRovevozoMainMenu(root, MainMenuActions{});
  TMenuSecurity* gerarSped = findCommandItem(root, QStringLiteral("PluginLedgerex"));

  // Without the file the command stops at the message, and the starter is not called, so program
  // stays empty.
  DispatchMenuCommand(gerarSped, root, {&plugin});
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Módulo SPED Rarorivu não localizado na máquina!")});
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
  EXPECT_TRUE(program.isEmpty());

  s.createJar();
  // The same plugin and entry succeed now, so the file is looked up at each dispatch and its
  // absence is not remembered.
  DispatchMenuCommand(gerarSped, root, {&plugin});
  // Only a part of the name is checked, as the full path may differ between machines.
  EXPECT_TRUE(program.contains(QStringLiteral("java")));
  // January gives month 0: the month before the working month.
  EXPECT_EQ(arguments, (QStringList{"-jar", s.dir.filePath("sped.jar"), "srv", "/dados/cont.fdb", "SYSDBA",
                                    "segredo", "12", "0", "2024", "0"}));
  // An ordinary month for comparison: 11 gives "10". In the January case above the year stays
  // 2024; it does not roll back to December of 2023.
  s.control.Mes = 11;
  EXPECT_EQ(spedProgramArguments(QStringLiteral("j"), s.control, spedMonthArgument(s.control.Mes)).last(),
            QStringLiteral("10"));
}

} // namespace
