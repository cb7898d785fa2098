/*
 * Checks whether newer versions of the four programs exist and prepares a label for each. The free
 * functions read, parse and compare versions and choose the labels; TCheckForUpdate drives them.
 * Its start sends one request, the reply's signals fill m_received, and Download, CloseUrl and
 * CompareVersions then follow in one direct chain of calls. Call readInstalledVersions before
 * start, because the comparison uses the versions stored in the rows. An error goes through fail,
 * which drops the reply and ends the check.
 */
#include "framework/services/UpdateCheck.h"

#include "framework/base/FileVersion.h"
#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QUrl>

#include <exception>

namespace ld::fw {

namespace {

const QLatin1String kUpdateSection{"update"};
const QLatin1String kLinkSection{"link"};
const QLatin1String kNull{"null"};

// The parts of a version as numbers; nothing when a part is not a number.
std::optional<QList<qulonglong>> versionParts(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  QList<qulonglong> parts;
  for (const QString& part : trimmed.split(QLatin1Char('.'))) {
    // "1..2" and "1." give an empty part and are refused.
    if (part.isEmpty()) return std::nullopt;
    for (QChar ch : part) {
      // Checked digit by digit because toULongLong would also accept a sign, as in "+1".
      if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    }
    bool ok = false;
    const qulonglong number = part.toULongLong(&ok);
    if (!ok) return std::nullopt;
    parts.append(number);
  }
  return parts;
}

QString versionText(const FileVersionNumbers& v) {
  return QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
}

QString runningExecutablePath() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  // Without an application object the path comes from the Linux link to the running program; where
  // that link is absent the result is empty, which ReadInstalledVersion turns into NoVersion.
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

std::optional<int> CompareVersionTexts(const QString& a, const QString& b) {
  const auto left = versionParts(a);
  const auto right = versionParts(b);
  if (!left || !right) return std::nullopt;
  const qsizetype count = std::max(left->size(), right->size());
  for (qsizetype i = 0; i < count; ++i) {
    const qulonglong l = i < left->size() ? left->at(i) : 0;
    const qulonglong r = i < right->size() ? right->at(i) : 0;
    if (l != r) return l < r ? -1 : 1;
  }
  return 0;
}

QList<QByteArray> SplitUpdateLines(const QByteArray& data) {
  QList<QByteArray> lines;
  QByteArray line;
  for (char byte : data) {
    // Empty lines are kept, but a final line feed adds no further line: "a\n\nb\n" gives "a", an
    // empty line and "b".
    if (byte == '\n') {
      lines.append(line);
      line.clear();
    } else if (byte != '\r') {
      line.append(byte);
    }
  }
  if (!line.isEmpty()) lines.append(line);
  return lines;
}

LinkState ShowInstalledVersion(const QString& version) {
  if (version == update_texts::NoVersion) return {false, update_texts::NotDetected, QString()};
  return {true, update_texts::Installed + version, QString()};
}

LinkState ShowUpdateLink(const QString& installed, const QString& key, const IniFile& file,
                         const LinkPolicy& policy) {
  // The default makes a missing entry look like a literal "null", so one test covers both.
  const QString latest = file.value(kUpdateSection, key, kNull);
  const QString address = file.value(kLinkSection, key);
  if (latest == kNull || !versionParts(latest)) return {false, update_texts::Invalid, QString()};
  const std::optional<int> order = CompareVersionTexts(installed, latest);
  // An installed version that is no version at all is as good as none.
  if (order && *order >= 0) return {false, update_texts::UpToDate, QString()};
  return {true, update_texts::DownloadLink + latest, policy.allows(address) ? address : QString()};
}

QString InstalledProgramPath(const QString& key, const QString& executableDir,
                             const QString& runningExecutable) {
  if (key == QString(kModuleName).toLower()) return runningExecutable;
  const QString dir = QDir::fromNativeSeparators(executableDir);
  auto sibling = [&](const char* relative) {
    return QDir::cleanPath(dir + QLatin1Char('/') + QLatin1String(relative));
  };
  if (key == QLatin1String("fiscal")) return sibling("../Fiscal/vnFiscal.exe");
  if (key == QLatin1String("zodad")) return sibling("../Zodad/vnZodad.exe");
  if (key == QLatin1String("steward")) return sibling("../Steward/vnSteward.exe");
  return QString();
}

QString ReadInstalledVersion(const QString& fileName) {
  if (fileName.isEmpty()) return update_texts::NoVersion;
  return versionText(GetFileVersionNumbersIfExists(fileName));
}

QString UpdateCheckSettings::updateAddress() const {
  QString site = siteAddress.trimmed();
  // kUpdateFilePath starts with a slash, so trailing ones are removed to avoid a double slash.
  while (site.endsWith(QLatin1Char('/')))
    site.chop(1);
  return site + kUpdateFilePath;
}

UpdateCheckSettings UpdateCheckSettings::fromSession(const TsysControl& control) {
  const MakerContacts contacts = readMakerContacts(control);
  UpdateCheckSettings settings;
  settings.siteAddress = contacts.site;
  settings.executableDir = control.executableDir();
  settings.runningExecutable = runningExecutablePath();
  settings.linkPolicy = LinkPolicy(contacts);
  return settings;
}

// --- TCheckForUpdate ---------------------------------------------------------

TCheckForUpdate::TCheckForUpdate(UpdateCheckSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)) {
  // The rows are created once and never added to or removed later, so the pointers program()
  // returns last as long as this object.
  for (const QString& key : kUpdateKeys)
    m_programs.push_back({key, update_texts::NoVersion, {false, update_texts::Detecting, QString()}});
}

TCheckForUpdate::~TCheckForUpdate() {
  closeHandles();
}

void TCheckForUpdate::readInstalledVersions() {
  for (ProgramUpdate& program : m_programs) {
    program.installed = ReadInstalledVersion(
        InstalledProgramPath(program.key, m_settings.executableDir, m_settings.runningExecutable));
    program.link = ShowInstalledVersion(program.installed);
  }
  emit programsChanged();
}

const ProgramUpdate* TCheckForUpdate::program(const QString& key) const {
  for (const ProgramUpdate& program : m_programs) {
    if (program.key == key) return &program;
  }
  return nullptr;
}

QString TCheckForUpdate::localFileName() const {
  return m_localFile ? m_localFile->fileName() : QString();
}

QString TCheckForUpdate::siteText() const {
  return m_settings.siteAddress;
}

void TCheckForUpdate::start() {
  closeHandles();
  m_running = true;
  OpenUrl();
}

void TCheckForUpdate::closeHandles() {
  if (m_reply) {
    QNetworkReply* reply = m_reply;
    // Cleared and disconnected before abort, which emits finished and would otherwise re-enter
    // onReplyFinished.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    // Deleted later because this can run inside one of the reply's own signals.
    reply->deleteLater();
  }
  m_received.clear();
  m_connected = false;
}

void TCheckForUpdate::fail(const QString& message) {
  // The state is reset before the signal, so a slot of failed sees isRunning() false.
  closeHandles();
  m_running = false;
  emit failed(message);
}

void TCheckForUpdate::finishStep(UpdateStep step) {
  emit stepFinished(step);
}

void TCheckForUpdate::OpenUrl() {
  emit stepStarted(UpdateStep::OpenUrl);
  const QUrl url(m_settings.updateAddress(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // A site setting without a host or with another scheme stops the check before a request is sent.
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    fail(update_texts::SessionFailed + siteText());
    return;
  }
  if (!m_manager) m_manager = new QNetworkAccessManager(this);

  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, update_texts::AgentName);
  // Always from the server, never from a cache.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setRawHeader("Cache-Control", "no-cache");
  request.setRawHeader("Pragma", "no-cache");
  request.setTransferTimeout(m_settings.timeoutMs);

  m_received.clear();
  m_connected = false;
  m_reply = m_manager->get(request);
  connect(m_reply, &QNetworkReply::metaDataChanged, this, &TCheckForUpdate::onMetaData);
  connect(m_reply, &QNetworkReply::readyRead, this, &TCheckForUpdate::onReadyRead);
  connect(m_reply, &QNetworkReply::finished, this, &TCheckForUpdate::onReplyFinished);
}

void TCheckForUpdate::onMetaData() {
  // Reached from all three reply signals; m_connected lets the step change happen only once per
  // request.
  if (m_connected || !m_reply) return;
  const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) return; // no answer yet
  if (status.toInt() >= 400) {
    fail(update_texts::UrlFailed + siteText());
    return;
  }
  if (status.toInt() >= 300) return; // a redirect: the answer comes from the next address
  m_connected = true;
  finishStep(UpdateStep::OpenUrl);
  emit stepStarted(UpdateStep::Download);
}

