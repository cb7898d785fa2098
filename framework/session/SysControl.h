#pragma once

#include "framework/base/ProgramEnd.h"
#include "platform/db/Row.h"

#include <QDate>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

class QWidget;

namespace ld::fw {

// The system's name: it names the configuration file ("Davazedu.ini"), its
// section, the registry keys and the default database alias.
inline constexpr QLatin1String kSystemName{"Davazedu"};
// The accounting module's name: the configuration folder ("Kelda" + it), the
// multi-client alias ("<code>Rovevozo") and the update-check key (lower case).
inline constexpr QLatin1String kModuleName{"Rovevozo"};

// A session text of at most 254 characters: a longer value is cut when it is
// stored (assignment, +=, append). It is a QString for everything else.
// Other QString mutators (insert, replace, resize...) are not cut: assign the
// whole new value instead.
class ShortText : public QString {
public:
  static constexpr qsizetype kMaxLength = 254;

  ShortText() = default;
  ShortText(const QString& text) : QString(text.left(kMaxLength)) {}
  ShortText(QString&& text) : QString(std::move(text)) { cut(); }
  ShortText(const char* text) : ShortText(QString::fromUtf8(text)) {}
  ShortText(QLatin1String text) : ShortText(QString(text)) {}

  ShortText& operator=(const QString& text);
  ShortText& operator=(QString&& text);
  ShortText& operator=(const char* text) { return *this = QString::fromUtf8(text); }
  ShortText& operator=(QLatin1String text) { return *this = QString(text); }
  ShortText& operator+=(const QString& text) { return append(text); }
  ShortText& operator+=(QChar ch) { return append(QString(ch)); }
  ShortText& append(const QString& text);

private:
  void cut();
};

// A row held as Name=Value lines, one per column in column order. Names are
// looked up without regard to case; a missing name reads as empty.
class PropertyList {
public:
  void clear() { m_items.clear(); }
  void add(const QString& name, const QString& value) { m_items.emplace_back(name, value); }
  // Clears the list and copies the row into it (NULL becomes empty text).
  void loadRow(const db::Row& row);

  // The first value of that name; empty when there is none.
  QString value(const QString& name) const;
  bool contains(const QString& name) const;
  int count() const { return static_cast<int>(m_items.size()); }
  bool isEmpty() const { return m_items.empty(); }
  QStringList names() const;
  // The lines as "Name=Value".
  QStringList lines() const;

private:
  std::vector<std::pair<QString, QString>> m_items;
};

// The session and configuration object: the system's identity, the working
// company, branch and period, the logged-in user, the connection settings,
// the folders and separators, and the user's and company's property rows.
// One instance lives for the whole run (created first, destroyed last); every
// part of the program reads and writes its fields directly.
//
// The settings come from the configuration file (section named after
// SystemName) and go back into the shared file under the installation root.
class TsysControl {
public:
  TsysControl();
  // Writes the settings back (SaveToIni) when the configuration was loaded
  // and the write-back was not switched off; never throws.
  ~TsysControl();
  TsysControl(const TsysControl&) = delete;
  TsysControl& operator=(const TsysControl&) = delete;

  // --- Identity (set by the start-up) ---------------------------------
  ShortText SystemName{kSystemName};
  ShortText Title;
  ShortText Version;

  // --- Working company and period -------------------------------------
  int32_t Empresa = 0;
  uint16_t Estabelecimento = 0;
  uint16_t Ano = 0;
  uint16_t Mes = 0;

  // --- Logged-in user --------------------------------------------------
  uint16_t UserId = 0;
  int16_t UserGroup = 0;
  ShortText UserLogin;
  QString TypedPassword;
  ShortText Login; // last login name, offered by the login dialog

  // --- Chosen branch ---------------------------------------------------
  QString BranchName;
  QString BranchCNPJ;
  QString BranchStateRegistration;
  QString BranchMunicipalRegistration;

  QWidget* MainHandle = nullptr;

