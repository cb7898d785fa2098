// The funds-statement configuration on a fresh database: lines added to
// their groups with their numbers, names refused when the company already
// uses them, renames and deletions confirmed, two workstations adding lines
// at once, and errors that keep what was typed.

#include "statements/DoarConfigEditor.h"
#include "platform/db/StoredProc.h"
#include "tests/statements/db/DoarFixture.h"

#include <functional>

namespace ld::test::statements {
namespace {

using ld::statements::DoarConfigEditor;

// Compared in full with what the editor shows. The deletion question is also how the presenter in
// a later test recognises the moment to act.
const QString kNameTaken = QStringLiteral("Nome D.O.A.R. já cadastrado para esta empresa");
const QString kRenamed = QStringLiteral("O nome da D.O.A.R foi alterado, confirma alteração?");
const QString kDelete = QStringLiteral("Tem certeza que deseja excluir?");

class DoarConfigDb : public DoarDb {
protected:
  // The editor is created on first use, so a test can store lines before FormCreate reads them.
  // Later calls return the same editor with its panel as it was left.
  DoarConfigEditor& editor() {
    if (!m_editor) {
      m_editor = std::make_unique<DoarConfigEditor>(modules, session, presenter);
      m_editor->FormCreate();
    }
    return *m_editor;
  }

  // A group's "+", the panel typed, then save.
  bool add(const char* group, const QString& name, const QString& formula, bool dctf = false,
           const QString& description = QString()) {
    // The click comes first because it chooses the group and starts a new line; the fields are
    // filled afterwards. A refused save leaves them in the editor, where the tests look at them.
    DoarConfigEditor& e = editor();
    e.btnAdicionarClick(QString::fromLatin1(group));
    e.EdNomeDoar = name;
    e.MemoExpressao = formula;
    e.MemoDescricao = description;
    e.CB_TIPO = dctf;
    return e.btnGravarDoarClick();
  }

  // Lines stored directly by a test leave no audit row, so the count covers the editor's own
  // changes.
  qint64 auditRows() {
    return count(QStringLiteral("select count(*) from LOG_RECORD where LG_TABELA = 'CONFIGURACAO_DOAR'"));
  }

