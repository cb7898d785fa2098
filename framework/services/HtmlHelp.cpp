/*
 * Finds the HTML page for a help request and opens it through OpenLocalFile. Constructors and
 * destructors keep one program-wide list of live components, and ApplicationHelp passes a request
 * to the last one. HelpRequest asks helpPage for a path built from the help file's name, then
 * records the help string if the page opened. Loaded must run after the properties are set, since
 * it fills in the default file name.
 */
#include "framework/services/HtmlHelp.h"

#include "framework/services/ShellLinkPolicy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace ld::fw {

namespace {

// The components in order of creation; the last handles help.
std::vector<THtmlHelp*>& handlers() {
  // Built on first use, so a component with static lifetime can register before main and still
  // find the list in its destructor.
  static std::vector<THtmlHelp*> list;
  return list;
}

QString& helpFileName() {
  static QString name = QStringLiteral("LedgerdeskHelp.chm");
  return name;
}

bool hasFolder(const QString& fileName) {
  return QDir::fromNativeSeparators(fileName).contains(QLatin1Char('/'));
}

} // namespace

THtmlHelp::THtmlHelp() {
  handlers().push_back(this);
}

THtmlHelp::~THtmlHelp() {
  auto& list = handlers();
  // Erases from any position, so components may be destroyed in any order and back() stays the
  // newest survivor.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void THtmlHelp::setDefaultFile(bool value) {
  m_defaultFile = value;
  if (value) m_chmFile.clear();
}

void THtmlHelp::Loaded() {
  if (!m_defaultFile) return;
  const QString name = applicationHelpFile();
  m_chmFile = hasFolder(name) ? name : QDir(executableDir()).filePath(name);
}

QString THtmlHelp::HelpString(const QString& topic) const {
  QString text = m_chmFile;
  if (!topic.isEmpty()) text += QStringLiteral("::") + topic;
  if (!m_winDef.isEmpty()) text += QLatin1Char('>') + m_winDef;
  return text;
}

QString THtmlHelp::executableDir() const {
  if (!m_executableDir.isEmpty()) return m_executableDir;
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString THtmlHelp::resolvedChmFile() const {
  const QString file = QDir::fromNativeSeparators(m_chmFile);
  return hasFolder(file) ? file : QDir(executableDir()).filePath(file);
}

QString THtmlHelp::helpPage(HelpCommand command, int context) const {
  if (command == HelpCommand::Other || m_chmFile.isEmpty()) return QString();
  const QFileInfo chm(resolvedChmFile());
  // Only the last suffix is dropped: "/app/Help.chm" with context 12 looks for
  // "/app/Help/12.html", then "/app/Help/index.html".
  const QDir pages(chm.absolutePath() + QLatin1Char('/') + chm.completeBaseName());
  if (command != HelpCommand::Contents) {
    const QString page = pages.filePath(QString::number(context) + QStringLiteral(".html"));
    if (QFileInfo::exists(page)) return page;
  }
  const QString contents = pages.filePath(QStringLiteral("index.html"));
  return QFileInfo::exists(contents) ? contents : QString();
}

bool THtmlHelp::HelpRequest(HelpCommand command, int context) {
  const QString page = helpPage(command, context);
  // A missing page or a failed opening leaves the previous string in place.
  if (!page.isEmpty() && OpenLocalFile(page)) m_lastHelpString = HelpString();
  return true;
}

THtmlHelp* THtmlHelp::current() {
  const auto& list = handlers();
  return list.empty() ? nullptr : list.back();
}

bool THtmlHelp::ApplicationHelp(HelpCommand command, int context) {
  THtmlHelp* handler = current();
  return handler && handler->HelpRequest(command, context);
}

QString THtmlHelp::applicationHelpFile() {
  return helpFileName();
}

void THtmlHelp::setApplicationHelpFile(const QString& file) {
  helpFileName() = file;
}

} // namespace ld::fw
