/*
 * Holds the fixed command list of the accounting window and turns it into a plug-in whose commands
 * open screens or start the SPED program. The list is built once, on the first call of
 * rovevozoCommands, and both the lookup by name and the plug-in's constructor read that one copy.
 * The constructor registers a command for each row and picks its handler by the row's kind. When a
 * screen command runs, its row and the menu entry that sent it go to the host, which creates the
 * screen. Handlers keep addresses into the list, so its rows must stay where they are once it is
 * built.
 */
#include "framework/shell/CommandTableRovevozo.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/shell/MenuSecurity.h"

#include <initializer_list>

namespace ld::fw {

namespace {

// Short names so that a row of the table fits on a few lines. The rows combine them in fixed ways:
// RM rows all dock, floating rows are all PL, and NO with NP marks the rows that open no screen,
// whose kind is SPED or NOH.
constexpr ScreenCreation RM = ScreenCreation::RecordMaintenance;
constexpr ScreenCreation PL = ScreenCreation::Plain;
constexpr ScreenCreation NO = ScreenCreation::None;
constexpr ScreenPlacement DK = ScreenPlacement::Docked;
constexpr ScreenPlacement FL = ScreenPlacement::Floating;
constexpr ScreenPlacement NP = ScreenPlacement::None;
constexpr CommandKind SCR = CommandKind::Screen;
constexpr CommandKind SPED = CommandKind::SpedProgram;
constexpr CommandKind NOH = CommandKind::NoHandler;

// Builds one row from positional arguments. The enum classes stop a creation, placement or kind
// from landing in the wrong slot, but neighbouring strings (shortcut, class, caption) and the two
// closing flags can be swapped without any complaint from the compiler, so check their order when
// adding a row.
RovevozoCommand row(const char* name, std::initializer_list<const char*> menuPath, int right,
                    const char* shortcut, const char* screenClass, const char* caption,
                    ScreenCreation creation, ScreenPlacement placement, const char* operation,
                    bool operationTakesItem, CommandKind kind, bool hidden, bool restricted) {
  RovevozoCommand c;
  c.name = QString::fromUtf8(name);
  // One list element per menu level, from the top: {"Cadastro", "Configurações", "&D.R.E."} puts
  // the entry two levels below the menu bar's "Cadastro". The literals must reach the program as
  // UTF-8, otherwise accented captions such as "País" would be decoded wrongly.
  for (const char* step : menuPath)
    c.menuPath << QString::fromUtf8(step);
  // In this table -1 goes exactly with an empty menuPath. Zero is not such a marker:
  // PluginDREGerencialAgrupadoA has right 0 and still has a path under "Relatórios", so a test for
  // "has no entry" must compare with -1 or look at the path.
  c.right = right;
  c.shortcut = QString::fromUtf8(shortcut);
  c.screenClass = QString::fromUtf8(screenClass);
  c.screenCaption = QString::fromUtf8(caption);
  c.creation = creation;
  c.placement = placement;
  // The operation can be what tells two commands apart: PluginDREGerencial and
  // PluginDREGerencialAgrupado name the same screen class, and only the second asks for
  // SetGroupedMode. A screen class is therefore no unique key for a row.
  c.afterCreation = QString::fromUtf8(operation);
  // True just for the rows that name SetAccessRights. Those screens are plain ones, created
  // without the menu entry, so the operation is their way to receive it; record maintenance
  // screens get the entry at creation and need no such flag.
  c.operationTakesItem = operationTakesItem;
  c.kind = kind;
  c.hiddenEntry = hidden;
  c.restrictedEntry = restricted;
  return c;
}

// Lists the rows in search order. Read as an example, PluginLancamentoRovevozo sits under
// "Lançamentos", takes right 51 and Ctrl+Alt+L, and opens TDlgCadLancamentosContabeis as a docked
// plain screen; SetAccessRights is then called on it with the menu entry. A new row that reuses a
// name and stands earlier takes over every lookup of that name.
std::vector<RovevozoCommand> makeTable() {
  // The dispatcher takes the first name that matches, so the order counts.
  return {
      row("PluginCentroCusto", {"Cadastro", "&Centro de Custo"}, 13, "", "TDlgCadCentroCusto",
          "Cadastro de Centro de Custos", RM, DK, "", false, SCR, false, false),
      row("PluginUsuario", {"Cadastro", "Grupos/&Usuários"}, 915, "Ctrl+Alt+U", "TDlgCadUsuario",
          "Cadastro de Usuário/Grupo", RM, DK, "Prepare", false, SCR, false, false),
      row("PluginHistorico", {"Cadastro", "&Histórico Gerais"}, 15, "Ctrl+Alt+H", "TDlgCadHistorico",
          "Cadastro de Históricos", RM, DK, "", false, SCR, false, false),
      row("PluginPlanoContas", {"Cadastro", "&Plano de Contas/Patrimônio"}, 20, "Ctrl+Alt+P",
          "TDlgCadPlanoContas", "Plano de Contas", RM, DK, "", false, SCR, false, false),
      row("PluginAutomatizacaoLancamentos", {"Cadastro", "Configurações", "&Automatizar Lançamentos"}, 16,
          "Ctrl+Alt+A", "TDlgCadAutomatizacaoLancamentos", "Configuração para Automatizar Lançamentos", RM,
          DK, "", false, SCR, false, false),
      row("PluginEmpresa", {"Cadastro", "&Empresas/Filiais"}, 11, "", "TDlgCadEmpresa",
          "Cadastro de Empresas/Filiais", RM, DK, "", false, SCR, false, false),
      row("PluginLancamentoRovevozo", {"Lançamentos", "&Lançamentos Contábeis"}, 51, "Ctrl+Alt+L",
          "TDlgCadLancamentosContabeis", "Lançamentos", PL, DK, "SetAccessRights", true, SCR, false, false),
      row("PluginRepRazao", {"Relatórios", "&Livro Razão"}, 4010, "Ctrl+Alt+R", "TsysRepRazao",
          "Livro Razão Rarorivu", PL, DK, "InitAccountRange", false, SCR, false, false),
      row("PluginRepBalancete", {"Relatórios", "&Balancete de Verificação"}, 4020, "Ctrl+Alt+B",
          "TsysRepBalanceteVerificacao", "Balancete de Verificação", PL, DK, "InitAccountRange", false, SCR,
          false, false),
      row("PluginAssociarCusto", {"Cadastro", "Vincular &Centro de Custo ao Plano de Contas"}, 1040, "",
          "TsysDlgAssociarCustoPlano", "Vincular Centros de Custos ao Plano de Contas", PL, FL, "Prepare",
          false, SCR, false, false),
      row("PluginBalancoEncerramento", {"Relatórios", "Balanço &Patrimonial"}, 4030, "",
          "TsysRepBalancoEncerramento", "Balanço Patrimonial", PL, DK, "InitAccountRange", false, SCR, false,
          false),
      row("PluginLivroDiario", {"Relatórios", "Livro &Diário"}, 4050, "Ctrl+Alt+D", "TsysRepDiario",
          "Livro Diário", PL, DK, "", false, SCR, false, false),
      row("PluginAssociarFilial", {"Cadastro", "Vincular &Filiais ao Plano de Contas"}, 1030, "",
          "TsysDlgAssociarFilialPlano", "Vincular Filiais ao Plano de Contas", PL, FL, "", false, SCR, false,
          false),
      row("PluginRepCustoGerencial", {"Relatórios", "Centro de C&usto Gerencial"}, 4040, "",
          "TsysRepCentroCustoGerencial", "Centro de Custo Gerencial", PL, DK, "InitAccountRange", false, SCR,
          false, false),
      row("PluginRepPlanoConta", {"Relatórios", "P&lano de Contas"}, 4060, "", "TsysRepPlanoConta",
          "Plano de Contas", PL, DK, "InitAccountRange", false, SCR, false, false),
      row("PluginRepHistorico", {"Relatórios", "&Histórico"}, 4070, "", "TsysRepHistoricoGeral", "Histórico",
          PL, DK, "", false, SCR, false, false),
      row("PluginImportExport", {}, -1, "", "TsysDlgImportExport", "Exportação e Importação de Dados", PL, DK,
          "OpenCompanyList", false, SCR, false, false),
      row("PluginIntegracao", {"Cadastro", "Configurações", "&Importação"}, 17, "Ctrl+Alt+I",
          "TsysCadIntegracao", "Configuração para Importação", RM, DK, "", false, SCR, false, false),
      row("PluginParametroConta", {"Cadastro", "Configurações", "&Encerramento, Depreciação e Correção"},
          1050, "", "TsysDlgParametroConta", "Configuração para Depreciação, Correção e Encerramento", RM, DK,
          "LoadCompanyRow", false, SCR, false, false),
      row("PluginEncerramento", {}, -1, "", "TsysDlgEncerramento", "Encerramento Rarorivu", PL, DK, "", false,
          SCR, false, false),
      row("PluginLancamento", {"Relatórios", "Con&ferência de Lançamentos"}, 4080, "", "TsysRepConfLanc",
          "Conferência de Lançamentos Contábeis", PL, DK, "", false, SCR, false, false),
      row("PluginCorrecaoMonetaria", {"Cadastro", "Correção &Monetária"}, 18, "", "TDlgCorrecaoMonetaria",
          "Correção Monetária", PL, DK, "SetAccessRights", true, SCR, true, false),
      row("PluginConfiguracaoDRE", {"Cadastro", "Configurações", "&D.R.E."}, 25, "", "TsysDlgConfigDRE",
          "Configuração DRE", PL, FL, "SetAccessRights", true, SCR, false, false),
      row("PluginDRE", {"Relatórios", "D.R.E."}, 4090, "", "TsysDlgRepDRE",
          "D.R.E. (Demonstrativo de Resultado do Exercício)", PL, DK, "", false, SCR, false, false),
      row("PluginControlePatrimonio", {"Relatórios", "C&ontrole de Patrimônio"}, 4055, "",
          "TSysDlgRepContPatrimonio", "Controle de Patrimônio", PL, DK, "InitAccountRange", false, SCR, false,
          false),
      row("PluginLivroCaixa", {"Relatórios", "Livro &Caixa"}, 4110, "", "TsysRepDlgLivroCaixa", "Livro Caixa",
          PL, DK, "InitAccountRange", false, SCR, false, false),
      row("PluginBalancoAbertura", {"Relatórios", "Balanço de &Abertura"}, 4130, "", "TsysRepBalancoAbert",
          "Balanço Abertura", PL, DK, "InitAccountRange", false, SCR, false, false),
      row("PluginTermo", {"Relatórios", "&Termo Abertura / Encerramento"}, 4120, "", "TsysDlgRepTermoAbEn",
          "Termo", PL, DK, "", false, SCR, false, false),
      row("PluginDREGerencial", {"Relatórios", "Demonstração &Gerencial"}, 4140, "", "TsysDlgRepDREGerencial",
          "Demonstração de Resultado Gerencial", PL, DK, "", false, SCR, false, false),
      row("PluginConfigAnaliseFinanc", {"Cadastro", "Configurações", "De&sempenho Empresarial"}, 14, "",
          "TsysDlgAnaliseFinanceira", "Configuração para Analise Financeira", RM, DK, "LoadCompanyRow", false,
          SCR, false, false),
      row("PluginAnaliseFinanceira", {"Relatórios", "De&sempenho Empresarial"}, 4150, "",
          "TsysRepDlgAnaliseFinanceira", "Análise Financeira", PL, DK, "", false, SCR, false, false),
      row("PluginEmpresaRep", {"Relatórios", "&Empresas"}, 4160, "", "TsysRepEmpresas", "Empresas", PL, DK,
          "", false, SCR, false, false),
      row("PluginContraPartidaRep", {"Relatórios", "Automati&zação de Lançamento"}, 4170, "",
          "TsysDlgRepAutomatizacao", "Automatização de Lançamentos", PL, DK, "", false, SCR, false, false),
      row("PluginDemonstrativo", {"Cadastro", "Configurações", "Demonstrativos &Contábies"}, 26, "",
          "TDlgCadDemonstrativo", "Demonstrativo", RM, DK, "", false, SCR, false, false),
      row("PluginRepDemonstrativo", {"Relatórios", "Demo&nstrações Contábeis"}, 4151, "",
          "TsysReportDemonstrativo", "Relatório de Demonstrações Contábeis", PL, DK, "", false, SCR, false,
          false),
      row("PluginMunicipio", {"Cadastro", "&Municipio"}, 26, "", "TDlgCadMunicipio", "Cadastro de Municípios",
          RM, DK, "", false, SCR, false, false),
      row("PluginContador", {"Cadastro", "Co&ntador"}, 28, "", "TDlgCadContador", "Contador", RM, DK, "",
          false, SCR, false, false),
      row("PluginGrafico", {"Gráficos", "&Gráficos Gerenciais"}, 6001, "", "TsysDlgFluxoCaixa",
          "Gráfico Gerenciais", PL, DK, "", false, SCR, false, false),
      row("PluginAnaliseH", {"Relatórios", "Análise &Horizontal"}, 4152, "", "TsysRepAnaliseHorizontal",
          "Análise Horizontal", PL, DK, "InitAccountRange", false, SCR, false, false),
      row("PluginDREGerencialAgrupado", {"Relatórios", "Demonstrativo Gerencial Ag&rupado"}, 4141, "",
          "TsysDlgRepDREGerencial", "Demonstração de Resultado Gerencial", PL, DK, "SetGroupedMode", false,
          SCR, false, false),
      row("PluginLALUR", {"Relatórios", "Livro LAL&UR"}, 4111, "", "TsysRepDlgLALUR",
          "Imprimir Livro de Apuração do Lucro Real (LALUR)", PL, DK, "", false, SCR, false, false),
      row("PluginDREGerencialAgrupadoA", {"Relatórios", "Demonstrativo Gerencial (Análise Horizontal)"}, 0,
          "", "TsysDlgRepDREGerencial_A", "Demonstração de Resultado Gerencial ( Análise Horizontal )", PL,
          DK, "", false, SCR, false, false),
      row("PluginCentralIntegracao", {}, -1, "", "TsysDlgCentralIntegracao",
          "Central de Integração Doravive Vantor", PL, FL, "", false, SCR, false, false),
      row("PluginPais", {"Cadastro", "País"}, 31, "", "TDlgCadPais", "Cadastro de Países", RM, DK, "", false,
          SCR, false, false),
      row("PluginAglutinacao", {"Cadastro", "&Aglutinação de Conta"}, 32, "", "TDlgCadAglutinacaoConta",
          "Cadastro de Aglutinação de Conta", RM, DK, "", false, SCR, false, false),
      row("PluginListaAglutinacao", {}, -1, "", "TRepListaAglutinacoes",
          "Conferência Balanço e DRE (Códigos Aglutinação)", PL, DK, "", false, SCR, false, false),
      row("PluginSaldosPeriodicos", {}, -1, "", "TRepListaSaldosPeriodicos", "Conferência Saldos Periódicos",
          PL, DK, "", false, SCR, false, false),
      row("PluginAgruparLancamento", {}, -1, "", "", "", NO, NP, "", false, NOH, false, false),
      row("PluginRepCentroCusto", {"Relatórios", "Listagem", "Centro de Custo"}, 5001, "", "TRepCentroCusto",
          "Centro Custo", PL, DK, "", false, SCR, false, false),
      row("PluginRepContador", {"Relatórios", "Listagem", "Contador"}, 5002, "", "TRepContador", "Contador",
          PL, DK, "", false, SCR, false, false),
      row("PluginRepPais", {"Relatórios", "Listagem", "País"}, 5003, "", "TRepPais", "Países", PL, DK, "",
          false, SCR, false, false),
      row("PluginRepListaIntegracao", {"Relatórios", "Listagem", "Configuração de Integração"}, 5004, "",
          "TRepListaIntegracao", "Listagem de Configuração de Integração", PL, DK, "", false, SCR, false,
          false),
      row("PluginRepListaConfiguracaoDRE", {"Relatórios", "Listagem", "Configuração de DRE"}, 5005, "",
          "TsysRepConfiguracaoDRE", "Listagem de Configuração de DRE", PL, DK, "", false, SCR, false, false),
      row("PluginLedgerex", {"Relatórios", "Gerar SPED"}, 4180, "", "", "", NO, NP, "", false, SPED, false,
          true),
      row("PluginConfiguracaoDOAR", {"Cadastro", "Configurações", "Configuração D.O.A.R."}, 1051, "",
          "TsysDlgConfigDOAR", "Configuração - Demonstração das Origens e Aplicações de Recursos", PL, DK, "",
          false, SCR, false, false),
      row("PluginRepDOAR", {"Relatórios", "D.O.A.R."}, 4172, "", "TsysReportDOAR", "Relatório D.O.A.R.", PL,
          DK, "", false, SCR, false, false),
      row("PluginSINCO", {"Relatórios", "Gerar SINCO"}, 4181, "", "TsysDlgSinco", "Gerar arquivos SINCO", PL,
          DK, "", false, SCR, false, true),
      row("PluginManad", {"Relatórios", "Gerar MANAD Rarorivu"}, 4182, "", "TsysDlgManadRovevozo",
          "Gerar arquivo para o programa MANAD", PL, DK, "", false, SCR, false, true),
      row("PluginAgruparLancamento", {}, -1, "", "", "", NO, NP, "", false, NOH, false, false),
  };
}

} // namespace

const std::vector<RovevozoCommand>& rovevozoCommands() {
  // Built on first use, so no other static object depends on initialization order to read it, and
  // the language makes that first call thread-safe. Being const, the vector never reallocates,
  // which keeps row addresses valid until the program shuts down.
  static const std::vector<RovevozoCommand> table = makeTable();
  return table;
}

// Linear search from the first row, so "pluginempresa" finds PluginEmpresa. The result points into
// the shared table: callers must not delete it, and must check for nullptr before use.
const RovevozoCommand* findRovevozoCommand(const QString& name) {
  for (const RovevozoCommand& command : rovevozoCommands())
    if (command.name.compare(name, Qt::CaseInsensitive) == 0) return &command;
  return nullptr;
}

// Keeps the host by reference, so the host must outlive this plug-in. No screen is created and no
// program is started here; the constructor only registers handlers that do so later.
TuilPluginFileRovevozo::TuilPluginFileRovevozo(RovevozoCommandHost& host, QObject* parent)
    : TuilPlugin(parent), m_host(host) {
  setObjectName(QStringLiteral("TuilPluginFileRovevozo"));
  PluginID = rovevozoPluginId();
  Description = QStringLiteral("Biblioteca de Cadastros do Automação Comercial");

  for (const RovevozoCommand& command : rovevozoCommands()) {
    // Registration follows table order, so commands() lists the rows as the table does. The
    // reference is used within this pass only and not kept across the next add().
    TuilPluginCommand& entry = commands().add();
    entry.Name = command.name;
    // This is the title of the screen, not the text of the menu entry: PluginCentroCusto gets
    // "Cadastro de Centro de Custos" here, while its entry reads "&Centro de Custo".
    entry.Caption = command.screenCaption;
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // later. Without its own case, such a row would be registered but get no handler.
    switch (command.kind) {
    // The command can still be found by its name and caption; this plug-in just assigns nothing to
    // OnExecute, so code that runs commands has to allow for an unset handler.
    case CommandKind::NoHandler:
      break;
    case CommandKind::SpedProgram:
      // The sender is ignored because the program needs no menu entry or rights from it. The
      // lambda captures this, so it must not be called after the plug-in is gone.
      entry.OnExecute = [this](QObject*) { runSpedProgram(); };
      break;
    case CommandKind::Screen: {
      // Capturing this pointer by value gives each handler its own row without copying the row's
      // strings. Capturing the loop variable by reference would tie the handler to a name that
      // ends with the iteration.
      const RovevozoCommand* row = &command; // the table lives for the whole run
      entry.OnExecute = [this, row](QObject* sender) {
        // The cast yields nullptr when the sender is null or is some other kind of object, so the
        // host must be ready for a screen command that arrives without a menu entry, even for rows
        // whose screen or operation takes one.
        m_host.openCommandScreen(*row, qobject_cast<TMenuSecurity*>(sender));
      };
      break;
    }
    }
  }
}

// Reads the session and m_starter when the command runs, not when it is registered. A month
// changed after start-up is therefore the one passed on, and setProgramStarter works at any time
// before the command is used.
void TuilPluginFileRovevozo::runSpedProgram() {
  const TsysControl& session = sysControl();
  // The month goes through spedMonthArgument to become the launch argument. JarMissing is the one
  // result that brings up a message; other results end here without one.
  if (LaunchSpedProgram(session, spedMonthArgument(session.Mes), m_starter) == SpedProgramResult::JarMissing)
    ShowErrorMessage(spedJarMissingText());
}

} // namespace ld::fw
