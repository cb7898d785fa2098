/*
 * Decides which addresses may be opened and hands them to a replaceable opener. readMakerContacts
 * loads the maker's addresses, a LinkPolicy built from them keeps lower-case allow lists, and
 * OpenAllowedLink checks an address against those lists before calling the current opener.
 * OpenLocalFile uses the same opener without a policy. The openers are program-wide state: a
 * scoped one hides the fallback while it is installed.
 */
#include "framework/services/ShellLinkPolicy.h"

#include "framework/session/SysControl.h"
#include "platform/IniFile.h"

#include <QFileInfo>

#include <exception>

namespace ld::fw {

namespace {

struct Openers {
  UrlOpener scoped;
  UrlOpener fallback;
};

Openers& openers() {
  static Openers instance;
  return instance;
}

} // namespace

// A site written without a scheme parses as a path, so the host is empty and a LinkPolicy built
// from it allows no https link.
QString MakerContacts::siteHost() const {
  const QUrl url(site, QUrl::StrictMode);
  return url.isValid() ? url.host().toLower() : QString();
}

MakerContacts readMakerContacts(const TsysControl& control) {
  MakerContacts contacts;
  QString fileName = control.configFileName();
  if (fileName.isEmpty() || !QFileInfo::exists(fileName)) fileName = control.GetSharedIniFileName();
  IniFile ini;
  try {
    if (!ini.load(fileName)) return contacts;
  } catch (const std::exception&) {
    return contacts;
  }
  const QString section = control.SystemName;
  auto read = [&](const QString& key, QString& field) {
    if (ini.hasKey(section, key)) field = ini.value(section, key);
  };
  read(maker_keys::Site, contacts.site);
  read(maker_keys::Email, contacts.email);
  read(maker_keys::Telephone, contacts.telephone);
  return contacts;
}

LinkPolicy::LinkPolicy(const MakerContacts& contacts) {
  allowHttpsHost(contacts.siteHost());
  allowMailTo(contacts.email);
}

void LinkPolicy::allowHttpsHost(const QString& host) {
  // Skipping blank hosts keeps an https address that has no host from matching.
  if (!host.trimmed().isEmpty()) m_hosts.append(host.trimmed().toLower());
}

void LinkPolicy::allowMailTo(const QString& address) {
  if (!address.trimmed().isEmpty()) m_mailTo.append(address.trimmed().toLower());
}

bool LinkPolicy::allows(const QUrl& url) const {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https"))
    return url.userInfo().isEmpty() && m_hosts.contains(url.host().toLower());
  if (scheme == QLatin1String("mailto")) return m_mailTo.contains(url.path().trimmed().toLower());
  return false;
}

UrlOpener currentUrlOpener() {
  const Openers& o = openers();
  return o.scoped ? o.scoped : o.fallback;
}

void setDefaultUrlOpener(UrlOpener opener) {
  openers().fallback = std::move(opener);
}

// The opener in force is kept for the destructor, so nested scopes must end in reverse order of
// creation.
ScopedUrlOpener::ScopedUrlOpener(UrlOpener opener) : m_previous(std::move(openers().scoped)) {
  openers().scoped = std::move(opener);
}

ScopedUrlOpener::~ScopedUrlOpener() {
  openers().scoped = std::move(m_previous);
}

bool OpenAllowedLink(const QString& address, const LinkPolicy& policy) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!policy.allows(url)) return false;
  const UrlOpener opener = currentUrlOpener();
  return opener && opener(url);
}

bool OpenLocalFile(const QString& fileName) {
  const UrlOpener opener = currentUrlOpener();
  // Made absolute first, because a file URL cannot carry a path relative to the working directory.
  return opener && opener(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

} // namespace ld::fw
