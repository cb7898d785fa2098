/*
 * Runs the update guide against a local HTTP server, from the installed versions it shows at first
 * to the links it offers after a check. The fixture fakes one installed program with a version
 * block and lets links to the local host through. A test sets the server's answer first, then
 * shows the form, which starts the check, and waits for checkEnded before reading the texts.
 * Closing the form hands the state of its check box to the shared control, where the next form
 * finds it.
 */
#include "framework/ui/services/CheckForm.h"

#include "framework/session/SysControl.h"
#include "framework/ui/services/ShellLink.h"
#include "tests/framework/unit/LocalHttpServer.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace ld::fw {
namespace {

QByteArray versionBlock(quint16 major, quint16 minor, quint16 release, quint16 build) {
  // Writes the lowest byte first, whatever the byte order of the machine.
  auto le32 = [](quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
      b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
  };
  // The cast comes before the shift; otherwise the 16-bit value would be promoted to a signed int
  // and a large major number would overflow it.
  return le32(0xFEEF04BD) + le32(0x00010000) + le32((quint32(major) << 16) | minor) +
         le32((quint32(release) << 16) | build);
}

// Saves a picture of the window when LD_SCREENSHOT_DIR names a folder.
void screenshot(QWidget& widget, const QString& name) {
  // Without the variable nothing is created, so ordinary runs leave no pictures behind.
  const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  EXPECT_TRUE(widget.grab().save(QDir(dir).filePath(name)));
}

class CheckFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.isListening());
    QDir().mkpath(root.filePath(QStringLiteral("Fiscal")));
    QFile fiscal(root.filePath(QStringLiteral("Fiscal/vnFiscal.exe")));
    ASSERT_TRUE(fiscal.open(QIODevice::WriteOnly));
    // Not a runnable program: two letters and the block are enough for the form to report 2.0.9.0.
    fiscal.write("MZ" + versionBlock(2, 0, 9, 0));
    fiscal.close();
    control.setWriteBackOnDestroy(false);
  }

  UpdateCheckSettings settings() const {
    UpdateCheckSettings s;
    s.siteAddress = server.site();
    s.executableDir = root.filePath(QStringLiteral("bin"));
    s.runningExecutable = QCoreApplication::applicationFilePath();
    s.tempDir = root.path();
    // The links in the server's answer point at this host and are offered only because the policy
    // allows it.
    s.linkPolicy.allowHttpsHost(QStringLiteral("127.0.0.1"));
    // Shorter than the 10 seconds waitForCheck allows, so a request that times out can still end
    // the check within the wait.
    s.timeoutMs = 5000;
    return s;
  }

  // The spy is connected after show(), so this relies on the check ending later, from the event
  // loop. It returns false after 10 seconds without the signal.
  static bool waitForCheck(TCheckForm& form) {
    QSignalSpy ended(&form, &TCheckForm::checkEnded);
    return ended.wait(10000);
  }

  // The application first: the server's socket needs its event loop.
  struct Application {
    Application() { test::QtTestApplication::ensure(); }
  } application;
  QTemporaryDir root;
  test::LocalHttpServer server;
  TsysControl control;
};

