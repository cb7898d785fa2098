/*
 * Builds the main menu as a tree of items below a given root. Four helpers create the entries:
 * group and command make secured ones, while plain and bound make ordinary ones, without and with
 * an action. Captions, rights, shortcuts and visibility of commands come from the command table,
 * but their place in the tree comes from the build functions here. Object names tie it together:
 * commandItemName derives a command's name, and findCommandItem uses the same rule to find the
 * entry again.
 */
#include "framework/shell/CommandMenuRovevozo.h"

#include "framework/services/AuditLogQueryAccess.h"
#include "framework/shell/CommandTableRovevozo.h"
#include "framework/shell/MenuSecurity.h"

#include <QSet>

#include <stdexcept>

namespace ld::fw {

namespace {

// The entries whose right is split into insert, edit, delete and browse.
bool isDatabaseRight(const QString& commandName) {
  // Built on the first call and kept. Names are compared exactly, and a command not listed, such
  // as PluginGrafico, gets tsOption in command().
  static const QSet<QString> names = {
      QStringLiteral("PluginEmpresa"),
      QStringLiteral("PluginUsuario"),
      QStringLiteral("PluginMunicipio"),
      QStringLiteral("PluginPais"),
      QStringLiteral("PluginContador"),
      QStringLiteral("PluginCentroCusto"),
      QStringLiteral("PluginPlanoContas"),
      QStringLiteral("PluginHistorico"),
      QStringLiteral("PluginParametroConta"),
      QStringLiteral("PluginAutomatizacaoLancamentos"),
      QStringLiteral("PluginIntegracao"),
      QStringLiteral("PluginConfiguracaoDRE"),
      QStringLiteral("PluginConfigAnaliseFinanc"),
      QStringLiteral("PluginDemonstrativo"),
      QStringLiteral("PluginCorrecaoMonetaria"),
      QStringLiteral("PluginLancamentoRovevozo"),
      QStringLiteral("PluginAglutinacao"),
  };
  return names.contains(commandName);
}

// A secured entry without command: a group of entries with its own right.
TMenuSecurity* group(MenuItem& parent, const QString& caption, int right, const char* name) {
  auto* item = new TMenuSecurity(caption, &parent);
  item->setObjectName(QString::fromLatin1(name));
  // The tag holds the number of the right, for example 10 for Cadastro.
  item->setTag(right);
  return item;
}

// The secured entry of a command, as the command table describes it.
TMenuSecurity* command(MenuItem& parent, const QString& commandName, MenuAction* action = nullptr) {
  const RovevozoCommand* def = findRovevozoCommand(commandName);
  // The path must not be empty because its last part becomes the caption. A misspelt name
  // therefore stops the menu build with an exception instead of leaving an entry that does
  // nothing.
  if (!def || def->menuPath.isEmpty())
    throw std::logic_error("menu entry without command: " + commandName.toStdString());
  // Only the last part of the path is used; the parent passed in decides where the entry hangs, so
  // moving a command means changing the build function too.
  auto* item = new TMenuSecurity(def->menuPath.last(), &parent);
  item->setObjectName(commandItemName(commandName));
  item->setPluginID(rovevozoPluginId());
  item->setPluginFile(rovevozoPluginFile());
  item->setCommandID(commandName);
  item->TypeAcess = isDatabaseRight(commandName) ? TTypeSecurity::tsDatabase : TTypeSecurity::tsOption;
  item->StyleItem = def->restrictedEntry ? TStyleItem::stRestricted : TStyleItem::stNormal;
  // With an action, the right and the shortcut in the command table are not applied, so a change
  // to them there does not reach this entry. A null action falls back to the table.
  if (action) {
    // The action carries the right number and the shortcut.
    item->setAction(action);
  } else {
    item->setTag(def->right);
    item->setShortcut(def->shortcut);
  }
  // A hidden entry is still created under its name, not left out.
  item->setVisible(!def->hiddenEntry);
  return item;
}

// An unsecured entry. It may carry a number in its tag, but it is no TMenuSecurity, so
// findCommandItem never returns it.
MenuItem* plain(MenuItem& parent, const QString& caption, const char* name, int tag = 0) {
  auto* item = new MenuItem(caption, &parent);
  item->setObjectName(QString::fromLatin1(name));
  item->setTag(tag);
  return item;
}

MenuItem* bound(MenuItem& parent, MenuAction* action, const char* name) {
  // A null action is accepted here: the entry is still created under its name, with an empty
  // caption.
  auto* item = new MenuItem(action ? action->caption() : QString(), &parent);
  item->setObjectName(QString::fromLatin1(name));
  item->setAction(action);
  return item;
}

void buildCadastro(MenuItem& root, const MainMenuActions& actions) {
  namespace n = menu_names;
  // The entries below hang on this group, whose own right is 10; each command keeps its separate
  // right.
  TMenuSecurity* cadastro = group(root, QStringLiteral("Cadastro"), 10, n::cadastro);
  command(*cadastro, QStringLiteral("PluginEmpresa"));
  // The one command in this menu that takes its right and shortcut from an action, provided the
  // caller supplies it.
  command(*cadastro, QStringLiteral("PluginUsuario"), actions.usuarios);
  command(*cadastro, QStringLiteral("PluginMunicipio"));
  command(*cadastro, QStringLiteral("PluginPais"));
  command(*cadastro, QStringLiteral("PluginContador"));
  cadastro->addSeparator(QStringLiteral("mnuCadastroSep1"));
  command(*cadastro, QStringLiteral("PluginCentroCusto"));
  command(*cadastro, QStringLiteral("PluginPlanoContas"));
  // The chart's aggregation codes, beside the chart they serve.
  command(*cadastro, QStringLiteral("PluginAglutinacao"));
  command(*cadastro, QStringLiteral("PluginHistorico"));
  // The separator exists under its name but is not shown, so no line appears before Configurações.
  cadastro->addSeparator(QStringLiteral("mnuCadastroSep2"))->setVisible(false);
  // A submenu with its own right, 23, apart from the 10 of Cadastro around it.
  TMenuSecurity* config = group(*cadastro, QStringLiteral("Configurações"), 23, "mnuConfiguracoes");
  for (const char* name :
       {"PluginParametroConta", "PluginAutomatizacaoLancamentos", "PluginIntegracao", "PluginConfiguracaoDRE",
        "PluginConfigAnaliseFinanc", "PluginDemonstrativo", "PluginConfiguracaoDOAR"})
    command(*config, QString::fromLatin1(name));
  // Back on cadastro: these entries follow the Configurações submenu and are not part of it.
  command(*cadastro, QStringLiteral("PluginAssociarFilial"));
  command(*cadastro, QStringLiteral("PluginAssociarCusto"));
  command(*cadastro, QStringLiteral("PluginCorrecaoMonetaria"));
}

void buildRelatorios(MenuItem& root) {
  // The separators split the reports into blocks, and each loop fills one block in the order of
  // its list. A name added to a list must also be in the command table, or command() throws with
  // the menu only partly built.
  TMenuSecurity* rel = group(root, QStringLiteral("Relatórios"), 4000, menu_names::relatorios);
  for (const char* name :
       {"PluginRepBalancete", "PluginRepRazao", "PluginBalancoEncerramento", "PluginBalancoAbertura",
        "PluginDRE", "PluginRepDOAR", "PluginLivroDiario", "PluginLivroCaixa", "PluginLALUR", "PluginTermo"})
    command(*rel, QString::fromLatin1(name));
  rel->addSeparator(QStringLiteral("mnuRelatoriosSep1"));
  for (const char* name : {"PluginControlePatrimonio", "PluginRepCustoGerencial", "PluginDREGerencial",
                           "PluginDREGerencialAgrupado", "PluginDREGerencialAgrupadoA",
                           "PluginAnaliseFinanceira", "PluginRepDemonstrativo", "PluginAnaliseH"})
    command(*rel, QString::fromLatin1(name));
  rel->addSeparator(QStringLiteral("mnuRelatoriosSep2"));
  for (const char* name : {"PluginRepPlanoConta", "PluginRepHistorico", "PluginLancamento",
                           "PluginEmpresaRep", "PluginContraPartidaRep"})
    command(*rel, QString::fromLatin1(name));
  rel->addSeparator(QStringLiteral("mnuRelatoriosSep3"));
  // A plain entry without action or handler.
  plain(*rel, QStringLiteral("Gerar Sped ECF"), "mnuRelGerarSpedEcf");
  for (const char* name : {"PluginLedgerex", "PluginSINCO", "PluginManad"})
    command(*rel, QString::fromLatin1(name));
  // Hangs on Relatórios, not on the root, and has its own right, 5000 beside the 4000 of its
  // parent.
  TMenuSecurity* listagem = group(*rel, QStringLiteral("Listagem"), 5000, "mnuListagem");
  for (const char* name : {"PluginRepCentroCusto", "PluginRepContador", "PluginRepPais",
                           "PluginRepListaIntegracao", "PluginRepListaConfiguracaoDRE"})
    command(*listagem, QString::fromLatin1(name));
}

void buildUtilitarios(MenuItem& root, const MainMenuActions& actions) {
  namespace n = menu_names;
  // A plain item, so this menu has no secured group at its top; 1000 is only its tag.
  MenuItem* util = plain(root, QStringLiteral("Utilitários"), n::utilitarios, 1000);
  // Nested one level deeper: the two session actions below hang on this item, not on Utilitários
  // itself.
  MenuItem* selecoes = plain(*util, QStringLiteral("Seleções do Sistema"), "mnuSelecoes");
  bound(*selecoes, actions.loginLogout, "mnuLoginLogout");
  bound(*selecoes, actions.selecionarEmpresa, "mnuSelecionarEmpresa");
  util->addSeparator(QStringLiteral("mnuUtilitariosSep1"));
  bound(*util, actions.exportImport, "mnuExportImport");
  // The only secured entry in this menu, made with group because it has a right but no command in
  // the table.
  group(*util, QStringLiteral("Log do sistema"), kLogSistemaRight, n::logSistema);
  // Like the plain entries further down, this one gets no action here; its object name is what
  // other code can find it by.
  plain(*util, QStringLiteral("Desfazer Lançamentos Importados"), n::desfazerImport);
  util->addSeparator(QStringLiteral("mnuUtilitariosSep2"));
  plain(*util, QStringLiteral("Correção e Depreciação"), n::depreciacao);
  plain(*util, QStringLiteral("Encerramento"), n::encerramento);
  plain(*util, QStringLiteral("Agrupar Lançamentos"), n::agrupar);
  plain(*util, QStringLiteral("Sincronizar Saldos"), n::sincronizar);
  // The caption ends in a blank, unlike the similar entry under Relatórios. The object names
  // differ as well, so look them up by name and not by caption.
  plain(*util, QStringLiteral("Gerar Sped ECF "), n::spedEcf);
  // Shown but greyed out, in contrast to the entries below, which are hidden.
  plain(*util, QStringLiteral("Gerar Sped ECD"), n::spedEcd)->setEnabled(false);
  // Entries the system keeps but does not show.
  for (auto [action, name] :
       {std::pair{actions.calculadora, "mnuCalculadora"}, std::pair{actions.calendario, "mnuCalendario"},
        std::pair{actions.mudarSenha, "mnuMudarSenha"}, std::pair{actions.email, "mnuEmail"},
        std::pair{actions.vantorDirect, "mnuVantorDirect"}})
    bound(*util, action, name)->setVisible(false);
  plain(*util, QStringLiteral("Plug-ins"), "mnuPlugins")->setVisible(false);
}

} // namespace

QString commandItemName(const QString& commandName) {
  // "PluginEmpresa" gives "mnuPluginEmpresa". Both command() and findCommandItem depend on this
  // rule, so it must stay the same for both.
  return QStringLiteral("mnu") + commandName;
}

// Adds the top-level menus from Cadastro to Sair in that order. The root is not cleared first, so
// a second call on the same root would add every entry again under the same names.
void BuildRovevozoMainMenu(MenuItem& root, const MainMenuActions& actions) {
  namespace n = menu_names;
  buildCadastro(root, actions);

  // A group of its own, with right 50, although it holds a single command.
  TMenuSecurity* lanc = group(root, QStringLiteral("Lançamentos"), 50, n::lancamentos);
  command(*lanc, QStringLiteral("PluginLancamentoRovevozo"));

  buildRelatorios(root);

  TMenuSecurity* graficos = group(root, QStringLiteral("Gráficos"), 6000, n::graficos);
  command(*graficos, QStringLiteral("PluginGrafico"));

  buildUtilitarios(root, actions);

  // Ajuda and Sair are plain items and their numbers 610 and 620 are only tags, so neither is a
  // secured entry.
  MenuItem* ajuda = plain(root, QStringLiteral("Ajuda"), n::ajuda, 610);
  bound(*ajuda, actions.verificarAtualizacao, "mnuVerificarAtualizacao");
  ajuda->addSeparator(QStringLiteral("mnuAjudaSep1"));
  bound(*ajuda, actions.sobre, "mnuSobre");
  plain(*ajuda, QStringLiteral("AnyDesk"), n::anyDesk);

  // Sair is itself a menu; the action that ends the program sits on the entry inside it.
  MenuItem* sair = plain(root, QStringLiteral("Sair"), n::sair, 620);
  bound(*sair, actions.finalizar, "mnuFinalizar");
}

TMenuSecurity* findCommandItem(const MenuItem& root, const QString& commandName) {
  // Takes the command name without the "mnu" prefix. The cast gives null when the item found is
  // not a TMenuSecurity, so callers must test the result.
  return qobject_cast<TMenuSecurity*>(root.findByName(commandItemName(commandName)));
}

} // namespace ld::fw
