/*
 * Keeps records in memory and gives access to them through a cursor, typed fields and an edit
 * buffer. Field writes are converted and go to m_buffer; post() moves the buffer into m_records
 * and cancel() drops it. With cached updates on, m_cache runs parallel to m_records and, together
 * with m_deleted, holds what cancelUpdates() needs to go back. Changes of state, records, position
 * and field values pass through DataEvent, which emits the signals, while the Do hooks run the
 * callbacks and can be overridden.
 */
#include "framework/data/SysTableDataSet.h"

#include <algorithm>
#include <stdexcept>

namespace ld::fw {

namespace {

// Being noreturn lets convert() use a parsed value right after the failure check.
[[noreturn]] void notAValue(const QString& text, const char* what) {
  throw std::invalid_argument(
      QStringLiteral("'%1' não é um valor %2 válido").arg(text, QLatin1String(what)).toStdString());
}

std::optional<Money> parseDecimal(const QString& text) {
  const QString t = text.trimmed();
  return Money::parse(t, decimalSeparatorIn(t));
}

QDateTime parseDateTime(const QString& text) {
  const QString t = text.trimmed();
  // Each format has to match the whole text: "05/03/2024 14:30" fails the first and matches the
  // second. If the ISO attempt fails as well, the result is invalid, and convert() checks for
  // that.
  for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
    const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
    if (dt.isValid()) return dt;
  }
  return QDateTime::fromString(t, Qt::ISODate);
}

} // namespace

// The separator that occurs last wins: "1.234,56" gives a comma, "1,234.56" a point. Without
// either, both searches return -1 and the point is chosen, and "1.234" is also read with a decimal
// point.
QChar decimalSeparatorIn(const QString& text) {
  return text.lastIndexOf(QLatin1Char(',')) > text.lastIndexOf(QLatin1Char('.')) ? QLatin1Char(',')
                                                                                 : QLatin1Char('.');
}

bool isStringType(TFieldType type) {
  switch (type) {
  case TFieldType::String:
  case TFieldType::FixedChar:
  case TFieldType::WideString:
  case TFieldType::Memo:
  case TFieldType::FmtMemo:
    return true;
  default:
    return false;
  }
}

bool isIntegerType(TFieldType type) {
  switch (type) {
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::Word:
  case TFieldType::LargeInt:
  case TFieldType::AutoInc:
    return true;
  default:
    return false;
  }
}

bool isDecimalType(TFieldType type) {
  return type == TFieldType::Float || type == TFieldType::Currency || type == TFieldType::BCD;
}

// A NULL matches none of the alternatives and gives Unknown, which SqlQuery::internalOpen uses to
// go on to the next row.
TFieldType fieldTypeOf(const db::Value& value) {
  const auto& v = value.variant();
  if (std::holds_alternative<bool>(v)) return TFieldType::Boolean;
  if (std::holds_alternative<std::int64_t>(v)) return TFieldType::Integer;
  if (std::holds_alternative<double>(v)) return TFieldType::Float;
  if (std::holds_alternative<Money>(v)) return TFieldType::BCD;
  if (std::holds_alternative<QString>(v)) return TFieldType::String;
  if (std::holds_alternative<QDate>(v)) return TFieldType::Date;
  if (std::holds_alternative<QTime>(v)) return TFieldType::Time;
  if (std::holds_alternative<QDateTime>(v)) return TFieldType::DateTime;
  if (std::holds_alternative<QByteArray>(v)) return TFieldType::Blob;
  return TFieldType::Unknown;
}

// --- TField ----------------------------------------------------------------

TField::TField(TDataSet& dataSet, int index, QString name, TFieldType type, int size)
    : m_dataSet(dataSet), m_index(index), m_name(std::move(name)), m_type(type), m_size(size) {}

// This and the setters below return the field itself, so calls can be chained after TFields::add.
TField& TField::setKind(TFieldKind kind) {
  m_kind = kind;
  return *this;
}
TField& TField::setDisplayLabel(const QString& label) {
  m_label = label;
  return *this;
}
TField& TField::setVisible(bool visible) {
  m_visible = visible;
  return *this;
}
TField& TField::setReadOnly(bool readOnly) {
  m_readOnly = readOnly;
  return *this;
}
TField& TField::setTag(int tag) {
  m_tag = tag;
  return *this;
}
TField& TField::setSecret(bool secret) {
  m_secret = secret;
  return *this;
}

