#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the connection of the data module needs from the user interface, and
// the texts it shows. The operations themselves are members of
// TsysDataModules (ConnectDatabase, ConnectModuleDatabase).
namespace ld::fw {

// The dialogs the connection may need. The program gives the real ones
// (TsysDlgSelectAlias, the client-code input box); tests give scripted
// functions. A mode that needs a prompt that was not given is a programming
// error (std::logic_error).
struct ConnectPrompts {
  // Shows the aliases (only "INTRBASE" ones, in the alias file's order)
  // with `current` selected when it is among them; returns the chosen
  // alias, or nothing when the dialog closed with no line selected.
  std::function<std::optional<QString>(const QStringList& aliases, const QString& current)> selectAlias;
  // The one-line input box for the client code (caption and prompt
  // below), empty at first; nothing when cancelled.
  std::function<std::optional<QString>(const QString& caption, const QString& prompt)> askClientCode;
};

// The sibling systems' databases that ConnectModuleDatabase opens.
enum ModuleKind {
  mkAccounting = 0, // alias "Rarorivu"
  mkFiscal = 1,     // alias "Fiscal"
  mkPayroll = 2,    // an alias the user picks
  mkManagement = 3, // alias "Automacao"
};
inline constexpr int kModuleKindCount = 4;

// The fixed alias of a module kind (empty for the payroll one, which the
// user picks). Throws std::out_of_range for an unknown kind.
QString ModuleAlias(int kind);

// The driver an alias must name to be offered for choice.
inline constexpr const char* kAliasDriver = "INTRBASE";
// The user the client's database connections log in as.
inline constexpr const char* kAdministratorUser = "SYSDBA";

namespace connect_texts {
inline const QString ClientCodeCaption = QStringLiteral("Informe o Código do Cliente");
inline const QString ClientCodePrompt = QStringLiteral("Código do Cliente");
inline const QString NoClientCode = QStringLiteral("Código Não Informado, Sistema Será Fechado");
inline const QString InvalidClientCode =
    QStringLiteral("Código do Cliente inválido: use de 1 a 10 letras ou números, Sistema Será Fechado");
inline const QString NoAliasChosen = QStringLiteral("Nenhum alias foi selecionado, Sistema Será Fechado");
inline const QString SelectAliasCaption = QStringLiteral("Selecione um alias para a aplicação");
} // namespace connect_texts

// "Errro de Acesso , Alias BDE:[ <alias> ]": the main connection failed.
QString MainConnectionErrorText(const QString& alias);

// The long text shown when the direct connection cannot be opened: the
// error, the server name setting, the database and the user (never the
// password).
QString DirectConnectionErrorText(const QString& errorMessage, const QString& serverName,
                                  const QString& database, const QString& userName);

// "Erro na conexão com o <alias>", a line break and the error.
QString ModuleConnectionErrorText(const QString& alias, const QString& errorMessage);

// The error text for an alias that the alias file does not hold.
QString UnknownAliasText(const QString& alias);

// The longest alias name, "SERVER NAME" or "USER NAME" that a connection
// accepts. The session keeps the server and the database path in texts of
// this length (HostName, HostPath), so a longer value could not be handed on
// whole; in practice it means a damaged alias file.
inline constexpr qsizetype kAliasValueMaxLength = 254;

// Why the alias's own values cannot be used (a name, "SERVER NAME" or "USER
// NAME" longer than kAliasValueMaxLength), or empty when they can.
QString AliasValueProblem(const QString& alias, const QString& serverName, const QString& userName);

} // namespace ld::fw
