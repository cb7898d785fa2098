#pragma once

#include "platform/db/Value.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace ld::fw {

// Data types of dataset fields.
enum class TFieldType {
  Unknown,
  String,    // VARCHAR
  FixedChar, // CHAR
  WideString,
  Memo, // text blob
  FmtMemo,
  Blob, // binary blob
  Graphic,
  Bytes,
  VarBytes,
  SmallInt,
  Integer,
  Word,
  LargeInt, // BIGINT
  AutoInc,
  Boolean,
  Float, // DOUBLE PRECISION, FLOAT
  Currency,
  BCD, // NUMERIC / DECIMAL (NUMERIC(15,3) holds money)
  Date,
  Time,
  DateTime, // TIMESTAMP
};

// Data fields hold stored values; calculated and lookup fields are worked out
// by the screen and never written to the database.
enum class TFieldKind { Data, Calculated, Lookup, InternalCalc };

enum class TDataSetState { Inactive, Browse, Edit, Insert, SetKey };

// What happened to a record since it was read, for a dataset that caches
// its updates.
enum class TUpdateStatus { Unmodified, Modified, Inserted, Deleted };

// Notifications a dataset gives itself and its observers.
enum class TDataEvent {
  FieldChange,   // a field of the current record changed (field given)
  StateChange,   // the dataset entered another state
  RecordsChange, // records were added, removed or replaced
  Scroll,        // another record became the current one
};

// The decimal separator of a typed number: the last of "," and "." (the
// other one groups thousands); "." when there is neither.
QChar decimalSeparatorIn(const QString& text);
bool isStringType(TFieldType type);  // String, FixedChar, WideString, Memo, FmtMemo
bool isIntegerType(TFieldType type); // SmallInt, Integer, Word, LargeInt, AutoInc
bool isDecimalType(TFieldType type); // Float, Currency, BCD
// The type a value read from the database suggests (Unknown for NULL).
TFieldType fieldTypeOf(const db::Value& value);

class TDataSet;

// One field of a dataset: its definition and access to its value in the
// current record (or in the record being edited or inserted).
class TField {
public:
  TField(TDataSet& dataSet, int index, QString name, TFieldType type, int size);

  TDataSet& dataSet() const { return m_dataSet; }
  int index() const { return m_index; }
  const QString& fieldName() const { return m_name; }
  TFieldType dataType() const { return m_type; }
  int size() const { return m_size; }

  TFieldKind kind() const { return m_kind; }
  TField& setKind(TFieldKind kind);
  bool isDataField() const { return m_kind == TFieldKind::Data; }
  // The label shown for the field; its name when none was given.
  QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
  TField& setDisplayLabel(const QString& label);
  bool visible() const { return m_visible; }
  TField& setVisible(bool visible);
  bool readOnly() const { return m_readOnly; }
  TField& setReadOnly(bool readOnly);
  // A negative tag marks a field the framework must not write (company
  // fill, insert and update statements leave it alone).
  int tag() const { return m_tag; }
  TField& setTag(int tag);
  // A secret field (a password) never enters the audit log.
  bool secret() const { return m_secret; }
  TField& setSecret(bool secret);

  // The value in the current record; NULL when the dataset holds none.
  db::Value value() const;
  // The value the current record had before the edit under way (NULL while
  // inserting, the current value when nothing is being edited). With cached
  // updates: the value as read, before any change not yet written (NULL for
  // a record added since).
  db::Value oldValue() const;
  // Writes the value (converted to the field's type) into the record being
  // edited or inserted. Throws std::logic_error in any other state and
  // std::invalid_argument for a text that is not a value of the field's type.
  void setValue(const db::Value& value);
  void clear() { setValue(db::Value()); }

  bool isNull() const { return value().isNull(); }
  QString asString() const;
  qint64 asInteger() const { return value().toInt(); }
  Money asMoney() const { return value().toMoney(); }
  QDateTime asDateTime() const { return value().toDateTime(); }
  bool asBoolean() const { return value().toBool(); }

  // The value converted to the field's type (what setValue stores).
  db::Value convert(const db::Value& value) const;
  // A value as text the way screens and the audit log show it.
  static QString displayText(const db::Value& value);

private:
  TDataSet& m_dataSet;
  int m_index;
  QString m_name;
  TFieldType m_type;
  int m_size;
  TFieldKind m_kind = TFieldKind::Data;
  QString m_label;
  bool m_visible = true;
  bool m_readOnly = false;
  int m_tag = 0;
  bool m_secret = false;
};

// The fields of a dataset, in field order. Names are compared without regard
// to case, as the database does.
class TFields {
public:
  explicit TFields(TDataSet& dataSet) : m_dataSet(dataSet) {}

  // Defines a new field; only while the dataset is closed.
  TField& add(const QString& name, TFieldType type, int size = 0);
  int count() const { return static_cast<int>(m_fields.size()); }
  TField& at(int index) const { return *m_fields.at(static_cast<size_t>(index)); }
  TField* find(const QString& name) const;
  // Throws std::out_of_range naming the field when there is none.
  TField& byName(const QString& name) const;
  int indexOf(const QString& name) const;
  // Removes every field; only while the dataset is closed.
  void clear();

  auto begin() const { return m_fields.begin(); }
  auto end() const { return m_fields.end(); }

private:
  TDataSet& m_dataSet;
  std::vector<std::unique_ptr<TField>> m_fields;
};

