/*
 * Keeps the field rules of a table, the delete checks hanging on them and the link from a rule to
 * its editor control. A rule finds its table through its collection and its field by name in its
 * dataset, so both are looked up on each call. Changes of options or control end in
 * UpdateControlState, which turns the rule and the table's Mode into the control's enabled state.
 * Changes of the carry-over switches mark the table's settings as modified instead.
 */
#include "framework/data/SysTableRules.h"

#include "framework/base/ObjectProps.h"
#include "framework/data/SysTable.h"

namespace ld::fw {

QString TReferentialIntegrity::Name() const {
  return m_owner->FieldName;
}

TReferentialIntegrity& TReferentialIntegrities::add() {
  // Items live on the heap, so a returned reference stays valid when the vector grows.
  m_items.push_back(std::make_unique<TReferentialIntegrity>(m_owner));
  return *m_items.back();
}

TReferentialIntegrity& TReferentialIntegrities::add(const QString& table, SqlQuery* query) {
  TReferentialIntegrity& item = add();
  item.ReferentialTable = table;
  item.ReferentialQuery = query;
  return item;
}

// Copies are made through add(), so they belong to this rule and Name() gives its field name. The
// query itself is shared, not duplicated.
void TReferentialIntegrities::assign(const TReferentialIntegrities& other) {
  if (&other == this) return;
  m_items.clear();
  for (const auto& src : other.m_items) {
    TReferentialIntegrity& item = add();
    item.ReferentialField = src->ReferentialField;
    item.ReferentialQuery = src->ReferentialQuery;
    item.ReferentialTable = src->ReferentialTable;
  }
}

// --- TValidCommand -----------------------------------------------------------

TValidCommand::TValidCommand(TValidCommands& collection) : m_collection(collection) {}

TSysTable* TValidCommand::table() const {
  return m_collection.owner();
}

TField* TValidCommand::field() const {
  return DataSet ? DataSet->findField(FieldName) : nullptr;
}

QString TValidCommand::label() const {
  const TField* f = field();
  return f ? f->displayLabel() : FieldName;
}

// The stored set can differ from the one passed: {voKey, voNotEmpty, voAlertEmpty} becomes {voKey,
// voOnlyInsert, voCheckDuplic, voNotEmpty}. Implied options stay in the set until a later call
// passes one without them.
void TValidCommand::SetValidOptions(TValidOptions options) {
  if (options == m_options) return;
  m_options = options;
  if (m_options.contains(voKey)) {
    m_options.insert(voOnlyInsert);
    if (!m_options.contains(voCanIgnore)) m_options.insert(voCheckDuplic);
  }
  if (m_options.contains(voNotEmpty)) m_options.remove(voAlertEmpty);
  if (m_options.contains(voMultiFilial)) m_options.insert(voMultiEmpresa);
  UpdateControlState();
}

void TValidCommand::SetControl(QObject* control) {
  if (control == m_control) return;
  // When detaching, the old control is updated while m_control still points to it; the call at the
  // end then returns early.
  if (!control) UpdateControlState();
  m_control = control;
  if (control) {
    if (HasProperty(control, QStringLiteral("DataField")))
      FieldName = GetStrPropByName(control, QStringLiteral("DataField"));
    // A control lacking this property leaves DataSet as it was, while one whose source is null
    // clears it.
    if (HasProperty(control, QStringLiteral("DataSource"))) {
      QObject* source = GetObjectPropByName(control, QStringLiteral("DataSource"));
      DataSet =
          source ? qobject_cast<TDataSet*>(GetObjectPropByName(source, QStringLiteral("DataSet"))) : nullptr;
    }
  }
  Name = FieldName;
  UpdateControlState();
}

void TValidCommand::SetChecked(bool checked) {
  if (checked == m_checked) return;
  m_checked = checked;
  if (TSysTable* t = table()) t->DuplicatesModified = true;
}

void TValidCommand::SetUseDefault(bool useDefault) {
  if (useDefault == m_useDefault) return;
  m_useDefault = useDefault;
  if (TSysTable* t = table()) t->DuplicatesModified = true;
}

QString TValidCommand::GetDisplayName() const {
  if (!Name.isEmpty()) return Name;
  return QStringLiteral("TValidCommand");
}

void TValidCommand::UpdateControlState() {
  if (!m_control || !DataSet || !DataSet->findField(FieldName)) return;
  const TSysTable* t = table();
  // A rule without a table counts as mode 1, so its voOnlyInsert control is disabled; only mode 2
  // enables it.
  const int mode = t ? t->Mode : 1;
  const bool enabled = !(m_options.contains(voOnlyInsert) && mode != 2);
  SetOrdPropByName(m_control, QStringLiteral("enabled"), enabled ? 1 : 0);
}

void TValidCommand::assign(const TValidCommand& other) {
  if (&other == this) return;
  Name = other.Name;
  FieldName = other.FieldName;
  DataSet = other.DataSet;
  DefaultValue = other.DefaultValue;
  Reserved = other.Reserved;
  ValidTable = other.ValidTable;
  MaxValue = other.MaxValue;
  MinValue = other.MinValue;
  GroupIndex = other.GroupIndex;
  // Members are copied directly, past the setters: no control is updated and DuplicatesModified
  // stays as it is.
  m_options = other.m_options;
  m_control = other.m_control;
  m_checked = other.m_checked;
  m_useDefault = other.m_useDefault;
  m_referential.assign(other.m_referential);
}

// --- TValidCommands ----------------------------------------------------------

TValidCommand& TValidCommands::add() {
  m_items.push_back(std::make_unique<TValidCommand>(*this));
  return *m_items.back();
}

TValidCommand& TValidCommands::add(const QString& fieldName, TValidOptions options, const QString& validTable,
                                   int groupIndex) {
  TValidCommand& c = add();
  c.FieldName = fieldName;
  c.Name = fieldName;
  c.DataSet = m_owner;
  c.ValidTable = validTable;
  c.GroupIndex = groupIndex;
  c.SetValidOptions(options);
  return c;
}

void TValidCommands::assign(const TValidCommands& other) {
  if (&other == this) return;
  // Existing rules are destroyed here, so references to them end. The copies answer to this
  // collection's table, but keep the DataSet of their source.
  m_items.clear();
  for (const auto& src : other.m_items)
    add().assign(*src);
}

int TValidCommands::IndexOfField(const TDataSet* /*dataSet*/, const QString& fieldName) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

// Mode is read only at the time of the call, so a mode change reaches the controls through a call
// like this.
void TValidCommands::UpdateControlStates() {
  for (const auto& c : m_items)
    c->UpdateControlState();
}

} // namespace ld::fw
