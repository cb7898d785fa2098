// Wardlock's exported entries: the splash screen, the about box and the login
// dialog of the product family, called by the host program through plain C
// functions. Nothing is thrown across the boundary: an entry that fails fills
// the caller's WardlockError instead.

#include "dialogs/ui/DlgSobre.h"
#include "dialogs/ui/PasswordDlg.h"
#include "dialogs/ui/SplashDlg.h"
#include "framework/base/Messages.h"
#include "framework/services/ShellLinkPolicy.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/StartupSecurityLibrary.h"
#include "platform/Win1252.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

using ld::fw::WardlockError;

namespace {

// The one splash between DisplaySplash and RemoveSplash.
QPointer<ld::dialogs::TSplashDlg> g_splash;

QString fromAnsi(const char* text) {
  return text ? ld::win1252::decode(QByteArrayView(text, static_cast<qsizetype>(qstrlen(text)))) : QString();
}

void copyText(char* target, size_t capacity, const QString& text) {
  const QByteArray bytes = ld::win1252::encode(text).left(static_cast<qsizetype>(capacity - 1));
  std::memcpy(target, bytes.constData(), static_cast<size_t>(bytes.size()));
  target[bytes.size()] = '\0';
}

void fail(WardlockError* error, const QString& message) {
  if (!error) return;
  error->failed = 1;
  copyText(error->message, sizeof error->message, message);
}

// Runs an entry's body and turns whatever it throws into the error record.
template <class Body> auto guarded(WardlockError* error, Body body) noexcept -> decltype(body()) {
  using Result = decltype(body());
  try {
    return body();
  } catch (const ld::db::DbError& e) {
    if (error) {
      fail(error, e.engineMessage());
      error->databaseError = 1;
      error->kind = static_cast<std::int32_t>(e.kind());
      copyText(error->database, sizeof error->database, e.database());
    }
  } catch (const ld::EAbort& e) {
    fail(error, e.message());
  } catch (const std::exception& e) {
    fail(error, QString::fromUtf8(e.what()));
  } catch (...) {
    fail(error, QStringLiteral("Erro desconhecido na biblioteca Wardlock"));
  }
  if constexpr (!std::is_void_v<Result>) return Result{};
}

} // namespace

extern "C" {

Q_DECL_EXPORT bool GetPasswordDlg(QWidget* wnd, char* login, char* password, std::uint16_t loginMax,
                                  std::uint16_t passwordMax, ld::fw::TsysDataModules* dataModule,
                                  WardlockError* error) noexcept {
  return guarded(error, [&] {
    if (!login || !password) throw std::invalid_argument("GetPasswordDlg: no buffers");
    QString typedLogin = fromAnsi(login);
    QString typedPassword = fromAnsi(password);
    if (!ld::dialogs::ExecutePasswordDlg(wnd, typedLogin, typedPassword, loginMax, passwordMax, dataModule))
      return false;
    copyText(login, static_cast<size_t>(loginMax) + 1, typedLogin);
    copyText(password, static_cast<size_t>(passwordMax) + 1, typedPassword);
    typedPassword.fill(QLatin1Char(' '));
    return true;
  });
}

Q_DECL_EXPORT void DisplaySplash(QCoreApplication* /*app*/, const char* systemName, const char* title,
                                 const char* /*version*/, WardlockError* error) noexcept {
  guarded(error, [&] {
    if (g_splash) g_splash->close();
    // guarded() catches std::bad_alloc (a std::exception) and fills the error.
    auto* splash =
        new ld::dialogs::TSplashDlg; // NOLINT(bugprone-unhandled-exception-at-new): guarded() handles it
    splash->configure(fromAnsi(systemName), fromAnsi(title));
    splash->show();
    // The host's event loop is not running yet: paint now.
    splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    g_splash = splash;
  });
}

Q_DECL_EXPORT void RemoveSplash() noexcept {
  guarded(nullptr, [] {
    if (g_splash) g_splash->close(); // frees itself
    g_splash = nullptr;
  });
}

Q_DECL_EXPORT void DisplayAbout(QCoreApplication* /*app*/, const char* systemName, const char* /*version*/,
                                WardlockError* error) noexcept {
  guarded(error, [&] {
    ld::dialogs::TDlgSobre box;
    box.showPictureOf(fromAnsi(systemName));
    // The version shown is the host executable's own.
    box.loadVersion(QCoreApplication::applicationFilePath());
    // The partner firm's site and support address come from the host's
    // settings.
    if (ld::fw::hasSysControl()) box.setContacts(ld::fw::readMakerContacts(ld::fw::sysControl()));
    box.exec();
  });
}

} // extern "C"

// The entries must keep the signatures the host binds them with.
static_assert(std::is_same_v<decltype(&GetPasswordDlg), ld::fw::TGetPasswordDlg>);
static_assert(std::is_same_v<decltype(&DisplaySplash), ld::fw::TDisplaySplash>);
static_assert(std::is_same_v<decltype(&RemoveSplash), ld::fw::TRemoveSplash>);
static_assert(std::is_same_v<decltype(&DisplayAbout), ld::fw::TDisplayAbout>);
