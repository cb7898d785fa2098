/*
 * Tests the validating table, TSysTable, and its `Commands` against a real database: duplicate
 * keys and values, lookups, references that block a delete, and automatic codes. A test describes
 * a screen with fields and commands, opens the table, brings a record into the buffer and
 * validates it. What the rules find collects in `PendingErrors`, which `messages` turns into text,
 * and `post` aborts while an error stands that is neither corrected nor accepted. The last tests
 * cover codes asked for by two connections at once and errors raised by the database itself.
 */
#include "framework/base/Messages.h"
#include "framework/data/RecordValidation.h"
#include "framework/data/SqlBuilder.h"
#include "tests/framework/db/RegisterFixture.h"

#include <QSet>

#include <thread>

using namespace ld;
using namespace ld::fw;

namespace {

// No messages give an empty string, so comparing with "" asserts that validation found nothing.
std::string text(const QStringList& lines) {
  return lines.join(QLatin1Char('\n')).toStdString();
}

class Validation : public test::RegisterFixture {
protected:
  // The bank-account screen: the bank and the agency together are unique.
  void defineAccount(TSysTable& t) {
    t.TableName = QStringLiteral("TST_CONTA_BANCO");
    t.MultiEmpresa = true;
    t.Query = &query;
    t.MenuItem = &rights;
    t.fields().add("ID_EMPRESA", TFieldType::Integer);
    t.fields().add("ID_CONTA", TFieldType::Integer).setDisplayLabel("Conta");
    t.fields().add("CB_BANCO", TFieldType::Integer).setDisplayLabel("Banco");
    t.fields().add("CB_AGENCIA", TFieldType::String, 10).setDisplayLabel("Agência");
    t.fields().add("CB_NOME", TFieldType::String, 40).setDisplayLabel("Nome");
    // Tests reach these commands by position: 0 is the account, 1 the bank, 2 the agency. Keep the
    // order when adding one.
    t.Commands.add("ID_CONTA", {voKey, voMultiEmpresa}, "TST_CONTA_BANCO");
    // The shared group index 1 turns bank and agency into one duplicate check. Bank 341 may appear
    // in many accounts, but 341 together with agency 0001 only once per company.
    t.Commands.add("CB_BANCO", {voCheckDuplic, voMultiEmpresa}, "TST_CONTA_BANCO", 1);
    t.Commands.add("CB_AGENCIA", {voCheckDuplic, voMultiEmpresa}, "TST_CONTA_BANCO", 1);
  }
};

// Messages name the field by its display label, Descrição, and not by its column CU_DESCRICAO.
const QString kDuplicateDescription =
    QStringLiteral("Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Descrição]");

TEST_F(Validation, AnEditedRecordIsNotItsOwnDuplicate) {
  addCostCentre(12, 1, "Vendas");
  addCostCentre(12, 2, "Compras");
  TSysTable t{modules};
  defineCostCentre(t);
  t.open();
  load(t, {{"ID_EMPRESA", 12}, {"ID_CUSTO", 1}, {"CU_DESCRICAO", "Vendas"}});

  // The only row with code 1 and description Vendas is the record being edited, so the duplicate
  // check has to leave it out.
  t.edit();
  t.ValidateRecord();
  EXPECT_EQ(text(messages(t)), "");

  // Compras belongs to record 2, so now another row does match. The error cannot be ignored, and
  // `post` refuses the record.
  t.fieldByName("CU_DESCRICAO").setValue(QStringLiteral("Compras"));
  t.ValidateRecord();
  EXPECT_EQ(text(messages(t)), kDuplicateDescription.toStdString());
  EXPECT_EQ(t.PendingErrors[0].Kind, RecordErrorKind::Duplicate);
  EXPECT_FALSE(t.PendingErrors[0].Ignorable);
  EXPECT_THROW(t.post(), EAbort);
}

TEST_F(Validation, ANewRecordMayNotRepeatAKeyOrAUniqueValueOfItsCompany) {
  addCostCentre(12, 1, "Vendas");
  addCostCentre(13, 2, "Marketing"); // another company's
  TSysTable t{modules};
  defineCostCentre(t);
  t.open();
  t.append();
  // Both the code and the description are taken in company 12. Validation does not stop at the
  // first error: it reports both, the key first.
  t.fieldByName("ID_CUSTO").setValue(1);
  t.fieldByName("CU_DESCRICAO").setValue(QStringLiteral("Vendas"));
  t.ValidateRecord();
  EXPECT_EQ(text(messages(t)), "Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Código]\n" +
                                   kDuplicateDescription.toStdString());

  // These two values are taken as well, but by company 13, so they do not count and the record
  // posts.
  t.fieldByName("ID_CUSTO").setValue(2);
  t.fieldByName("CU_DESCRICAO").setValue(QStringLiteral("Marketing"));
  t.post();
  EXPECT_EQ(t.state(), TDataSetState::Browse);
}

TEST_F(Validation, AGroupDuplicateNamesEveryFieldOfTheGroup) {
  exec(
      "insert into TST_CONTA_BANCO (ID_EMPRESA, ID_CONTA, CB_BANCO, CB_AGENCIA) values (12, 1, 341, '0001')");
  TSysTable t{modules};
  defineAccount(t);
  t.open();
  t.append();
  t.fieldByName("ID_CONTA").setValue(2);
  t.fieldByName("CB_BANCO").setValue(341);
  t.fieldByName("CB_AGENCIA").setValue(QStringLiteral("0001"));
  t.ValidateRecord();
  // The blank before the closing bracket is part of the message text and must stay in the
  // comparison.
  EXPECT_EQ(text(messages(t)),
            "Já existe um registro com o(s) mesmo(s) valor(es) do(s) campo(s) [Banco,Agência ]");

  // One differing field is enough to make the pair unique. The empty text also shows that a new
  // validation drops the messages of the one before.
  t.fieldByName("CB_AGENCIA").setValue(QStringLiteral("0002"));
  t.ValidateRecord();
  EXPECT_EQ(text(messages(t)), "");
}

TEST_F(Validation, AnIgnorableDuplicateSavesOnceAcknowledged) {
  exec("insert into TST_CONTA_BANCO (ID_EMPRESA, ID_CONTA, CB_NOME) values (12, 1, 'Principal')");
  TSysTable t{modules};
  defineAccount(t);
  // `voCanIgnore` makes this duplicate a warning the user may accept. Neither account has a bank
  // or an agency, yet exactly one error is expected below, so two empty groups do not count as
  // duplicates of each other.
  t.Commands.add("CB_NOME", {voCheckDuplic, voCanIgnore, voMultiEmpresa}, "TST_CONTA_BANCO");
  t.open();
  t.append();
  t.fieldByName("ID_CONTA").setValue(2);
  t.fieldByName("CB_NOME").setValue(QStringLiteral("Principal"));
  EXPECT_THROW(t.post(), EAbort);
  ASSERT_EQ(t.PendingErrorCount(), 1);
  EXPECT_TRUE(t.PendingErrors[0].Ignorable);
  // Nothing in the record changes between the two posts; accepting the error is what lets the
  // second one through.
  t.AcceptIgnorableErrors();
  t.post();
  EXPECT_EQ(t.state(), TDataSetState::Browse);
}

TEST_F(Validation, ALookupValueMustExist) {
  exec("insert into TST_BANCO (CB_BANCO, BA_NOME) values (341, 'Itaú')");
  TSysTable t{modules};
  defineAccount(t);
  // The bank command becomes a lookup in TST_BANCO in place of its duplicate check. Setting both
  // group indexes to 0 separates it from the agency, which would otherwise still be paired with
  // it.
  t.Commands.at(1).SetValidOptions({voForeign});
  t.Commands.at(1).ValidTable = QStringLiteral("TST_BANCO");
  t.Commands.at(1).GroupIndex = 0;
  t.Commands.at(2).GroupIndex = 0;
  t.open();
  t.append();
  t.fieldByName("ID_CONTA").setValue(1);
  t.fieldByName("CB_BANCO").setValue(999);
  t.ValidateRecord();
  EXPECT_EQ(text(messages(t)), "O valor digitado no campo [Banco] não existe no cadastro correspondente");
  t.fieldByName("CB_BANCO").setValue(341);
  t.ValidateRecord();
  EXPECT_EQ(text(messages(t)), "");
}

TEST_F(Validation, ADeleteIsRefusedWhileOtherRowsReferToTheRecord) {
  addCostCentre(12, 1, "Vendas");
  addCostCentre(12, 2, "Compras");
  exec("insert into TST_LANCTO (ID_EMPRESA, ID_LANCTO, ID_CUSTO) values (12, 1, 1)");
  exec("insert into TST_LANCTO (ID_EMPRESA, ID_LANCTO, ID_CUSTO) values (13, 2, 2)");
  // Declared before the table, whose reference rule keeps a pointer to it, so it is destroyed
  // after the table.
  SqlQuery refQuery{modules};
  TSysTable t{modules};
  defineCostCentre(t);
  t.Commands.at(0).ReferentialIntegrity().add("TST_LANCTO", &refQuery);
  t.open();
  load(t, {{"ID_EMPRESA", 12}, {"ID_CUSTO", 1}, {"CU_DESCRICAO", "Vendas"}});
  load(t, {{"ID_EMPRESA", 12}, {"ID_CUSTO", 2}, {"CU_DESCRICAO", "Compras"}});

  // Records are numbered in the order they were loaded, so 0 is code 1, which the entry of company
  // 12 refers to.
  t.moveTo(0);
  t.ValidateDelete();
  EXPECT_EQ(text(messages(t)), "Existem registros referenciados ao campo [Código] na tabela [TST_LANCTO]");
  EXPECT_EQ(t.PendingErrors[0].Kind, RecordErrorKind::Referenced);

  // Cleared by hand, so the zero expected below can only come from the second check.
  t.ClearErrors();
  t.moveTo(1); // referred to by another company only
  t.ValidateDelete();
  EXPECT_EQ(t.PendingErrorCount(), 0);

  // A rule without a query cannot be checked. It raises an error naming the column, rather than
  // letting the delete pass as unreferenced.
  t.Commands.at(0).ReferentialIntegrity().at(0).ReferentialQuery = nullptr;
  try {
    t.ValidateDelete();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Query referencial para o campo [ID_CUSTO] não setada.");
  }
}

TEST_F(Validation, AutomaticCodesFollowTheHighestCodeOfTheRecordsOwnGroup) {
  // Company 12 gets accounts 1 to 5 at bank 341 and account 40 at bank 237, while company 13 has
  // 90. The next code is therefore 41 for the whole company, 6 within bank 341, and would be 91
  // only if the company were ignored.
  for (int conta = 1; conta <= 5; ++conta)
    exec(QStringLiteral("insert into TST_CONTA_BANCO (ID_EMPRESA, ID_CONTA, CB_BANCO, CB_AGENCIA) "
                        "values (12, %1, 341, '%1')")
             .arg(conta));
  exec("insert into TST_CONTA_BANCO (ID_EMPRESA, ID_CONTA, CB_BANCO) values (12, 40, 237)");
  exec("insert into TST_CONTA_BANCO (ID_EMPRESA, ID_CONTA, CB_BANCO) values (13, 90, 237)");
  TSysTable t{modules};
  defineAccount(t);
  t.Commands.clear();
  // The bank command checks nothing here. It is present so that its group index, shared with the
  // code, narrows the search for the highest code to the record's bank.
  t.Commands.add("CB_BANCO", {voMultiEmpresa}, "TST_CONTA_BANCO", 1);
  TValidCommand& code = t.Commands.add("ID_CONTA", {voAutoIncrement, voMultiEmpresa}, "TST_CONTA_BANCO", 1);
  t.open();

  t.append(); // no bank yet: the company's highest code
  EXPECT_EQ(t.fieldByName("ID_CONTA").value(), db::Value(41));
  t.fieldByName("CB_BANCO").setValue(341);
  code.GenerateCode();
  EXPECT_EQ(t.fieldByName("ID_CONTA").value(), db::Value(6));
  code.GenerateCode(); // never the same code twice, saved or not
  EXPECT_EQ(t.fieldByName("ID_CONTA").value(), db::Value(7));
}

TEST_F(Validation, ATakenCodeIsReplacedAndTheUserIsTold) {
  addCostCentre(12, 1, "Vendas");
  TSysTable t{modules};
  defineCostCentre(t);
  t.Commands.at(0).SetValidOptions({voKey, voMultiEmpresa, voAutoIncrement, voDisplayAuto});
  t.open();
  t.append();
  // `append` already generated 2, one above the saved row. Typing 1 over it makes a duplicate, and
  // validation replaces it with 3, not 2, because 2 has been handed out once and is not given
  // again.
  EXPECT_EQ(t.fieldByName("ID_CUSTO").value(), db::Value(2));
  t.fieldByName("ID_CUSTO").setValue(1);
  t.fieldByName("CU_DESCRICAO").setValue(QStringLiteral("Compras"));
  t.ValidateRecord();
  EXPECT_EQ(text(messages(t)), "O valor no campo [Código] estava duplicado e foi alterado de [1] para [3]");
  EXPECT_EQ(t.PendingErrors[0].Kind, RecordErrorKind::AutoCode);
  EXPECT_TRUE(t.PendingErrors[0].Ignorable);
}

TEST_F(Validation, TwoWorkstationsNeverReceiveTheSameCode) {
  addCostCentre(12, 1, "Vendas");
  constexpr int kPerStation = 20;
  // Each thread appends only to its own list, so the lists need no lock; they are read after both
  // joins.
  QList<qint64> codes[2];
  auto station = [&](int n) {
    auto conn = database.connect();
    SqlQuery q(*conn, nullptr);
    q.setSession(&control);
    TSysTable t{modules};
    defineCostCentre(t);
    // Code generation runs through this query, so each station works on its own connection. The
    // session object and the data module are shared by both.
    t.Query = &q;
    t.Commands.at(0).SetValidOptions({voMultiEmpresa, voAutoIncrement});
    t.open();
    t.append();
    for (int i = 0; i < kPerStation; ++i) {
      // `append` has generated a code too, but only the 20 from this loop are collected.
      t.Commands.at(0).GenerateCode();
      codes[n] << t.fieldByName("ID_CUSTO").asInteger();
    }
    // No record is ever saved, so the codes cannot be kept apart by rows in the table.
    t.cancel();
  };
  std::thread a(station, 0), b(station, 1);
  a.join();
  b.join();
  QSet<qint64> all;
  for (const auto& list : codes)
    for (qint64 c : list)
      all.insert(c);
  // The set drops repeats, so it reaches 40 only if no code came up twice, within a station or
  // across the two. Code 1 belongs to the saved row.
  EXPECT_EQ(all.size(), 2 * kPerStation);
  EXPECT_FALSE(all.contains(1));

  // Inside two open transactions that neither commits, still two codes.
  auto other = database.connect();
  // The queries below point to these transactions, so the guards must be declared before them.
  // Both stay open to the end of the test.
  db::TransactionGuard t1(connection()), t2(*other);
  SqlQuery q1(connection(), &t1.transaction()), q2(*other, &t2.transaction());
  q1.setSession(&control);
  q2.setSession(&control);
  TSysTable s1{modules}, s2{modules};
  for (auto [t, q] : {std::pair{&s1, &q1}, std::pair{&s2, &q2}}) {
    defineCostCentre(*t);
    t->Query = q;
    t->Commands.at(0).SetValidOptions({voMultiEmpresa, voAutoIncrement});
    t->open();
    // There is no call to `GenerateCode` here: `append` fills the field itself because the command
    // has `voAutoIncrement`.
    t->append();
  }
  EXPECT_NE(s1.fieldByName("ID_CUSTO").value(), s2.fieldByName("ID_CUSTO").value());
}

TEST_F(Validation, ACodeThatCannotBeGeneratedSaysWhichField) {
  TSysTable t{modules};
  defineCostCentre(t);
  // `append` generates the code, so the missing table comes to light there and not at validation.
  // The error names the column rather than the label.
  t.Commands.at(0).ValidTable = QStringLiteral("TABELA_QUE_NAO_EXISTE");
  t.Commands.at(0).SetValidOptions({voAutoIncrement});
  t.open();
  try {
    t.append();
    FAIL() << "no error";
  } catch (const EsysDatabaseError& e) {
    EXPECT_EQ(e.engineMessage(), QStringLiteral("Impossível gerar código automaticamente. Campo [ID_CUSTO]"));
  }
}

TEST_F(Validation, AUniqueConstraintViolationBecomesTheRulesDuplicateMessage) {
  addCostCentre(12, 1, "Vendas");
  TSysTable t{modules};
  defineCostCentre(t);
  t.open();
  t.append();
  t.fieldByName("ID_CUSTO").setValue(2);
  t.fieldByName("CU_DESCRICAO").setValue(QStringLiteral("Vendas"));
  // Another workstation saved the same description after our check: the
  // constraint refuses the write.
  SqlQuery writer{modules};
  try {
    // `ValidateRecord` is not called, so nothing stops the repeated description before the insert
    // and the database constraint has to answer.
    CreateSQLInsert(writer, "TST_CENTRO_CUSTO", t);
    FAIL() << "no violation";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::UniqueViolation);
    // True means the violation was matched to one of the table's rules. The user then reads the
    // same message that validation would have given.
    EXPECT_TRUE(ReportUniqueViolation(t, e));
  }
  EXPECT_EQ(text(messages(t)), kDuplicateDescription.toStdString());

  // The cost centre's own duplicate rules give an empty list. Adding a duplicate check on
  // ID_USUARIO puts that column in it.
  EXPECT_EQ(text(UnbackedDuplicateRules(t)), "");
  t.Commands.add("ID_USUARIO", {voCheckDuplic}, "TST_CENTRO_CUSTO");
  EXPECT_EQ(text(UnbackedDuplicateRules(t)), "ID_USUARIO");
}

} // namespace
