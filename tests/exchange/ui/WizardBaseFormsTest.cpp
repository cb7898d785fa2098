// The wizard base and the validation summary's dialog, offscreen: their
// start state, navigation by the buttons along a path, an error that keeps
// the wizard on its page, the summary's lines and its save. With
// LD_SCREENSHOT_DIR set it also saves pictures of both there.

#include "tests/support/QStringPrinter.h"

#include "exchange/ValidationSummary.h"
#include "exchange/ui/SysDlgErroImportacao.h"
#include "exchange/ui/SysDlgExport_Import.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ld;
using namespace ld::exchange;

namespace {

// A descendant as the wizards make one: four pages, path 1 showing 0, 2, 3
// (3 the finish page); page 2 refuses to be left while `refuse` is set.
class FourPageWizard : public TsysDlgExport_Import {
public:
  // The notebook is created with the page area as parent and put in its layout. addWidget hands
  // the labels to the notebook, so nothing here needs deleting.
  FourPageWizard() {
    Notebook = new QStackedWidget(pageArea());
    pageArea()->layout()->addWidget(Notebook);
    for (int i = 0; i < 4; ++i)
      Notebook->addWidget(new QLabel(QStringLiteral("Página %1").arg(i)));
    // Page 1 is left out, so the first step forward goes from index 0 straight to 2.
    SetPagePath(1, {0, 2, 3});
    setCurrentPath(1);
    // On this page the forward button reads "&Concluir" and closes the wizard instead of moving
    // on.
    setFinishPage(3);
    // The base starts with the button disabled, and click() on a disabled button does nothing, so
    // without this the walk would never begin.
    btnAvancar->setEnabled(true);
  }
  // Refuses by throwing. The base turns the exception's text into a message and stays on the page.
  void ValidatePage() override {
    if (refuse && Notebook->currentIndex() == 2) throw std::runtime_error("Informe o arquivo");
  }
  QStackedWidget* notebook() const { return Notebook; }
  bool refuse = false;
};

TEST(WizardBaseForm, StartsDisabledAndWalksItsPathWithTheButtons) {
  // Widgets need a running QApplication, so this precedes the first one built.
  test::QtTestApplication::ensure();
  // Not handed to the wizard, yet it receives the wizard's messages, so it has to exist before the
  // click that fails.
  test::RecordingPresenter presenter;
  FourPageWizard w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Assistente de Exportação e Importação"));
  EXPECT_EQ(w.def_labComentario->text(), QStringLiteral("Exportando e Importando dados"));
  EXPECT_EQ(w.def_labDescComentario->text(),
            QStringLiteral("Selecione abaixo as opções e clique em Avançar."));
  EXPECT_EQ(w.def_Label2->text(), QStringLiteral("Assistente Vantor®"));
  EXPECT_FALSE(w.def_Label2->isEnabled());
  EXPECT_FALSE(w.def_Logo->pixmap().isNull());
  EXPECT_EQ(w.def_btnCancelar->text(), QStringLiteral("&Cancelar"));
  EXPECT_EQ(w.btnVoltar->text(), QStringLiteral("< &Voltar"));
  EXPECT_FALSE(w.btnVoltar->isEnabled());
  EXPECT_EQ(w.btnAvancar->text(), QStringLiteral("&Avançar >"));
  EXPECT_FALSE(TsysDlgExport_Import().btnAvancar->isEnabled()); // the base leaves it to the descendant

  // Shown so that the closing at the end can be told by isVisible().
  w.show();
  w.btnVoltar->click(); // disabled at the first step: nothing
  w.btnAvancar->click();
  // Index 2, not 1: the buttons follow the path, not the order of the notebook.
  EXPECT_EQ(w.notebook()->currentIndex(), 2);
  EXPECT_TRUE(w.btnVoltar->isEnabled());

  // An error of the page's check is shown and keeps the wizard on the page.
  w.refuse = true;
  w.btnAvancar->click();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Informe o arquivo")});
  EXPECT_EQ(w.notebook()->currentIndex(), 2);
  // With the flag cleared the same click passes, so a refusal leaves nothing behind that blocks
  // the page.
  w.refuse = false;

  w.btnAvancar->click();
  EXPECT_EQ(w.notebook()->currentIndex(), 3);
  EXPECT_EQ(w.btnAvancar->text(), QStringLiteral("&Concluir"));
  w.btnVoltar->click();
  EXPECT_EQ(w.notebook()->currentIndex(), 2);
  // Stepping back from the finish page must restore the caption, or the button would still promise
  // to close.
  EXPECT_EQ(w.btnAvancar->text(), QStringLiteral("&Avançar >"));
  w.btnAvancar->click();
  // Reaching the finish page does not close the wizard. Checked here so that the hidden state
  // below can be put down to the last click.
  ASSERT_TRUE(w.isVisible());
  w.btnAvancar->click(); // "&Concluir" closes the wizard
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.notebook()->currentIndex(), 3);
}

