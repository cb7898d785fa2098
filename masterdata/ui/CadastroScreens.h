#pragma once

// The screens of the users, companies, countries, municipalities and
// aggregation codes, opened by the command table by class name.
namespace ld::masterdata {

// Registers "TDlgCadUsuario", "TDlgCadEmpresa", "TDlgCadPais",
// "TDlgCadMunicipio" and "TDlgCadAglutinacaoConta" with the form factory.
// Call once at start-up, before the main window runs a command.
void RegisterCadastroScreens();

} // namespace ld::masterdata
