/*
 * Adds rights, validation, key handling, carry-over values and audit columns to the in-memory
 * dataset by overriding its hooks. The base class calls a DoBefore hook ahead of each change, so
 * an exception there stops the insert, edit, post or delete, while the DoAfter hooks fill fields
 * and set Modified. State changes arrive through DataEvent, which keeps Mode in step and so clears
 * the error lists. The free functions at the end decide which values may be carried into a field
 * and how typed text becomes a field value.
 */
#include "framework/data/SysTable.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"

#include <stdexcept>

namespace ld::fw {

bool containsMessage(const TErrorList& list, const QString& message) {
  for (const TRecordError& e : list)
    if (e.Message == message) return true;
  return false;
}

TSysTable::TSysTable(TsysControl& session, TsysDataModules* modules, QObject* owner)
    : TDataSet(owner), m_session(session), m_modules(modules) {}

TSysTable::TSysTable(TsysDataModules& modules, QObject* owner)
    : TSysTable(modules.control(), &modules, owner) {}

TSysTable::~TSysTable() {
  // The base destructor sets the flag too late, when Commands and the other members are already
  // gone. Setting it here makes DataEvent and UpdateMode leave them alone during destruction.
  markDestroying();
}

// --- Errors ------------------------------------------------------------------------

void TSysTable::AddError(const QString& message, QObject* control, int kind, bool ignorable) {
  if (message.trimmed().isEmpty()) return;
  if (containsMessage(PendingErrors, message) || containsMessage(AcknowledgedErrors, message)) return;
  PendingErrors.append(TRecordError{control, message, ignorable, kind});
}

void TSysTable::ClearErrors() {
  PendingErrors.clear();
  AcknowledgedErrors.clear();
}

// Acknowledged errors stay in PendingErrors and are matched by message: three pending with one
// acknowledged count as two.
int TSysTable::PendingErrorCount() const {
  int n = 0;
  for (const TRecordError& e : PendingErrors)
    if (!containsMessage(AcknowledgedErrors, e.Message)) ++n;
  return n;
}

void TSysTable::AcceptIgnorableErrors() {
  // Errors that are not ignorable are left out, so a mixed list still blocks the post.
  for (const TRecordError& e : PendingErrors)
    if (e.Ignorable && !containsMessage(AcknowledgedErrors, e.Message)) AcknowledgedErrors.append(e);
}

// --- Keys, rights, audit, mode --------------------------------------------------------

QList<db::Value> TSysTable::GetKeyValues() const {
  QList<db::Value> values;
  for (const QString& name : KeyFields)
    values << fieldByName(name).value();
  return values;
}

TSecurityOptions TSysTable::GetAccessOptions() const {
  return MenuItem ? MenuItem->Options() : TSecurityOptions{};
}

void TSysTable::requireRight(TSecurityOption right) const {
  if (!GetAccessOptions().contains(right)) RaiseSysDatabaseError(QStringLiteral("Acesso negado !"));
}

void TSysTable::SaveAudit() {
  if (const TField* f = findField(AuditDateField)) SavedUpdateTime = f->asDateTime();
  if (const TField* f = findField(AuditUserField)) SavedUserId = static_cast<int>(f->asInteger());
}

// Writes through setValue, so a table that has these columns must be in insert or edit state; the
// same holds for RestoreAudit.
void TSysTable::StampAudit() {
  if (TField* f = findField(AuditDateField))
    f->setValue(m_modules ? m_modules->now() : QDateTime::currentDateTime());
  if (TField* f = findField(AuditUserField)) f->setValue(static_cast<int>(m_session.UserId));
}

void TSysTable::RestoreAudit() {
  if (TField* f = findField(AuditDateField)) f->setValue(SavedUpdateTime);
  if (TField* f = findField(AuditUserField)) f->setValue(SavedUserId);
}

void TSysTable::SetMode(quint8 mode) {
  // Browse is let through even when it is already the mode, so returning to it still refreshes the
  // controls and clears the errors.
  if (mode == Mode && mode != kModeBrowse) return;
  Mode = mode;
  Commands.UpdateControlStates();
  ClearErrors();
}

void TSysTable::UpdateMode() {
  if (isDestroying()) return;
  switch (state()) {
  case TDataSetState::Browse:
    SetMode(kModeBrowse);
    break;
  case TDataSetState::Edit:
    SetMode(kModeEdit);
    break;
  case TDataSetState::Insert:
    SetMode(kModeInsert);
    break;
  default:
    break;
  }
}

// --- Steps of a record's life ------------------------------------------------------------

void TSysTable::SetCompanyFields() {
  TField* empresa = findField(QStringLiteral("ID_EMPRESA"));
  // A negative tag on ID_EMPRESA opts the table out of both fills; ID_FILIAL is filled only when
  // ID_EMPRESA is present too.
  if (!empresa || empresa->tag() < 0) return;
  empresa->setValue(static_cast<int>(m_session.Empresa));
  if (TField* filial = findField(QStringLiteral("ID_FILIAL")))
    filial->setValue(static_cast<int>(m_session.Estabelecimento));
}

void TSysTable::BuildKeyFieldList() {
  QStringList keys;
  bool anyKey = false;
  int keyGroup = -1;
  // Order matters: a command without voKey joins the key only if it comes after a key command with
  // the same positive group. With A (key, group 2), B (group 2) and C (group 0) the result is A,
  // B. Without a key command, KeyFields keeps what it had.
  for (const auto& c : Commands) {
    if (c->has(voKey)) {
      anyKey = true;
      keys << c->FieldName;
      if (c->GroupIndex > 0) keyGroup = c->GroupIndex;
    } else if (c->GroupIndex == keyGroup) {
      keys << c->FieldName;
    }
  }
  if (anyKey) KeyFields = keys;
}

void TSysTable::SaveDuplicateValues() {
  // The values come from the record being looked at, so this has to run before the insert starts;
  // DoBeforeInsert calls it for that reason. Commands with UseDefault keep their own fixed
  // default.
  if (state() != TDataSetState::Browse) return;
  for (const auto& c : Commands) {
    if (!c->Checked() || !c->has(voDuplicate) || c->UseDefault()) continue;
    const TField* f = c->field();
    c->DefaultValue = f ? f->value() : db::Value();
  }
}

void TSysTable::ApplyDuplicateValues() {
  if (state() != TDataSetState::Insert) return;
  for (const auto& c : Commands) {
    if (c->Checked() && c->has(voDuplicate)) {
      TField* f = c->field();
      // NULL fits no field type, so a carried NULL leaves the field untouched. The command also
      // gets no automatic code in that case, as the else branch is not reached.
      if (!f || !ValueFitsField(*f, c->DefaultValue)) continue;
      try {
        f->setValue(c->DefaultValue);
      } catch (const std::exception&) {
        try {
          f->clear();
        } catch (const std::exception&) {
        }
      }
    } else if (c->has(voAutoIncrement)) {
      c->GenerateCode();
    }
  }
}

std::vector<AuditField> TSysTable::auditFields() const {
  std::vector<AuditField> out;
  for (const auto& f : fields()) {
    AuditField a;
    a.label = f->displayLabel();
    a.text = f->asString();
    a.visible = f->visible();
    a.isNull = f->isNull();
    a.secret = f->secret();
    out.push_back(a);
  }
  return out;
}

// --- Hooks -------------------------------------------------------------------------------

void TSysTable::DoBeforeInsert() {
  if (!LoadingRecords) {
    // A refused right throws before the insert buffer exists, so the dataset stays in browse.
    requireRight(taInsert);
    SaveDuplicateValues();
  }
  TDataSet::DoBeforeInsert();
}

void TSysTable::DoAfterInsert() {
  TDataSet::DoAfterInsert();
  SaveAudit();
  SetCompanyFields();
  if (!LoadingRecords) ApplyDuplicateValues();
  // The fills above raised FieldChange and set Modified; a new record counts as unmodified until
  // something changes it afterwards.
  Modified = false;
}

void TSysTable::DoBeforeEdit() {
  // On an empty table edit() turns into insert(), which asks for taInsert and never gets here.
  requireRight(taEdit);
  TDataSet::DoBeforeEdit();
}

void TSysTable::DoAfterEdit() {
  TDataSet::DoAfterEdit();
  Modified = false;
  SaveAudit();
}

void TSysTable::DoBeforePost() {
  if (!LoadingRecords && !SkipValidation) {
    ValidateRecord();
    // Thrown before the record is stored, so the dataset stays in insert or edit with the typed
    // values intact. The beforePost handler runs only for a record that passed.
    if (PendingErrorCount() > 0) throw EAbort();
  }
  TDataSet::DoBeforePost();
}

void TSysTable::DoAfterCancel() {
  TDataSet::DoAfterCancel();
  Modified = false;
}

void TSysTable::DoBeforeDelete() {
  requireRight(taDelete);
  TDataSet::DoBeforeDelete();
}

void TSysTable::DoAfterDelete() {
  TDataSet::DoAfterDelete();
  // Set after deleteRecord() has returned to browse, because that state change may reset Modified.
  Modified = true;
}

void TSysTable::DoAfterOpen() {
  TDataSet::DoAfterOpen();
  BuildKeyFieldList();
}

void TSysTable::DataEvent(TDataEvent event, TField* field) {
  // close() makes the dataset inactive before it raises StateChange, so Mode, Modified and the
  // error lists survive closing.
  if (!isDestroying() && isActive()) {
    if (event == TDataEvent::StateChange) {
      Modified = false;
      UpdateMode();
    } else if (event == TDataEvent::FieldChange && field && state() != TDataSetState::SetKey &&
               (field->kind() == TFieldKind::Data || field->kind() == TFieldKind::InternalCalc)) {
      Modified = true;
    }
  }
  // Called last so that listeners to the signals already see the new Mode and Modified.
  TDataSet::DataEvent(event, field);
}

// --- Carry-over conversions -------------------------------------------------------------

bool ValueFitsField(const TField& field, const db::Value& value) {
  // The test is on the stored type, without conversion: an integer does not fit a Float field, and
  // the integer 0 that EmptyValueFor gives for dates does not fit a date field.
  const auto& v = value.variant();
  switch (field.dataType()) {
  case TFieldType::String:
  case TFieldType::FixedChar:
  case TFieldType::WideString:
    return std::holds_alternative<QString>(v);
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::Word:
  case TFieldType::LargeInt:
    return std::holds_alternative<std::int64_t>(v) || std::holds_alternative<double>(v);
  case TFieldType::Boolean:
    return std::holds_alternative<bool>(v);
  case TFieldType::Float:
  case TFieldType::Currency:
  case TFieldType::BCD:
    return std::holds_alternative<double>(v) || std::holds_alternative<Money>(v);
  case TFieldType::Date:
  case TFieldType::Time:
  case TFieldType::DateTime:
    return std::holds_alternative<QDate>(v) || std::holds_alternative<QTime>(v) ||
           std::holds_alternative<QDateTime>(v);
  default:
    return false;
  }
}

db::Value EmptyValueFor(const TField& field) {
  switch (field.dataType()) {
  case TFieldType::String:
  case TFieldType::FixedChar:
  case TFieldType::WideString:
    return db::Value(QString());
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::Word:
  case TFieldType::LargeInt:
    return db::Value(0);
  case TFieldType::Boolean:
    return db::Value(false);
  case TFieldType::Float:
    return db::Value(0.0);
  case TFieldType::Currency:
  case TFieldType::BCD:
    return db::Value(Money());
  case TFieldType::Date:
  case TFieldType::Time:
  case TFieldType::DateTime:
    return db::Value(0); // the zero date: not a date, so never written
  default:
    return {};
  }
}

db::Value TextToFieldValue(const TField& field, const QString& text) {
  switch (field.dataType()) {
  case TFieldType::String:
  case TFieldType::FixedChar:
  case TFieldType::WideString:
    return db::Value(text);
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::Word:
  case TFieldType::LargeInt:
  case TFieldType::Float:
  case TFieldType::Currency:
  case TFieldType::BCD: {
    // field.convert() would turn blank text into NULL, so blank is refused here first.
    if (text.trimmed().isEmpty())
      throw std::invalid_argument(QStringLiteral("'' não é um valor numérico válido").toStdString());
    return field.convert(db::Value(text)); // throws for a text that is no number
  }
  case TFieldType::Boolean:
    // Every text other than "true" in any letter case gives false, "1" included.
    return db::Value(text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
  case TFieldType::Date:
  case TFieldType::Time:
  case TFieldType::DateTime: {
    // Blank or unreadable text does not fail for these types: it falls through to the current date
    // or time.
    try {
      const db::Value v = field.convert(db::Value(text));
      if (!v.isNull()) return v;
    } catch (const std::invalid_argument&) {
    }
    const QDateTime now = QDateTime::currentDateTime();
    if (field.dataType() == TFieldType::Date) return db::Value(now.date());
    if (field.dataType() == TFieldType::Time) return db::Value(now.time());
    return db::Value(now);
  }
  default:
    return {};
  }
}

} // namespace ld::fw
