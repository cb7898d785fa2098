// The accountant register's form and the history and counter-entry
// listings' dialogs, offscreen: the person type enabling its document, the
// masked documents kept as digits, the telephone of 8 or 9 digits, and a
// preview of each listing. With LD_SCREENSHOT_DIR set it also saves
// pictures of the form and of a listing's page there.

#include "tests/masterdata/db/HistoricoFixture.h"
#include "tests/support/QtTestApplication.h"

#include "books/ui/DlgCadContador.h"
#include "books/ui/DlgRepAutomatizacao.h"
#include "books/ui/RepHistoricoGeral.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "platform/report/PageDrawing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

using namespace ld;
using namespace ld::fw;
using ld::books::AccountantEditor;
using ld::books::TDlgCadContador;

namespace {

// Types into the accountant register as a user would and follows each value from the edit to the
// table field and, after the save, into the database. A second test opens the data of both
// listings and renders a page of each from the source tree's template. The helpers send key
// strokes and emit the signals that Qt raises for user actions. Pictures are an extra: without the
// folder variable the checks still run.
constexpr int kSalvador = 2927408;

// The base fixture supplies the database, the rights and the calls that add histories and rules.
// The static helpers below need nothing but the form or widget they are given.
class RegisterFormsTest : public test::HistoricoFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    HistoricoFixture::SetUp();
  }

  // Returns quietly when no folder is set, instead of skipping, because the calling tests have
  // checks of their own that must go on.
  static void saveShot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(dir).filePath(name)));
  }

  // Clears the masked edit and types from its first position, since the cursor decides where
  // digits land in a mask. The editing-finished signal is emitted by hand because the focus does
  // not move on; it is what completes a two-digit year.
  static void retypeValidity(TDlgCadContador& form, const QString& digits) {
    form.dt_validade_crc->setFocus();
    form.dt_validade_crc->selectAll();
    QTest::keyClick(form.dt_validade_crc, Qt::Key_Delete);
    form.dt_validade_crc->home(false);
    QTest::keyClicks(form.dt_validade_crc, digits);
    emit form.dt_validade_crc->editingFinished();
  }

  // Changing the index in code does not emit activated, which Qt keeps for choices made by the
  // user, so the helper emits it as well. An unknown caption gives -1 and stops the helper.
  static void choose(QComboBox& box, const QString& caption) {
    const int index = box.findText(caption);
    ASSERT_GE(index, 0) << caption.toStdString();
    box.setCurrentIndex(index);
    emit box.activated(index);
  }
};

TEST_F(RegisterFormsTest, ScreenshotRegisterPersonTypeDocumentsAndTelephone) {
  rights.setOptions({taBrowse, taInsert, taEdit, taDelete});
  auto editor = std::make_unique<AccountantEditor>(modules, control, presenter);
  // A sleeper that returns at once, so pauses the editor takes through it cost the test no time.
  editor->setSleeper([](int) {});
  TDlgCadContador form(std::move(editor), &rights);
  form.resize(900, 560);
  form.show();
  // The editor was moved into the form, which owns it now, so it is reached through the form from
  // here on.
  AccountantEditor& e = form.accountants();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Contador"));
  ASSERT_TRUE(e.acNew());
  QCoreApplication::processEvents();
  EXPECT_EQ(form.cboTipoPessoa->currentText(), QStringLiteral("CPF"));

  // The choice must do two things: enable the edit that belongs to the type and disable the
  // others, and store the type as code 1 in the record.
  choose(*form.cboTipoPessoa, QStringLiteral("CNPJ"));
  EXPECT_TRUE(form.DBEdit11->isEnabled());
  EXPECT_FALSE(form.DBEdit4->isEnabled());
  EXPECT_FALSE(form.DBEdit12->isEnabled());
  EXPECT_FALSE(form.lblCPF->isEnabled());
  EXPECT_EQ(e.defTable.fieldByName("CO_TIPO_PESSOA").asString(), QStringLiteral("1"));

  // Masked edits are typed from their first position (a click or Home).
  form.DBEdit11->home(false);
  // The mask adds the punctuation to the text alone. Fourteen typed digits show as
  // 11.222.333/0001-81, while the field keeps the bare digits.
  QTest::keyClicks(form.DBEdit11, QStringLiteral("11222333000181"));
  EXPECT_EQ(form.DBEdit11->text(), QStringLiteral("11.222.333/0001-81"));
  EXPECT_EQ(e.defTable.fieldByName("CO_CNPJ").asString(), QStringLiteral("11222333000181"));

  // The name is turned into capitals and the e-mail address into small letters as they are typed.
  QTest::keyClicks(form.DBEdit2, QStringLiteral("escritorio modelo"));
  EXPECT_EQ(e.defTable.fieldByName("CO_NOME").asString(), QStringLiteral("ESCRITORIO MODELO"));
  QTest::keyClicks(form.edt_email, QStringLiteral("Contato@Modelo.com.br"));
  EXPECT_EQ(e.defTable.fieldByName("CO_EMAIL").asString(), QStringLiteral("contato@modelo.com.br"));
  // Letters are not taken.
  QTest::keyClicks(form.DBEdit8, QStringLiteral("ramal"));
  EXPECT_EQ(form.DBEdit8->text(), QString());
  // Rejected letters must leave the field null, not an empty string.
  EXPECT_TRUE(e.defTable.fieldByName("CO_TELEFONE").value().isNull());
  // Eleven digits are split into the area code 71 and a nine-digit number. Unlike the CNPJ, the
  // telephone is stored with its punctuation.
  QTest::keyClicks(form.DBEdit8, QStringLiteral("71999998888"));
  EXPECT_EQ(e.defTable.fieldByName("CO_TELEFONE").asString(), QStringLiteral("(71) 99999-8888"));
  form.dt_validade_crc->home(false);
  QTest::keyClicks(form.dt_validade_crc, QStringLiteral("31122026"));
  EXPECT_EQ(e.defTable.fieldByName("CO_DT_CRC").value().toDate(), QDate(2026, 12, 31));
  // A two-digit year is completed when the edit is left.
  retypeValidity(form, QStringLiteral("150699"));
  EXPECT_EQ(e.defTable.fieldByName("CO_DT_CRC").value().toDate(), QDate(1999, 6, 15));
  EXPECT_EQ(form.dt_validade_crc->text(), QStringLiteral("15/06/1999"));
  // Replaces the 1999 date before the picture is taken and the record is saved.
  retypeValidity(form, QStringLiteral("311226"));
  // The list keeps each id as text, so the number is converted before the search. The signal is
  // emitted by hand for the same reason as in choose.
  const int town = form.wwDBLookupCombo2->findData(QString::number(kSalvador));
  ASSERT_GE(town, 0);
  form.wwDBLookupCombo2->setCurrentIndex(town);
  emit form.wwDBLookupCombo2->activated(town);
  saveShot(form, QStringLiteral("accountant-register.png"));

  // The save has to succeed before the two queries, which read the stored row and not the editor's
  // copy. The row is expected to have id 1.
  ASSERT_TRUE(e.acSave()) << pendingText(e);
  EXPECT_EQ(scalar("select CO_TELEFONE from CONTADOR where ID_CONTADOR = 1").toString(),
            QStringLiteral("(71) 99999-8888"));
  EXPECT_EQ(scalar("select ID_MUNICIPIO from CONTADOR where ID_CONTADOR = 1").toInt(), kSalvador);

  // Back to a person: the CPF edit only.
  choose(*form.cboTipoPessoa, QStringLiteral("CPF"));
  EXPECT_TRUE(form.DBEdit4->isEnabled());
  EXPECT_FALSE(form.DBEdit11->isEnabled());
  EXPECT_FALSE(form.DBEdit12->isEnabled());
}

