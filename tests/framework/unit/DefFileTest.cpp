// The per-table settings file: search-view columns and order, and the
// carry-over of fields into the next new record.

#include "framework/data/DefFile.h"
#include "framework/session/SysControl.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ld;
using namespace ld::fw;

namespace {

// Every test gets its own temporary folder, set as the executable's directory, and an open table
// whose settings file is MUNICIPIO.def in that folder. write() and read() go through IniFile
// alone, so a test can lay down or look into the file without the load and save functions it is
// checking.
class DefFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    control.setWriteBackOnDestroy(false);
    control.setExecutableDir(dir.path());
    // The object name is the prefix of the table's keys in [Duplicates]: defTable_ID_UF is the
    // carry-over of field ID_UF.
    table.setObjectName(QStringLiteral("defTable"));
    table.setParent(&owner);
    table.TableName = QStringLiteral("MUNICIPIO");
    table.LoadFromFile = true;
    table.MenuItem = &rights;
    table.fields().add("ID_MUNICIPIO", TFieldType::Integer).setDisplayLabel("Id");
    table.fields().add("ID_UF", TFieldType::FixedChar, 2).setDisplayLabel("UF");
    table.fields().add("MU_DESCRICAO", TFieldType::String, 50).setDisplayLabel("Descrição");
    table.fields().add("MU_VALOR", TFieldType::BCD).setDisplayLabel("Valor");
    table.fields().add("MU_DATA", TFieldType::Date).setDisplayLabel("Data");
    table.fields().add("MU_ATIVO", TFieldType::Boolean).setDisplayLabel("Ativo");
    // This hidden field and the calculated one below are here to be left out: neither the search
    // view nor the dialog list may offer them.
    table.fields().add("ID_USUARIO", TFieldType::Integer).setVisible(false);
    table.fields().add("MU_CALC", TFieldType::String).setKind(TFieldKind::Calculated);
    // One rule exists before any file is loaded; counts of Commands include it, and its field
    // stays out of the dialog list and of [Duplicates].
    table.Commands.add("ID_MUNICIPIO", {voKey});
    table.open();
  }
  // A QObject parent deletes its children, but the table is a fixture member and not on the heap,
  // so it leaves its owner before either is destroyed.
  void TearDown() override { table.setParent(nullptr); }

  QString path() const { return QDir(dir.path()).filePath(QStringLiteral("MUNICIPIO.def")); }
  void write(const QString& text) {
    IniFile ini;
    ini.fromText(text);
    ini.save(path());
  }
  IniFile read() const {
    IniFile ini;
    ini.load(path());
    return ini;
  }

  // Members are destroyed in reverse order: the table goes first, while the control, rights and
  // owner it refers to still exist, and the folder goes last.
  QTemporaryDir dir;
  TsysControl control;
  FixedRights rights{{taBrowse, taInsert, taEdit, taDelete}};
  QObject owner;
  TSysTable table{control, nullptr};
};

TEST_F(DefFileTest, DisplaysFollowTheFile) {
  struct Case {
    const char* name;
    QString file;
    QStringList displays;
    QStringList order;
  };
  // Shown names come out in lower case and in the order of the table's fields, whatever the order
  // in the file: MU_DESCRICAO stands before id_uf in the second case, yet id_uf comes first. A 0
  // hides a field. In the third case id_uf is dropped from the sort order because it is not shown,
  // and the 7 counts like a 1.
  const QList<Case> cases = {
      {"no file",
       QString(),
       {"id_municipio", "id_uf", "mu_descricao", "mu_valor", "mu_data", "mu_ativo"},
       {}},
      {"some fields", "[Display]\nMU_DESCRICAO=1\nid_uf=1\nmu_valor=0\n", {"id_uf", "mu_descricao"}, {}},
      {"order of shown fields only",
       "[Display]\nmu_descricao=1\n[OrderBy]\nmu_descricao=7\nid_uf=1\n",
       {"mu_descricao"},
       {"mu_descricao"}},
      {"hidden and calculated fields never show",
       "[Display]\nid_usuario=1\nmu_calc=1\nmu_data=1\n",
       {"mu_data"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path());
    if (!c.file.isEmpty()) write(c.file);
    LoadDisplays(table);
    EXPECT_EQ(table.Displays, c.displays);
    EXPECT_EQ(table.OrderBy, c.order);
  }
}

TEST_F(DefFileTest, DisplaysNeedAnOpenTable) {
  table.close();
  try {
    LoadDisplays(table);
    FAIL();
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.engineMessage(), QStringLiteral("LoadDisplays: base de dados deve estar aberta !"));
  }
}

