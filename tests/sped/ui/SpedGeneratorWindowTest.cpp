/*
 * Opens the SPED generator window through its real entry call and checks what it shows, what it
 * writes and which message boxes appear. The fixture builds a temporary database with two
 * companies, an install folder, a host session and a presenter that records boxes instead of
 * showing them. A test hands the entry a function that receives the window in place of the modal
 * run, works the controls there and then reads the file and the recorded boxes. The recorded boxes
 * add up within a test, so they are cleared before a step whose boxes are counted afresh.
 */
#include "framework/session/DadosFB.h"
#include "framework/session/SysControl.h"
#include "framework/shell/CommandLedgerex.h"
#include "platform/Win1252.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "sped/ui/FrmMenuSPED.h"
#include "sped/ui/SpedShowEntry.h"
#include "sped/ui/VnCombobox.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/SpedFileChecker.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

using namespace ld;
using ld::sped::TFrmMenuSPED;
using ld::test::RecordingPresenter;

namespace {

// Company 1 has a head office and an exercise from 2023; company 2 has no
// head office.
class SpedGeneratorWindow : public ::testing::Test {
protected:
  // Runs before each test on newly built members, so no rows, files or boxes carry over. A failed
  // ASSERT here keeps the test body from running.
  void SetUp() override {
    ld::test::QtTestApplication::ensure();
    ASSERT_TRUE(root.isValid());
    // This folder under the install root is the one the window proposes for its output, so it is
    // created before a window opens.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("KeldaRovevozo")));
    host.setWriteBackOnDestroy(false);
    host.setInstallRoot(root.path());
    {
      // The guard is declared after the connection and so ends first. The inner block closes both
      // before a test opens the window.
      auto connection = database.connect();
      db::TransactionGuard tx(*connection);
      // Only company 1 gets a FILIAL row. Its order number 7 is expected in the window, and the
      // "|" in its address must be gone from the generated file. Company 2 has no such row, which
      // is what the tests of a missing head office rely on.
      for (const char* sql : {
               "INSERT INTO EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_EXERCICIO) "
               "VALUES (1, 'Padaria Pão Quente Ltda', '2023-01-01')",
               "INSERT INTO FILIAL (ID_EMPRESA, ID_FILIAL, FL_MATRIZ, FL_CGC, FL_NUMERO_ORDEM, FL_ENDERECO) "
               "VALUES (1, 1, 'S', '11222333000181', 7, 'Rua A | fundos 12')",
               "INSERT INTO EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_EXERCICIO) "
               "VALUES (2, 'Sem Matriz SA', '2023-01-01')",
           })
        connection->executeImmediate(*tx, QString::fromUtf8(sql));
      // The window is given the database path and connects for itself; another connection sees
      // only committed rows.
      tx.commit();
    }
  }

  // The session record the host would pass: the temporary database and the chosen exercise date,
  // with the other two texts empty.
  fw::TDadosFB record(const QDate& exercicio) const {
    return fw::makeDadosFB(QString(), database.path(), QString(), exercicio);
  }

  // Runs the entry for the company with `look` in place of the modal run.
  // Returns whether the window was reached.
  bool show(int company, fw::TpSPED mode, const std::function<void(TFrmMenuSPED&)>& look,
            const QDate& exercicio = QDate(2023, 6, 1)) {
    // Stays false when the entry returns without calling the function, as it does when the
    // database cannot be reached. The expectations inside `look` have not run in that case, so a
    // caller should check the result.
    bool reached = false;
    sped::spedShowEntry(company, 0, record(exercicio), mode, [&](TFrmMenuSPED& window) {
      reached = true;
      look(window);
    });
    return reached;
  }

  // Uses the separators of the platform because the result is compared as text with the path field
  // of the window.
  QString outputFolder() const {
    return QDir::toNativeSeparators(root.path() + QStringLiteral("/KeldaRovevozo"));
  }
  QString outputFile() const { return outputFolder() + QDir::separator() + QStringLiteral("SPED_ECF.txt"); }

