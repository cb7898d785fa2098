// The companies register end to end on a fresh database: a new company with
// its branches and switches and what it is seeded with, the checks before
// it is saved, changes to an existing company's branches and grade, and
// deleting companies and branches.

#include "tests/masterdata/db/MasterdataFixture.h"

#include "framework/data/RecordValidation.h"
#include "framework/session/SelecaoEmpresa.h"
#include "masterdata/CadEmpresa.h"
#include "masterdata/CadFilial.h"

using namespace ld;
using namespace ld::fw;
using namespace ld::masterdata;
using ld::test::MasterdataFixture;

namespace {

// Adds to the master data fixture what the company tests share: opening the editor and typing a
// whole new company into it. The fixture already holds company 1, which is the working company, so
// the first company a test saves without a code becomes number 2.
class EmpresaEditorTest : public MasterdataFixture {
protected:
  // A new company typed into the editor: name, exercise, a switch and the
  // branches given (name, head office?, CNPJ).
  struct Branch {
    // Read as UTF-8, so it may carry accents, unlike the CNPJ below, which is read as Latin-1.
    const char* name;
    bool headOffice;
    const char* cnpj;
  };
  // Leaves the editor with an unsaved new company; the caller decides whether acSave should
  // succeed. With switches false no switch is touched, which is how a test gets the error about
  // missing parameters. A failed ASSERT in here ends only this helper, not the test that called
  // it, so the first failure reported is the one to look at.
  void typeCompany(EmpresaEditor& e, const QString& name, const QString& exercise,
                   const std::vector<Branch>& branches, bool switches = true) {
    ASSERT_TRUE(e.acNew());
    type(e, "EM_NOMERAZAO", name);
    e.setExercicioText(exercise);
    if (switches) e.setSwitch("PR_USAR_LOTE", QStringLiteral("S"));
    // The dialog works on the editor's own branch rows, so what it stores becomes part of the
    // unsaved company and reaches the database only with the editor's acSave.
    FilialEditor dialog(e, presenter);
    for (const Branch& b : branches) {
      if (!e.qryFilias.isEditing()) { // after a save the next one starts itself
        ASSERT_TRUE(dialog.actNovo());
      }
      dialog.setValue("FL_NOME", QString::fromUtf8(b.name));
      dialog.setValue("FL_MATRIZ", b.headOffice ? QStringLiteral("S") : QStringLiteral("N"));
      dialog.setValue("FL_CGC", QString::fromLatin1(b.cnpj));
      ASSERT_TRUE(dialog.actGravar()) << presenter.texts().join('\n').toStdString();
    }
    dialog.actFechar(); // the next new branch it started is dropped
  }