TEST_F(DefFileTest, SaveDisplaysKeepsTheCarryOverSection) {
  write("[Duplicates]\ndefTable_ID_UF=SP\n[Display]\nmu_data=1\n");
  // The list order becomes the key order in the file, and the old mu_data entry must vanish:
  // SaveDisplays replaces [Display] whole but leaves [Duplicates] alone.
  table.Displays = {"mu_descricao", "id_uf"};
  table.OrderBy = {"id_uf"};
  SaveDisplays(table);
  const IniFile ini = read();
  EXPECT_EQ(ini.keys("Display"), (QStringList{"mu_descricao", "id_uf"}));
  EXPECT_EQ(ini.keys("OrderBy"), QStringList{"id_uf"});
  EXPECT_EQ(ini.value("Duplicates", "defTable_ID_UF"), QStringLiteral("SP"));
}

TEST_F(DefFileTest, CarryOverRulesRoundTrip) {
  // Each field has three keys here: the value itself, _Default for whether that value is a fixed
  // default, and _Checked for the tick. The closing line holds a key of another object and one of
  // a field the table lacks; neither may create a rule.
  write("[Duplicates]\n"
        "defTable_ID_UF=SP\ndefTable_ID_UF_Default=1\ndefTable_ID_UF_Checked=1\n"
        "defTable_MU_VALOR=12,5\ndefTable_MU_VALOR_Default=1\ndefTable_MU_VALOR_Checked=1\n"
        "defTable_MU_DATA=03/05/2024\ndefTable_MU_DATA_Default=1\ndefTable_MU_DATA_Checked=0\n"
        "defTable_MU_ATIVO=1\ndefTable_MU_ATIVO_Default=1\ndefTable_MU_ATIVO_Checked=1\n"
        "defTable_MU_DESCRICAO=\ndefTable_MU_DESCRICAO_Default=0\ndefTable_MU_DESCRICAO_Checked=1\n"
        "outro_MU_DESCRICAO=X\ndefTable_NAO_EXISTE=1\n");
  LoadDuplicates(table);
  EXPECT_FALSE(table.DuplicatesModified);

  const auto rule = [&](const char* field) -> TValidCommand& {
    const int i = table.Commands.IndexOfField(&table, field);
    EXPECT_GE(i, 0) << field;
    return table.Commands.at(i);
  };
  EXPECT_EQ(rule("ID_UF").DefaultValue, db::Value(QStringLiteral("SP")));
  EXPECT_TRUE(rule("ID_UF").has(voDuplicate));
  EXPECT_FALSE(rule("ID_UF").Reserved);
  // The comma is the decimal sign: 12,5 is read as 125 with one decimal place.
  EXPECT_EQ(rule("MU_VALOR").DefaultValue.toMoney(), Money::fromScaledExact(125, 1));
  EXPECT_EQ(rule("MU_DATA").DefaultValue.toDate(), QDate(2024, 5, 3));
  EXPECT_FALSE(rule("MU_DATA").Checked());
  EXPECT_TRUE(rule("MU_ATIVO").DefaultValue.toBool());
  EXPECT_FALSE(rule("MU_DESCRICAO").UseDefault());
  EXPECT_EQ(table.Commands.count(), 6); // the key rule and five carry-over rules

  // A new record takes the fixed defaults of the ticked fields.
  table.append();
  EXPECT_EQ(table.fieldByName("ID_UF").asString(), QStringLiteral("SP"));
  EXPECT_EQ(table.fieldByName("MU_VALOR").asMoney(), Money::fromScaledExact(125, 1));
  // MU_DATA has a fixed default but no tick, and both are needed.
  EXPECT_TRUE(table.fieldByName("MU_DATA").isNull());
  table.cancel();

  // The tick goes through SetChecked, which marks the table's settings as changed; without that
  // mark SaveDuplicates returns true and writes nothing.
  rule("MU_DATA").SetChecked(true);
  ASSERT_TRUE(table.DuplicatesModified);
  ASSERT_TRUE(SaveDuplicates(table));
  const IniFile ini = read();
  EXPECT_FALSE(ini.hasSection("Display")); // written again right after, by SaveDisplays
  EXPECT_EQ(ini.value("Duplicates", "defTable_MU_DATA"), QStringLiteral("03/05/2024"));
  EXPECT_EQ(ini.value("Duplicates", "defTable_MU_DATA_Checked"), QStringLiteral("1"));
  EXPECT_EQ(ini.value("Duplicates", "defTable_ID_UF"), QStringLiteral("SP"));
  EXPECT_EQ(ini.value("Duplicates", "defTable_MU_ATIVO"), QStringLiteral("1"));
  // The section is built anew from the table's own rules, so a key of another object does not
  // survive the save.
  EXPECT_FALSE(ini.hasKey("Duplicates", "outro_MU_DESCRICAO"));
  EXPECT_FALSE(ini.hasKey("Duplicates", "defTable_ID_MUNICIPIO")); // reserved rules stay out
}

