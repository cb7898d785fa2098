#pragma once

#include <QString>

// Context help. Every help request of the program goes to the most recently
// created THtmlHelp that still exists; it opens the matching page of the
// help in the browser. The help of a help file "<folder>/<name>.chm" is the
// folder "<folder>/<name>/" of HTML pages beside it: "index.html" is the
// contents, "<context>.html" the topic of a help context (the contents when
// that page does not exist).
namespace ld::fw {

enum class HelpCommand { Context, ContextPopup, Contents, Other };

class THtmlHelp {
public:
  // Takes over the program's help requests.
  THtmlHelp();
  // Gives them back to the component that had them before (or to the most
  // recent one still alive).
  ~THtmlHelp();
  THtmlHelp(const THtmlHelp&) = delete;
  THtmlHelp& operator=(const THtmlHelp&) = delete;

  QString ChmFile() const { return m_chmFile; }
  void setChmFile(const QString& file) { m_chmFile = file; }
  QString WinDef() const { return m_winDef; }
  void setWinDef(const QString& winDef) { m_winDef = winDef; }
  bool DefaultFile() const { return m_defaultFile; }
  // True also clears ChmFile.
  void setDefaultFile(bool value);

  // After the properties are set: with DefaultFile, ChmFile becomes the
  // program's help file, with the executable's folder in front when it
  // names no folder.
  void Loaded();

  // ChmFile; "::" and the topic when one is given; ">" and WinDef when it
  // is not empty.
  QString HelpString(const QString& topic = QString()) const;

  // A context request (or context pop-up) opens the context's page; a
  // contents request the contents; anything else does nothing. Every
  // request counts as handled.
  bool HelpRequest(HelpCommand command, int context = 0);
  // The page a request opens; empty when there is none.
  QString helpPage(HelpCommand command, int context = 0) const;
  // The help string of the last request that opened something.
  QString lastHelpString() const { return m_lastHelpString; }

  // Names without a folder are found in this folder (the executable's by
  // default).
  void setExecutableDir(const QString& dir) { m_executableDir = dir; }
  QString executableDir() const;

  // The component that handles help now; nullptr when none exists.
  static THtmlHelp* current();
  // Hands a request of the program to the current component; false when
  // none exists.
  static bool ApplicationHelp(HelpCommand command, int context = 0);

  // The program's help file name ("LedgerdeskHelp.chm").
  static QString applicationHelpFile();
  static void setApplicationHelpFile(const QString& file);

private:
  QString resolvedChmFile() const;

  QString m_chmFile;
  QString m_winDef;
  bool m_defaultFile = true;
  QString m_executableDir;
  QString m_lastHelpString;
};

} // namespace ld::fw
