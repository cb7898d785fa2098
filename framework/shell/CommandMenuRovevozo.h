#pragma once

#include <QString>

// The main menu of the accounting window as data. The secured entries take
// their right number, shortcut and command from the command table; the other
// entries are bound to the main window's actions or, by their component name,
// to its handlers.
namespace ld::fw {

class MenuAction;
class MenuItem;
class TMenuSecurity;

// The actions of the main window that menu entries are bound to.
struct MainMenuActions {
  MenuAction* usuarios = nullptr;          // "Grupos/&Usuários"
  MenuAction* loginLogout = nullptr;       // "Login/Logout"
  MenuAction* selecionarEmpresa = nullptr; // "Selecionar Empresa"
  MenuAction* sobre = nullptr;             // "Sobre o Sistema"
  MenuAction* finalizar = nullptr;         // "Finalizar %s"
  MenuAction* exportImport = nullptr;      // "Exportação e Importação de dados"
  MenuAction* verificarAtualizacao = nullptr;
  MenuAction* vantorDirect = nullptr;
  MenuAction* mudarSenha = nullptr;
  MenuAction* calculadora = nullptr;
  MenuAction* calendario = nullptr;
  MenuAction* email = nullptr;
};

// Component names of the entries that the main window handles itself.
namespace menu_names {
inline constexpr const char* cadastro = "mnuCadastro";
inline constexpr const char* lancamentos = "mnuLancamentos";
inline constexpr const char* relatorios = "mnuRelatorios";
inline constexpr const char* graficos = "mnuGraficos";
inline constexpr const char* utilitarios = "mnuUtilitarios";
inline constexpr const char* ajuda = "mnuAjuda";
inline constexpr const char* sair = "mnuSair";
inline constexpr const char* logSistema = "mnuLogSistema";
inline constexpr const char* desfazerImport = "mnuDesfazerImport";
inline constexpr const char* depreciacao = "mnuDepreciacao";
inline constexpr const char* encerramento = "mnuEncerramento";
inline constexpr const char* agrupar = "mnuAgruparLancamentos";
inline constexpr const char* sincronizar = "mnuSincronizarSaldos";
inline constexpr const char* spedEcf = "mnuGerarSpedEcf";
inline constexpr const char* spedEcd = "mnuGerarSpedEcd";
inline constexpr const char* anyDesk = "mnuAnyDesk";
} // namespace menu_names

// The component name of the secured entry that runs a command
// ("PluginEmpresa" -> "mnuPluginEmpresa").
QString commandItemName(const QString& commandName);

// Fills an empty root with the accounting window's menu.
void BuildRovevozoMainMenu(MenuItem& root, const MainMenuActions& actions);

// The secured entry that runs a command; nullptr when no entry names it.
TMenuSecurity* findCommandItem(const MenuItem& root, const QString& commandName);

} // namespace ld::fw