// The in-memory dataset under the validating table and the queries: typed
// fields, records kept in memory, the states inactive, browse, edit and
// insert, the before/after hooks of every operation and change signals for
// grids. One thread (the user interface's).
class TDataSet : public QObject {
  Q_OBJECT

public:
  using Event = std::function<void(TDataSet&)>;

  explicit TDataSet(QObject* owner = nullptr);
  ~TDataSet() override;

  TFields& fields() { return m_fields; }
  const TFields& fields() const { return m_fields; }
  TField* findField(const QString& name) const { return m_fields.find(name); }
  TField& fieldByName(const QString& name) const { return m_fields.byName(name); }

  void open();
  void close();
  bool isActive() const { return m_state != TDataSetState::Inactive; }
  TDataSetState state() const { return m_state; }
  bool isEditing() const { return m_state == TDataSetState::Edit || m_state == TDataSetState::Insert; }

  // A new record after the last one / before the current one (posting any
  // edit under way first).
  void append();
  void insert();
  // Edits the current record; on an empty dataset this inserts one.
  void edit();
  void post();
  void cancel();
  // Removes the current record (a record being inserted is cancelled).
  void deleteRecord();
  // Removes every record without the delete hooks.
  void emptyTable();

  int recordCount() const { return static_cast<int>(m_records.size()); }
  bool isEmpty() const { return m_records.empty(); }
  // Index of the current record, -1 when there is none.
  int currentIndex() const { return m_current; }
  void first();
  void last();
  void next();
  void prior();
  void moveTo(int index);
  bool eof() const { return m_eof; }
  bool bof() const { return m_bof; }

  // --- Cached updates ---------------------------------------------------------
  // With cached updates on, the dataset remembers each record as it was read
  // (or as its changes were last written) and which records were changed,
  // added or removed since, so that the changes can be written later, all
  // in one transaction. Switching it on marks every record as read.
  void setCachedUpdates(bool on);
  bool cachedUpdates() const { return m_cachedUpdates; }
  // True when a record was changed, added or removed since it was read.
  bool updatesPending() const;
  // The status of a record (Unmodified without cached updates).
  TUpdateStatus updateStatus(int record) const;
  // The records removed since they were read: their values as read, by
  // field index.
  const std::vector<std::vector<db::Value>>& deletedRecords() const { return m_deleted; }
  // The changes were written (and committed): every record counts as read.
  void commitUpdates();
  // Drops the changes not written: changed records get their values as read
  // back, added ones go, removed ones come back (at the end).
  void cancelUpdates();

  // Where a record being inserted will go (-1 when not inserting).
  int insertPosition() const { return m_state == TDataSetState::Insert ? m_insertAt : -1; }
  // A stored record's value, for grids.
  const db::Value& recordValue(int record, int field) const;

  // Handlers run at the step the hooks call "inherited".
  Event beforeInsert, afterInsert, beforeEdit, afterEdit, beforePost, afterPost;
  Event beforeCancel, afterCancel, beforeDelete, afterDelete, afterOpen, afterClose, afterScroll;
  // The delete-error event: screens bind it and fire it with the error that
  // ended a delete (the dataset itself never fails to drop a record).
  std::function<void(TDataSet&, const std::exception&)> onDeleteError;

signals:
  void stateChanged();
  void fieldChanged(int fieldIndex);
  void recordsChanged();
  void currentChanged(int index);

protected:
  // Fills fields and records when opening (the in-memory dataset keeps the
  // ones it has); runs before the state becomes browse.
  virtual void internalOpen() {}
  virtual void internalClose();

  virtual void DoBeforeInsert();
  virtual void DoAfterInsert();
  virtual void DoBeforeEdit();
  virtual void DoAfterEdit();
  virtual void DoBeforePost();
  virtual void DoAfterPost();
  virtual void DoBeforeCancel();
  virtual void DoAfterCancel();
  virtual void DoBeforeDelete();
  virtual void DoAfterDelete();
  virtual void DoAfterOpen();
  virtual void DoAfterScroll();
  virtual void DataEvent(TDataEvent event, TField* field);

  bool isDestroying() const { return m_destroying; }
  void markDestroying() { m_destroying = true; }
  // For datasets that load their own records while opening.
  void appendLoadedRecord(std::vector<db::Value> values);

private:
  friend class TField;
  friend class TFields;
  void startInsert(int position);
  void checkBrowseMode();
  void setState(TDataSetState state);
  void scrollTo(int index);
  const db::Value* currentValue(int field) const;
  const db::Value* storedValue(int field) const;
  void writeValue(TField& field, db::Value value);

  TFields m_fields;
  TDataSetState m_state = TDataSetState::Inactive;
  std::vector<std::vector<db::Value>> m_records;
  std::vector<db::Value> m_buffer; // the record being edited or inserted
  // With cached updates, beside each record: its status and its values as
  // read (empty for an added record); and the removed records as read.
  struct CachedRecord {
    TUpdateStatus status = TUpdateStatus::Unmodified;
    std::vector<db::Value> original;
  };
  bool m_cachedUpdates = false;
  std::vector<CachedRecord> m_cache;
  std::vector<std::vector<db::Value>> m_deleted;
  int m_current = -1;
  int m_insertAt = -1;
  bool m_bufferModified = false;
  bool m_eof = true;
  bool m_bof = true;
  bool m_destroying = false;
};

} // namespace ld::fw
