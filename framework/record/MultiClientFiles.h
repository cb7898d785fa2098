#pragma once

#include "framework/session/ConnectNames.h"
#include "framework/session/SysControl.h"

#include <QString>

#include <optional>

// The file names of the parameter dialogs in multi-client mode: every
// client's statutory files live in a folder of its own under the
// statutory-files folder, and the user types only a file name in it.
namespace ld::fw {

// In multi-client mode, the client's fixed folder: the statutory-files
// folder, the client code and a separator. Empty outside that mode.
// Throws std::invalid_argument for a client code that is not 1 to 10
// letters or digits (it never becomes a folder).
QString MultiClientFileFolder(const TsysControl& session);

// The full path of a file the user typed into the fixed folder: the text
// of the file edit, with or without the folder in front. Only a plain file
// name is accepted; a name that is empty, "." or "..", or holds a folder
// separator or a drive (so could leave the folder) gives nullopt.
std::optional<QString> ConfinedFileName(const QString& folder, const QString& typed);

// "Informe somente o nome do arquivo: [<typed>] não fica na pasta [<folder>]."
QString FileOutsideFolderText(const QString& folder, const QString& typed);

} // namespace ld::fw