TEST_F(DefFileTest, NamesHoldingDefaultOrCheckedAreNeverRead) {
  table.close();
  table.fields().add("CU_DEFAULTS", TFieldType::String);
  table.open();
  // Since CU_DEFAULTS itself holds the word Default, in capitals, its value key is passed over
  // like a flag key and no rule comes of it.
  write("[Duplicates]\ndefTable_CU_DEFAULTS=X\ndefTable_CU_DEFAULTS_Checked=1\n");
  LoadDuplicates(table);
  EXPECT_LT(table.Commands.IndexOfField(&table, "CU_DEFAULTS"), 0);
}

TEST_F(DefFileTest, NothingIsWrittenUnlessTheRulesChanged) {
  write("[Duplicates]\ndefTable_ID_UF=SP\ndefTable_ID_UF_Default=1\ndefTable_ID_UF_Checked=1\n");
  LoadDuplicates(table);
  // With the file gone, any write would show as a new file.
  QFile::remove(path());
  TValidCommand& uf = table.Commands.at(table.Commands.IndexOfField(&table, "ID_UF"));
  uf.DefaultValue = db::Value(QStringLiteral("RJ")); // a value the table itself sets is no change
  EXPECT_TRUE(SaveDuplicates(table));
  EXPECT_FALSE(QFile::exists(path()));
}

// A fixed default changed in the dialog is a change of the settings, like a
// tick; the same default typed again is none.
TEST_F(DefFileTest, ANewFixedDefaultIsSaved) {
  struct Case {
    const char* name;
    int line; // UF, Descrição, Valor, Data, Ativo
    QString typed;
    bool modified;
    const char* field;
    db::Value saved; // read back from the file
  };
  // Defaults are compared as values of the field's type, not as text: 12,50 equals the 12,5 in the
  // file and leaves the settings unchanged, while 8 does not.
  const QList<Case> cases = {
      {"new text", 0, QStringLiteral("RJ"), true, "ID_UF", db::Value(QStringLiteral("RJ"))},
      {"same text", 0, QStringLiteral("SP"), false, "", {}},
      {"new amount", 2, QStringLiteral("8"), true, "MU_VALOR", db::Value(Money::fromScaledExact(8, 0))},
      {"same amount spelt otherwise", 2, QStringLiteral("12,50"), false, "", {}},
      {"new date", 3, QStringLiteral("04/05/2024"), true, "MU_DATA", db::Value(QDate(2024, 5, 4))},
  };
  // Starts from the file alone: rules left by the case before are dropped, and the key rule is put
  // back because clearing removes it too and ID_MUNICIPIO would otherwise join the dialog list and
  // shift the line numbers.
  const auto loadFile = [&] {
    table.Commands.clear();
    table.Commands.add("ID_MUNICIPIO", {voKey});
    LoadDuplicates(table);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("[Duplicates]\n"
          "defTable_ID_UF=SP\ndefTable_ID_UF_Default=1\ndefTable_ID_UF_Checked=1\n"
          "defTable_MU_VALOR=12,5\ndefTable_MU_VALOR_Default=1\ndefTable_MU_VALOR_Checked=1\n"
          "defTable_MU_DATA=03/05/2024\ndefTable_MU_DATA_Default=1\ndefTable_MU_DATA_Checked=1\n");
    loadFile();
    QList<DuplicateItem> items = BuildDuplicateItems(table);
    items[c.line].valueText = c.typed;
    ApplyDuplicateItems(items);
    // An unchanged case follows a changed one, so the mark set there has to be cleared again by
    // the save or the reload in between.
    EXPECT_EQ(table.DuplicatesModified, c.modified);
    QFile::remove(path());
    ASSERT_TRUE(SaveDuplicates(table));
    EXPECT_EQ(QFile::exists(path()), c.modified);
    if (!c.modified) continue;
    loadFile();
    const int rule = table.Commands.IndexOfField(&table, c.field);
    ASSERT_GE(rule, 0);
    EXPECT_EQ(table.Commands.at(rule).DefaultValue, c.saved);
    EXPECT_TRUE(table.Commands.at(rule).UseDefault());
  }
}