  // A member of the derived class is destroyed before those of its base, so the editor goes before
  // the modules, session and presenter it was given.
  std::unique_ptr<DoarConfigEditor> m_editor;
};

TEST_F(DoarConfigDb, SavedLinesJoinTheirGroupAfterItsLastLineAndThePanelCloses) {
  ASSERT_TRUE(
      add("1", QStringLiteral("imobilizado"), QStringLiteral("C(1005)"), true, QStringLiteral("Compras")));
  // Line numbers run through the company and not through the group: this line of group 0 gets 2,
  // and the next one of group 1 gets 3.
  ASSERT_TRUE(add("0", QStringLiteral("LUCRO"), QStringLiteral("C(1013)*2")));
  ASSERT_TRUE(add("1", QStringLiteral("INVESTIMENTOS"), QString()));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();

  // The name was typed in small letters and is stored in capitals. The missing description and
  // formula read back as empty cells.
  EXPECT_EQ(lines(), (QStringList{"1|1|IMOBILIZADO|C(1005)|Compras|1", "2|0|LUCRO|C(1013)*2||0",
                                  "3|1|INVESTIMENTOS|||0"}));
  DoarConfigEditor& e = editor();
  EXPECT_EQ(e.lines(QStringLiteral("1")), (QStringList{"IMOBILIZADO", "INVESTIMENTOS"}));
  EXPECT_EQ(e.lines(QStringLiteral("0")), (QStringList{"LUCRO"}));
  // A successful save leaves the editor ready for the next line: panel closed, the caption for new
  // lines and an empty name.
  EXPECT_FALSE(e.panelEnabled);
  EXPECT_EQ(e.saveCaption, QStringLiteral("&Gravar D.O.A.R."));
  EXPECT_TRUE(e.EdNomeDoar.isEmpty());
  EXPECT_EQ(auditRows(), 3);
  // ID_DOAR is a key apart from the line number in the first column above, and it must differ for
  // each line as well.
  EXPECT_EQ(count(QStringLiteral("select count(distinct ID_DOAR) from CONFIGURACAO_DOAR")), 3);
}

TEST_F(DoarConfigDb, ANameTheCompanyUsesInAnyGroupIsRefusedAndThePanelKeepsIt) {
  addLine("2", QStringLiteral("DIVIDENDOS"), QStringLiteral("C(1013)"));
  // The last argument is the company, so this name belongs to company 2.
  addLine("0", QStringLiteral("OUTRA EMPRESA"), QString(), 2); // same name elsewhere does not count
  const QStringList before = lines();

  // The name stands in group 2 and is tried in group 3, so a check limited to the chosen group
  // would let it through.
  EXPECT_FALSE(add("3", QStringLiteral("DIVIDENDOS"), QStringLiteral("C(1005)")));
  EXPECT_EQ(presenter.texts(), QStringList{kNameTaken});
  EXPECT_EQ(presenter.calls().front().caption, QStringLiteral("Erro"));
  EXPECT_EQ(lines(), before);
  DoarConfigEditor& e = editor();
  // The refusal keeps the panel open with the name and formula as typed and asks for the focus on
  // the name, so the user can correct it.
  EXPECT_TRUE(e.panelEnabled);
  EXPECT_TRUE(e.focusName);
  EXPECT_EQ(e.EdNomeDoar, QStringLiteral("DIVIDENDOS"));
  EXPECT_EQ(e.MemoExpressao, QStringLiteral("C(1005)"));
  EXPECT_EQ(auditRows(), 0);

  presenter.clear();
  // The name exists in company 2 alone, so company 1 may use it, and no message appears.
  EXPECT_TRUE(add("0", QStringLiteral("OUTRA EMPRESA"), QString()));
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(DoarConfigDb, ALineLoadsIntoThePanelAndAnEditChangesOnlyThatLine) {
  addLine("0", QStringLiteral("LUCRO"), QStringLiteral("C(1013)"));
  addLine("1", QStringLiteral("COMPRAS"), QStringLiteral("C(1005)"));
  DoarConfigEditor& e = editor();
  EXPECT_FALSE(e.selectLine(QStringLiteral("1"), QString())); // a click without a node
  EXPECT_FALSE(e.panelEnabled);
  ASSERT_TRUE(e.selectLine(QStringLiteral("1"), QStringLiteral("COMPRAS")));
  EXPECT_TRUE(e.panelEnabled);
  // The caption tells an edit from a new line. Saving now changes the selected line and does not
  // add one.
  EXPECT_EQ(e.saveCaption, QStringLiteral("&Gravar Edição"));
  EXPECT_EQ(e.MemoExpressao, QStringLiteral("C(1005)"));
  EXPECT_FALSE(e.CB_TIPO);

  // The name is left alone on purpose: with a new name the save would first ask for confirmation.
  e.MemoExpressao = QStringLiteral("C(1005)+C(1006)");
  e.MemoDescricao = QStringLiteral("Máquinas");
  e.CB_TIPO = true;
  ASSERT_TRUE(e.btnGravarDoarClick());
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString(); // name unchanged
  EXPECT_EQ(lines(), (QStringList{"1|0|LUCRO|C(1013)||0", "2|1|COMPRAS|C(1005)+C(1006)|Máquinas|1"}));
  EXPECT_FALSE(e.panelEnabled);
}

TEST_F(DoarConfigDb, ARenameIsAskedAndANameAnotherLineBearsIsRefused) {
  struct Case {
    const char* newName;
    MessageAnswer answer; // Ok: no question expected
    QStringList shown;
    QStringList rows;
  };
  // LUCRO is renamed. With No nothing is stored, with Yes the name alone changes. COMPRAS belongs
  // to the other line, although in another group, so it is refused before any question.
  const Case cases[] = {
      {"LUCRO LIQUIDO", MessageAnswer::No, {kRenamed}, {"1|0|LUCRO|C(1013)||0", "2|1|COMPRAS|C(1005)||0"}},
      {"LUCRO LIQUIDO",
       MessageAnswer::Yes,
       {kRenamed},
       {"1|0|LUCRO LIQUIDO|C(1013)||0", "2|1|COMPRAS|C(1005)||0"}},
      {"COMPRAS", MessageAnswer::Ok, {kNameTaken}, {"1|0|LUCRO|C(1013)||0", "2|1|COMPRAS|C(1005)||0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.newName) + " " + toString(c.answer));
    // Each case starts from the same two lines, stored with fixed numbers so that the expected
    // rows can be written out in full.
    exec(QStringLiteral("delete from CONFIGURACAO_DOAR"));
    exec(
        QStringLiteral("insert into CONFIGURACAO_DOAR (ID_EMPRESA, ID_FORMULA, CD_TIPO, CD_NOME, CD_FORMULA, "
                       "CD_DESCRICAO, TIPO) values (1, 1, '0', 'LUCRO', 'C(1013)', '', '0')"));
    exec(
        QStringLiteral("insert into CONFIGURACAO_DOAR (ID_EMPRESA, ID_FORMULA, CD_TIPO, CD_NOME, CD_FORMULA, "
                       "CD_DESCRICAO, TIPO) values (1, 2, '1', 'COMPRAS', 'C(1005)', '', '0')"));
    presenter.clear();
    // The next call to editor() then builds a fresh one, which reads the lines just stored and
    // carries nothing over from the previous case.
    m_editor.reset();
    DoarConfigEditor& e = editor();
    ASSERT_TRUE(e.selectLine(QStringLiteral("0"), QStringLiteral("LUCRO")));
    e.EdNomeDoar = QString::fromLatin1(c.newName);
    // Ok marks the case in which no question may come, so no answer is prepared for it.
    if (c.answer != MessageAnswer::Ok) presenter.answer(c.answer);
    const bool saved = e.btnGravarDoarClick();
    EXPECT_EQ(saved, c.answer == MessageAnswer::Yes);
    EXPECT_EQ(presenter.texts(), c.shown);
    EXPECT_EQ(lines(), c.rows);
    // Whether declined or refused, the new name stays in the open panel for another try.
    if (!saved) {
      EXPECT_TRUE(e.focusName);
      EXPECT_TRUE(e.panelEnabled);
      EXPECT_EQ(e.EdNomeDoar, QString::fromLatin1(c.newName));
    }
  }
}

TEST_F(DoarConfigDb, ADeletionIsAskedFirstAndTheGroupsAreReloadedEitherWay) {
  addLine("0", QStringLiteral("LUCRO"), QStringLiteral("C(1013)"));
  addLine("0", QStringLiteral("DEPRECIACAO"), QStringLiteral("C(1006)"));
  DoarConfigEditor& e = editor();

  // "-" with no line selected: nothing asked, nothing removed.
  EXPECT_FALSE(e.btnRemoverClick(QStringLiteral("0"), QString()));
  // A line of another group is not this group's line.
  EXPECT_FALSE(e.btnRemoverClick(QStringLiteral("1"), QStringLiteral("LUCRO")));
  // Both attempts end before the question, so the user is not asked about a line that the group
  // does not hold.
  EXPECT_TRUE(presenter.texts().isEmpty());

  presenter.answerNo();
  EXPECT_FALSE(e.btnRemoverClick(QStringLiteral("0"), QStringLiteral("LUCRO")));
  EXPECT_EQ(presenter.texts(), QStringList{kDelete});
  // After No both lines remain and the panel is closed.
  EXPECT_EQ(lines().size(), 2);
  EXPECT_FALSE(e.panelEnabled);

  presenter.answerYes();
  EXPECT_TRUE(e.btnRemoverClick(QStringLiteral("0"), QStringLiteral("LUCRO")));
  // The remaining line keeps its number 2; a deletion does not renumber the others.
  EXPECT_EQ(lines(), QStringList{"2|0|DEPRECIACAO|C(1006)||0"});
  EXPECT_EQ(e.lines(QStringLiteral("0")), QStringList{"DEPRECIACAO"});
  EXPECT_EQ(auditRows(), 1);

  // The next line takes a number no other line has; editing it changes it alone.
  ASSERT_TRUE(add("0", QStringLiteral("NOVA"), QStringLiteral("1")));
  // The new line takes 3. The number 1 freed by the deletion is not used again, and numbering by
  // the count of lines would give 2, which DEPRECIACAO holds.
  EXPECT_EQ(lines(), (QStringList{"2|0|DEPRECIACAO|C(1006)||0", "3|0|NOVA|1||0"}));
  ASSERT_TRUE(e.selectLine(QStringLiteral("0"), QStringLiteral("NOVA")));
  e.MemoExpressao = QStringLiteral("2");
  ASSERT_TRUE(e.btnGravarDoarClick());
  EXPECT_EQ(lines(), (QStringList{"2|0|DEPRECIACAO|C(1006)||0", "3|0|NOVA|2||0"}));
}

// Another workstation removes the line while the deletion question is open:
// nothing is reported as deleted and no audit row is written.
TEST_F(DoarConfigDb, ALineRemovedElsewhereWhileTheQuestionIsOpenIsNotReportedAsDeleted) {
  addLine("0", QStringLiteral("LUCRO"), QStringLiteral("C(1013)"));
  // Removes the line while the question is being answered, then says Yes. The editor has found the
  // line by then, so its own delete is the first step to meet the change.
  struct RemovingPresenter : MessagePresenter {
    std::function<void()> onQuestion;
    QStringList texts;
    MessageAnswer present(const MessageRequest& request) override {
      texts << request.text;
      // The error message that follows must not run the removal again, so anything but the
      // question gets a plain Ok.
      if (request.text != kDelete) return MessageAnswer::Ok;
      onQuestion();
      return MessageAnswer::Yes;
    }
  } answering;
  answering.onQuestion = [&] { exec(QStringLiteral("delete from CONFIGURACAO_DOAR")); };
  // A separate editor is needed because the one from editor() is tied to the fixture's presenter.
  // It is declared after answering and so is destroyed before it.
  DoarConfigEditor e(modules, session, answering);
  e.FormCreate();
  EXPECT_FALSE(e.btnRemoverClick(QStringLiteral("0"), QStringLiteral("LUCRO")));
  // Exactly two texts in this order: the question, then the error with its reason.
  EXPECT_EQ(answering.texts,
            (QStringList{kDelete, QString::fromUtf8("Erro ao excluir D.O.A.R.\n"
                                                    "A linha foi excluída por outro usuário.")}));
  EXPECT_EQ(auditRows(), 0);
  // The failed deletion also reads the groups again, so the vanished line leaves the list.
  EXPECT_TRUE(e.lines(QStringLiteral("0")).isEmpty());
}

// Two workstations add lines to one company at once: the line number the
// procedure chose is being saved by the other one, so it takes the next.
TEST_F(DoarConfigDb, TwoWorkstationsAddingLinesAtOnceBothStoreWithTheirOwnNumbers) {
  addLine("0", QStringLiteral("LUCRO"), QStringLiteral("C(1013)"));
  auto other = database.connect();
  // Started by hand and left open, so the line it stores stays uncommitted while the editor saves
  // its own.
  db::Transaction otherTx(*other);
  otherTx.start();
  {
    db::StoredProc sp(*other, QStringLiteral("SP_INSERT_CONFIGURACAO_DOAR"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PCD_TIPO"), 1);
    sp.setParam(QStringLiteral("PCD_NOME"), QStringLiteral("DELES"));
    sp.setParam(QStringLiteral("PCD_FORMULA"), QStringLiteral("1"));
    sp.setParam(QStringLiteral("PCD_DESCRICAO"), QString());
    sp.setParam(QStringLiteral("PTIPO"), QStringLiteral("0"));
    sp.execute(otherTx);
    EXPECT_TRUE(sp.value(QStringLiteral("RNOME")).isNull());
  }
  // Has to run before the commit below. Afterwards the procedure would simply see number 2 as
  // taken, and the clash between two open transactions would not be tried.
  EXPECT_TRUE(add("1", QStringLiteral("NOSSA"), QStringLiteral("2")));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
  otherTx.commit();

  // DELES keeps 2 and NOSSA moves on to 3, without a message and without the user saving twice.
  EXPECT_EQ(lines(), (QStringList{"1|0|LUCRO|C(1013)||0", "2|1|DELES|1||0", "3|1|NOSSA|2||0"}));
  EXPECT_EQ(count(QStringLiteral("select count(distinct ID_DOAR) from CONFIGURACAO_DOAR")), 3);
}

TEST_F(DoarConfigDb, ErrorsAndLongTextsKeepWhatWasTyped) {
  addLine("0", QStringLiteral("LUCRO"), QStringLiteral("C(1013)"));
  DoarConfigEditor& e = editor();

  // Another workstation holds the line: the save reports the engine's error.
  auto other = database.connect();
  db::Transaction otherTx(*other);
  otherTx.start();
  {
    // The change is left uncommitted, so the other transaction holds the line until its rollback.
    // Reading the line into the panel still works; saving it does not.
    db::Statement s(*other, otherTx, QStringLiteral("update CONFIGURACAO_DOAR set CD_DESCRICAO = 'x'"));
    s.execute(otherTx);
  }
  ASSERT_TRUE(e.selectLine(QStringLiteral("0"), QStringLiteral("LUCRO")));
  e.MemoExpressao = QStringLiteral("C(1013)*2");
  EXPECT_FALSE(e.btnGravarDoarClick());
  // Only the beginning is compared, because the text after the line break comes from the database
  // engine.
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(presenter.texts().front().startsWith(QStringLiteral("Erro ao gravar D.O.A.R.\n")))
      << presenter.texts().front().toStdString();
  EXPECT_EQ(e.MemoExpressao, QStringLiteral("C(1013)*2"));
  // The caption still shows an edit, so a second save would go to the same line with the formula
  // as typed.
  EXPECT_EQ(e.saveCaption, QStringLiteral("&Gravar Edição"));
  // The same for a deletion; the line stays.
  presenter.clear();
  presenter.answerYes();
  EXPECT_FALSE(e.btnRemoverClick(QStringLiteral("0"), QStringLiteral("LUCRO")));
  // The question comes first and the error second, so the failure text is at index 1.
  ASSERT_EQ(presenter.texts().size(), 2);
  EXPECT_TRUE(presenter.texts().at(1).startsWith(QStringLiteral("Erro ao excluir D.O.A.R.\n")))
      << presenter.texts().at(1).toStdString();
  // Releases the line and drops the description 'x', which is why the last check of this test
  // finds the description empty.
  otherTx.rollback();
  EXPECT_EQ(lines().size(), 1);

  // Texts past 254 characters are refused before saving, naming the field.
  struct Case {
    QString name, description, formula, shown;
  };
  // One character past the limit of 254, the shortest text that must be refused.
  const QString longText(255, QLatin1Char('1'));
  // One field is too long in each case and the others are short or empty, so the message must name
  // that very field.
  const Case cases[] = {
      {longText, {}, {}, QStringLiteral("O campo D.O.A.R. aceita no máximo 254 caracteres.")},
      {QStringLiteral("A"),
       longText,
       {},
       QStringLiteral("O campo Descrição aceita no máximo 254 caracteres.")},
      {QStringLiteral("B"), {}, longText, QStringLiteral("O campo Fórmula aceita no máximo 254 caracteres.")},
  };
  for (const Case& c : cases) {
    presenter.clear();
    // The editor was still editing LUCRO, so the click also takes it from that edit to a new line
    // in group 3.
    e.btnAdicionarClick(QStringLiteral("3"));
    e.EdNomeDoar = c.name;
    e.MemoDescricao = c.description;
    e.MemoExpressao = c.formula;
    EXPECT_FALSE(e.btnGravarDoarClick());
    EXPECT_EQ(presenter.texts(), QStringList{c.shown});
    EXPECT_EQ(e.MemoExpressao, c.formula);
  }
  // None of the three refused lines was stored, and LUCRO is as it was at the start.
  EXPECT_EQ(lines(), QStringList{"1|0|LUCRO|C(1013)||0"});
}

// The picker lists the company's own accounts whose reduced code is above 2.
TEST_F(DoarConfigDb, ThePickerOffersTheCompanysAccountsAboveTwo) {
  // The reduced code 2 lies exactly on the limit, so it must be left out.
  exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, PL_GRAU, "
                      "PL_SINAL) values (1, 2, 'ABAIXO', '9', '1', 'D')"));
  const auto accounts = editor().accounts();
  for (const auto& a : accounts) {
    // The accounts expected for company 1 have ids between 1000 and 2000, so an account outside
    // that range would be another company's or the one just added.
    EXPECT_GT(a.id, 1000);
    EXPECT_LT(a.id, 2000);
  }
  // Every account of the company is offered except the one stored above, hence one less than the
  // table holds.
  EXPECT_EQ(static_cast<qint64>(accounts.size()),
            count(QStringLiteral("select count(*) from PLANO_CONTA where ID_EMPRESA = 1")) - 1);
}

} // namespace
} // namespace ld::test::statements
