#pragma once

#include <QString>

// Names around a database connection: the parts of an alias's "SERVER NAME"
// and the multi-client alias built from a client code.
namespace ld::fw {

// Host and database path of a "SERVER NAME".
struct ServerNameParts {
  QString Host; // empty: no host, the file is opened by the embedded engine
  QString Path;

  friend bool operator==(const ServerNameParts&, const ServerNameParts&) = default;
};

// Splits a "SERVER NAME" by its colons:
//  - two or more: the host is the text before the first colon, the path the
//    rest ("srv:C:\dados\x.gdb" -> "srv", "C:\dados\x.gdb");
//  - one after a single character (a drive letter): host "localhost", the
//    whole value is the path ("C:\dados\x.gdb");
//  - one after a longer text: host before it, path after it
//    ("192.168.0.10:/dados/cont.gdb");
//  - none: the host is the IPv4 address the value begins with (see
//    ExtractHostAddress) and the path the rest; a plain path such as
//    "/srv/dados/DEMO.FDB" has no host and means the embedded engine.
ServerNameParts SplitServerName(const QString& serverName);

// The IPv4 address a text begins with: three groups of one to three digits,
// each ended by a dot, then the digits that follow (at most three)
// ("10.0.0.5\dados\x.gdb" -> "10.0.0.5"). Empty when the text does not begin
// that way.
QString ExtractHostAddress(const QString& text);

// A multi-client code is 1 to 10 ASCII letters or digits. Anything else is
// refused before it becomes part of an alias or a folder name.
inline constexpr int kClientCodeMaxLength = 10;
bool IsValidClientCode(const QString& code);

// The database alias of a client: the code followed by the module name
// ("7" -> "7Rovevozo"). Throws std::invalid_argument for an invalid code.
QString ClientAlias(const QString& code);

// The reports folder of a client: the folder given, the code and "Reports",
// ending in a separator ("<dir>/7Reports/"). Throws std::invalid_argument for
// an invalid code.
QString ClientReportsFolder(const QString& currentDir, const QString& code);

} // namespace ld::fw
