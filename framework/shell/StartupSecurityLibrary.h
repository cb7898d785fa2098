#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

class QCoreApplication;
class QWidget;

// The binding of the dialog library Wardlock (splash screen, about box and
// login dialog), loaded by absolute path from the installation the running
// executable belongs to: <root>/Dll/Wardlock.so, where <root> is the parent of
// the executable's folder.
//
// The library's four entries are plain C functions that never throw: texts
// cross as zero-terminated Windows-1252 strings, and an entry that fails
// fills a WardlockError, which the binding turns back into an exception on the
// host's side. The program and the library share Qt and ld_framework (shared
// libraries), so the data module and the application object are the same
// objects on both sides.
namespace ld::fw {

class TsysDataModules;

// How an entry reports a failure across the boundary.
struct WardlockError {
  std::int32_t failed = 0;        // 1 when the entry failed
  std::int32_t databaseError = 0; // 1 when it was a database error (kind below)
  std::int32_t kind = 0;          // ld::db::ErrorKind of a database error
  char message[1024] = {};        // Windows-1252, zero-terminated
  char database[256] = {};        // the database of a database error
};

// The entries as the library exports them ("GetPasswordDlg", "DisplaySplash",
// "RemoveSplash", "DisplayAbout"). Login and Password are in/out buffers of
// LoginMax + 1 and PasswordMax + 1 bytes; on false they are left as they were.
using TGetPasswordDlg = bool (*)(QWidget* wnd, char* login, char* password, std::uint16_t loginMax,
                                 std::uint16_t passwordMax, TsysDataModules* dataModule,
                                 WardlockError* error) noexcept;
using TDisplaySplash = void (*)(QCoreApplication* app, const char* systemName, const char* title,
                                const char* version, WardlockError* error) noexcept;
using TRemoveSplash = void (*)() noexcept;
using TDisplayAbout = void (*)(QCoreApplication* app, const char* systemName, const char* version,
                               WardlockError* error) noexcept;

// The library cannot be opened or lacks an entry; message() is the text for
// the user.
class SecurityLibraryError : public std::runtime_error {
public:
  explicit SecurityLibraryError(const QString& message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& message() const { return m_message; }

private:
  QString m_message;
};

class SecurityLibrary {
public:
  // `libraryPath`: the absolute path of the library file; empty means
  // defaultLibraryPath().
  explicit SecurityLibrary(QString libraryPath = QString());
  ~SecurityLibrary();
  SecurityLibrary(const SecurityLibrary&) = delete;
  SecurityLibrary& operator=(const SecurityLibrary&) = delete;

  // <parent of the executable's folder>/Dll/Wardlock.so.
  static QString defaultLibraryPath();
  static QString libraryFileName() { return QStringLiteral("Wardlock.so"); }

  const QString& libraryPath() const { return m_path; }
  bool isLoaded() const;

  // Binds the library and resolves its four entries; does nothing when it is
  // bound already. Throws SecurityLibraryError with
  //   "Não foi possível abrir a biblioteca [%s] " (%s: SecurityFolder with a
  //   separator appended when it is not empty and lacks one, then the file
  //   name) when the file cannot be loaded, or
  //   "A função [%s] não foi encontrada na biblioteca !" for a missing entry.
  // The folder named in the first text is the configured one; the library is
  // always loaded from libraryPath().
  void LoadSecurityLibrary(const QString& securityFolder);
  // Forgets the entries and releases the library. The code stays mapped
  // (prevent-unload hint) because widgets of the library may still be
  // around; every call makes fresh windows anyway.
  void FreeSecurityLibrary();

  // The entries. Each throws std::logic_error when the library is not bound
  // and rethrows what the library reported (a ld::db::DbError for a database
  // error, std::runtime_error otherwise).
  bool GetPasswordDlg(QWidget* wnd, QString& login, QString& password, int loginMax, int passwordMax,
                      TsysDataModules* dataModule);
  void DisplaySplash(const QString& systemName, const QString& title, const QString& version);
  // Does nothing when the library is not bound, so every path may call it.
  void RemoveSplash();
  void DisplayAbout(const QString& systemName, const QString& version);

  // The text of the error thrown when the library cannot be opened.
  static QString openErrorText(const QString& securityFolder);

private:
  struct Private;
  QString m_path;
  std::unique_ptr<Private> d;
};

} // namespace ld::fw
