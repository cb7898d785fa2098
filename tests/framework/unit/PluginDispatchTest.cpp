/*
 * Checks how a menu command gets from its sender to a plug-in's handler. DispatchMenuCommand takes
 * a secured entry as it is, or looks up the entry bound to a sending action, then searches the
 * plug-ins with that entry's PluginID for its command ID and runs the first match. When there is
 * no entry or no command it throws ECommandError, whose text depends on the step that failed.
 */
#include "framework/shell/MenuSecurity.h"
#include "framework/shell/Plugin.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ld::fw;

namespace {

// A menu with one secured command entry and a plug-in list that records
// which command ran.
struct Dispatch {
  MenuItem root;
  TMenuSecurity* cadastro = new TMenuSecurity(QStringLiteral("Cadastro"), &root);
  TMenuSecurity* item = new TMenuSecurity(QStringLiteral("&Empresas/Filiais"), cadastro);
  TuilPlugin first;
  TuilPlugin second;
  QStringList ran;

  Dispatch() {
    item->setObjectName(QStringLiteral("mnuEmpresas"));
    item->setPluginID(QStringLiteral("100"));
    item->setPluginFile(QStringLiteral("PlugFileRovevozo.dll"));
    item->setCommandID(QStringLiteral("PluginEmpresa"));
    first.PluginID = QStringLiteral("100");
    // The handlers capture this, so a Dispatch must stay where it was built.
    first.commands().add(QStringLiteral("PluginHistorico"), [this](QObject*) { ran << "first:Historico"; });
    second.PluginID = QStringLiteral("100");
    second.commands().add(QStringLiteral("PluginEmpresa"), [this](QObject* sender) {
      ran << QStringLiteral("second:Empresa:") + sender->objectName();
    });
    // The same name in capitals, added later. It would show up in the list if the search did not
    // stop at the first match.
    second.commands().add(QStringLiteral("PLUGINEMPRESA"), [this](QObject*) { ran << "second:duplicate"; });
  }

  void run(QObject* sender) { DispatchMenuCommand(sender, root, {&first, &second}); }

  // Gives the text of the error, or a marker when nothing was thrown, so a missing exception shows
  // up as a plain mismatch. Other exception types pass through.
  QString error(QObject* sender) {
    try {
      run(sender);
    } catch (const ECommandError& e) {
      return e.message();
    }
    return QStringLiteral("<no error>");
  }
};

TEST(PluginDispatch, FindsTheCommandIgnoringCaseAcrossPluginsWithTheSameId) {
  for (const QString& id : {QStringLiteral("PluginEmpresa"), QStringLiteral("pluginempresa")}) {
    Dispatch d;
    d.item->setCommandID(id);
    d.run(d.item);
    // The first plug-in lacks the command; the search goes on, and the
    // first matching name of the second one runs with the entry.
    EXPECT_EQ(d.ran, QStringList{QStringLiteral("second:Empresa:mnuEmpresas")}) << id.toStdString();
  }
}

TEST(PluginDispatch, ErrorTexts) {
  Dispatch d;
  d.item->setCommandID(QString());
  EXPECT_EQ(d.error(d.item), QStringLiteral("Comando não executado [] [PlugFileRovevozo.dll] "));

  d.item->setCommandID(QStringLiteral("PluginEmpresa"));
  // IDs are compared as text: "0100" and "100" are the same number but do not match.
  d.item->setPluginID(QStringLiteral("0100"));
  EXPECT_EQ(d.error(d.item), QStringLiteral("Comando não executado [PluginEmpresa] [PlugFileRovevozo.dll] "));

  MenuAction loose(QStringLiteral("actSolta"), QStringLiteral("Solta"));
  // An action bound to no entry fails at the lookup, while a plain menu entry, tried next, is
  // refused as the wrong kind of sender.
  EXPECT_EQ(d.error(&loose), QStringLiteral("Comando não encontrado para o evento [actSolta]!"));

  MenuItem plain(QStringLiteral("Plain"));
  plain.setObjectName(QStringLiteral("mnuPlain"));
  EXPECT_EQ(d.error(&plain), QStringLiteral("Evento errado [mnuPlain]!"));
  EXPECT_TRUE(d.ran.isEmpty());
}

TEST(PluginDispatch, AnActionRunsTheCommandOfItsSecuredEntry) {
  Dispatch d;
  MenuAction action(QStringLiteral("actEmpresas"), QStringLiteral("&Empresas/Filiais"));
  d.item->setAction(&action);
  d.run(&action);
  // The action was the sender, yet the handler reports "mnuEmpresas": it is handed the entry, not
  // the action.
  EXPECT_EQ(d.ran, QStringList{QStringLiteral("second:Empresa:mnuEmpresas")});
}

TEST(PluginDispatch, ACommandWithoutHandlerDoesNothing) {
  Dispatch d;
  TuilPlugin empty;
  empty.PluginID = QStringLiteral("100");
  // A command with a name but no handler still counts as found. The search ends there, so the
  // working command of the second plug-in does not run and no error is raised.
  empty.commands().add().Name = QStringLiteral("PluginEmpresa");
  EXPECT_NO_THROW(DispatchMenuCommand(d.item, d.root, {&empty, &d.second}));
  EXPECT_TRUE(d.ran.isEmpty());
}

TEST(PluginDispatch, PluginProperties) {
  TuilPlugin plugin;
  plugin.setVersion(QStringLiteral("9"));
  // The setter has no effect: "9" was written, but the version stays fixed.
  EXPECT_EQ(TuilPlugin::Version(), QStringLiteral("5.0a1"));
  bool seen = false;
  plugin.OnInitialize = [&seen](TuilPlugin&, bool& allow) {
    seen = true;
    // The callback can veto the start through this reference, which makes InitializePlugin return
    // false; the file name is recorded all the same.
    allow = false;
  };
  EXPECT_FALSE(plugin.InitializePlugin(nullptr, nullptr, nullptr, QStringLiteral("x.dll")));
  EXPECT_TRUE(seen);
  EXPECT_EQ(plugin.fileName(), QStringLiteral("x.dll"));

  TuilPluginManager manager;
  EXPECT_EQ(manager.Extension(), QStringLiteral("uil"));
  manager.setExtension(QStringLiteral("dll"));
  for (const QString& bad : {QString(), QStringLiteral("dlls")})
    EXPECT_THROW(manager.setExtension(bad), std::invalid_argument);
  // A refused extension leaves the earlier one in place.
  EXPECT_EQ(manager.Extension(), QStringLiteral("dll"));
}

} // namespace