  // --- Connection ------------------------------------------------------
  ShortText ServerName;
  ShortText DatabaseUser;     // key "LoginServerName"
  ShortText DatabasePassword; // kept scrambled in the file
  ShortText LogName;
  ShortText HostName;
  ShortText HostPath;
  QString ClientCode;
  QString DatabasePath;
  uint8_t SGDB = 0;
  bool MultiAlias = false;
  bool MultiAliasWeb = false;

  // --- Separators, folders, switches -----------------------------------
  ShortText DecimalSeparator;
  ShortText ThousandSeparator;
  uint16_t Station = 0;
  ShortText Security;
  ShortText Shell;
  ShortText ErrorLog;
  ShortText WindowWallpaper;
  ShortText Plugins;
  ShortText VantorPaper;
  ShortText Reports; // ends in a separator when not empty
  QString DiretorioMagneticos;
  bool AlertaBackup = true;
  bool AlertaAtualizacao = true;

  // --- Property rows ---------------------------------------------------
  PropertyList UserProperties;
  PropertyList CompanyProperties;

  // Finds and reads the configuration file: the shared file when it
  // exists, else "<SystemName>.ini" beside the executable (created empty
  // when missing). Throws EProgramEnd when the file cannot be written.
  void LoadConfig();
  // Checks that the file can be written (CheckWriteAccess), then reads
  // every setting of the section named after SystemName, with defaults.
  void LoadFromIni(const QString& fileName);
  // Writes the settings into the shared file (other sections and keys of
  // the file are kept). Returns true when the file was written. When the
  // shared folder does not exist nothing is written and nothing is shown;
  // any other failure is shown as an error box (when a message presenter
  // is installed) and gives false.
  bool SaveToIni();
  // Opens the file for appending (creating it, owner-only, when missing)
  // and closes it again. On failure shows the write-permission message and
  // throws EProgramEnd carrying it.
  void CheckWriteAccess(const QString& fileName) const;
  // "<root>Kelda<ModuleName>/<SystemName>.ini".
  QString GetSharedIniFileName() const;
  // The first day of the working month (invalid when Ano/Mes are).
  QDate GetPeriodStart() const;

  void LoadUserProperties(const db::Row& row) { UserProperties.loadRow(row); }
  void LoadCompanyProperties(const db::Row& row) { CompanyProperties.loadRow(row); }

  // The installation root, ending in a separator: the parent of the
  // current directory unless set (tests point it at a folder of their own).
  QString installRoot() const;
  void setInstallRoot(const QString& root) { m_installRoot = root; }
  // The folder of the running executable unless set.
  QString executableDir() const;
  void setExecutableDir(const QString& dir) { m_executableDir = dir; }

  // The file LoadConfig read; empty before.
  QString configFileName() const { return m_configFileName; }
  bool isConfigLoaded() const { return m_loaded; }
  // Ends that must not store the session switch the destructor's
  // write-back off.
  void setWriteBackOnDestroy(bool on) { m_writeBackOnDestroy = on; }

  // The system's number separators, limited to "," and ".".
  static QString systemDecimalSeparator();
  static QString systemThousandSeparator();

private:
  void writeSettings(const QString& fileName) const;

  QString m_installRoot;
  QString m_executableDir;
  QString m_configFileName;
  QString m_configuredReports; // the reports folder as the file gave it
  bool m_loaded = false;
  bool m_writeBackOnDestroy = true;
};

// The process-wide session object, shared by the program and the libraries
// it loads. Throws std::logic_error when none is installed.
TsysControl& sysControl();
bool hasSysControl();

// Makes a session object the process-wide one for its lifetime and puts the
// previous one back afterwards.
class ScopedSysControl {
public:
  explicit ScopedSysControl(TsysControl& control);
  ~ScopedSysControl();
  ScopedSysControl(const ScopedSysControl&) = delete;
  ScopedSysControl& operator=(const ScopedSysControl&) = delete;

private:
  TsysControl* m_previous;
  TsysControl* m_installed;
};

} // namespace ld::fw
