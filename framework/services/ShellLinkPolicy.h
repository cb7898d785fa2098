#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The maker's addresses that the shell shows (the update guide, the backup
// reminder, the site window, the link labels) and the rule that decides which
// addresses may be handed to the desktop: an address opened for the user is
// an `https:` address on the maker's site, or a `mailto:` to the support
// address. Anything else (an address read from a downloaded file, typed into
// the site window, or a setting pointing elsewhere) is not opened.
namespace ld::fw {

class TsysControl;

// Keys of the configuration file's section (named after the system) that
// hold the maker's addresses; a key that is absent keeps the default.
namespace maker_keys {
inline const QString Site = QStringLiteral("SiteVantor");
inline const QString Email = QStringLiteral("EmailSuporte");
inline const QString Telephone = QStringLiteral("TelefoneSuporte");
} // namespace maker_keys

struct MakerContacts {
  QString site = QStringLiteral("https://www.vantor.com.br"); // the maker's site
  QString email = QStringLiteral("suporte@vantor.com.br");    // support e-mail
  QString telephone;                                          // support telephone

  // The site's host in lower case; empty when the site is no valid address.
  QString siteHost() const;
};

// The maker's addresses from the session's configuration file (the file the
// session read, else the shared one). Unreadable files give the defaults.
MakerContacts readMakerContacts(const TsysControl& control);

// Which addresses may be opened: `https:` on the allowed hosts (compared
// without regard to case; any port) and `mailto:` to the allowed addresses.
// A default-constructed policy allows nothing.
class LinkPolicy {
public:
  LinkPolicy() = default;
  // The maker's site host for https and the support address for mailto.
  explicit LinkPolicy(const MakerContacts& contacts);

  void allowHttpsHost(const QString& host);
  void allowMailTo(const QString& address);

  bool allows(const QUrl& url) const;
  bool allows(const QString& address) const { return allows(QUrl(address, QUrl::StrictMode)); }

private:
  QStringList m_hosts;
  QStringList m_mailTo;
};

// Hands an address to the desktop (browser, mail program). True when the
// desktop took it.
using UrlOpener = std::function<bool(const QUrl&)>;

// The opener the program uses: the one a ScopedUrlOpener installed, else the
// default one (the widget library registers the desktop's when it loads).
// Empty when neither exists.
UrlOpener currentUrlOpener();
void setDefaultUrlOpener(UrlOpener opener);

// Makes an opener current for its lifetime (tests record instead of opening)
// and puts the previous one back afterwards.
class ScopedUrlOpener {
public:
  explicit ScopedUrlOpener(UrlOpener opener);
  ~ScopedUrlOpener();
  ScopedUrlOpener(const ScopedUrlOpener&) = delete;
  ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
  UrlOpener m_previous;
};

// Opens the address through the current opener when the policy allows it.
// False when refused, when there is no opener, or when the opener failed.
bool OpenAllowedLink(const QString& address, const LinkPolicy& policy);
// Opens a local file (help pages) through the current opener.
bool OpenLocalFile(const QString& fileName);

} // namespace ld::fw