db::Value TField::value() const {
  const db::Value* v = m_dataSet.currentValue(m_index);
  return v ? *v : db::Value();
}

db::Value TField::oldValue() const {
  const db::Value* v = m_dataSet.storedValue(m_index);
  return v ? *v : db::Value();
}

void TField::setValue(const db::Value& value) {
  // Conversion comes first, so a value that cannot be converted throws before the buffer is
  // touched.
  m_dataSet.writeValue(*this, convert(value));
}

QString TField::asString() const {
  return displayText(value());
}

QString TField::displayText(const db::Value& value) {
  const auto& v = value.variant();
  // Only numbers get the decimal comma; a point inside a string stays as it is.
  if (std::holds_alternative<Money>(v) || std::holds_alternative<double>(v))
    return value.toString().replace(QLatin1Char('.'), QLatin1Char(','));
  return value.toString();
}

db::Value TField::convert(const db::Value& value) const {
  // NULL passes for every field type, and blank text becomes NULL below for numbers, dates and
  // times.
  if (value.isNull()) return value;
  const auto& v = value.variant();
  const QString* text = std::get_if<QString>(&v);
  switch (m_type) {
  case TFieldType::String:
  case TFieldType::FixedChar:
  case TFieldType::WideString:
  case TFieldType::Memo:
  case TFieldType::FmtMemo:
    return text ? value : db::Value(value.toString());
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::Word:
  case TFieldType::LargeInt:
  case TFieldType::AutoInc:
    if (text) {
      if (text->trimmed().isEmpty()) return {};
      bool ok = false;
      // The text must be a whole number after trimming: " 42 " gives 42, while "4.2" throws.
      const qlonglong n = text->trimmed().toLongLong(&ok);
      if (!ok) notAValue(*text, "inteiro");
      return db::Value(n);
    }
    return db::Value(static_cast<long long>(value.toInt()));
  case TFieldType::Boolean:
    return db::Value(value.toBool());
  case TFieldType::Float:
    if (text) {
      if (text->trimmed().isEmpty()) return {};
      // Text goes through the Money parser here too, so "1,5" and "1.5" both give 1.5.
      const auto m = parseDecimal(*text);
      if (!m) notAValue(*text, "numérico");
      return db::Value(m->toDouble());
    }
    return db::Value(value.toDouble());
  case TFieldType::Currency:
  case TFieldType::BCD:
    if (text) {
      if (text->trimmed().isEmpty()) return {};
      const auto m = parseDecimal(*text);
      if (!m) notAValue(*text, "numérico");
      return db::Value(*m);
    }
    return db::Value(value.toMoney());
  case TFieldType::Date: {
    if (text && text->trimmed().isEmpty()) return {};
    // A time part in the text is accepted and dropped: "05/03/2024 14:30" gives 5 March 2024.
    const QDate d = text ? parseDateTime(*text).date() : value.toDate();
    if (!d.isValid()) notAValue(value.toString(), "de data");
    return db::Value(d);
  }
  case TFieldType::Time: {
    if (text && text->trimmed().isEmpty()) return {};
    QTime t = value.toTime();
    // Text replaces whatever toTime() gave; the seconds may be left out, so "14:30" is accepted by
    // the second attempt.
    if (text) t = QTime::fromString(text->trimmed(), QStringLiteral("HH:mm:ss"));
    if (text && !t.isValid()) t = QTime::fromString(text->trimmed(), QStringLiteral("HH:mm"));
    if (!t.isValid()) notAValue(value.toString(), "de hora");
    return db::Value(t);
  }
  case TFieldType::DateTime: {
    if (text && text->trimmed().isEmpty()) return {};
    QDateTime dt;
    if (text)
      dt = parseDateTime(*text);
    else if (auto d = std::get_if<QDate>(&v))
      dt = d->startOfDay();
    else
      dt = value.toDateTime();
    if (!dt.isValid()) notAValue(value.toString(), "de data e hora");
    return db::Value(dt);
  }
  case TFieldType::Blob:
  case TFieldType::Graphic:
  case TFieldType::Bytes:
  case TFieldType::VarBytes:
    return db::Value(value.toBytes());
  // Fields of Unknown type, such as query columns holding only NULLs, take values of every kind
  // unchanged.
  case TFieldType::Unknown:
    return value;
  }
  return value;
}

