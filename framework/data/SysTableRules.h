#pragma once

#include "framework/data/SqlBuilderQuery.h"
#include "framework/data/SysTableDataSet.h"
#include "framework/session/SysTableSecurity.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace ld::fw {

class TSysTable;
class TValidCommand;
class TValidCommands;

// What a field rule checks, in the order the form descriptions stream them.
enum TCommandOption {
  voKey = 0,           // part of the record key; implies voOnlyInsert, and voCheckDuplic unless voCanIgnore
  voCheckDuplic = 1,   // the value must not belong to another row of ValidTable
  voForeign = 2,       // the value must exist in ValidTable
  voNotEmpty = 3,      // required (blocking); removes voAlertEmpty
  voOnlyInsert = 4,    // the control is enabled only while inserting
  voAutoIncrement = 5, // automatic code for new records, again when taken
  voDisplayAuto = 6,   // tell the user when an automatic code replaced a taken one
  voAlertEmpty = 7,    // an empty value gives an ignorable advice
  voDuplicate = 8,     // carried over into the next new record
  voMultiEmpresa = 9,  // database checks limited to the session's company
  voMultiFilial = 10,  // and branch; implies voMultiEmpresa
  voCanIgnore = 11,    // a duplicate of a non-key field is ignorable
};
using TValidOptions = EnumSet<TCommandOption>;

// The moment a rule is asked about; the table always passes the first.
enum TValidEvent { veValidate = 0 };

// Kinds of record errors.
namespace RecordErrorKind {
inline constexpr int General = 0;        // the screens' own checks
inline constexpr int Empty = 1;          // required or advisable field empty
inline constexpr int AutoCode = 2;       // an automatic code replaced a taken one
inline constexpr int NotFound = 3;       // lookup value not found
inline constexpr int Duplicate = 4;      // duplicate value
inline constexpr int ChangedByOther = 5; // the stored record changed under the user
inline constexpr int Referenced = 6;     // rows of another table refer to the record
inline constexpr int BelowMinimum = 7;
inline constexpr int AboveMaximum = 8;
} // namespace RecordErrorKind

struct TRecordError {
  QPointer<QObject> Control; // the control to focus, may be none
  QString Message;
  bool Ignorable = false;
  int Kind = RecordErrorKind::General;
};
using TErrorList = QList<TRecordError>;

using TEventValidate = std::function<void(TValidCommand& command, bool& accept, TValidEvent event)>;
using TEventGenerate = std::function<void(TValidCommand& sender, int& nextCode)>;

// A table whose rows refer to the rule's field: a delete is refused while
// such rows exist.
class TReferentialIntegrity {
public:
  explicit TReferentialIntegrity(const TValidCommand& owner) : m_owner(&owner) {}
  // The owning rule's field name.
  QString Name() const;

  QString ReferentialField; // kept with the item, not used by the check
  QPointer<SqlQuery> ReferentialQuery;
  QString ReferentialTable;

private:
  friend class TReferentialIntegrities;
  const TValidCommand* m_owner;
};

class TReferentialIntegrities {
public:
  explicit TReferentialIntegrities(const TValidCommand& owner) : m_owner(owner) {}
  TReferentialIntegrity& add();
  TReferentialIntegrity& add(const QString& table, SqlQuery* query);
  int count() const { return static_cast<int>(m_items.size()); }
  TReferentialIntegrity& at(int index) const { return *m_items.at(static_cast<size_t>(index)); }
  void clear() { m_items.clear(); }
  // Replaces the items by copies of the other collection's.
  void assign(const TReferentialIntegrities& other);
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

private:
  const TValidCommand& m_owner;
  std::vector<std::unique_ptr<TReferentialIntegrity>> m_items;
};

// One field rule of a validating table.
class TValidCommand {
public:
  explicit TValidCommand(TValidCommands& collection);
  virtual ~TValidCommand() = default;
  TValidCommand(const TValidCommand&) = delete;
  TValidCommand& operator=(const TValidCommand&) = delete;

  QString Name;
  QString FieldName;
  QPointer<TDataSet> DataSet;
  db::Value DefaultValue; // NULL when unassigned
  bool Reserved = true;   // takes no part in carry-over
  QString ValidTable;
  int MaxValue = 0;
  int MinValue = 0;
  int GroupIndex = 0;

  // Stores the options and applies their implications: voKey adds
  // voOnlyInsert (and voCheckDuplic unless voCanIgnore), voNotEmpty removes
  // voAlertEmpty, voMultiFilial adds voMultiEmpresa.
  TValidOptions ValidOptions() const { return m_options; }
  void SetValidOptions(TValidOptions options);
  bool has(TCommandOption option) const { return m_options.contains(option); }

  // The bound editor. A control that declares the properties "DataField"
  // (text) and "DataSource" (an object whose property "DataSet" is the
  // dataset) gives the rule its field and dataset.
  QObject* Control() const { return m_control; }
  void SetControl(QObject* control);

  // Carry-over switches; changing either marks the table's settings changed.
  bool Checked() const { return m_checked; }
  void SetChecked(bool checked);
  bool UseDefault() const { return m_useDefault; }
  void SetUseDefault(bool useDefault);

  TReferentialIntegrities& ReferentialIntegrity() { return m_referential; }
  const TReferentialIntegrities& ReferentialIntegrity() const { return m_referential; }

  virtual QString GetDisplayName() const;
  // Enables the control, or disables it for an insert-only rule outside insert mode.
  virtual void UpdateControlState();
  // Writes the next automatic code into the rule's field.
  virtual void GenerateCode();

  TValidCommands& collection() const { return m_collection; }
  TSysTable* table() const;
  // The rule's field in its dataset, or nullptr.
  TField* field() const;
  // The field's display label (the field name when there is no field).
  QString label() const;
  // Copies every property but the control-derived ones' side effects.
  void assign(const TValidCommand& other);

private:
  TValidCommands& m_collection;
  TValidOptions m_options;
  QPointer<QObject> m_control;
  bool m_checked = true;
  bool m_useDefault = false;
  TReferentialIntegrities m_referential{*this};
};

// The rules of a table, in the order they are checked.
class TValidCommands {
public:
  explicit TValidCommands(TSysTable* owner = nullptr) : m_owner(owner) {}
  TValidCommands(const TValidCommands&) = delete;
  TValidCommands& operator=(const TValidCommands&) = delete;

  TValidCommand& add();
  // A rule on a field of the owning table.
  TValidCommand& add(const QString& fieldName, TValidOptions options, const QString& validTable = {},
                     int groupIndex = 0);
  int count() const { return static_cast<int>(m_items.size()); }
  TValidCommand& at(int index) const { return *m_items.at(static_cast<size_t>(index)); }
  void clear() { m_items.clear(); }
  // Replaces the rules by copies of the other collection's.
  void assign(const TValidCommands& other);
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  // Index of the first rule on that field (case ignored; the dataset is not
  // compared), -1 when none.
  int IndexOfField(const TDataSet* dataSet, const QString& fieldName) const;
  void UpdateControlStates();
  TSysTable* owner() const { return m_owner; }

private:
  TSysTable* m_owner;
  std::vector<std::unique_ptr<TValidCommand>> m_items;
};

} // namespace ld::fw
