#pragma once

// The accounting main window over a session of its own (company 12, logged
// in, no database unless the test adds one), with the cost-centre template
// installed in the installation's reports folder and a recording message
// presenter.

#include "framework/session/SysControl.h"
#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/ui/shell/FmRovevozo.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ld::test {

inline QString sourceRoot() {
  return qEnvironmentVariable("LD_SOURCE_DIR", QStringLiteral(LD_TEST_SOURCE_DIR));
}

inline bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Closed screens free themselves through deleteLater, which a nested
    // processEvents does not run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return done();
}

// A PDF's text as poppler-utils reads it (installed by tools/setup.sh),
// columns laid out as on the page.
inline QString pdfText(const QString& file) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) {
    ADD_FAILURE() << "pdftotext is not installed (package poppler-utils; tools/setup.sh installs it)";
    return {};
  }
  QProcess process;
  process.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), file,
                            QStringLiteral("-")});
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline const QString kCompanyName = QString::fromUtf8("COMÉRCIO E INDÚSTRIA SÃO JOÃO LTDA");
inline const QString kCompanyCnpj = QStringLiteral("12.345.678/0001-95");

class ShellFixture : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApplication::ensure();
    qputenv("LD_REGISTRY_FILE", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("bin")));
    control.setInstallRoot(dir.path());
    control.setExecutableDir(dir.filePath(QStringLiteral("bin")));
    control.Title = QString::fromUtf8("KeldaContábil");
    control.Version = QStringLiteral("2.0.4.4");
    // The reports folder setting stays empty: the reports find the
    // installation's folder themselves.
    QDir().mkpath(reportsFolder());
    QFile::copy(sourceRoot() + QStringLiteral("/books/reports/rbCusto.rtm"),
                reportsFolder() + QStringLiteral("rbCusto.rtm"));
    fw::Tdef_sysMain::setScreenWidthOverride(1280);
  }

  void TearDown() override {
    window.reset();
    QCoreApplication::processEvents();
    fw::Tdef_sysMain::setScreenWidthOverride(0);
    qunsetenv("LD_REGISTRY_FILE");
  }

  QString reportsFolder() const { return dir.filePath(QStringLiteral("KeldaRovevozo/Reports/")); }

  fw::MainWindowServices services() {
    fw::MainWindowServices s;
    s.login = [this](QWidget*) {
      control.UserId = 7;
      control.UserLogin = QStringLiteral("ANA");
      return true;
    };
    s.selectCompany = [this](QWidget*) {
      control.Empresa = company;
      control.Ano = 2024;
      control.Mes = 3;
      return QStringLiteral("%1 - ").arg(company, 5, 10, QLatin1Char('0')) + kCompanyName;
    };
    s.branchCaption = [] { return QStringLiteral(" [ 00001 - MATRIZ ]"); };
    s.userRights = [](int, const QList<int>& ids) {
      fw::RightsMap map;
      for (int id : ids)
        map[id] = fw::TSecurityOptions{fw::taBrowse};
      return map;
    };
    s.masterVisibility = [](const QList<int>&) { return std::optional<fw::VisibilityMap>(); };
    s.userUpdateStamp = [](int) { return QDateTime(QDate(2024, 3, 1), QTime(8, 0)); };
    s.inTransaction = [] { return false; };
    s.loadCompanyHeader = [](fw::CompanyHeader& header) {
      header.CompanyLegalName = kCompanyName;
      header.HeadOfficeCNPJ = kCompanyCnpj;
    };
    s.saveSettings = [] {};
    return s;
  }

  // The main window, logged in with company 12 chosen.
  fw::TFmRovevozo& mainWindow() {
    window = std::make_unique<fw::TFmRovevozo>(services());
    window->resize(1280, 800);
    window->show();
    window->firstActivation();
    return *window;
  }

  // Runs a command the way its menu entry does.
  void runCommand(const QString& name) {
    window->def_MenuClick(fw::findCommandItem(window->mainMenu(), name));
  }

  QTemporaryDir dir;
  fw::TsysControl control;
  fw::ScopedSysControl installControl{control};
  RecordingPresenter presenter;
  int company = 12;
  std::unique_ptr<fw::TFmRovevozo> window;
};

} // namespace ld::test
