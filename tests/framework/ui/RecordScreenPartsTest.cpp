// The small windows around the record-maintenance screens, offscreen: the
// parameter dialog's multi-client file names, the carry-over dialog, the
// record-search dialog, the record inspector and the notice panel.

#include "framework/record/RecordEditor.h"
#include "framework/ui/record/DlgDataFields.h"
#include "framework/ui/record/DlgDuplicacoes.h"
#include "framework/ui/record/DlgLocate.h"
#include "framework/ui/record/FourthHintPanel.h"
#include "framework/ui/record/SysFormDialogo.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace ld;
using namespace ld::fw;

namespace {

// Common ground for the small-window tests. The control is filled by hand and made the current one
// for the length of a test, because windows such as ArquivoDialog take no control in their
// constructor and still react to its fields.
class RecordScreenParts : public ::testing::Test {
protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is constructed. The tests build
    // their widgets in the test body, which runs after SetUp.
    test::QtTestApplication::ensure();
    control.setWriteBackOnDestroy(false);
    control.Empresa = 12;
  }
  test::RecordingPresenter presenter;
  TsysControl control;
  // Declared after control, so it is destroyed before it and the registration never refers to a
  // dead object.
  ScopedSysControl scoped{control};
};

// A parameter dialog with the controls the multi-client set-up looks for.
struct ArquivoDialog : TsysFormDialogo {
  ArquivoDialog() {
    // The base constructor has finished by the time these controls exist, so the set-up can only
    // find them later. The tests therefore look at the result after show().
    auto* box = new QGroupBox(QStringLiteral("Arquivo"), clientArea());
    box->setObjectName(QStringLiteral("gbFile"));
    edtArquivo = new QLineEdit(box);
    edtArquivo->setObjectName(QStringLiteral("EdtArquivo"));
    chooser = new TFilenameEdit(box);
  }
  // Both are children of the group box and are deleted with it by Qt; the pointers here only give
  // the tests access.
  QLineEdit* edtArquivo;
  TFilenameEdit* chooser;
};

// Runs the same dialog twice, first without MultiAliasWeb and then with it, to show that the
// folder rule depends on that flag alone.
TEST_F(RecordScreenParts, MultiClientFileNamesStayInTheClientsFolder) {
  const QString base = test::TestDatabase::scratchFolder() + QStringLiteral("/mag/");
  control.DiretorioMagneticos = base;
  control.ClientCode = QStringLiteral("0042");
  // The folder is the base plus the client code, ending in ".../mag/0042/", with the platform's
  // own separators because the dialog shows and compares it in that form.
  const QString folder = QDir::toNativeSeparators(base + QStringLiteral("0042/"));

  {
    // With the flag off, a name that climbs out of the folder comes back exactly as typed. The
    // block ends this dialog before the flag changes.
    ArquivoDialog plain;
    plain.show();
    EXPECT_TRUE(plain.edtArquivo->text().isEmpty());
    EXPECT_TRUE(plain.chooser->isEnabled());
    EXPECT_EQ(plain.CheckFileName(QStringLiteral("../../x")), QStringLiteral("../../x"));
  }

  // Set before the second dialog is built and shown, since its edit, title and chooser are
  // expected to be ready right after show().
  control.MultiAliasWeb = true;
  ArquivoDialog d;
  d.show();
  EXPECT_EQ(d.edtArquivo->text(), folder);
  EXPECT_FALSE(d.chooser->isEnabled());
  EXPECT_EQ(d.findChild<QGroupBox*>(QStringLiteral("gbFile"))->title(),
            QStringLiteral("Informe Somente o Nome do Arquivo"));
  EXPECT_EQ(d.def_btnCancelar->text(), QStringLiteral("&Cancelar"));

  // The second case begins with the right folder, so comparing only the start of the text would
  // accept it. Its two ".." steps lead from mag/0042 up to the scratch folder, giving scratch/x,
  // which lies outside.
  for (const QString& typed : {QStringLiteral("../../x"), folder + QStringLiteral("../../x")}) {
    // Emptied on each pass because the check below compares the whole list of errors and expects
    // exactly one.
    presenter.clear();
    EXPECT_EQ(d.CheckFileName(typed), std::nullopt);
    EXPECT_EQ(presenter.texts(MessageKind::Error),
              QStringList{QStringLiteral("Informe somente o nome do arquivo: [%1] não fica na pasta [%2].")
                              .arg(typed, folder)});
  }
  // A full path is fine as long as it stays in the folder, and it is returned unchanged.
  EXPECT_EQ(d.CheckFileName(folder + QStringLiteral("MANAD.txt")), folder + QStringLiteral("MANAD.txt"));
}