// The file is replaced whole or not at all: a save that fails leaves the
// previous file as it was, and no temporary file stays behind.
TEST_F(DefFileTest, SavingReplacesTheFileWholeOrNotAtAll) {
  const QString before =
      QStringLiteral("[Duplicates]\n"
                     "defTable_ID_UF=SP\ndefTable_ID_UF_Default=1\ndefTable_ID_UF_Checked=1\n"
                     "[Display]\nmu_descricao=1\nid_uf=1\n[OrderBy]\nid_uf=1\n");
  write(before);
  const auto fileText = [&] {
    QFile f(path());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  };
  const QByteArray stored = fileText();
  // Hidden files are listed too, so a leftover temporary file with a leading dot is also found.
  const auto folder = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };

  LoadDuplicates(table);
  QList<DuplicateItem> items = BuildDuplicateItems(table);
  items[1].checked = true;
  items[1].valueText = QStringLiteral("São 中"); // no Windows-1252 character: the write fails
  ApplyDuplicateItems(items);
  EXPECT_FALSE(SaveDuplicates(table));
  EXPECT_EQ(fileText(), stored);
  EXPECT_EQ(folder(), QStringList{"MUNICIPIO.def"});

  // A save that succeeds rewrites the carry-over and keeps the search view.
  items[1].valueText = QStringLiteral("São Paulo");
  ApplyDuplicateItems(items);
  ASSERT_TRUE(SaveDuplicates(table));
  EXPECT_EQ(folder(), QStringList{"MUNICIPIO.def"});
  const IniFile ini = read();
  EXPECT_EQ(ini.value("Duplicates", "defTable_MU_DESCRICAO"), QStringLiteral("São Paulo"));
  EXPECT_EQ(ini.value("Duplicates", "defTable_MU_DESCRICAO_Checked"), QStringLiteral("1"));
  EXPECT_EQ(ini.value("Duplicates", "defTable_ID_UF"), QStringLiteral("SP"));
  EXPECT_EQ(ini.keys("Display"), (QStringList{"mu_descricao", "id_uf"}));
  EXPECT_EQ(ini.keys("OrderBy"), QStringList{"id_uf"});
}

TEST_F(DefFileTest, DialogListAppliesTicksAndDefaults) {
  QList<DuplicateItem> items = BuildDuplicateItems(table);
  EXPECT_FALSE(table.DuplicatesModified); // building the list is no change
  QStringList captions;
  for (const DuplicateItem& i : items)
    captions << i.caption;
  // The key rule is reserved; hidden and calculated fields are left out.
  EXPECT_EQ(captions, (QStringList{"UF", "Descrição", "Valor", "Data", "Ativo"}));
  EXPECT_FALSE(items[0].checked);

  items[0].checked = true;
  items[0].valueText = QStringLiteral("MG");
  items[2].checked = true;
  items[2].valueText = QStringLiteral("abc"); // not a number
  items[3].checked = true;
  EXPECT_THROW(ApplyDuplicateItems(items), std::invalid_argument);
  EXPECT_TRUE(items[0].rule->Checked());
  EXPECT_EQ(items[0].rule->DefaultValue, db::Value(QStringLiteral("MG")));
  EXPECT_FALSE(items[3].rule->Checked()); // after the failing line: untouched
  EXPECT_TRUE(table.DuplicatesModified);

  items[2].valueText = QStringLiteral("7,25");
  ApplyDuplicateItems(items);
  EXPECT_EQ(items[2].rule->DefaultValue.toMoney(), Money::fromScaledExact(725, 2));
  EXPECT_TRUE(items[3].rule->Checked());
  // A ticked line without text has no fixed default; its value comes from the record looked at.
  EXPECT_FALSE(items[3].rule->UseDefault());

  // The data of the record looked at are carried into the next new one.
  table.append();
  table.fieldByName("ID_MUNICIPIO").setValue(1);
  table.fieldByName("MU_DATA").setValue(QDate(2024, 1, 31));
  // Once posted, this record is the source for the next append: MU_DATA, ticked without a default,
  // takes its 31 January, while ID_UF takes the fixed MG.
  table.post();
  table.append();
  EXPECT_EQ(table.fieldByName("ID_UF").asString(), QStringLiteral("MG"));
  EXPECT_EQ(table.fieldByName("MU_DATA").value().toDate(), QDate(2024, 1, 31));
  table.cancel();

  const QList<DuplicateItem> again = BuildDuplicateItems(table);
  EXPECT_EQ(again[0].valueText, QStringLiteral("MG"));
  EXPECT_TRUE(again[0].checked);
}

} // namespace