  std::unique_ptr<EmpresaEditor> openCompanies() { return open<EmpresaEditor>(); }
};

// Follows one company from typing to every table it is written to. The switches are compared as
// one joined text, read column by column: NNSS for branches, cost centres, assets and
// PR_CP_AUTOMATICA, N for PR_PESQ_CODIGO, S for the batch switch that was typed, then / for the
// currency sign, 5 for the grade, N and 1. Blanks are removed first, so padding in the columns
// does not matter. A null in one column would make the whole joined text null.
TEST_F(EmpresaEditorTest, NewCompanyIsSavedWithItsBranchesSwitchesAndSeed) {
  auto e = openCompanies();
  // (The company's code is backed by the primary key, which the helper
  // cannot tell from a per-company column.)
  EXPECT_EQ(UnbackedDuplicateRules(e->defTable), QStringList{QStringLiteral("ID_EMPRESA")});
  typeCompany(*e, QStringLiteral("PADARIA PÃO QUENTE LTDA"), QStringLiteral("03/2024"),
              {{"MATRIZ", true, "11222333000181"}, {"LOJA CENTRO", false, ""}});
  e->setSwitch("ID_CONTADOR", 7);
  // Nobody typed the trade name: it follows the company name, and does so already before the save.
  EXPECT_EQ(e->defTable.fieldByName("EM_FANTASIA").asString(), QStringLiteral("PADARIA PÃO QUENTE LTDA"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  // Saving a correct company must neither ask nor tell the user anything.
  EXPECT_TRUE(presenter.calls().empty()) << presenter.texts().join('\n').toStdString();

  const int company = 2; // the highest code plus 1
  EXPECT_EQ(scalar("select EM_NOMERAZAO from EMPRESA where ID_EMPRESA = 2").toString(),
            QStringLiteral("PADARIA PÃO QUENTE LTDA"));
  // The exercise is typed as month and year and stored as the first day of that month, so 03/2024
  // becomes 1 March 2024.
  EXPECT_EQ(scalar("select EM_EXERCICIO from EMPRESA where ID_EMPRESA = 2").toDate(), QDate(2024, 3, 1));
  EXPECT_EQ(scalar("select ID_USUARIO from EMPRESA where ID_EMPRESA = 2").toInt(), chefe);

  // Switches: the defaults of a new company and what was typed.
  EXPECT_EQ(
      scalar("select PR_FILIAL || PR_CENTRO_CUSTO || PR_PATRIMONIO || PR_CP_AUTOMATICA || PR_PESQ_CODIGO "
             "|| PR_USAR_LOTE || PR_SINAL_MOEDA || PR_GRAU || PR_ASSINATURA || PR_COD_ENT_REF_PLANO "
             "from PROPRIEDADE_EMPRESA where ID_EMPRESA = 2")
          .toString()
          .remove(QLatin1Char(' ')),
      QStringLiteral("NNSSNS/5N1"));
  EXPECT_EQ(scalar("select PR_MOEDA from PROPRIEDADE_EMPRESA where ID_EMPRESA = 2").toString(),
            QStringLiteral("REAL"));
  EXPECT_EQ(scalar("select PR_VALOR_MOEDA from PROPRIEDADE_EMPRESA where ID_EMPRESA = 2").toMoney(),
            Money::fromInt(1));
  EXPECT_EQ(scalar("select PR_MASCARA_CODIGO from PROPRIEDADE_EMPRESA where ID_EMPRESA = 2").toString(),
            QStringLiteral("0.0.0.0.00000"));
  EXPECT_EQ(scalar("select ID_CONTADOR from PROPRIEDADE_EMPRESA where ID_EMPRESA = 2").toInt(), 7);
  // The opening date was not typed either; it takes the first day of the exercise.
  EXPECT_EQ(scalar("select PR_DATA_ABERTURA from PROPRIEDADE_EMPRESA where ID_EMPRESA = 2").toDate(),
            QDate(2024, 3, 1));

  // Branches, numbered by the database, with the defaults of a new branch.
  EXPECT_EQ(count("select count(*) from FILIAL where ID_EMPRESA = 2"), 2);
  EXPECT_EQ(scalar("select FL_NOME from FILIAL where ID_EMPRESA = 2 and ID_FILIAL = 1").toString(),
            QStringLiteral("MATRIZ"));
  EXPECT_EQ(scalar("select FL_NOME from FILIAL where ID_EMPRESA = 2 and ID_FILIAL = 2").toString(),
            QStringLiteral("LOJA CENTRO"));
  // Read from the second branch, for which only name, head office flag and number were set, so
  // these values can come only from the defaults.
  EXPECT_EQ(scalar("select ID_PAIS || FL_CART_JUCEB || FL_RESPONSAVEL_FUNCAO || FL_COD_ENT_REF_EMPRESA || "
                   "FL_REGIME_TRIBUTARIO from FILIAL where ID_EMPRESA = 2 and ID_FILIAL = 2")
                .toString(),
            QStringLiteral("1058J203BA00"));

  // The seed: cost centre 1 "ADM" and the three accounts of grade 1.
  EXPECT_EQ(scalar("select CU_DESCRICAO from CENTRO_CUSTO where ID_EMPRESA = 2 and ID_CUSTO = 1").toString(),
            QStringLiteral("ADM"));
  EXPECT_EQ(scalar("select CU_OBSERVACAO from CENTRO_CUSTO where ID_EMPRESA = 2 and ID_CUSTO = 1").toString(),
            QStringLiteral("Centro de custo cadastrado pelo sistema."));
  db::TransactionGuard tx(modules.VantorServer());
  db::Statement accounts(
      modules.VantorServer(), *tx,
      "select PL_DESCRICAO, PL_COD_ORDEM, PL_SINAL, PL_TIPO, PL_GRAU, PL_COD_ORDEM_PARENTE "
      "from PLANO_CONTA where ID_EMPRESA = 2 order by PL_COD_ORDEM");
  accounts.open(*tx);
  QStringList rows;
  // Each account becomes one line of description, code, sign, type, grade and a mark for the
  // parent. The mark is - when the parent is null and ? otherwise, so a root account that gained a
  // parent shows up in the comparison. "ATIVO 1 D 3 1 -" is thus account 1, sign D, type 3, grade
  // 1, without parent.
  while (accounts.fetch())
    rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(accounts.value(0).toString(), accounts.value(1).toString(), accounts.value(2).toString(),
                     accounts.value(3).toString(), accounts.value(4).toString())
                .arg(accounts.isNull("PL_COD_ORDEM_PARENTE") ? "-" : "?");
  EXPECT_EQ(rows, (QStringList{"ATIVO 1 D 3 1 -", "PASSIVO 2 C 3 1 -", "RESULTADO 3 C 1 1 -"}));

  // The creator may open it, on both branches; the company selection lists it.
  EXPECT_EQ(
      count("select count(*) from ACESSOEMPRESA where ID_EMPRESA = 2 and ID_USUARIO = :U and AC_BROWSE = 'S'",
            {{"U", chefe}}),
      2);
  SelecaoEmpresa selection(modules, control);
  selection.loadCompanies();
  // The pointer is used on the next line, so the test stops here when the company is not in the
  // list.
  ASSERT_NE(selection.findCompany(company), nullptr);
  EXPECT_EQ(selection.findCompany(company)->Name, QStringLiteral("PADARIA PÃO QUENTE LTDA"));
  EXPECT_EQ(count("select count(*) from LOG_RECORD where LG_TABELA = 'EMPRESA'"), 1);
}

// Each case types a company that must be refused and compares the complete list of errors, so an
// additional message fails as well as a missing one.
TEST_F(EmpresaEditorTest, ChecksBeforeANewCompanyIsSaved) {
  struct Case {
    const char* what;
    std::vector<Branch> branches;
    const char* exercise;
    bool switches;
    // In the order the editor gives them. The last case expects two, which shows that the checks
    // go on after the first failure.
    QStringList errors;
  };
  const Case cases[] = {
      {"two head offices",
       {{"A", true, ""}, {"B", true, ""}},
       "01/2024",
       true,
       {QStringLiteral("Só pode existir uma Matriz!!!")}},
      {"no head office",
       {{"A", false, ""}, {"B", false, ""}},
       "01/2024",
       true,
       {QStringLiteral("Você precisa definir uma Matriz!!!")}},
      {"month 13", {{"A", true, ""}}, "13/2024", true, {QStringLiteral("Mês/Ano Exercício inválido!!!")}},
      {"no exercise", {{"A", true, ""}}, "  /    ", true, {QStringLiteral("Mês/Ano Exercício inválido!!!")}},
      {"no branch, no switches",
       {},
       "01/2024",
       false,
       {QStringLiteral("Você precisa informar pelo menos a Filial Matriz!!!"),
        QStringLiteral("Você precisa informar os parâmetros da empresa!!!")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new editor for each case, so errors left pending by one case cannot be counted in the
    // next.
    auto e = openCompanies();
    typeCompany(*e, QStringLiteral("EMPRESA TESTE"), QString::fromLatin1(c.exercise), c.branches, c.switches);
    EXPECT_FALSE(e->acSave());
    EXPECT_EQ(pending(*e), c.errors);
    // The refused company stays in insert state, so the user can correct it and save again without
    // retyping.
    EXPECT_EQ(e->defTable.state(), TDataSetState::Insert);
    // The one company is the fixture's own. Together with the cost centres, which stay at none,
    // this shows that a refused save leaves neither the company nor its seed behind.
    EXPECT_EQ(count("select count(*) from EMPRESA"), 1);
    EXPECT_EQ(count("select count(*) from CENTRO_CUSTO"), 0);
    e->defTable.cancel();
  }
}

// The same record is saved twice: first with a code in use, then with none. The second save also
// proves that branches typed before the code was known receive the code given at saving.
TEST_F(EmpresaEditorTest, ATakenCodeIsRefusedAndNoCodeGivesTheHighestPlusOneToEveryDetail) {
  // Written straight to the table with a gap after company 1, so that the highest code plus 1,
  // which is 8, differs from the first free code, which is 2.
  exec("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA) values (7, 'SETE', 'SETE')");
  auto e = openCompanies();
  typeCompany(*e, QStringLiteral("OITO"), QStringLiteral("01/2024"), {{"MATRIZ", true, ""}});
  type(*e, "ID_EMPRESA", 7);
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e),
            QStringList{QStringLiteral(
                "Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Cód. Empresa]")});
  // A null value takes the typed code away again, which leaves the choice of a code to the save.
  type(*e, "ID_EMPRESA", db::Value());
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(scalar("select ID_EMPRESA from EMPRESA where EM_NOMERAZAO = 'OITO'").toInt(), 8);
  EXPECT_EQ(count("select count(*) from FILIAL where ID_EMPRESA = 8"), 1);
  EXPECT_EQ(count("select count(*) from PROPRIEDADE_EMPRESA where ID_EMPRESA = 8"), 1);
  EXPECT_EQ(count("select count(*) from PLANO_CONTA where ID_EMPRESA = 8"), 3);
  // Access is stored per branch, and this company has one branch. The company with two branches in
  // the first test gets two rows for the same reason.
  EXPECT_EQ(count("select count(*) from ACESSOEMPRESA where ID_EMPRESA = 8"), 1);
}

// Puts a deletion, a change and an insertion into a single save, then changes a row again to show
// that the branches remain editable afterwards.
TEST_F(EmpresaEditorTest, ExistingCompanyBranchesAreChangedAddedAndDeleted) {
  auto e = openCompanies();
  typeCompany(*e, QStringLiteral("COMÉRCIO ABC"), QStringLiteral("01/2024"),
              {{"MATRIZ", true, ""}, {"FILIAL 2", false, ""}, {"FILIAL 3", false, ""}});
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  e->acCancel();
  load(*e, "ID_EMPRESA", 2);
  ASSERT_EQ(e->qryFilias.recordCount(), 3);
  EXPECT_EQ(e->exercicioText(), QStringLiteral("01/2024"));
  // Rows are counted from 0, so the head office is the first branch.
  EXPECT_EQ(e->headOfficeRow(), 0);

  ASSERT_TRUE(e->acEdit());
  FilialEditor dialog(*e, presenter);
  // The head office cannot go.
  e->qryFilias.first();
  // The answer is yes, so it is the rule about the head office that keeps the branch, not a
  // declined question.
  presenter.answerYes();
  EXPECT_FALSE(e->deleteSelectedBranch());
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Você não pode excluir a filial MATRIZ !!!")});
  // Branch 3 goes, branch 2 is renamed, a new one comes.
  e->qryFilias.last();
  presenter.answerYes();
  // Unlike the call for the head office above, this goes through the dialog's own action, which
  // asks the user before the row is removed.
  ASSERT_TRUE(dialog.actExcluir());
  EXPECT_EQ(presenter.texts(MessageKind::ConfirmYesNo).last(),
            QStringLiteral("Deseja excluir esta filial ? "));
  // With branch 3 gone, row 1 is the second of the two that remain, branch 2.
  e->qryFilias.moveTo(1);
  dialog.setValue("FL_NOME", QStringLiteral("FILIAL DOIS"));
  ASSERT_TRUE(dialog.actGravar());
  ASSERT_TRUE(dialog.actNovo());
  dialog.setValue("FL_NOME", QStringLiteral("FILIAL NOVA"));
  // A typed number is kept, so the branch is stored as 8 and not as the next number in line.
  dialog.setValue("ID_FILIAL", 8);
  ASSERT_TRUE(dialog.actGravar());
  // Storing a new branch starts another one, so the dialog is closed to drop that empty row before
  // the company is saved.
  dialog.actFechar();
  ASSERT_TRUE(e->acSave()) << pendingText(*e);

  // Looks at the table only after acSave, when the dialog's deletion, change and insertion must
  // all have been written.
  EXPECT_EQ(count("select count(*) from FILIAL where ID_EMPRESA = 2 and ID_FILIAL = 3"), 0);
  EXPECT_EQ(scalar("select FL_NOME from FILIAL where ID_EMPRESA = 2 and ID_FILIAL = 2").toString(),
            QStringLiteral("FILIAL DOIS"));
  EXPECT_EQ(scalar("select FL_NOME from FILIAL where ID_EMPRESA = 2 and ID_FILIAL = 8").toString(),
            QStringLiteral("FILIAL NOVA"));
  // The grid shows the rows as stored, ready for the next change.
  EXPECT_EQ(e->qryFilias.recordCount(), 3);
  ASSERT_TRUE(e->acEdit());
  // The last row is branch 8, inserted by the previous save. Changing it checks that the grid
  // holds the key under which the row was stored; with a wrong key the update would miss it.
  e->qryFilias.last();
  dialog.setValue("FL_NOME", QStringLiteral("FILIAL OITO"));
  ASSERT_TRUE(dialog.actGravar());
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(scalar("select FL_NOME from FILIAL where ID_EMPRESA = 2 and ID_FILIAL = 8").toString(),
            QStringLiteral("FILIAL OITO"));
}

TEST_F(EmpresaEditorTest, TheGradeChangesWithItsMaskUnlessAccountsOrEntriesStandInTheWay) {
  auto e = openCompanies();
  typeCompany(*e, QStringLiteral("GRAUS LTDA"), QStringLiteral("01/2024"), {{"MATRIZ", true, ""}});
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  e->acCancel();
  load(*e, "ID_EMPRESA", 2);

  ASSERT_TRUE(e->acEdit());
  e->setSwitch("PR_GRAU", QStringLiteral("6"));
  // The mask follows the grade at once, before the save. Grade 5 has the five segments
  // 0.0.0.0.00000, and grade 6 adds one more single digit in front of the final group. The stored
  // text checked below starts with the grade itself, so 6 and the mask read 60.0.0.0.0.00000.
  EXPECT_EQ(e->switchValue("PR_MASCARA_CODIGO").toString(), QStringLiteral("0.0.0.0.0.00000"));
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(
      scalar("select PR_GRAU || PR_MASCARA_CODIGO from PROPRIEDADE_EMPRESA where ID_EMPRESA = 2").toString(),
      QStringLiteral("60.0.0.0.0.00000"));

  // An account of grade 6 keeps the chart from going back to 5.
  exec("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_GRAU) values (2, 99, 'CAIXA', '6')");
  ASSERT_TRUE(e->acEdit());
  // The account just inserted has grade 6, which is greater than 5, so a chart of five grades
  // would have no place for it.
  e->setSwitch("PR_GRAU", QStringLiteral("5"));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(pending(*e),
            QStringList{QStringLiteral("Não é possível alterar o número de graus!!! Pois, existem contas em "
                                       "grau maior que o novo número de graus.")});
  e->defTable.cancel();
  e->acCancel();

  // Entries keep the grade as it is.
  exec("insert into LANCAMENTO (ID_EMPRESA, ID_LANCAMENTO) values (2, 1)");
  // The entry's item inserted next names both the entry and this item group, so these two rows are
  // written first.
  exec("insert into ITEM_GRUPO (ID_EMPRESA, ID_ITEM_GRUPO, ID_USUARIO, DT_UPDATE) values (2, 1, 1, "
       "current_timestamp)");
  exec("insert into ITEM_LANCAMENTO (ID_EMPRESA, ID_LANCAMENTO, ID_ITEM, ID_ITEM_GRUPO) values (2, 1, 1, 1)");
  load(*e, "ID_EMPRESA", 2);
  ASSERT_TRUE(e->acEdit());
  // Grade 7 lies above the grade 6 account, so the rule tested before has no objection and only
  // the entries can refuse the change.
  e->setSwitch("PR_GRAU", QStringLiteral("7"));
  EXPECT_FALSE(e->acSave());
  EXPECT_EQ(
      pending(*e),
      QStringList{QStringLiteral(
          "Não é possível alterar o número de graus!!! Pois, existe lançamento(s) para esta empresa.")});
}

// Deletion is tried on the working company, which must survive it, and then on another company,
// which must disappear from each of the tables listed.
TEST_F(EmpresaEditorTest, TheWorkingCompanyStaysAndAnotherGoesWithItsMasterData) {
  auto e = openCompanies();
  load(*e, "ID_EMPRESA", 1);
  // The yes is ready in advance, so the refusal comes from the rule and not from the user.
  presenter.answerYes();
  EXPECT_FALSE(e->acDelete());
  EXPECT_EQ(presenter.texts(MessageKind::Information),
            QStringList{QStringLiteral("Você não pode excluir a empresa atual !!!")});
  EXPECT_EQ(count("select count(*) from EMPRESA where ID_EMPRESA = 1"), 1);

  typeCompany(*e, QStringLiteral("EFÊMERA"), QStringLiteral("01/2024"), {{"MATRIZ", true, ""}});
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  e->acCancel();
  load(*e, "ID_EMPRESA", 2);
  presenter.answerYes();
  ASSERT_TRUE(e->acDelete());
  // Names the tables that creating the company had filled. The table name goes into the SQL text
  // because a parameter cannot stand for one.
  for (const char* table :
       {"EMPRESA", "FILIAL", "PROPRIEDADE_EMPRESA", "CENTRO_CUSTO", "PLANO_CONTA", "ACESSOEMPRESA"})
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where ID_EMPRESA = 2").arg(QLatin1String(table))),
              0)
        << table;

  // The code is free again and a new company seeds it afresh.
  typeCompany(*e, QStringLiteral("RENASCIDA"), QStringLiteral("01/2024"), {{"MATRIZ", true, ""}});
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  // Exactly one cost centre: a leftover of the deleted company would make it two or collide with
  // the new seed, since the new company has the code 2 again.
  EXPECT_EQ(count("select count(*) from CENTRO_CUSTO where ID_EMPRESA = 2"), 1);
}

// Takes the dialog through its states and compares the whole set of available actions in each.
// Without branches just the first is on; while a new branch is typed, the second and fourth; with
// a stored branch and nothing being edited, the first, third and fifth.
TEST_F(EmpresaEditorTest, BranchDialogChecksNumbersAndCopiesTheRegistryData) {
  auto e = openCompanies();
  ASSERT_TRUE(e->acNew());
  FilialEditor dialog(*e, presenter);
  EXPECT_EQ(dialog.actions(), (FilialActions{true, false, false, false, false}));
  ASSERT_TRUE(dialog.actNovo());
  EXPECT_EQ(dialog.actions(), (FilialActions{false, true, false, true, false}));
  dialog.setValue("FL_NOME", QStringLiteral("MATRIZ"));
  // Differs from the number accepted further down only in its last check digit, 2 instead of 1, so
  // nothing but the check digits can be the cause of the refusal.
  dialog.setValue("FL_CGC", QStringLiteral("11222333000182"));
  EXPECT_FALSE(dialog.actGravar());
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("CNPJ do Estabelecimento inválido!")});
  EXPECT_TRUE(e->qryFilias.isEditing()); // the row stays unsaved