void TCheckForUpdate::onReadyRead() {
  if (!m_reply) return;
  onMetaData();
  // onMetaData may have failed the check and dropped the reply. Without an accepted status the
  // bytes stay in the reply, so a redirect's body is not mixed into the file.
  if (!m_reply || !m_connected) return;
  m_received += m_reply->readAll();
  // Checked while data arrives so an oversized file is cut off early; exactly maxFileSize bytes
  // still pass.
  if (m_received.size() > m_settings.maxFileSize)
    fail(formatMessage(update_texts::DownloadFailed, {m_settings.updateAddress()}) + siteText());
}

void TCheckForUpdate::onReplyFinished() {
  if (!m_reply) return;
  if (m_reply->error() != QNetworkReply::NoError) {
    // Before an accepted status the message names the address as the problem, afterwards the
    // download.
    if (!m_connected)
      fail(update_texts::UrlFailed + siteText());
    else
      fail(formatMessage(update_texts::DownloadFailed, {m_settings.updateAddress()}) + siteText());
    return;
  }
  onMetaData();
  if (!m_reply) return; // failed on the status
  if (!m_connected) {
    fail(update_texts::UrlFailed + siteText());
    return;
  }
  m_received += m_reply->readAll();
  Download();
}

void TCheckForUpdate::Download() {
  const QByteArray data = m_received;
  // onReplyFinished adds the last bytes without a check, so the limit is tested again.
  if (data.size() > m_settings.maxFileSize) {
    fail(formatMessage(update_texts::DownloadFailed, {m_settings.updateAddress()}) + siteText());
    return;
  }
  const QString dir = m_settings.tempDir.isEmpty() ? QDir::tempPath() : m_settings.tempDir;
  // Qt replaces the X's with a unique name and removes the file when the object is destroyed, so
  // an unsuccessful write leaves no copy behind and the previous m_localFile stays.
  auto file = std::make_unique<QTemporaryFile>(dir + QStringLiteral("/update-XXXXXX.txt"));
  bool written = file->open();
  if (written) {
    // Each line must be written whole, text plus line feed; "a\r\nb" is stored as "a\nb\n". After
    // one failure the rest are skipped.
    for (const QByteArray& line : SplitUpdateLines(data))
      written = written && file->write(line + '\n') == line.size() + 1;
    written = written && file->flush();
    file->close();
  }
  if (!written) {
    fail(formatMessage(update_texts::DownloadFailed, {m_settings.updateAddress()}) + siteText());
    return;
  }
  // Replacing the pointer deletes the copy of an earlier check.
  m_localFile = std::move(file);
  closeHandles();
  finishStep(UpdateStep::Download);
  CloseUrl();
}

void TCheckForUpdate::CloseUrl() {
  emit stepStarted(UpdateStep::CloseUrl);
  closeHandles();
  finishStep(UpdateStep::CloseUrl);
  CompareVersions();
}

void TCheckForUpdate::CompareVersions() {
  emit stepStarted(UpdateStep::CompareVersions);
  IniFile file;
  bool loaded = false;
  // A missing copy, a false return and an exception all end in the same message.
  try {
    loaded = m_localFile && file.load(m_localFile->fileName());
  } catch (const std::exception&) {
    loaded = false;
  }
  if (!loaded) {
    fail(update_texts::CompareFailed + siteText());
    return;
  }
  for (ProgramUpdate& program : m_programs)
    program.link = ShowUpdateLink(program.installed, program.key, file, m_settings.linkPolicy);
  emit programsChanged();
  finishStep(UpdateStep::CompareVersions);
  // Still running during the last stepFinished, but no longer when finished is emitted.
  m_running = false;
  emit finished();
}

} // namespace ld::fw