TEST_F(RegisterFormsTest, ScreenshotListingDialogsAndACounterEntryPage) {
  exec(QStringLiteral(
      "insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_COD_ORDEM, PL_DESCRICAO, PL_GRAU, PL_SINAL, "
      "ID_USUARIO, DT_UPDATE) values (1, 10, '1', 'CAIXA', '1', 'D', 1, '2024-01-01')"));
  addHistory(1, QStringLiteral("PAGAMENTO DE FORNECEDOR"));
  addHistory(2, QStringLiteral("TARIFA BANCÁRIA"));
  // The two rules use the accounts 10 and 99 in both orders, so the counter-entry listing has more
  // than one row to print.
  addRule(10, 99, 1);
  addRule(99, 10, 2);

  books::TsysRepHistoricoGeral history(control, modules);
  EXPECT_EQ(history.windowTitle(), QStringLiteral("Histórico"));
  EXPECT_EQ(history.def_labComentario->text(), QStringLiteral("Imprimir Histórico(s) da Empresa atual"));
  EXPECT_EQ(history.property("HelpContext").toInt(), 16);
  EXPECT_TRUE(history.chkModoTexto->isHidden());

  books::TsysDlgRepAutomatizacao rules(control, modules);
  EXPECT_EQ(rules.windowTitle(), QStringLiteral("Automatização de Lançamentos"));
  EXPECT_EQ(rules.def_labComentario->text(), QStringLiteral("Imprimir Automatização de Lançamentos"));
  EXPECT_TRUE(rules.chkModoTexto->isHidden());
  rules.resize(520, 300);
  rules.show();
  saveShot(rules, QStringLiteral("counter-entry-dialog.png"));

  // One page of each listing, rendered from the shipped template.
  const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  // The casts bring two different listing classes to their common base, which the initializer list
  // needs to have one element type.
  for (books::StandardListing* listing : {static_cast<books::StandardListing*>(&history.listing()),
                                          static_cast<books::StandardListing*>(&rules.listing())}) {
    report::Report& rep = listing->report();
    // The file name is taken before the path is replaced, so each listing's own choice of template
    // is the one that gets tested.
    const QString name = QFileInfo(rep.templateFileName()).fileName();
    // The rows have to be open before the report starts, as the producer draws its pages from
    // them.
    ASSERT_TRUE(listing->OpenData()) << presenter.texts().join('|').toStdString();
    rep.setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/") + name);
    rep.loadTemplate();
    rep.setFormatSettings(report::FormatSettings{});
    const auto producer = rep.start();
    report::PageDrawing page;
    ASSERT_TRUE(producer->nextPage(page)) << name.toStdString();
    report::RenderContext render;
    // Rendering does not depend on the picture folder; only the saving below does. A broken
    // template therefore fails in ordinary runs too.
    const QImage image = report::renderPageImage(page, 110, render);
    ASSERT_FALSE(image.isNull());
    if (!dir.isEmpty()) {
      ASSERT_TRUE(image.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }
  }
}

} // namespace