TEST_F(CheckFormTest, ShowsTheLinksOpensAllowedOnesAndKeepsTheCheckBox) {
  // The answer covers three cases: a newer version with a link, "null" for steward, and no entry
  // at all for zodad. The last two both end as an invalid comparison.
  server.setBody("[update]\nrovevozo=2.0.4.5\nfiscal=2.0.10.0\nsteward=null\n"
                 "[link]\nrovevozo=https://127.0.0.1/down/rovevozo.exe\n"
                 "fiscal=https://127.0.0.1/down/fiscal.exe");
  test::RecordingPresenter presenter;
  QStringList opened;
  // Records the addresses instead of starting a browser, for as long as the opener lives.
  ScopedUrlOpener opener([&](const QUrl& url) {
    opened << url.toString();
    return true;
  });

  auto form = std::make_unique<TCheckForm>(control, settings());
  EXPECT_EQ(form->windowTitle(), "Guia para atualização");
  EXPECT_EQ(form->link("rovevozo")->text(), "Versão atual => 2.0.4.4");
  EXPECT_EQ(form->link("fiscal")->text(), "Versão atual => 2.0.9.0");
  EXPECT_EQ(form->link("zodad")->text(), "versão atual não detectada !");
  EXPECT_FALSE(form->link("zodad")->isEnabled());
  EXPECT_FALSE(form->retryButton()->isEnabled());

  form->show();
  ASSERT_TRUE(waitForCheck(*form));
  EXPECT_TRUE(presenter.calls().empty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
  for (UpdateStep step :
       {UpdateStep::OpenUrl, UpdateStep::Download, UpdateStep::CloseUrl, UpdateStep::CompareVersions})
    EXPECT_TRUE(form->checkMark(step)->isVisible());
  EXPECT_FALSE(form->isAnimating());
  EXPECT_TRUE(form->retryButton()->isEnabled());
  EXPECT_FALSE(form->dontShowAgain()->isChecked());

  TShellLink* self = form->link("rovevozo");
  EXPECT_EQ(self->text(), "Clique aqui para baixar a versão 2.0.4.5");
  EXPECT_TRUE(self->isEnabled());
  EXPECT_EQ(form->link("fiscal")->text(), "Clique aqui para baixar a versão 2.0.10.0");
  EXPECT_EQ(form->link("zodad")->text(), "arquivo de comparação inválido !");
  EXPECT_EQ(form->link("steward")->text(), "arquivo de comparação inválido !");
  screenshot(*form, QStringLiteral("update-check.png"));

  QTest::mouseClick(self, Qt::LeftButton);
  QTest::mouseClick(form->link("fiscal"), Qt::LeftButton);
  EXPECT_EQ(opened,
            (QStringList{"https://127.0.0.1/down/rovevozo.exe", "https://127.0.0.1/down/fiscal.exe"}));

  // Ticked and closed: no more reminders, and the next guide shows it ticked.
  form->dontShowAgain()->setChecked(true);
  QTest::mouseClick(form->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->helper(), nullptr);
  // The flag is the reverse of the box: ticked means no more reminders.
  EXPECT_FALSE(control.AlertaAtualizacao);
  form.reset();

  // Uses the same control, so the tick comes back from memory and not from the ini file.
  TCheckForm next(control, settings());
  next.show();
  ASSERT_TRUE(waitForCheck(next));
  EXPECT_TRUE(next.dontShowAgain()->isChecked());
  next.close();
}

TEST_F(CheckFormTest, AFailedCheckIsShownAndCanBeRetried) {
  test::RecordingPresenter presenter;
  server.setStatus(404);
  TCheckForm form(control, settings());
  form.show();
  ASSERT_TRUE(waitForCheck(form));
  EXPECT_EQ(presenter.texts(),
            QStringList{
                QStringLiteral("Não foi possivel verificar a URL de atualização. Por favor, veja no site ") +
                server.site()});
  EXPECT_FALSE(form.checkMark(UpdateStep::OpenUrl)->isVisible());
  EXPECT_FALSE(form.isAnimating());
  EXPECT_TRUE(form.retryButton()->isEnabled());
  // With nothing to compare, the link keeps the installed version it showed at first.
  EXPECT_EQ(form.link("rovevozo")->text(), "Versão atual => 2.0.4.4");

  server.setStatus(200);
  server.setBody("[update]\nrovevozo=2.0.4.4\n");
  QSignalSpy ended(&form, &TCheckForm::checkEnded);
  QTest::mouseClick(form.retryButton(), Qt::LeftButton);
  // wait() counts only signals that arrive during it, so the check must still be running here; the
  // disabled button shows that it is.
  EXPECT_FALSE(form.retryButton()->isEnabled());
  ASSERT_TRUE(ended.wait(10000));
  // Still the one message of the failed check: the retry that worked added none.
  EXPECT_EQ(presenter.calls().size(), 1u);
  EXPECT_TRUE(form.checkMark(UpdateStep::CompareVersions)->isVisible());
  EXPECT_EQ(form.link("rovevozo")->text(), "versão não precisa de atualização !");
  EXPECT_FALSE(form.link("rovevozo")->isEnabled());
  form.close();
}

} // namespace
} // namespace ld::fw
