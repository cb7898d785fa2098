/*
 * Forwards calls to four C functions in a shared library that is opened at run time, converting
 * texts between QString and Windows-1252 bytes on the way. LoadSecurityLibrary stores the function
 * pointers in Private, the forwarding methods call through them, and FreeSecurityLibrary drops
 * them again. Apart from RemoveSplash, the forwarding methods throw std::logic_error until a load
 * has succeeded. Exceptions do not cross the boundary: the library fills a WardlockError, and
 * rethrow() turns it into an exception here.
 */
#include "framework/shell/StartupSecurityLibrary.h"

#include "framework/base/Messages.h"
#include "platform/Win1252.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ld::fw {

struct SecurityLibrary::Private {
  QLibrary library;
  TGetPasswordDlg getPasswordDlg = nullptr;
  TDisplaySplash displaySplash = nullptr;
  TRemoveSplash removeSplash = nullptr;
  TDisplayAbout displayAbout = nullptr;

  // One pointer can stand for all four, because LoadSecurityLibrary stores them together once
  // every lookup has succeeded and clear() resets them together.
  bool bound() const { return getPasswordDlg != nullptr; }
  // Runs ahead of each unload(), so no pointer into a released library is left behind for a later
  // call.
  void clear() {
    getPasswordDlg = nullptr;
    displaySplash = nullptr;
    removeSplash = nullptr;
    displayAbout = nullptr;
  }
};