  // Members are built from top to bottom and destroyed in reverse. installHost takes host and so
  // must stay below it, and the temporary folder and the database outlive both.
  ld::test::TestDatabase database;
  QTemporaryDir root;
  fw::TsysControl host;
  fw::ScopedSysControl installHost{host};
  RecordingPresenter presenter;
};

// Returns empty bytes for a missing file, so a test has to check for content before using the
// result as a reference.
QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Mode 2 is no mode at all: the call returns without connecting or showing
// anything. An unreachable database gives one plain box and no window, and
// the call returns normally.
TEST_F(SpedGeneratorWindow, OtherModesReturnAndFailuresShowOneBox) {
  // Nothing creates "nada.fdb" in the temporary folder, so connecting to it fails.
  fw::TDadosFB unreachable =
      fw::makeDadosFB(QString(), root.filePath(QStringLiteral("nada.fdb")), QString(), QDate(2023, 1, 1));
  bool reached = false;
  sped::spedShowEntry(1, 0, unreachable, static_cast<fw::TpSPED>(2), [&](TFrmMenuSPED&) { reached = true; });
  EXPECT_FALSE(reached);
  EXPECT_EQ(presenter.texts(), QStringList());

  for (fw::TpSPED mode : {fw::tpECF, fw::tpECD}) {
    // Each pass must count its own box only; without this the second mode would find two.
    presenter.clear();
    sped::spedShowEntry(1, 0, unreachable, mode, [&](TFrmMenuSPED&) { reached = true; });
    EXPECT_FALSE(reached);
    // An ASSERT, because last() below needs a recorded call.
    ASSERT_EQ(presenter.calls().size(), 1u);
    EXPECT_EQ(presenter.last().kind, MessageKind::Information);
    EXPECT_TRUE(presenter.last().text.contains(QStringLiteral("nada.fdb")))
        << presenter.last().text.toStdString();
  }
}

// The library as the host loads it: only Sped_Show, which shares the host's
// session and message boxes.
TEST_F(SpedGeneratorWindow, TheLibraryExportsTheEntry) {
  // The library is looked up relative to the test program, in the sibling folder Dll, so the test
  // depends on the build's folder layout.
  const QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/../Dll/Ledgerex.so");
  ASSERT_TRUE(QFile::exists(library)) << library.toStdString();
  const fw::TDadosFB unreachable = fw::makeDadosFB(
      QStringLiteral("   "), root.filePath(QStringLiteral("x.fdb")), QString(), QDate(2023, 1, 1));
  // "Called" only says that the library was loaded and its function run. The result is the same
  // for the mode that does nothing and for the failing connection below; the recorded boxes tell
  // them apart.
  EXPECT_EQ(fw::CallSpedShow(library, 1, 0, unreachable, static_cast<fw::TpSPED>(2)).result,
            fw::LibraryCallResult::Called);
  EXPECT_EQ(presenter.texts(), QStringList());
  EXPECT_EQ(fw::CallSpedShow(library, 1, 0, unreachable, fw::tpECF).result, fw::LibraryCallResult::Called);
  // The box raised inside the library arrives at the presenter of this process, which shows that
  // both sides share it.
  EXPECT_EQ(presenter.texts(MessageKind::Information).size(), 1);
}

TEST_F(SpedGeneratorWindow, OpensWithTheYearTheFolderAndTheCompany) {
  // Both modes open the same window with the same starting values, including the file name
  // SPED_ECF.txt.
  for (fw::TpSPED mode : {fw::tpECF, fw::tpECD}) {
    const bool reached = show(1, mode, [&](TFrmMenuSPED& w) {
      EXPECT_EQ(w.size(), QSize(685, 508));
      EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
      EXPECT_EQ(w.PageControl->currentIndex(), 0);
      EXPECT_EQ(w.PageControl->count(), 4);
      EXPECT_EQ(w.cExercicio, QDate(2023, 6, 1));
      EXPECT_EQ(w.cID_Empresa, 1);
      // The period is the whole year of the exercise: 1 June 2023 gives 1 January to 31 December
      // 2023, while cExercicio keeps the date as it was passed.
      EXPECT_EQ(w.edt_data_ini->date(), QDate(2023, 1, 1));
      EXPECT_EQ(w.edt_data_fim->date(), QDate(2023, 12, 31));
      EXPECT_EQ(w.edt_nome_arq->text(), QStringLiteral("SPED_ECF.txt"));
      EXPECT_EQ(w.edt_caminho_arq->text(), outputFolder());
      EXPECT_EQ(w.outputFolder(), outputFolder());
      // The stored name is "Padaria Pão Quente Ltda"; the window shows it in capitals, accented
      // letters included.
      EXPECT_EQ(w.edt_nome_empresa->text(), QStringLiteral("PADARIA PÃO QUENTE LTDA"));
      EXPECT_EQ(w.edt_cod_ordem->text(), QStringLiteral("7"));
      EXPECT_EQ(w.cb_versao->currentText(), QStringLiteral("9.0"));
      EXPECT_EQ(w.cb_retificadora->currentText(), QStringLiteral("ECF ORIGINAL"));
      EXPECT_EQ(w.cb_Reg09->currentText(), QStringLiteral("NENHUM"));
      // No month is preselected here, unlike the other lists checked, which start on an item.
      EXPECT_EQ(w.cbMesBal->currentIndex(), -1);
      EXPECT_EQ(w.cb_natureza_juridica->count(), 74);
      EXPECT_EQ(
          w.cb_natureza_juridica->currentText(),
          QStringLiteral("2305 - EMPRESA INDIVIDUAL DE RESPONSABILIDADE LIMITADA (DE NATUREZA EMPRESÁRIA)"));
      EXPECT_EQ(w.cb_natureza_juridica->itemText(0),
                QStringLiteral("1023 - ÓRGÃO PÚBLICO DO PODER EXECUTIVO ESTADUAL OU DO DISTRITO FEDERAL"));
    });
    EXPECT_TRUE(reached) << presenter.texts().join(QLatin1Char('\n')).toStdString();
  }

  // A company without a head office opens with the name and number empty.
  EXPECT_TRUE(show(2, fw::tpECF, [](TFrmMenuSPED& w) {
    // Company 2 does have a name in EMPRESA, yet the field stays empty: it is filled only when
    // there is a head office.
    EXPECT_EQ(w.edt_nome_empresa->text(), QString());
    EXPECT_EQ(w.edt_cod_ordem->text(), QStringLiteral("0"));
  }));
  // Covers all three openings above, since nothing clears the presenter in between.
  EXPECT_EQ(presenter.texts(), QStringList());
}

// Each control reaches the collection as its value, not its text.
TEST_F(SpedGeneratorWindow, ControlsBecomeTheCollectionsAnswers) {
  show(1, fw::tpECF, [](TFrmMenuSPED& w) {
    // The untouched window is read first, so the changes below can be told from the starting
    // values.
    const sped::ledgerex::EcfWindowAnswers defaults = w.answers();
    EXPECT_EQ(defaults.layoutPosition, 6);
    EXPECT_EQ(defaults.retificadora, QStringLiteral("N"));
    EXPECT_EQ(defaults.tipoEcf, QStringLiteral("A"));
    EXPECT_EQ(defaults.refis, QStringLiteral("N"));
    EXPECT_EQ(defaults.indRecReceita, QStringLiteral("0"));
    EXPECT_EQ(defaults.qualiPj, QStringLiteral("01"));
    EXPECT_EQ(defaults.trimestres[3], QStringLiteral("R"));
    // Two ways to an empty answer: no month is chosen at all, while reg09 has the item "NENHUM"
    // chosen, whose code is empty.
    EXPECT_EQ(defaults.mesBal, QString());
    EXPECT_EQ(defaults.reg09, QString());
    // The answer is the code at the head of the item, "2305", without the description.
    EXPECT_EQ(defaults.naturezaJuridica, QStringLiteral("2305"));

    // Positions count from zero. The layout and the form of taxation are passed on as positions,
    // the other lists as codes, so reordering the items of the first two changes what the
    // collection receives.
    w.cb_versao->setCurrentIndex(0);
    w.cb_retificadora->setCurrentIndex(2);
    w.cb_tipo_ecf->setCurrentIndex(2);
    w.cb_opt_paes->setCurrentIndex(0);
    w.cb_forma_trib->setCurrentIndex(4);
    w.cb_IND_REC_RECEITA->setCurrentIndex(2);
    w.cb_quali_pj->setCurrentIndex(2);
    w.cb_02_trimestre->setCurrentIndex(2);
    w.cbMesBal->setCurrentIndex(1);
    w.cb_Reg09->setCurrentIndex(2);
    w.cb_natureza_juridica->setCurrentIndex(0);
    w.edt_cnae->setText(QStringLiteral("0111-3/01"));
    const sped::ledgerex::EcfWindowAnswers a = w.answers();
    EXPECT_EQ(a.layoutPosition, 0);
    EXPECT_EQ(a.retificadora, QStringLiteral("F"));
    EXPECT_EQ(a.tipoEcf, QStringLiteral("T"));
    EXPECT_EQ(a.paes, QStringLiteral("S"));
    EXPECT_EQ(a.formaTribPosition, 4);
    EXPECT_EQ(a.indRecReceita, QStringLiteral("2"));
    EXPECT_EQ(a.qualiPj, QStringLiteral("03"));
    // The quarters are indexed from zero: cb_02_trimestre fills entry 1, and entry 3 above is the
    // fourth quarter.
    EXPECT_EQ(a.trimestres[1], QStringLiteral("P"));
    EXPECT_EQ(a.mesBal, QStringLiteral("E"));
    EXPECT_EQ(a.reg09, QStringLiteral("L"));
    EXPECT_EQ(a.naturezaJuridica, QStringLiteral("1023"));
    // The text is handed over as typed, with its dash and slash.
    EXPECT_EQ(a.cnae, QStringLiteral("0111-3/01"));
    EXPECT_EQ(a.start, QDate(2023, 1, 1));
    EXPECT_EQ(a.end, QDate(2023, 12, 31));
  });
}

// "Gerar Sped" writes the file into the chosen folder and shows it on the
// second page; a run the generation refuses shows the error box, keeps the
// window open and leaves the written file as it was; the close picture
// closes the window.
TEST_F(SpedGeneratorWindow, GerarSpedWritesAndShowsTheFile) {
  ASSERT_TRUE(show(1, fw::tpECF, [&](TFrmMenuSPED& w) {
    // The function stands in for the modal run, so the window has to be shown here for the
    // visibility checks below to mean anything.
    w.show();
    w.edt_cnae->setText(QStringLiteral("0111-3/01"));
    w.btn_Enviar->click();
    EXPECT_EQ(presenter.texts(MessageKind::Error), QStringList());
    // Kept as the reference for the refused runs further down, which must leave exactly these
    // bytes on disk.
    const QByteArray written = contentsOf(outputFile());
    ASSERT_FALSE(written.isEmpty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ld::test::checkSpedFile(outputFile()), QStringList());
    EXPECT_TRUE(written.startsWith("|0000|LECF|")) << written.left(80).toStdString();
    // The "|" of the address is dropped, not written as a field break.
    EXPECT_TRUE(written.contains("|Rua A  fundos 12|") || written.contains("|Rua A fundos 12|"))
        << written.toStdString();
    EXPECT_EQ(w.PageControl->currentIndex(), 1);
    // The file is in Windows-1252 with CRLF, the memo holds Unicode text with plain line feeds.
    // Decoding and splitting both, without empty parts, makes them comparable line by line.
    const QStringList lines = win1252::decode(written).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(w.memo_arq_sped->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);

    // The cases run in order on the same window, so each starts from what the last one left. The
    // second therefore puts the file name back before it moves the start date to 1 January 2022,
    // ahead of the stored exercise of 2023.
    const struct {
      std::function<void()> change;
      QString message; // the error box's text, or a part of it
      bool exact;
    } refusals[] = {
        {[&] { w.edt_nome_arq->clear(); }, QStringLiteral("Caminho ou nome do arquivo não informado!"), true},
        {[&] {
           w.edt_nome_arq->setText(QStringLiteral("SPED_ECF.txt"));
           w.edt_data_ini->setDate(QDate(2022, 1, 1));
         },
         QStringLiteral("01/01/2022"), false},
    };
    for (const auto& r : refusals) {
      // Drops the boxes of the earlier runs, so that exactly one belongs to this refusal.
      presenter.clear();
      r.change();
      w.btn_Enviar->click();
      ASSERT_EQ(presenter.calls().size(), 1u);
      EXPECT_EQ(presenter.last().kind, MessageKind::Error);
      if (r.exact)
        EXPECT_EQ(presenter.last().text, r.message);
      else
        EXPECT_TRUE(presenter.last().text.contains(r.message)) << presenter.last().text.toStdString();
      EXPECT_TRUE(w.isVisible());
      // A refusal must come before the output is touched: an emptied or half-written file would
      // differ here.
      EXPECT_EQ(contentsOf(outputFile()), written);
      EXPECT_EQ(QDir(outputFolder()).entryList(QDir::Files), QStringList(QStringLiteral("SPED_ECF.txt")));
    }

    w.Image1->click();
    EXPECT_FALSE(w.isVisible());
  }));
}

// A company without a head office: the collection refuses and nothing is
// written.
TEST_F(SpedGeneratorWindow, NoHeadOfficeWritesNothing) {
  ASSERT_TRUE(show(2, fw::tpECF, [&](TFrmMenuSPED& w) {
    w.btn_Enviar->click();
    ASSERT_EQ(presenter.calls().size(), 1u);
    EXPECT_EQ(presenter.last().kind, MessageKind::Error);
    // The box names the company as stored in EMPRESA, although the name field of the window is
    // empty for it.
    EXPECT_TRUE(presenter.last().text.contains(QStringLiteral("Sem Matriz SA")))
        << presenter.last().text.toStdString();
    EXPECT_EQ(QDir(outputFolder()).entryList(QDir::Files), QStringList());
    // The window moves to the second page only after a successful run.
    EXPECT_EQ(w.PageControl->currentIndex(), 0);
  }));
}

// A period that ends in a future month is still written; the writer's check
// about it is listed in the one warning box shown afterwards.
TEST_F(SpedGeneratorWindow, AFutureEndIsWrittenAndListed) {
  ASSERT_TRUE(show(1, fw::tpECF, [&](TFrmMenuSPED& w) {
    // Gives the last day of next month, which is later than today on any date. Qt shortens the day
    // if needed, so 31 January leads to the end of February, and December leads into January of
    // the next year.
    const QDate next = QDate::currentDate().addMonths(1);
    const QDate end(next.year(), next.month(), next.daysInMonth());
    w.edt_data_fim->setDate(end);
    w.btn_Enviar->click();
    EXPECT_EQ(presenter.texts(MessageKind::Error), QStringList());
    const QStringList warnings = presenter.texts(MessageKind::Warning);
    ASSERT_EQ(warnings.size(), 1);
    const QString check = QStringLiteral("CHECAGEM INICIAL: A data final \"%1\" não pode ser superior a data "
                                         "atual \"%2\"!")
                              .arg(end.toString(QStringLiteral("dd/MM/yyyy")),
                                   QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The box holds one check per line, so the message must match a complete line.
    EXPECT_TRUE(warnings.first().split(QLatin1Char('\n')).contains(check)) << warnings.first().toStdString();
    // With no checks the function returns only the heading, which the real box must start with.
    EXPECT_TRUE(warnings.first().startsWith(sped::spedChecksWarningText({})));
    // A long list is cut so that the box stays on the screen.
    const QString cut = sped::spedChecksWarningText(QStringList(25, QStringLiteral("x")));
    // Of 25 entries 10 are listed, and the last line reports the other 15.
    EXPECT_EQ(cut.count(QStringLiteral("\nx")), 10);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("\n... e mais 15 ocorrência(s)."))) << cut.toStdString();
    EXPECT_EQ(ld::test::checkSpedFile(outputFile()), QStringList());
    EXPECT_EQ(w.PageControl->currentIndex(), 1);
  }));
}

} // namespace