TEST_F(RecordScreenParts, CarryOverDialogKeepsWhatTheUserLeft) {
  TSysTable table(control, nullptr);
  table.setObjectName(QStringLiteral("defTable"));
  // The table has no database behind it: its fields are added by hand, and with this set open()
  // works on them.
  table.LoadFromFile = true;
  table.fields().add("ID_UF", TFieldType::FixedChar, 2).setDisplayLabel("UF");
  table.fields().add("MU_CODIGO", TFieldType::Integer).setDisplayLabel("Código");
  table.open();
  TDuplicateDlg dialog(table);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Duplicações"));
  dialog.buildList();
  ASSERT_EQ(dialog.FieldView->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.FieldView->headerItem()->text(0), QStringLiteral("Campo"));
  EXPECT_EQ(dialog.FieldView->headerItem()->text(1), QStringLiteral("Valor"));

  QTreeWidgetItem* uf = dialog.FieldView->topLevelItem(0);
  dialog.FieldView->setCurrentItem(uf);
  // Takes the place of the input prompt, so no modal window waits for an answer. It receives the
  // row's current value, still empty here, and what it returns becomes the text of column 1.
  dialog.askValue = [](const QString& current) -> std::optional<QString> {
    EXPECT_TRUE(current.isEmpty());
    return QStringLiteral("SP");
  };
  dialog.FieldViewDblClick();
  uf->setCheckState(0, Qt::Checked);
  dialog.buildList(); // as after Cancel: the list stays as the user left it
  EXPECT_EQ(dialog.FieldView->topLevelItem(0)->text(1), QStringLiteral("SP"));
  // Until applyList() runs, the tick and the value live only in the tree; the table's rules are
  // untouched.
  EXPECT_FALSE(table.DuplicatesModified);

  dialog.applyList(); // OK
  EXPECT_TRUE(table.DuplicatesModified);
  // Looked up only after applyList(), because this is a reference into the list which that call
  // updates. The tick in column 0 and the value from column 1 end up in the same rule.
  const TValidCommand& rule = table.Commands.at(table.Commands.IndexOfField(&table, "ID_UF"));
  EXPECT_TRUE(rule.Checked());
  EXPECT_TRUE(rule.UseDefault());
  EXPECT_EQ(rule.DefaultValue, db::Value(QStringLiteral("SP")));
}

// Adds a real database holding one table with the single row SP / SAO PAULO, which the searches
// below either hit or miss.
class RecordScreenPartsDb : public RecordScreenParts {
protected:
  void SetUp() override {
    RecordScreenParts::SetUp();
    modules.setMainConnection(database.connect());
    // The table is committed in a transaction of its own, so that it exists before the insert
    // below is prepared against it.
    db::TransactionGuard tx(modules.VantorServer());
    modules.VantorServer().executeImmediate(*tx, QStringLiteral("create table TST_UF (ID_UF char(2), "
                                                                "UF_DESCRICAO varchar(50))"));
    tx.commit();
    db::TransactionGuard tx2(modules.VantorServer());
    db::Statement insert(modules.VantorServer(), *tx2,
                         QStringLiteral("insert into TST_UF values ('SP', 'SAO PAULO')"));
    insert.execute(*tx2);
    tx2.commit();
  }
  test::TestDatabase database;
  TsysDataModules modules{control};
  // Destruction runs upwards from here: the registration goes first, then the modules, and the
  // database they are connected to goes last.
  ScopedSysDataModules scopedModules{modules};
};

