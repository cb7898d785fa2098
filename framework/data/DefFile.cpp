/*
 * Keeps two groups of settings of a TSysTable in one ini file: which fields the search view shows
 * and orders by, and the carry-over rules in table.Commands. Both save functions read the existing
 * file first, so that neither loses the sections of the other. A carry-over rule takes up to three
 * entries, a value under "<data set>_<field>" and two flags with "_Default" and "_Checked" added,
 * the value being read and written by the field's type. BuildDuplicateItems gives the rules to a
 * dialog, ApplyDuplicateItems takes the edits back, and DuplicatesModified tells SaveDuplicates
 * whether there is anything to write.
 */
#include "framework/data/DefFile.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "platform/IniFile.h"

#include <QDir>

#include <stdexcept>

namespace ld::fw {

namespace {

const QString kDisplay = QStringLiteral("Display");
const QString kOrderBy = QStringLiteral("OrderBy");
const QString kDuplicates = QStringLiteral("Duplicates");

IniFile readFile(const QString& path) {
  IniFile ini;
  try {
    ini.load(path);
  } catch (const std::runtime_error&) {
    ini.clear(); // an unreadable file counts as a missing one
  }
  return ini;
}

// Flags are whole numbers, where any value but 0 is true; a text that is not a number, such as
// "yes", counts as missing and gives defaultValue.
bool readBool(const IniFile& ini, const QString& section, const QString& key, bool defaultValue) {
  if (!ini.hasKey(section, key)) return defaultValue;
  bool ok = false;
  const qlonglong n = ini.value(section, key).trimmed().toLongLong(&ok);
  return ok ? n != 0 : defaultValue;
}

QString defFlag(bool value) {
  return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The component an entry of "Duplicates" names.
TDataSet* findDataSet(TSysTable& table, const QString& name) {
  // The table itself is tried first, then the data sets that are direct children of its parent, so
  // an entry can also name a sibling of the table.
  if (table.objectName().compare(name, Qt::CaseInsensitive) == 0) return &table;
  if (QObject* owner = table.parent())
    for (TDataSet* d : owner->findChildren<TDataSet*>(QString(), Qt::FindDirectChildrenOnly))
      if (d->objectName().compare(name, Qt::CaseInsensitive) == 0) return d;
  return nullptr;
}

QString dataSetName(const TValidCommand& rule) {
  return rule.DataSet ? rule.DataSet->objectName() : QString();
}

// The value of a carry-over entry, read by the field's type; a missing or
// unreadable value gives the type's default.
db::Value readTypedValue(const IniFile& ini, const QString& key, const TField& field) {
  const bool present = ini.hasKey(kDuplicates, key);
  const QString text = ini.value(kDuplicates, key).trimmed();
  // Missing, null and unconvertible values all end in the fallback, so one bad entry does not stop
  // the loading of the others.
  auto converted = [&](const db::Value& fallback) -> db::Value {
    if (!present) return fallback;
    try {
      const db::Value v = field.convert(db::Value(text));
      return v.isNull() ? fallback : v;
    } catch (const std::exception&) {
      return fallback;
    }
  };
  switch (field.dataType()) {
  case TFieldType::String:
  case TFieldType::FixedChar:
  case TFieldType::WideString:
    // Texts are taken as the ini file gives them, without the trimming used for the other types,
    // because blanks can be part of the value.
    return db::Value(present ? ini.value(kDuplicates, key) : QString());
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::Word:
  case TFieldType::LargeInt:
    return converted(db::Value(0));
  case TFieldType::Boolean:
    return db::Value(readBool(ini, kDuplicates, key, false));
  case TFieldType::Float:
    return converted(db::Value(0.0));
  case TFieldType::Currency:
  case TFieldType::BCD:
    return converted(db::Value(Money()));
  case TFieldType::Date:
    return converted(db::Value(QDate::currentDate()));
  case TFieldType::Time:
    // A time is parsed here in the same "HH:mm:ss" form that typedValueText writes, and falls back
    // to the current time.
    if (present) {
      const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
      if (t.isValid()) return db::Value(t);
    }
    return db::Value(QTime::currentTime());
  case TFieldType::DateTime:
    return converted(db::Value(QDateTime::currentDateTime()));
  default:
    return {};
  }
}

// The text of a carry-over value by the field's type; nullopt when the
// value is not written (a date kind holding no date).
std::optional<QString> typedValueText(const TField& field, const db::Value& value) {
  switch (field.dataType()) {
  case TFieldType::String:
  case TFieldType::FixedChar:
  case TFieldType::WideString:
    return value.toString();
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::Word:
  case TFieldType::LargeInt:
    return QString::number(value.toInt());
  case TFieldType::Boolean:
    return defFlag(value.toBool());
  case TFieldType::Float:
  case TFieldType::Currency:
  case TFieldType::BCD: {
    QString text = value.toString();
    if (text.isEmpty()) text = QStringLiteral("0");
    // A point in the text becomes the system's decimal separator: where that is a comma, 1.5 is
    // written as 1,5.
    return text.replace(QLatin1Char('.'), TsysControl::systemDecimalSeparator());
  }
  case TFieldType::Date:
    if (!ValueFitsField(field, value)) return std::nullopt;
    return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  case TFieldType::Time:
    if (!ValueFitsField(field, value)) return std::nullopt;
    return value.toTime().toString(QStringLiteral("HH:mm:ss"));
  case TFieldType::DateTime:
    if (!ValueFitsField(field, value)) return std::nullopt;
    return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  default:
    return std::nullopt;
  }
}

// The types BuildDuplicateItems offers in the dialog. LargeInt is not among them, although the
// reading and writing above handle it.
bool carriesOver(TFieldType type) {
  switch (type) {
  case TFieldType::String:
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::Word:
  case TFieldType::Boolean:
  case TFieldType::Float:
  case TFieldType::Currency:
  case TFieldType::BCD:
  case TFieldType::Date:
  case TFieldType::Time:
  case TFieldType::DateTime:
  case TFieldType::FixedChar:
  case TFieldType::WideString:
    return true;
  default:
    return false;
  }
}

} // namespace

// The file lies in the program's folder and is named after TableName, so table objects with the
// same TableName share one file.
QString DefFileName(const TSysTable& table) {
  return QDir(table.session().executableDir()).filePath(table.TableName + QStringLiteral(".def"));
}

// --- Search view ------------------------------------------------------------------

void LoadDisplays(TSysTable& table) {
  const IniFile ini = readFile(DefFileName(table));
  // This decides the default for fields the section does not name. With no entries at all, the
  // visible data fields are all shown; as soon as there is one entry, a field without its own is
  // hidden.
  const bool anyDisplay = !ini.keys(kDisplay).isEmpty();
  if (!table.isActive())
    RaiseSysDatabaseError(QStringLiteral("LoadDisplays: base de dados deve estar aberta !"));

  QStringList displays;
  for (const auto& f : table.fields()) {
    if (readBool(ini, kDisplay, f->fieldName(), !anyDisplay) && f->visible() && f->isDataField())
      displays << f->fieldName().toLower();
  }
  QStringList order;
  for (const auto& f : table.fields()) {
    const QString name = f->fieldName().toLower();
    // A field can only order the view when it is also shown. Both lists hold lower-case names, so
    // the comparison is exact, and both follow the table's field order, not the file's.
    if (readBool(ini, kOrderBy, f->fieldName(), false) && f->visible() && f->isDataField() &&
        displays.contains(name))
      order << name;
  }
  table.Displays = displays;
  table.OrderBy = order;
}

void SaveDisplays(const TSysTable& table) {
  const QString path = DefFileName(table);
  IniFile ini = readFile(path);
  // Erasing the section first removes fields that are no longer shown. If Displays is empty the
  // section stays without entries, which LoadDisplays reads as the default of showing the visible
  // data fields.
  ini.eraseSection(kDisplay);
  ini.addSection(kDisplay);
  for (const QString& name : table.Displays)
    ini.setValue(kDisplay, name.toLower(), QStringLiteral("1"));
  ini.eraseSection(kOrderBy);
  ini.addSection(kOrderBy);
  for (const QString& name : table.OrderBy)
    ini.setValue(kOrderBy, name.toLower(), QStringLiteral("1"));
  ini.save(path);
}

// --- Carry-over ----------------------------------------------------------------------

void LoadDuplicates(TSysTable& table) {
  if (!table.LoadFromFile) return;
  const IniFile ini = readFile(DefFileName(table));
  for (const QString& key : ini.keys(kDuplicates)) {
    const QString lower = key.toLower();
    // The flag entries are passed over here because they are read below, together with the value
    // entry they belong to.
    if (lower.contains(QLatin1String("default")) || lower.contains(QLatin1String("checked"))) continue;
    // The cut is at the first underscore, so the field name may contain more of them but the data
    // set name may not: "Tab_US_NOME" gives "Tab" and "US_NOME". Keys with no underscore, or with
    // nothing before it, are ignored.
    const qsizetype cut = key.indexOf(QLatin1Char('_'));
    if (cut <= 0) continue;
    TDataSet* dataSet = findDataSet(table, key.left(cut));
    const QString fieldName = key.mid(cut + 1);
    const TField* field = dataSet ? dataSet->findField(fieldName) : nullptr;
    // An entry whose data set or field no longer exists is skipped without an error.
    if (!field) continue;

    const bool useDefault = readBool(ini, kDuplicates, key + QStringLiteral("_Default"), false);
    const bool checked = readBool(ini, kDuplicates, key + QStringLiteral("_Checked"), false);
    const db::Value value = readTypedValue(ini, key, *field);

    const int index = table.Commands.IndexOfField(dataSet, fieldName);
    const bool isNew = index < 0;
    TValidCommand& rule = isNew ? table.Commands.add() : table.Commands.at(index);
    rule.DataSet = dataSet;
    rule.FieldName = field->fieldName();
    // An existing reserved rule keeps its options as they are, while other rules gain voDuplicate
    // besides what they have. This test must come before Reserved is cleared below.
    if (isNew || !rule.Reserved) rule.SetValidOptions(rule.ValidOptions() | voDuplicate);
    rule.SetUseDefault(useDefault);
    rule.DefaultValue = value;
    rule.Reserved = false;
    rule.SetChecked(checked);
  }
  // Cleared last, after the rules have been changed, so that loading alone does not make
  // SaveDuplicates write the file.
  table.DuplicatesModified = false;
}

bool SaveDuplicates(TSysTable& table) {
  // Having nothing to write counts as success; false is kept for a file that could not be written.
  if (!table.LoadFromFile || !table.DuplicatesModified) return true;
  const QString path = DefFileName(table);

  // The carry-over section is written anew; the search view's sections are
  // kept until SaveDisplays writes them again, so that the file is never
  // without them. The new contents replace the old file in one rename (a
  // temporary file in the same folder), so a failed or interrupted save
  // leaves the previous file as it was.
  const IniFile previous = readFile(path);
  IniFile ini;
  ini.addSection(kDuplicates);
  for (const auto& r : table.Commands) {
    TValidCommand& rule = *r;
    // Rules skipped here and below are absent from the new section, so entries they had in the old
    // file disappear with this save.
    if (rule.Reserved || !rule.DataSet) continue;
    const TField* field = rule.DataSet->findField(rule.FieldName);
    if (!field) continue;
    try {
      const QString base = dataSetName(rule) + QLatin1Char('_') + rule.FieldName;
      ini.setValue(kDuplicates, base + QStringLiteral("_Default"), defFlag(rule.UseDefault()));
      ini.setValue(kDuplicates, base + QStringLiteral("_Checked"), defFlag(rule.Checked()));
      // With the fixed default off, the value is reset to the type's empty one in the rule itself,
      // not just in the file, so an earlier default does not linger.
      if (!rule.UseDefault()) rule.DefaultValue = EmptyValueFor(*field);
      if (const auto text = typedValueText(*field, rule.DefaultValue)) ini.setValue(kDuplicates, base, *text);
    } catch (const std::exception&) {
      // One rule that cannot be written does not stop the others.
    }
  }
  // Only these two sections are copied from the old file. A further section kept in it must be
  // added here, or the next save drops it.
  for (const QString& section : {kDisplay, kOrderBy}) {
    if (!previous.hasSection(section)) continue;
    ini.addSection(section);
    for (const QString& key : previous.keys(section))
      ini.setValue(section, key, previous.value(section, key));
  }
  try {
    ini.save(path);
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

QString SaveDuplicatesFailedText(const QString& fileName) {
  return QStringLiteral("Não foi possível salvar o arquivo de configurações [") + fileName +
         QStringLiteral("] !\n Verifique se o disco não está protegido ou se é FAT16.");
}

// --- The dialog's list -----------------------------------------------------------------

QList<DuplicateItem> BuildDuplicateItems(TSysTable& table) {
  // Rules added below only prepare the list and are no change by the user, so the flag is
  // remembered here and put back at the end.
  const bool modified = table.DuplicatesModified;
  QList<DuplicateItem> items;
  for (const auto& f : table.fields()) {
    if (!(f->visible() || f->tag() == 9999) || !f->isDataField() || !carriesOver(f->dataType())) continue;
    int index = table.Commands.IndexOfField(&table, f->fieldName());
    if (index < 0) {
      // A field without a rule gets an unticked one, so that each listed item has a rule for
      // ApplyDuplicateItems to write to.
      TValidCommand& rule = table.Commands.add();
      rule.FieldName = f->fieldName();
      rule.DataSet = &table;
      rule.SetValidOptions({voDuplicate});
      rule.Reserved = false;
      rule.SetChecked(false);
      index = table.Commands.count() - 1;
    }
    TValidCommand& rule = table.Commands.at(index);
    if (rule.Reserved) continue;
    DuplicateItem item;
    // The item points at the rule inside table.Commands and does not own it, so the list may only
    // be used while the table and its rules exist.
    item.rule = &rule;
    item.caption = f->displayLabel();
    // An empty text stands for "no fixed default", and ApplyDuplicateItems reads it back in the
    // same sense.
    item.valueText = rule.UseDefault() ? TField::displayText(rule.DefaultValue) : QString();
    item.checked = rule.Checked();
    items << item;
  }
  table.DuplicatesModified = modified;
  return items;
}

void ApplyDuplicateItems(const QList<DuplicateItem>& items) {
  for (const DuplicateItem& item : items) {
    TValidCommand& rule = *item.rule;
    rule.SetChecked(item.checked);
    // Blank text switches the fixed default off. The old DefaultValue then stays in the rule until
    // SaveDuplicates resets it.
    rule.SetUseDefault(!item.valueText.trimmed().isEmpty());
    if (rule.UseDefault()) {
      const TField* field = rule.field();
      // The text is converted to the field's type, so that the comparison below is between like
      // values; without a field the plain text is kept.
      const db::Value value = field ? TextToFieldValue(*field, item.valueText) : db::Value(item.valueText);
      // A new fixed default is a change of the settings as much as a tick is.
      if (!(value == rule.DefaultValue))
        if (TSysTable* t = rule.table()) t->DuplicatesModified = true;
      // Assigned only after the comparison, which needs the previous value to notice a change.
      rule.DefaultValue = value;
    }
  }
}

} // namespace ld::fw
