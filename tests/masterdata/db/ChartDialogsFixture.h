/*
 * Builds the data and the editor that tests of the chart dialogs start from. SetUp writes the
 * chart through the helpers of the base fixture, links account 9 and then opens one editor on the
 * accounts table. A test brings an account into it with loadAccount and reads or changes its
 * values through field.
 */
#pragma once

// A three-grade chart of company 1 with a depreciation account (id 9, source
// 3, rate 20, with its links and twin asset) and accounts of grade 3 whose
// names share "VEIC"; and a plain record editor over PLANO_CONTA with the
// fields that the chart editor's small dialogs read and write.

#include "framework/data/SysTable.h"
#include "tests/masterdata/db/ChartFixture.h"

namespace ld::test {

class AccountRecord : public fw::RecordEditor {
public:
  AccountRecord(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter)
      : RecordEditor(modules, session, presenter) {
    defTable.TableName = QStringLiteral("PLANO_CONTA");
    // The table holds accounts of several companies, so the record is handled per company and
    // ID_PLANO alone is the declared key below.
    defTable.MultiEmpresa = true;
    auto& f = defTable.fields();
    f.add(QStringLiteral("ID_EMPRESA"), fw::TFieldType::Integer);
    f.add(QStringLiteral("ID_PLANO"), fw::TFieldType::Integer);
    f.add(QStringLiteral("PL_DESCRICAO"), fw::TFieldType::String, 60);
    f.add(QStringLiteral("PL_SINAL"), fw::TFieldType::FixedChar, 1);
    f.add(QStringLiteral("PL_TAXA"), fw::TFieldType::BCD);
    f.add(QStringLiteral("ID_PLANO_DEPRECIACAO"), fw::TFieldType::Integer);
    f.add(QStringLiteral("ID_AUTOMACAO"), fw::TFieldType::Integer);
    f.add(QStringLiteral("ID_FISCAL"), fw::TFieldType::Integer);
    f.add(QStringLiteral("ID_ZODAD"), fw::TFieldType::Integer);
    f.add(QStringLiteral("PL_COD_REFERENCIAL"), fw::TFieldType::String, 20);
    f.add(QStringLiteral("ID_USUARIO"), fw::TFieldType::Integer);
    f.add(QStringLiteral("DT_UPDATE"), fw::TFieldType::Date);
    defTable.Commands.add(QStringLiteral("ID_PLANO"), {fw::voKey});
  }
};

class ChartDialogsFixture : public ChartFixture {
protected:
  // The base set-up comes first because the inserts need its database. The editor is opened last,
  // when the chart is complete.
  void SetUp() override {
    ChartFixture::SetUp();
    exec(QStringLiteral("insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU) values (1, '3')"));
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(1, 2, QStringLiteral("1.01"), QStringLiteral("IMOBILIZADO"));
    addAccount(1, 3, QStringLiteral("1.01.001"), QStringLiteral("VEICULOS"));
    addAccount(1, 4, QStringLiteral("1.01.002"), QStringLiteral("CAMINHAO VEICULO"));
    // A literal percent sign in a name, for searches that must not treat it as a wildcard.
    addAccount(1, 5, QStringLiteral("1.01.003"), QStringLiteral("100% DEPRECIADO"));
    // Contains VEIC too, but its code has only two parts, so a search limited to grade 3 should
    // give accounts 3, 4 and 9 without it.
    addAccount(1, 6, QStringLiteral("1.02"), QStringLiteral("VEICULOS DE TERCEIROS")); // grade 2
    addAccount(1, 7, QStringLiteral("2"), QStringLiteral("PASSIVO"));
    addAccount(1, 8, QStringLiteral("2.01"), QStringLiteral("DEPRECIACOES"));
    // Its depreciation source, account 3, is already stored by now.
    addAccount(1, 9, QStringLiteral("2.01.001"), QStringLiteral("DEPRECIACAO DE VEICULOS"),
               {{"PL_TAXA", Money::fromInt(20)}, {"ID_PLANO_DEPRECIACAO", 3}});
    addCostCentre(1, 1, QStringLiteral("GERAL"));
    // Uses cost centre 1, so it has to follow the line that adds it.
    linkEverything(1, 9, 1, 1, 1); // its twin asset among them
    record = open<AccountRecord>();
  }

  void loadAccount(int id) { load(*record, QStringLiteral("ID_PLANO"), id); }
  // The reference belongs to the editor's table and is valid only while record exists.
  fw::TField& field(const char* name) { return record->defTable.fieldByName(QString::fromLatin1(name)); }

  std::unique_ptr<AccountRecord> record;
};

} // namespace ld::test