  // Board of trade: the NIRE and the filing date follow the registry.
  dialog.setValue("FL_CGC", QStringLiteral("11222333000181"));
  dialog.setValue("FL_NUMERO_JUCEB", QStringLiteral("29203456789"));
  // Without a form there is no focus to lose, so the test calls the handlers itself after setting
  // a field. The same holds for the date and the kind below.
  dialog.registryNumberLeft();
  EXPECT_EQ(dialog.value("FL_NIRE").toString(), QStringLiteral("29203456789"));
  dialog.setValue("FL_DT_JUCEB", QDate(2020, 6, 1));
  dialog.registryDateChanged();
  EXPECT_EQ(dialog.value("FL_DT_ARQUIVAMENTO").toDate(), QDate(2020, 6, 1));
  dialog.setValue("FL_CART_JUCEB", QStringLiteral("C"));
  // Kind C sets the indicator to 0 and clears the filing date, but the registry date it was copied
  // from stays. That is why going back to J can fill in 1 June 2020 again without its being typed
  // twice.
  dialog.registryKindChanged();
  EXPECT_EQ(dialog.value("FL_IND_NIRE").toString(), QStringLiteral("0"));
  EXPECT_TRUE(dialog.value("FL_DT_ARQUIVAMENTO").isNull());
  dialog.setValue("FL_CART_JUCEB", QStringLiteral("J"));
  dialog.registryKindChanged();
  EXPECT_EQ(dialog.value("FL_IND_NIRE").toString(), QStringLiteral("1"));
  EXPECT_EQ(dialog.value("FL_DT_ARQUIVAMENTO").toDate(), QDate(2020, 6, 1));

