#pragma once

// The master-data screens that the command table opens by class name.
namespace ld::masterdata {

// Registers "TDlgCadUsuario", "TDlgCadEmpresa", "TDlgCadPais",
// "TDlgCadMunicipio", "TDlgCadAglutinacaoConta", "TDlgCadCentroCusto" and
// "TDlgCadHistorico" with the form factory. Call once at start-up, before
// the main window runs a command.
void registerMasterdataScreens();

} // namespace ld::masterdata
