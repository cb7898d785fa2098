/*
 * Opens the version mismatch dialog, reads its texts through the accessors and the child labels,
 * and checks that its button hides it.
 */
#include "framework/ui/session/SobreVersionDialog.h"

#include "tests/support/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

using namespace ld::fw;

namespace {

TEST(SobreVersionDialog, ShowsBothVersionsUnderTheWarning) {
  ld::test::QtTestApplication::ensure();
  // The database version goes first and the program version second; two different values let the
  // label checks catch a swap.
  TfrmSobreVersion dialog(QStringLiteral("2.0.4.3"), QStringLiteral("2.0.4.4"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Informação sobre a versão atual"));
  EXPECT_EQ(dialog.banner()->text(),
            QStringLiteral("ATENÇÃO !!! Versão do Programa está diferente da versão do Banco de Dados."));
  EXPECT_EQ(dialog.databaseVersionLabel()->text(), QStringLiteral("2.0.4.3"));
  EXPECT_EQ(dialog.programVersionLabel()->text(), QStringLiteral("2.0.4.4"));
  // The captions beside them, in their rows.
  QStringList captions;
  // Found by their prefix among all child labels; the banner starts with "ATENÇÃO", so it is not
  // collected.
  for (auto* label : dialog.findChildren<QLabel*>())
    if (label->text().startsWith(QStringLiteral("Versão"))) captions << label->text();
  EXPECT_TRUE(captions.contains(QStringLiteral("Versão Banco de Dados: ")));
  EXPECT_TRUE(captions.contains(QStringLiteral("Versão Programa: ")));
  EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("&Ok"));
  EXPECT_EQ(dialog.okButton()->objectName(), QStringLiteral("BitBtn1"));

  dialog.show();
  // click() runs the connected slots before it returns, so no event loop is needed here.
  dialog.okButton()->click();
  EXPECT_FALSE(dialog.isVisible());
}

} // namespace