namespace {

QByteArray toAnsi(const QString& text) {
  return win1252::encode(text);
}

// Rethrows on the host's side what an entry reported.
void rethrow(const WardlockError& error) {
  // DisplaySplash and DisplayAbout come here after every call, so a record with failed == 0 must
  // pass through quietly.
  if (!error.failed) return;
  // qstrnlen stops at the array size, so a message that fills all 1024 bytes without a terminator
  // is still read inside the array.
  const QString message = win1252::decode(
      QByteArrayView(error.message, static_cast<qsizetype>(qstrnlen(error.message, sizeof error.message))));
  if (error.databaseError) {
    const QString database = win1252::decode(QByteArrayView(
        error.database, static_cast<qsizetype>(qstrnlen(error.database, sizeof error.database))));
    // The kind crosses as a plain integer, so the program and the library must agree on the values
    // of db::ErrorKind.
    throw db::DbError(message, database, {}, {}, static_cast<db::ErrorKind>(error.kind));
  }
  throw std::runtime_error(message.toStdString());
}

// A zero-terminated buffer of max + 1 bytes holding `text` cut to max.
std::vector<char> makeBuffer(const QString& text, int max) {
  std::vector<char> buffer(static_cast<size_t>(max) + 1, '\0');
  // The cut comes after encoding, so max counts bytes. With max 5, "abcdefg" becomes "abcde" in a
  // 6-byte buffer whose last byte stays zero; with max 0 only the terminator remains.
  const QByteArray bytes = toAnsi(text).left(max);
  std::memcpy(buffer.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
  return buffer;
}

[[noreturn]] void notBound() {
  throw std::logic_error("Wardlock is not bound (LoadSecurityLibrary first)");
}

} // namespace

// Only settles the path; nothing is opened before LoadSecurityLibrary.
SecurityLibrary::SecurityLibrary(QString libraryPath)
    : m_path(libraryPath.isEmpty() ? defaultLibraryPath() : std::move(libraryPath)),
      d(std::make_unique<Private>()) {}

SecurityLibrary::~SecurityLibrary() {
  FreeSecurityLibrary();
}

QString SecurityLibrary::defaultLibraryPath() {
  // Code is loaded only from the installation the running executable belongs
  // to, whatever the current directory is.
  const QDir executableFolder(QCoreApplication::applicationDirPath());
  // With the executable in /opt/app/bin this gives /opt/app/bin/../Dll/Wardlock.so, which
  // cleanPath reduces to /opt/app/Dll/Wardlock.so.
  return QDir::cleanPath(executableFolder.absoluteFilePath(QStringLiteral("..")) + QStringLiteral("/Dll/") +
                         libraryFileName());
}

bool SecurityLibrary::isLoaded() const {
  return d->bound();
}

QString SecurityLibrary::openErrorText(const QString& securityFolder) {
  QString folder = QDir::toNativeSeparators(securityFolder);
  // "/srv/x" becomes "/srv/x/" before the file name is added; an empty folder leaves the file name
  // alone in the brackets.
  if (!folder.isEmpty() && !folder.endsWith(QDir::separator())) folder += QDir::separator();
  return formatMessage(QStringLiteral("Não foi possível abrir a biblioteca [%s] "),
                       {folder + libraryFileName()});
}

void SecurityLibrary::LoadSecurityLibrary(const QString& securityFolder) {
  // Loads are not counted: after several calls, a single FreeSecurityLibrary unbinds.
  if (d->bound()) return;
  // An absolute path only: QLibrary must not search the library path.
  if (!QFileInfo(m_path).isAbsolute()) throw SecurityLibraryError(openErrorText(securityFolder));
  d->library.setFileName(m_path);
  // Hints apply when the library is loaded, so this has to precede load().
  d->library.setLoadHints(QLibrary::PreventUnloadHint);
  if (!d->library.load()) throw SecurityLibraryError(openErrorText(securityFolder));

  // Returns a non-null entry or throws. Before throwing it unloads the library, so a failed load
  // leaves the object unbound and a later call starts again from the beginning.
  auto resolve = [this](const char* name) {
    QFunctionPointer entry = d->library.resolve(name);
    if (!entry) {
      d->clear();
      d->library.unload();
      throw SecurityLibraryError(formatMessage(
          QStringLiteral("A função [%s] não foi encontrada na biblioteca !"), {QString::fromLatin1(name)}));
    }
    return entry;
  };
  // Kept in locals until the fourth lookup has succeeded, so the object never looks bound with an
  // entry missing. The lookup goes by name alone: a signature changed in the header must be
  // changed in the library too.
  const auto getPasswordDlg = reinterpret_cast<TGetPasswordDlg>(resolve("GetPasswordDlg"));
  const auto displaySplash = reinterpret_cast<TDisplaySplash>(resolve("DisplaySplash"));
  const auto removeSplash = reinterpret_cast<TRemoveSplash>(resolve("RemoveSplash"));
  const auto displayAbout = reinterpret_cast<TDisplayAbout>(resolve("DisplayAbout"));
  d->getPasswordDlg = getPasswordDlg;
  d->displaySplash = displaySplash;
  d->removeSplash = removeSplash;
  d->displayAbout = displayAbout;
}

void SecurityLibrary::FreeSecurityLibrary() {
  // Covers an object that never loaded, a failed load and a repeated call, which lets the
  // destructor call this unconditionally.
  if (!d->library.isLoaded()) {
    d->clear();
    return;
  }
  d->clear();
  d->library.unload();
}

bool SecurityLibrary::GetPasswordDlg(QWidget* wnd, QString& login, QString& password, int loginMax,
                                     int passwordMax, TsysDataModules* dataModule) {
  if (!d->bound()) notBound();
  // The entry takes 16-bit limits. Clamping first keeps the buffer size and the limit passed on in
  // step: 70000 becomes 65535 for both, and -1 becomes 0.
  loginMax = std::clamp(loginMax, 0, 0xFFFF);
  passwordMax = std::clamp(passwordMax, 0, 0xFFFF);
  // The buffers start with the caller's values, cut to the limits, so the library receives them as
  // input as well.
  std::vector<char> loginBuffer = makeBuffer(login, loginMax);
  std::vector<char> passwordBuffer = makeBuffer(password, passwordMax);
  WardlockError error;
  const bool ok =
      d->getPasswordDlg(wnd, loginBuffer.data(), passwordBuffer.data(), static_cast<std::uint16_t>(loginMax),
                        static_cast<std::uint16_t>(passwordMax), dataModule, &error);
  // The typed password lives in these buffers only as long as needed.
  auto wipe = [](std::vector<char>& buffer) { std::fill(buffer.begin(), buffer.end(), '\0'); };
  // rethrow() leaves by exception here, so the wipe must come first. The caller's login and
  // password stay unchanged.
  if (error.failed) {
    wipe(passwordBuffer);
    rethrow(error);
  }
  // The caller's strings are replaced only on acceptance; a false result leaves both as they were.
  if (ok) {
    login = win1252::decode(QByteArrayView(
        loginBuffer.data(), static_cast<qsizetype>(qstrnlen(loginBuffer.data(), loginBuffer.size()))));
    password = win1252::decode(
        QByteArrayView(passwordBuffer.data(),
                       static_cast<qsizetype>(qstrnlen(passwordBuffer.data(), passwordBuffer.size()))));
  }
  wipe(passwordBuffer);
  return ok;
}

void SecurityLibrary::DisplaySplash(const QString& systemName, const QString& title, const QString& version) {
  if (!d->bound()) notBound();
  WardlockError error;
  // The byte arrays are temporaries that live until this statement ends, so the pointers are valid
  // only during the call.
  d->displaySplash(QCoreApplication::instance(), toAnsi(systemName).constData(), toAnsi(title).constData(),
                   toAnsi(version).constData(), &error);
  rethrow(error);
}

void SecurityLibrary::RemoveSplash() {
  if (d->bound()) d->removeSplash();
}

void SecurityLibrary::DisplayAbout(const QString& systemName, const QString& version) {
  if (!d->bound()) notBound();
  WardlockError error;
  d->displayAbout(QCoreApplication::instance(), toAnsi(systemName).constData(), toAnsi(version).constData(),
                  &error);
  rethrow(error);
}

} // namespace ld::fw