  ASSERT_TRUE(dialog.actGravar());
  EXPECT_EQ(e->qryFilias.state(), TDataSetState::Insert); // the next branch is started
  // Cancels the branch the dialog had started by itself, so only the stored one is counted.
  dialog.actCancelar();
  EXPECT_EQ(dialog.actions(), (FilialActions{true, false, true, false, true}));
  EXPECT_EQ(e->qryFilias.recordCount(), 1);
}

TEST_F(EmpresaEditorTest, PunctuatedNumbersAreKeptAsTheirCharacters) {
  auto e = openCompanies();
  // The second number has letters among its first twelve places and small ones at that. It is
  // stored as 12ABC34501DE35: dots, slash and dash go, letters stay and become capitals.
  typeCompany(*e, QStringLiteral("ALFA COMÉRCIO LTDA"), QStringLiteral("01/2025"),
              {{"MATRIZ", true, "11.222.333/0001-81"}, {"LOJA", false, "12.abc.345/01de-35"}});
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  EXPECT_EQ(scalar("select FL_CGC from FILIAL where ID_EMPRESA = 2 and ID_FILIAL = 1").toString(),
            QStringLiteral("11222333000181"));
  EXPECT_EQ(scalar("select FL_CGC from FILIAL where ID_EMPRESA = 2 and ID_FILIAL = 2").toString(),
            QStringLiteral("12ABC34501DE35"));

  // A person's CPF, and the responsible person's number, the same way; a
  // punctuated number is checked on its characters.
  load(*e, "ID_EMPRESA", 2);
  ASSERT_TRUE(e->acEdit());
  FilialEditor dialog(*e, presenter);
  ASSERT_TRUE(dialog.actNovo());
  dialog.setValue("FL_NOME", QStringLiteral("ESCRITÓRIO DO SÓCIO"));
  // Without punctuation this has 11 digits, so it is checked as a CPF and the message names the
  // CPF, not the CNPJ. The last digit is wrong by one; 25 is accepted below.
  dialog.setValue("FL_CGC", QStringLiteral("529.982.247-26"));
  EXPECT_FALSE(dialog.actGravar());
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("CPF do Estabelecimento inválido!")});
  dialog.setValue("FL_CGC", QStringLiteral("529.982.247-25"));
  // The responsible person's field takes a 14-digit CNPJ as well, despite its name.
  dialog.setValue("FL_RESPONSAVEL_CPF", QStringLiteral("11.222.333/0001-81"));
  ASSERT_TRUE(dialog.actGravar());
  dialog.actFechar();
  ASSERT_TRUE(e->acSave()) << pendingText(*e);
  // The shorter number is trimmed before joining, so padding in the column cannot get between the
  // two. The branch is number 3 because two were saved with the company.
  EXPECT_EQ(scalar("select trim(FL_CGC) || ' ' || FL_RESPONSAVEL_CPF from FILIAL "
                   "where ID_EMPRESA = 2 and ID_FILIAL = 3")
                .toString(),
            QStringLiteral("52998224725 11222333000181"));
}