TEST_F(RecordScreenPartsDb, EnterOnAnEmptySearchResultDoesNothing) {
  TDataSet source;
  source.fields().add("ID_UF", TFieldType::FixedChar).setDisplayLabel("UF");
  source.fields().add("UF_DESCRICAO", TFieldType::String).setDisplayLabel("Estado");
  LocateSearch search;
  search.TableName = QStringLiteral("TST_UF");
  search.ReturnFields = {"ID_UF"};
  // The dialog writes its result into the caller's search, which must therefore outlive it.
  TDlgLocateFile dialog(modules, search);
  // The index that FillLocateFields returns selects the starting field, here "Estado", the second
  // one added.
  dialog.setFields(FillLocateFields(search, source));
  dialog.show();
  EXPECT_EQ(dialog.ComboBoxLocate->currentText(), QStringLiteral("Estado"));
  EXPECT_FALSE(dialog.btnOK->isEnabled());

  // The only row is SAO PAULO, so this search ends with an empty grid.
  dialog.EditLocate->setText(QStringLiteral("RIO"));
  QTest::keyClick(dialog.EditLocate, Qt::Key_Return);
  EXPECT_FALSE(dialog.btnOK->isEnabled());
  QTest::keyClick(dialog.DbGridLocate, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible()); // still open, nothing returned
  // 0 is also the value of QDialog::Rejected, so only together with the visibility check does it
  // show that the dialog was not closed.
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_TRUE(search.ReturnValues.isEmpty());

  // Partial matching lets "SAO" find "SAO PAULO". A hit enables OK and empties the edit, and
  // Return in the grid then accepts the row.
  dialog.rbParcial->setChecked(true);
  dialog.EditLocate->setText(QStringLiteral("SAO"));
  QTest::keyClick(dialog.EditLocate, Qt::Key_Return);
  EXPECT_TRUE(dialog.btnOK->isEnabled());
  EXPECT_TRUE(dialog.EditLocate->text().isEmpty());
  QTest::keyClick(dialog.DbGridLocate, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The values follow ReturnFields, not the field searched: the search ran on the description, the
  // result is ID_UF.
  EXPECT_EQ(search.ReturnValues.value(0).toString().trimmed(), QStringLiteral("SP"));
}

TEST_F(RecordScreenPartsDb, InvalidSearchIsShownAndTheDialogStays) {
  LocateSearch search;
  search.TableName = QStringLiteral("TST_NAO_EXISTE");
  search.FieldNames = {"ID_UF"};
  search.Labels = {{"ID_UF", "UF"}};
  TDlgLocateFile dialog(modules, search);
  dialog.setFields(0);
  dialog.EditLocate->setText(QStringLiteral("SP"));
  dialog.btnExecutarClick();
  // Asserted rather than expected, because first() below must not be called on an empty list.
  ASSERT_EQ(presenter.texts(MessageKind::Error).size(), 1);
  // Only the start is compared; the rest is the database's own message.
  EXPECT_TRUE(presenter.texts(MessageKind::Error)
                  .first()
                  .startsWith(QStringLiteral("Pesquisa inválida!!!\nErro original: ")));
}

TEST_F(RecordScreenPartsDb, InspectorListsVisibleFieldsWithTheScreensRights) {
  RecordEditor owner(modules, control, presenter);
  SqlQuery detail(modules.VantorServer(), nullptr, &owner);
  detail.SQL << QStringLiteral("select ID_UF, UF_DESCRICAO from TST_UF");
  detail.open();
  // The field tagged 999 still gets a row in the inspector, but its value cell is not editable,
  // unlike that of ID_UF.
  detail.fieldByName("UF_DESCRICAO").setTag(999);
  detail.fieldByName("ID_UF").setDisplayLabel("UF");
  QWidget form;

  TDlgDataInspector* inspector = OpenDataInspector(detail, {taBrowse, taEdit}, {}, owner, &form);
  // A second call for the same query and form returns the inspector already open. The empty rights
  // passed here do not replace the first ones: the checks below still find editing enabled.
  EXPECT_EQ(OpenDataInspector(detail, {}, {}, owner, &form), inspector);
  EXPECT_EQ(inspector->windowTitle(), QStringLiteral("Data Inspector"));
  // item() returns null for a row that does not exist, so the count has to hold before the cells
  // are read.
  ASSERT_EQ(inspector->wwDataInspector->rowCount(), 2);
  EXPECT_EQ(inspector->wwDataInspector->item(0, 0)->text(), QStringLiteral("UF"));
  EXPECT_EQ(inspector->wwDataInspector->item(0, 1)->text().trimmed(), QStringLiteral("SP"));
  EXPECT_TRUE(inspector->wwDataInspector->item(0, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(inspector->wwDataInspector->item(1, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(inspector->acNew->isEnabled());
  EXPECT_TRUE(inspector->acEdit->isEnabled());
  EXPECT_FALSE(inspector->acDelete->isEnabled());
  EXPECT_FALSE(inspector->acSave->isEnabled());

  // QPointer turns null when its object is destroyed, so this shows that closing deletes the
  // inspector at once and does not merely hide it.
  QPointer<TDlgDataInspector> watch(inspector);
  CloseDataInspectors(&form);
  EXPECT_TRUE(watch.isNull());

  detail.close();
  detail.SQL = QStringList{QStringLiteral("select ID_UF from TST_UF")};
  detail.open();
  detail.fieldByName("ID_UF").setVisible(false);
  TDlgDataInspector* empty = OpenDataInspector(detail, {}, {}, owner, &form);
  EXPECT_EQ(empty->wwDataInspector->rowCount(), 0); // a hidden field is not listed
  CloseDataInspectors(&form);
}

TEST_F(RecordScreenParts, NoticePanelCutsALongLineWithoutWordWrap) {
  TFourthHintPanel panel;
  // Far too narrow for the text on one line, so the panel has to wrap it or cut it.
  panel.resize(171, 36);
  EXPECT_EQ(panel.Caption(), QStringLiteral("FourthHintPanel"));
  const QString text = QStringLiteral("A conta de CRÉDITO entra como uma exclusão no L.A.L.U.R.");
  panel.setCaption(text);
  EXPECT_EQ(panel.shownText(), text); // wrapped, whole
  // This is a copy; the change reaches the panel only through setOptions().
  TFourthHintPanelOptions options = panel.Options();
  options.WordWrap = false;
  panel.setOptions(options);
  // U+2026 is the ellipsis character, a single character and not three dots. The cut text,
  // ellipsis included, must fit the text area.
  EXPECT_TRUE(panel.shownText().endsWith(QChar(0x2026))) << panel.shownText().toStdString();
  EXPECT_LE(panel.fontMetrics().horizontalAdvance(panel.shownText()), panel.textRect().width());
  // Rendering into a pixmap makes the panel paint itself without being shown.
  EXPECT_FALSE(panel.grab().isNull());
}

} // namespace