// --- TFields ---------------------------------------------------------------

TField& TFields::add(const QString& name, TFieldType type, int size) {
  // Records and the buffer are sized by the field count and addressed by field index, so the field
  // list must not change while the dataset is open.
  if (m_dataSet.isActive()) throw std::logic_error("fields can only be defined while the dataset is closed");
  if (find(name))
    throw std::invalid_argument(QStringLiteral("Campo [%1] duplicado.").arg(name).toStdString());
  // count() is read before the new field is in the list, so the index equals its position. Holding
  // fields by unique_ptr keeps their addresses stable as the vector grows.
  m_fields.push_back(std::make_unique<TField>(m_dataSet, count(), name, type, size));
  return *m_fields.back();
}

TField* TFields::find(const QString& name) const {
  const int i = indexOf(name);
  return i < 0 ? nullptr : m_fields[static_cast<size_t>(i)].get();
}

TField& TFields::byName(const QString& name) const {
  TField* f = find(name);
  if (!f) throw std::out_of_range(QStringLiteral("Campo [%1] não encontrado.").arg(name).toStdString());
  return *f;
}

int TFields::indexOf(const QString& name) const {
  // Names are compared trimmed and without regard to case, so " id_empresa " finds ID_EMPRESA; the
  // duplicate check in add() follows the same rule.
  const QString wanted = name.trimmed();
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_fields[i]->fieldName().compare(wanted, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

void TFields::clear() {
  if (m_dataSet.isActive()) throw std::logic_error("fields can only be removed while the dataset is closed");
  // Destroys the fields, so pointers and references obtained from add() or find() become invalid.
  m_fields.clear();
}

// --- TDataSet --------------------------------------------------------------

TDataSet::TDataSet(QObject* owner) : QObject(owner), m_fields(*this) {}

TDataSet::~TDataSet() {
  m_destroying = true;
}

void TDataSet::open() {
  if (isActive()) return;
  m_records.clear();
  // Runs while the state is Inactive so that an override may define fields. If it throws, the
  // dataset remains closed.
  internalOpen();
  if (m_cachedUpdates) commitUpdates(); // every record as read
  // Cursor and end flags are set before the state changes, because listeners may read the current
  // record as soon as they are told.
  m_current = m_records.empty() ? -1 : 0;
  m_bof = true;
  m_eof = m_records.empty();
  setState(TDataSetState::Browse);
  DataEvent(TDataEvent::RecordsChange, nullptr);
  DoAfterOpen();
}

void TDataSet::close() {
  if (!isActive()) return;
  m_buffer.clear();
  m_insertAt = -1;
  m_state = TDataSetState::Inactive; // closed before the records go, so fields may be redefined
  internalClose();
  m_cache.clear();
  m_deleted.clear();
  m_current = -1;
  m_bof = m_eof = true;
  // Sent by hand rather than through setState(), so that listeners hear of the closing only when
  // the records and cursor are already cleared.
  DataEvent(TDataEvent::StateChange, nullptr);
  DataEvent(TDataEvent::RecordsChange, nullptr);
  if (afterClose) afterClose(*this);
}

void TDataSet::internalClose() {
  m_records.clear();
}

void TDataSet::append() {
  // Settles an edit in progress first, which may post it and so change the record count used as
  // the insert position.
  checkBrowseMode();
  DoBeforeInsert();
  startInsert(recordCount());
  DoAfterInsert();
}

void TDataSet::insert() {
  checkBrowseMode();
  DoBeforeInsert();
  // The new record goes in front of the current one, or to position 0 when there is none.
  startInsert(m_current < 0 ? 0 : m_current);
  DoAfterInsert();
}

void TDataSet::startInsert(int position) {
  // The new record lives only in the buffer until post(). m_current is left alone, so cancel()
  // returns to the record that was current before.
  m_buffer.assign(static_cast<size_t>(m_fields.count()), db::Value());
  m_bufferModified = false;
  m_insertAt = position;
  setState(TDataSetState::Insert);
}

void TDataSet::edit() {
  if (!isActive()) throw std::logic_error("dataset not open");
  if (isEditing()) return;
  // With no record to edit, an insert starts instead and its hooks run in place of the edit hooks.
  if (m_records.empty()) {
    insert();
    return;
  }
  DoBeforeEdit();
  // Works on a copy; the stored record keeps its old values until post().
  m_buffer = m_records[static_cast<size_t>(m_current)];
  m_bufferModified = false;
  setState(TDataSetState::Edit);
  DoAfterEdit();
}

void TDataSet::post() {
  if (!isEditing())
    throw std::logic_error(QStringLiteral("Tabela [%1] não está em modo de edição ou inclusão.")
                               .arg(objectName())
                               .toStdString());
  // An exception from here leaves the buffer, the state and the records as they were.
  DoBeforePost();
  if (m_state == TDataSetState::Insert) {
    const int at = std::clamp(m_insertAt, 0, recordCount());
    m_records.insert(m_records.begin() + at, m_buffer);
    // m_cache must get its entry at the same position as m_records, since both are read with the
    // same index.
    if (m_cachedUpdates) m_cache.insert(m_cache.begin() + at, CachedRecord{TUpdateStatus::Inserted, {}});
    m_current = at;
  } else {
    m_records[static_cast<size_t>(m_current)] = m_buffer;
    if (m_cachedUpdates) {
      CachedRecord& c = m_cache.at(static_cast<size_t>(m_current));
      // A record inserted since the last commit stays Inserted when edited, because it has no
      // original to go back to.
      if (c.status == TUpdateStatus::Unmodified) c.status = TUpdateStatus::Modified;
    }
  }
  m_buffer.clear();
  m_insertAt = -1;
  m_bof = m_eof = false;
  setState(TDataSetState::Browse);
  DataEvent(TDataEvent::RecordsChange, nullptr);
  DoAfterPost();
}

void TDataSet::cancel() {
  if (!isEditing()) return;
  DoBeforeCancel();
  m_buffer.clear();
  m_insertAt = -1;
  setState(TDataSetState::Browse);
  DataEvent(TDataEvent::RecordsChange, nullptr);
  DoAfterCancel();
}

void TDataSet::deleteRecord() {
  if (!isActive()) throw std::logic_error("dataset not open");
  // A record not yet posted is simply cancelled, so the delete hooks do not run for it.
  if (m_state == TDataSetState::Insert) {
    cancel();
    return;
  }
  if (m_records.empty())
    throw std::logic_error(
        QStringLiteral("Tabela [%1] vazia: não há registro a excluir.").arg(objectName()).toStdString());
  DoBeforeDelete();
  if (m_cachedUpdates) {
    CachedRecord& c = m_cache.at(static_cast<size_t>(m_current));
    // An inserted record leaves no trace, while the others keep their original values for
    // cancelUpdates().
    if (c.status != TUpdateStatus::Inserted) m_deleted.push_back(std::move(c.original));
    m_cache.erase(m_cache.begin() + m_current);
  }
  m_records.erase(m_records.begin() + m_current);
  m_buffer.clear();
  // The cursor stays at the same index, now the following record, unless the last one went:
  // deleting index 2 of three moves it to 1, and deleting the only record gives -1.
  if (m_current >= recordCount()) m_current = recordCount() - 1;
  m_eof = m_records.empty();
  setState(TDataSetState::Browse);
  DataEvent(TDataEvent::RecordsChange, nullptr);
  DoAfterDelete();
}

// Removes every record while the dataset stays open, without running the delete hooks. Without
// cached updates m_cache is empty and the loop does nothing.
void TDataSet::emptyTable() {
  if (isEditing()) {
    m_buffer.clear();
    m_insertAt = -1;
    setState(TDataSetState::Browse);
  }
  for (CachedRecord& c : m_cache)
    if (c.status != TUpdateStatus::Inserted) m_deleted.push_back(std::move(c.original));
  m_cache.clear();
  m_records.clear();
  m_current = -1;
  m_bof = m_eof = true;
  DataEvent(TDataEvent::RecordsChange, nullptr);
}

void TDataSet::checkBrowseMode() {
  if (!isActive()) throw std::logic_error("dataset not open");
  if (!isEditing()) return;
  // A written buffer is posted and an untouched one dropped. post() may throw, for instance when
  // validation refuses the record, and then the move or insert that called this does not happen.
  if (m_bufferModified)
    post();
  else
    cancel();
}

void TDataSet::first() {
  checkBrowseMode();
  if (!m_records.empty()) scrollTo(0);
  m_bof = true;
  m_eof = m_records.empty();
}

void TDataSet::last() {
  checkBrowseMode();
  if (!m_records.empty()) scrollTo(recordCount() - 1);
  m_eof = true;
  m_bof = m_records.empty();
}

void TDataSet::next() {
  checkBrowseMode();
  if (m_current + 1 < recordCount()) {
    scrollTo(m_current + 1);
    m_bof = m_eof = false;
  } else {
    // The flag is set only by trying to go past the last record: with two records, the first
    // next() from the start moves and the second sets m_eof. prior() mirrors this with m_bof.
    m_eof = true;
  }
}

void TDataSet::prior() {
  checkBrowseMode();
  if (m_current > 0) {
    scrollTo(m_current - 1);
    m_bof = m_eof = false;
  } else {
    m_bof = true;
  }
}

void TDataSet::moveTo(int index) {
  checkBrowseMode();
  // Checked after checkBrowseMode(), which may have posted a new record, so the index is compared
  // with the updated count.
  if (index < 0 || index >= recordCount()) throw std::out_of_range("record index out of range");
  scrollTo(index);
  m_bof = m_eof = false;
}

void TDataSet::scrollTo(int index) {
  // Staying on the same record raises neither the event nor the afterScroll callback.
  if (index == m_current) return;
  m_current = index;
  DataEvent(TDataEvent::Scroll, nullptr);
  DoAfterScroll();
}

const db::Value& TDataSet::recordValue(int record, int field) const {
  return m_records.at(static_cast<size_t>(record)).at(static_cast<size_t>(field));
}

void TDataSet::setState(TDataSetState state) {
  if (m_state == state) return;
  m_state = state;
  DataEvent(TDataEvent::StateChange, nullptr);
}

const db::Value* TDataSet::currentValue(int field) const {
  // During insert and edit, reads come from the buffer, so a field shows its unposted value.
  if (isEditing()) return &m_buffer.at(static_cast<size_t>(field));
  if (m_current < 0 || !isActive()) return nullptr;
  return &m_records[static_cast<size_t>(m_current)].at(static_cast<size_t>(field));
}

const db::Value* TDataSet::storedValue(int field) const {
  if (m_state == TDataSetState::Insert) return nullptr;
  if (m_current < 0 || !isActive()) return nullptr;
  // With cached updates the old value is the one from the last commitUpdates(), however often the
  // record was posted since: 10 posted as 20 and then as 30 still gives 10. Without them it is the
  // stored value before the present edit, here 20 while 30 is being entered.
  if (m_cachedUpdates) {
    const CachedRecord& c = m_cache.at(static_cast<size_t>(m_current));
    if (c.status == TUpdateStatus::Inserted) return nullptr;
    return &c.original.at(static_cast<size_t>(field));
  }
  return &m_records[static_cast<size_t>(m_current)].at(static_cast<size_t>(field));
}

// --- Cached updates ----------------------------------------------------------

void TDataSet::setCachedUpdates(bool on) {
  m_cachedUpdates = on;
  // Pending changes are forgotten in both directions; when turned on, the records as they stand
  // become the new originals.
  m_cache.clear();
  m_deleted.clear();
  if (on) commitUpdates();
}

bool TDataSet::updatesPending() const {
  if (!m_deleted.empty()) return true;
  return std::any_of(m_cache.begin(), m_cache.end(),
                     [](const CachedRecord& c) { return c.status != TUpdateStatus::Unmodified; });
}

TUpdateStatus TDataSet::updateStatus(int record) const {
  if (!m_cachedUpdates || record < 0 || record >= static_cast<int>(m_cache.size()))
    return TUpdateStatus::Unmodified;
  return m_cache[static_cast<size_t>(record)].status;
}

// Writes nothing to a database: it only takes the present records as the new originals and marks
// them Unmodified.
void TDataSet::commitUpdates() {
  if (!m_cachedUpdates) return;
  m_deleted.clear();
  m_cache.assign(m_records.size(), CachedRecord{});
  for (size_t i = 0; i < m_records.size(); ++i)
    m_cache[i].original = m_records[i];
}

void TDataSet::cancelUpdates() {
  if (!m_cachedUpdates) return;
  // Drops the edit buffer first, so that the rebuilt records are not mixed with an open edit.
  cancel();
  std::vector<std::vector<db::Value>> kept;
  for (size_t i = 0; i < m_records.size(); ++i) {
    switch (m_cache[i].status) {
    case TUpdateStatus::Inserted:
      break;
    case TUpdateStatus::Modified:
      kept.push_back(std::move(m_cache[i].original));
      break;
    default:
      kept.push_back(std::move(m_records[i]));
      break;
    }
  }
  // Deleted records return at the end, not at their old place: A, B, C with B deleted becomes A,
  // C, B.
  for (auto& d : m_deleted)
    kept.push_back(std::move(d));
  m_records = std::move(kept);
  // Has to follow the replacement of m_records, because it sizes m_cache by them and empties
  // m_deleted.
  commitUpdates();
  if (m_current >= recordCount()) m_current = recordCount() - 1;
  if (m_current < 0 && !m_records.empty()) m_current = 0;
  m_bof = m_eof = m_records.empty();
  DataEvent(TDataEvent::RecordsChange, nullptr);
}

void TDataSet::writeValue(TField& field, db::Value value) {
  if (!isEditing())
    throw std::logic_error(QStringLiteral("Tabela [%1] não está em modo de edição ou inclusão.")
                               .arg(objectName())
                               .toStdString());
  m_buffer.at(static_cast<size_t>(field.index())) = std::move(value);
  m_bufferModified = true;
  // Sent after the buffer is updated, so a handler that reads the field gets the new value.
  DataEvent(TDataEvent::FieldChange, &field);
}

void TDataSet::appendLoadedRecord(std::vector<db::Value> values) {
  // Short rows are padded with default values and long ones cut to the field count. Nothing is
  // converted, no event is raised and m_cache is not extended; open() takes its snapshot after
  // internalOpen() has added the rows.
  values.resize(static_cast<size_t>(m_fields.count()));
  m_records.push_back(std::move(values));
}

// The base hooks only run the callback, if one is set. An override therefore decides, by where it
// calls the base, whether its own work comes before or after that callback.
void TDataSet::DoBeforeInsert() {
  if (beforeInsert) beforeInsert(*this);
}
void TDataSet::DoAfterInsert() {
  if (afterInsert) afterInsert(*this);
}
void TDataSet::DoBeforeEdit() {
  if (beforeEdit) beforeEdit(*this);
}
void TDataSet::DoAfterEdit() {
  if (afterEdit) afterEdit(*this);
}
void TDataSet::DoBeforePost() {
  if (beforePost) beforePost(*this);
}
void TDataSet::DoAfterPost() {
  if (afterPost) afterPost(*this);
}
void TDataSet::DoBeforeCancel() {
  if (beforeCancel) beforeCancel(*this);
}
void TDataSet::DoAfterCancel() {
  if (afterCancel) afterCancel(*this);
}
void TDataSet::DoBeforeDelete() {
  if (beforeDelete) beforeDelete(*this);
}
void TDataSet::DoAfterDelete() {
  if (afterDelete) afterDelete(*this);
}
void TDataSet::DoAfterOpen() {
  if (afterOpen) afterOpen(*this);
}
void TDataSet::DoAfterScroll() {
  if (afterScroll) afterScroll(*this);
}

void TDataSet::DataEvent(TDataEvent event, TField* field) {
  // No signal goes out once destruction has begun, since listeners could reach a half-destroyed
  // object.
  if (m_destroying) return;
  switch (event) {
  case TDataEvent::FieldChange:
    emit fieldChanged(field ? field->index() : -1);
    break;
  case TDataEvent::StateChange:
    emit stateChanged();
    break;
  case TDataEvent::RecordsChange:
    emit recordsChanged();
    break;
  case TDataEvent::Scroll:
    emit currentChanged(m_current);
    break;
  }
}

} // namespace ld::fw