// The choice of municipality depends on the state: only one belonging to the branch's current
// state is accepted, and changing the state can take it away again.
TEST_F(EmpresaEditorTest, TheMunicipalityIsOneOfTheBranchsState) {
  auto e = openCompanies();
  ASSERT_TRUE(e->acNew());
  FilialEditor dialog(*e, presenter);
  ASSERT_TRUE(dialog.actNovo());
  const int salvador = 2927408;
  const int aracaju = 2800308;

  // No state: nothing to pick.
  EXPECT_EQ(dialog.municipioChoices(QString()).size(), 1);
  // A refused value is reported by the return of false, with no exception and no need to save
  // first.
  EXPECT_FALSE(dialog.setValue("ID_MUNICIPIO", salvador));

  const QList<ValueChoice> ufs = dialog.ufChoices();
  EXPECT_EQ(ufs.size(), 28); // the empty choice and 27 states
  ASSERT_TRUE(dialog.setValue("FL_UF", QStringLiteral("BA")));
  const QList<ValueChoice> bahia = dialog.municipioChoices(QStringLiteral("BA"));
  // The expected count comes from the table itself plus 1 for the empty choice, so the test
  // survives a change in the list of municipalities.
  EXPECT_EQ(bahia.size(), 1 + count("select count(*) from MUNICIPIO where ID_UF = 'BA'"));
  // Starts at 1 to pass over the empty choice, whose caption has no state.
  for (qsizetype i = 1; i < bahia.size(); ++i)
    ASSERT_TRUE(bahia[i].caption.endsWith(QStringLiteral(" - BA"))) << bahia[i].caption.toStdString();
  EXPECT_FALSE(dialog.setValue("ID_MUNICIPIO", aracaju)); // not of the state
  EXPECT_TRUE(dialog.value("ID_MUNICIPIO").isNull());
  // Given as text, as a selection list would deliver it, and read back as a number.
  ASSERT_TRUE(dialog.setValue("ID_MUNICIPIO", QString::number(salvador)));
  EXPECT_EQ(dialog.value("ID_MUNICIPIO").toInt(), salvador);

  // Another state drops the municipality of the old one; the same state keeps it.
  ASSERT_TRUE(dialog.setValue("FL_UF", QStringLiteral("BA")));
  // Setting the same state again is no change, so the municipality must not be cleared.
  EXPECT_EQ(dialog.value("ID_MUNICIPIO").toInt(), salvador);
  ASSERT_TRUE(dialog.setValue("FL_UF", QStringLiteral("SE")));
  EXPECT_TRUE(dialog.value("ID_MUNICIPIO").isNull());
  // The municipality refused under BA is accepted now, which shows that the check follows the
  // state set last.
  EXPECT_TRUE(dialog.setValue("ID_MUNICIPIO", aracaju));
}

} // namespace
