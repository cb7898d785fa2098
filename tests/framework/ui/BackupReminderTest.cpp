/*
 * Closes the program over a temporary installation and checks the backup reminder: whether it
 * shows, what its box and buttons do, and which contact lines it draws. The fixture writes an ini
 * file with the contacts, and each control is pointed at it before LoadConfig. Because the
 * reminder is modal, a test queues its answer first and only then makes the call that shows the
 * dialog. The queued answer copies what it saw into the fixture's fields, which the test reads
 * afterwards.
 */
#include "framework/ui/services/BackupReminderDialog.h"

#include "framework/session/SysControl.h"
#include "framework/shell/StartupShell.h"
#include "framework/ui/services/ShellLink.h"
#include "platform/IniFile.h"
#include "platform/Win1252.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace ld::fw {
namespace {

// An installation with its configuration file under <root>/KeldaRovevozo.
class BackupReminderTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    QDir().mkpath(root() + QStringLiteral("bin"));
    QDir().mkpath(root() + QStringLiteral("KeldaRovevozo"));
    // The section has no AlertaBackup key, so the true that the first test sees after LoadConfig
    // is the value used when the key is absent.
    win1252::writeFile(configFile(), QStringLiteral("[Davazedu]\nSiteVantor=https://www.vantor.com.br\n"
                                                    "EmailSuporte=suporte@vantor.com.br\n"
                                                    "TelefoneSuporte=(11) 4000-0000\n"));
  }
  // Ends in a slash, so callers append folder and file names directly.
  QString root() const { return tmp.path() + QStringLiteral("/root/"); }
  QString configFile() const { return root() + QStringLiteral("KeldaRovevozo/Davazedu.ini"); }
  // Call this before LoadConfig, so that settings are read from the temporary folder.
  void point(TsysControl& control) const {
    control.setInstallRoot(root());
    control.setExecutableDir(root() + QStringLiteral("bin"));
  }

  // Answers the reminder when it shows: ticks the box when told, then "&Ok".
  void answerReminder(bool tick) {
    // A zero-delay timer fires only when an event loop runs, here the dialog's own modal loop. The
    // contacts are copied before Ok is clicked, while the dialog is certainly still there.
    QTimer::singleShot(0, [this, tick] {
      auto* dialog = qobject_cast<TsysDlgViewAlertaBackup*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ++shown;
      email = dialog->emailLink()->Link();
      telephone = dialog->telephoneLabel()->text();
      if (tick) QTest::mouseClick(dialog->dontShowAgainBox(), Qt::LeftButton);
      QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
  }

  // The close question answered yes, with the reminder and the write-back
  // wired as the main window wires them.
  bool exitProgram(TsysControl& control) {
    ShellSteps steps;
    steps.backupReminder = [&control] { ShowBackupReminder(control); };
    steps.saveSettings = [&control] { control.SaveToIni(); };
    ShellFlow flow(control, steps);
    return flow.confirmClose();
  }

  QTemporaryDir tmp;
  // Raised only by the queued answer, so it counts the reminders that were answered, over all
  // exits of one test.
  int shown = 0;
  QString email;
  QString telephone;
};

TEST_F(BackupReminderTest, TickingTheBoxEndsTheRemindersForGood) {
  {
    // The block destroys this control before the file is read back, so what follows can rest only
    // on what was saved.
    TsysControl control;
    point(control);
    control.LoadConfig();
    EXPECT_TRUE(control.AlertaBackup);
    test::RecordingPresenter presenter;
    presenter.answerYes();
    answerReminder(true);
    EXPECT_TRUE(exitProgram(control));
    // The presenter records only the close question; the reminder is a real dialog and does not
    // pass through it.
    EXPECT_EQ(presenter.texts(), QStringList{"Deseja Sair do Programa?"});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(email, "mailto:suporte@vantor.com.br");
    EXPECT_EQ(telephone, "(11) 4000-0000");
    EXPECT_FALSE(control.AlertaBackup);
  }
  IniFile ini;
  ASSERT_TRUE(ini.load(configFile()));
  EXPECT_EQ(ini.value(QStringLiteral("Davazedu"), QStringLiteral("AlertaBackup")), "0");
  // The maker's settings stay in the file.
  EXPECT_EQ(ini.value(QStringLiteral("Davazedu"), QStringLiteral("SiteVantor")), "https://www.vantor.com.br");

  // A second control stands for the next program start: it learns of the tick only through the
  // file.
  TsysControl next;
  point(next);
  next.LoadConfig();
  EXPECT_FALSE(next.AlertaBackup);
  test::RecordingPresenter presenter;
  presenter.answerYes();
  // No answer is queued, because no dialog may open now. ShowBackupReminder returns false when it
  // showed nothing.
  EXPECT_TRUE(exitProgram(next));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(ShowBackupReminder(next));
}

TEST_F(BackupReminderTest, OkWithoutTickingKeepsTheReminder) {
  TsysControl control;
  point(control);
  control.LoadConfig();
  control.setWriteBackOnDestroy(false);
  answerReminder(false);
  // True means that the reminder was shown, whether or not the box was ticked.
  EXPECT_TRUE(ShowBackupReminder(control));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(control.AlertaBackup);

  // Built but never run, so its texts can be read without a modal loop.
  TsysDlgViewAlertaBackup dialog(readMakerContacts(control));
  EXPECT_EQ(dialog.windowTitle(), "Backup");
  EXPECT_EQ(dialog.okButton()->text(), "&Ok");
  EXPECT_EQ(dialog.dontShowAgainBox()->text(), "Não exibir esta mensagem novamente");
  EXPECT_EQ(dialog.siteLink()->Link(), "https://www.vantor.com.br");
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>())
    labels << label->text();
  EXPECT_TRUE(labels.contains(
      "Prezado usuário, faça backup periodicamente.\nOrientações fale com o suporte Vantor."));
  EXPECT_TRUE(labels.contains("email: "));
  EXPECT_TRUE(labels.contains("site: "));
  EXPECT_TRUE(labels.contains("telefone: "));
}

// The default installation has no support telephone: its line is left out
// rather than shown as a bare "telefone: ".
TEST_F(BackupReminderTest, AnEmptyTelephoneLeavesItsLineOut) {
  auto shownTexts = [](const TsysDlgViewAlertaBackup& dialog) {
    QStringList texts;
    // isVisibleTo tells whether a label would show if the dialog did, so the dialog itself can
    // stay hidden.
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (label->isVisibleTo(&dialog)) texts << label->text();
    return texts;
  };
  // A null number and one made only of blanks must both count as no telephone.
  for (const QString& number : {QString(), QStringLiteral("   ")}) {
    MakerContacts contacts;
    contacts.telephone = number;
    TsysDlgViewAlertaBackup dialog(contacts);
    const QStringList texts = shownTexts(dialog);
    EXPECT_FALSE(texts.contains("telefone: ")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("email: "));
    EXPECT_TRUE(texts.contains("site: "));
  }
  MakerContacts withNumber;
  withNumber.telephone = QStringLiteral("(11) 4000-0000");
  TsysDlgViewAlertaBackup dialog(withNumber);
  const QStringList texts = shownTexts(dialog);
  EXPECT_TRUE(texts.contains("telefone: "));
  EXPECT_TRUE(texts.contains("(11) 4000-0000"));
}

} // namespace
} // namespace ld::fw
