#pragma once

#include "framework/services/ShellLinkPolicy.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

namespace ld {
class IniFile;
}

// The update guide's logic: the installed versions of this program and of its
// three siblings, the download of the update-information file from the
// maker's site, and the comparison that offers a download link per program.
//
// The update-information file is an initialisation file: section "update"
// names each program's latest version, section "link" the address that
// downloads it.
namespace ld::fw {

class TsysControl;

namespace update_texts {
inline const QString AgentName = QStringLiteral("Verificar atualização");
inline const QString SessionFailed =
    QStringLiteral("Não foi possivel verificar o site de atualização. Por favor, veja no site ");
inline const QString UrlFailed =
    QStringLiteral("Não foi possivel verificar a URL de atualização. Por favor, veja no site ");
inline const QString DownloadFailed =
    QStringLiteral("Não foi possível abrir a URL %s, por favor veja no site ");
inline const QString CompareFailed =
    QStringLiteral("Não foi possivel verificar a atualização. Por favor, veja no site ");
inline const QString Detecting = QStringLiteral("detectando versão do sistema");
inline const QString NotDetected = QStringLiteral("versão atual não detectada !");
inline const QString Installed = QStringLiteral("Versão atual => ");
inline const QString DownloadLink = QStringLiteral("Clique aqui para baixar a versão ");
inline const QString UpToDate = QStringLiteral("versão não precisa de atualização !");
inline const QString Invalid = QStringLiteral("arquivo de comparação inválido !");
inline const QString NoVersion = QStringLiteral("0.0.0.0");
} // namespace update_texts

// The programs' keys in the order the comparison runs.
inline const QStringList kUpdateKeys = {QStringLiteral("rovevozo"), QStringLiteral("fiscal"),
                                        QStringLiteral("zodad"), QStringLiteral("steward")};

// The path of the update-information file on the maker's site.
inline const QString kUpdateFilePath = QStringLiteral("/update/update.txt");

// Compares two versions written as numbers separated by points, part by part
// and numerically ("2.0.10.0" is newer than "2.0.9.0"); a missing part counts
// as 0. Negative, zero or positive as a is older, equal or newer than b;
// nothing when either is not such a version.
std::optional<int> CompareVersionTexts(const QString& a, const QString& b);

// The lines of a downloaded file: a line feed ends a line, carriage returns
// are dropped, and text after the last line feed is a line too.
QList<QByteArray> SplitUpdateLines(const QByteArray& data);

// What a program's link label shows.
struct LinkState {
  bool enabled = false;
  QString caption;
  QString target; // the address a click opens; empty: nothing opens

  friend bool operator==(const LinkState&, const LinkState&) = default;
};

// The label before the comparison: "versão atual não detectada !" (disabled)
// for "0.0.0.0", else "Versão atual => " and the version.
LinkState ShowInstalledVersion(const QString& version);

// The label after the comparison, from the file's "update" and "link"
// entries of the key. A download link when the file names a version newer
// than the installed one; its target is the file's address only when the
// policy allows it. "arquivo de comparação inválido !" when the file names
// no version ("null", missing, or not a version).
LinkState ShowUpdateLink(const QString& installed, const QString& key, const IniFile& file,
                         const LinkPolicy& policy);

// Where a program of the family is installed, relative to this executable's
// folder; the key of this program (the module name in lower case) is the
// running executable itself. Empty for an unknown key.
QString InstalledProgramPath(const QString& key, const QString& executableDir,
                             const QString& runningExecutable);

// "%d.%d.%d.%d" of the file's version; "0.0.0.0" when the file does not exist
// or carries no version.
QString ReadInstalledVersion(const QString& fileName);

struct UpdateCheckSettings {
  QString siteAddress;       // the maker's site ("https://www.vantor.com.br")
  QString executableDir;     // the siblings are found relative to it
  QString runningExecutable; // this program
  QString tempDir;           // where the local copy goes; empty: the system's
  LinkPolicy linkPolicy;     // which download links may be opened
  int timeoutMs = 30000;     // a transfer idle this long fails
  qint64 maxFileSize = 1024 * 1024;

  // The site address followed by "/update/update.txt".
  QString updateAddress() const;
  // From the session: the maker's site of the configuration file, the
  // executable's folder, this program, the policy of the maker's contacts.
  static UpdateCheckSettings fromSession(const TsysControl& control);
};

// One program's row after a check.
struct ProgramUpdate {
  QString key;
  QString installed;
  LinkState link;
};

// The four steps of a check, in order.
enum class UpdateStep { OpenUrl = 0, Download = 1, CloseUrl = 2, CompareVersions = 3 };

// The update helper: reads the installed versions, then runs the four steps
// against the maker's site. The steps run on the event loop; progress and the
// outcome come as signals. The downloaded copy is a unique temporary file
// that lives as long as the helper.
class TCheckForUpdate : public QObject {
  Q_OBJECT

public:
  explicit TCheckForUpdate(UpdateCheckSettings settings, QObject* parent = nullptr);
  ~TCheckForUpdate() override;

  const UpdateCheckSettings& settings() const { return m_settings; }

  // Reads the version of every program (ReadInstalledVersion) and gives
  // each row its installed-version label.
  void readInstalledVersions();
  const std::vector<ProgramUpdate>& programs() const { return m_programs; }
  const ProgramUpdate* program(const QString& key) const;

  // Starts a check (a running one is abandoned first).
  void start();
  bool isRunning() const { return m_running; }

  // The local copy of the last download; empty before.
  QString localFileName() const;

signals:
  void stepStarted(ld::fw::UpdateStep step);
  void stepFinished(ld::fw::UpdateStep step);
  // The programs' rows changed (installed versions read or compared).
  void programsChanged();
  // The check stopped at a step; the message is for the user.
  void failed(const QString& message);
  // The check ran all four steps.
  void finished();

private:
  // The four steps, run in turn by the check.
  void OpenUrl();
  void Download();
  void CloseUrl();
  void CompareVersions();

  void onMetaData();
  void onReadyRead();
  void onReplyFinished();
  void fail(const QString& message);
  void finishStep(UpdateStep step);
  void closeHandles();
  QString siteText() const;

  UpdateCheckSettings m_settings;
  std::vector<ProgramUpdate> m_programs;
  QNetworkAccessManager* m_manager = nullptr;
  QPointer<QNetworkReply> m_reply;
  QByteArray m_received;
  std::unique_ptr<QTemporaryFile> m_localFile;
  bool m_running = false;
  bool m_connected = false;
};

} // namespace ld::fw