TEST(SummaryForm, ListsTheLinesWithTheirPicturesAndSavesThem) {
  test::QtTestApplication::ensure();
  test::RecordingPresenter presenter;
  ValidationSummary summary;
  // One message of each kind, so that their pictures can be compared below.
  summary.AddMessage(QStringLiteral("1.1"), QStringLiteral("Conta 1.1 não cadastrada"),
                     ValidationSummary::kError);
  summary.AddMessage(QStringLiteral("H"), QStringLiteral("Histórico padrão ausente"),
                     ValidationSummary::kWarning);
  TsysDlgErroImportacao dialog(summary, nullptr, &presenter);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Resumo da validação"));
  EXPECT_EQ(dialog.def_labComentario->text(), QStringLiteral("Listagem dos eventos"));
  EXPECT_EQ(dialog.def_btnCancelar->text(), QStringLiteral("&Fechar"));
  EXPECT_EQ(dialog.btnSalvar->text(), QStringLiteral("&Salvar"));
  EXPECT_EQ(dialog.btnSalvar->toolTip(), QStringLiteral("Gravar arquivo texto"));
  ASSERT_EQ(dialog.lstErros->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.lstErros->columnCount(), 1);
  // The row shows the message alone. The first argument of AddMessage does not appear in the
  // single column.
  EXPECT_EQ(dialog.lstErros->topLevelItem(0)->text(0), QStringLiteral("Conta 1.1 não cadastrada"));
  EXPECT_FALSE(dialog.lstErros->topLevelItem(0)->icon(0).isNull());
  EXPECT_FALSE(dialog.lstErros->topLevelItem(1)->icon(0).isNull());
  // Copies of one icon share a cache key, so different keys mean that error and warning were given
  // separate icons.
  EXPECT_NE(dialog.lstErros->topLevelItem(0)->icon(0).cacheKey(),
            dialog.lstErros->topLevelItem(1)->icon(0).cacheKey());

  QTemporaryDir dir;
  QString chosen = dir.filePath(QStringLiteral("Erros.txt"));
  // Stands in for the file question. It captures chosen by reference, so changing the variable
  // steers the next click without setting the function again.
  dialog.askSaveFile = [&chosen] { return chosen; };
  dialog.btnSalvar->click();
  QFile saved(chosen);
  // Opened without the Text flag, so the line ends are compared as they were written.
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The file is in a one-byte encoding: "ã" is the byte E3 and "ó" is F3, where UTF-8 would use
  // two bytes each. Each line, the last too, ends in CR LF.
  EXPECT_EQ(saved.readAll(), QByteArray("Conta 1.1 n\xE3o cadastrada\r\nHist\xF3rico padr\xE3o ausente\r\n"));
  EXPECT_EQ(presenter.texts(), QStringList());

  // A folder that is not there: told, and nothing written.
  chosen = dir.filePath(QStringLiteral("sumiu/Erros.txt"));
  // The folder "sumiu" is never created, so opening the file fails. The message must carry the
  // whole path.
  dialog.btnSalvar->click();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Não foi possível gravar o arquivo: ") + chosen});
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
  EXPECT_FALSE(QFile::exists(chosen));

  // Cancelled: nothing.
  presenter.clear();
  // An empty name is how a cancelled question answers. It must lead neither to a file nor to an
  // error about one.
  chosen.clear();
  dialog.btnSalvar->click();
  EXPECT_EQ(presenter.texts(), QStringList());
}

TEST(WizardBaseForm, Screenshots) {
  // Pictures are made only on request; an ordinary run skips this test before any widget is built.
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  test::QtTestApplication::ensure();
  FourPageWizard w;
  // The wizard is never shown here, so it is given its natural size before grab() draws it.
  w.adjustSize();
  ASSERT_TRUE(w.grab().save(QDir(folder).filePath(QStringLiteral("ex1-wizard-base.png"))));
  ValidationSummary summary;
  summary.AddMessage(QStringLiteral("a"), QStringLiteral("Linha: 00012 Conta 1.1.01 não cadastrada"),
                     ValidationSummary::kError);
  summary.AddMessage(QStringLiteral("b"), QStringLiteral("Linha: 00015 Histórico padrão ausente"),
                     ValidationSummary::kWarning);
  TsysDlgErroImportacao dialog(summary);
  ASSERT_TRUE(dialog.grab().save(QDir(folder).filePath(QStringLiteral("ex1-summary.png"))));
}

} // namespace
