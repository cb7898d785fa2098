#pragma once

#include "platform/Money.h"
#include "sped/SpedVariant.h"
#include "sped/TxtClass.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The record and block framework of the SPED text files. A register type is
// described as data (its code, its parent, its fields and how each field is
// filled in each layout form); one generic record holds the values of any
// register type and owns the lists of its children; one generic block writes
// its record tree depth first, counting the lines of the block and of each
// register type. The ECF and ECD writers describe their blocks with tables of
// RegisterDef and give each block a thin class of its own.
namespace ld::sped {

class BlockModel;
class Record;
class SpedBlock;

// Opening indicator of a block.
enum TACBrIndDad { idComDados = 0, idSemDados = 1 };

// How a field reaches the line. The storage kind of a field follows from its
// fill: texts for Text/TextN, integers for Integer*/Code, dates for Date,
// SpedVariant for Amount/VAmount; Custom fields declare their storage.
enum class Fill {
  Text,                // LFill on text, width 0: the text unchanged
  TextN,               // LFill on text, width n, fill "0": cut or zero-padded
  Integer,             // LFill on an integer, width 0
  IntegerN,            // LFill on an integer, width n, fill "0"
  IntegerNEmptyIfZero, // the same, 0 gives an empty field
  Date,                // LFill on a date "ddmmyyyy", a null date gives an empty field
  Amount,              // LFill on a number (width 19, 2 decimals, fill "0",
                       // the block's mask); unassigned counts as 0, null fails
  VAmount,             // VLFill (width n or 19, 2 decimals): unassigned or null
                       // give an empty field, not-a-number fails
  Code,                // an integer (an enumeration's ordinal) written as
                       // codes[ordinal]; out of range gives an empty field
  Custom               // `custom` builds the whole field (delimiter included)
};

enum class Storage { Text, Integer, Date, Amount };

using CustomFill = QString (*)(const Record& record, SpedBlock& block);

// One field of a written form. `name` is the field's name in the record
// (the layout's name, e.g. "COD_NAT"). Write with designated initializers:
//   {.name = "COD_NAT", .fill = Fill::TextN, .width = 2}
struct FieldDef {
  const char* name = nullptr;
  Fill fill = Fill::Text;
  int width = 0;
  std::span<const char* const> codes = {}; // Fill::Code
  CustomFill custom = nullptr;             // Fill::Custom
  Storage storage = Storage::Text;         // Fill::Custom only
};

// Layout keys: the ECF writer uses the ordinal of TACBrECFCodVer; a form
// applies when from <= key <= to.
constexpr int AnyLayoutFrom = INT_MIN;
constexpr int AnyLayoutTo = INT_MAX;

// A form applies when the layout key lies in from..to and the block's period
// start (DT_INI) is on or after `startFrom` and before `startBefore`; a null
// date leaves that side open. A block without a period start counts as
// starting before every date, so it takes the forms open towards the past.
struct FieldForm {
  int from = AnyLayoutFrom;
  int to = AnyLayoutTo;
  QDate startFrom = {};
  QDate startBefore = {};
  std::vector<FieldDef> fields = {}; // in writing order, after the register code
};

// A register type. `parent` is the code of the register it hangs under: the
// block's opening register ("J001") for the top level, a register of the
// block for a child list ("J050" for J051), or empty for a register written
// before the opening register (0000). Children are written in the order the
// block's table lists them. A `single` register is one object its parent
// always holds (0010, Y800): New returns it. A register is written only when
// `when` is unset or returns true. `init` sets the values a new record starts
// with. Fields a form does not write may still be kept: list them in `stored`.
struct RegisterDef {
  const char* code = nullptr;
  const char* parent = nullptr;
  std::vector<FieldForm> forms = {};
  bool single = false;
  bool (*when)(const Record& record, const SpedBlock& block) = nullptr;
  void (*init)(Record& record) = nullptr;
  std::vector<FieldDef> stored = {};
};

// A block as data. The opening register has the integer field IND_DAD, the
// closing one is written as its code and the block's line count.
struct BlockDef {
  QString letter = {};      // "J"
  QString openingCode = {}; // "J001"
  QString closingCode = {}; // "J990"
  int initialIndDad = idSemDados;
  // Registers under the opening register are written only when IND_DAD is 0
  // (blocks 0, C, J, K, L, M, N); otherwise whatever it holds.
  bool childrenOnlyWithData = true;
  // IND_DAD is set when the block is written: 0 when it holds any register to
  // write, 1 when it holds none.
  bool indicatorFromContent = false;
  std::vector<RegisterDef> registers = {};
  // The order in which the block's register types go to the control totals
  // (9900); empty: the order of `registers`.
  std::vector<QString> totalsOrder = {};
};

// The error of wrong use of the framework at run time (a child without its
// parent, a bad layout version); texts are the system's.
class SpedError : public std::runtime_error {
public:
  explicit SpedError(const QString& message);
  QString message() const { return QString::fromUtf8(what()); }
};

// An owning list of records of one type.
class RecordList {
public:
  RecordList(const RegisterDef* def, const BlockModel* model) : m_def(def), m_model(model) {}
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;
  RecordList(RecordList&&) noexcept = default;
  RecordList& operator=(RecordList&&) noexcept = default;
  ~RecordList();

  Record& New();
  int Count() const { return static_cast<int>(m_items.size()); }
  bool isEmpty() const { return m_items.empty(); }
  Record& Items(int index);
  const Record& Items(int index) const;
  Record& last() { return *m_items.back(); }
  // Replaces the item at `index` by a new, empty record and returns it.
  Record& replace(int index);
  const RegisterDef& def() const { return *m_def; }
  void clear();

private:
  const RegisterDef* m_def;
  const BlockModel* m_model;
  std::vector<std::unique_ptr<Record>> m_items;
};

// A register's values and its child lists. Field names are checked: an
// unknown name or a value of the wrong kind is a programming error
// (std::logic_error).
class Record {
public:
  Record(const RegisterDef& def, const BlockModel& model);
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record();

  const RegisterDef& def() const { return *m_def; }
  QString REG() const { return QString::fromLatin1(m_def->code); }

  void setText(std::string_view field, const QString& value);
  void setInt(std::string_view field, int64_t value);
  void setDate(std::string_view field, QDate value);
  void setAmount(std::string_view field, Money value);
  void setValue(std::string_view field, const SpedVariant& value);

  QString text(std::string_view field) const;
  int64_t integer(std::string_view field) const;
  QDate date(std::string_view field) const;
  SpedVariant value(std::string_view field) const;
  bool hasField(std::string_view field) const;

  // The child list of type `code` (a non-single child), or the one record of
  // a single child.
  RecordList& list(std::string_view code);
  const RecordList& list(std::string_view code) const;
  Record& single(std::string_view code);
  const Record& single(std::string_view code) const;

  // Every child list in table order (single children are lists of one).
  std::vector<RecordList>& children() { return m_children; }
  const std::vector<RecordList>& children() const { return m_children; }

private:
  using Value = std::variant<QString, int64_t, QDate, SpedVariant>;
  int indexOf(std::string_view field, Storage kind) const;

  const RegisterDef* m_def;
  const BlockModel* m_model;
  std::vector<Value> m_values;
  std::vector<RecordList> m_children;
};

// The checked form of a BlockDef: register lookups by code, field indexes,
// children per register. Built once per block type.
class BlockModel {
public:
  explicit BlockModel(BlockDef def);
  BlockModel(const BlockModel&) = delete;
  BlockModel& operator=(const BlockModel&) = delete;

  const BlockDef& def() const { return m_def; }
  const RegisterDef& opening() const { return m_opening; }
  const RegisterDef* find(std::string_view code) const;
  // The types hanging under `code` ("" for the leading registers), in table order.
  const std::vector<const RegisterDef*>& childrenOf(std::string_view code) const;
  struct FieldInfo {
    int index;
    Storage storage;
  };
  const std::map<std::string, FieldInfo, std::less<>>& fieldsOf(const RegisterDef& def) const;
  // Every register type below the opening register, in totals order.
  const std::vector<QString>& totalsOrder() const { return m_totalsOrder; }
  // The parent path from the opening register's child down to `code`.
  std::vector<const RegisterDef*> pathTo(std::string_view code) const;

private:
  BlockDef m_def;
  QByteArray m_openingCode;
  RegisterDef m_opening;
  std::map<std::string, const RegisterDef*, std::less<>> m_byCode;
  std::map<std::string, std::vector<const RegisterDef*>, std::less<>> m_children;
  std::map<const RegisterDef*, std::map<std::string, FieldInfo, std::less<>>> m_fields;
  std::vector<QString> m_totalsOrder;
};

// The common part of every block writer: the line builder, the period and
// the written flag, and the three register operations.
class TACBrSPED : public TACBrTXTClass {
public:
  TACBrSPED() = default;
  ~TACBrSPED() override = default;

  QDate DT_INI;
  QDate DT_FIN;
  bool Gravado = false;

  virtual void CriaRegistros() {}
  virtual void LiberaRegistros() {}
  // LiberaRegistros, clear the buffered lines, CriaRegistros.
  virtual void LimpaRegistros();
};

// A block writer driven by a BlockDef.
class SpedBlock : public TACBrSPED {
public:
  explicit SpedBlock(const BlockModel& model);
  ~SpedBlock() override;

  const BlockModel& model() const { return *m_model; }

  void CriaRegistros() override;
  void LiberaRegistros() override;

  // The opening register (IND_DAD and the top-level lists).
  Record& opening() { return *m_opening; }
  const Record& opening() const { return *m_opening; }
  int IND_DAD() const;
  void setIND_DAD(int value);
  // The leading register `code` (0000), a single object of the block.
  Record& leading(std::string_view code);
  const Record& leading(std::string_view code) const;

  // Creates a register of type `code`: a single register returns its one
  // object; a top-level type appends to the opening register's list; a child
  // type appends to the list of the last item of its parent's list (through
  // the last items of every level above), raising "O registro X deve ser
  // filho do registro Y, e não existe nenhum Y pai!" when that parent is
  // missing.
  Record& New(std::string_view code);

  // Lines of the block written so far (QTD_LIN of the closing register).
  int QTD_LIN() const { return m_qtdLin; }
  void setQTD_LIN(int value) { m_qtdLin = value; }
  // Lines written per register type since the last LimpaRegistros.
  int count(std::string_view code) const;

  // The layout key the forms are chosen by (the ECF writer: the layout
  // version of register 0000), besides the period start DT_INI. Unset: every
  // form's key is 0.
  void setLayoutKey(std::function<int()> key) { m_layoutKey = std::move(key); }
  int layoutKey() const { return m_layoutKey ? m_layoutKey() : 0; }

  // True when the opening register holds anything that would be written.
  bool hasContent() const;

  // Writes the leading registers, the opening register and everything under
  // it (depth first). Overridable for blocks with a writer of their own.
  virtual void WriteRegistroOpening();
  // Adds the closing register's line.
  virtual void WriteRegistroClosing();

  // The line of one record in the form of the current layout, ending with
  // the register's fields (the delimiter closes it in Add).
  QString buildLine(const Record& record);
  // Writes `record`'s line and its children when its condition holds;
  // false when it was skipped.
  bool writeRecord(const Record& record);
  void writeChildren(const Record& record);

  // The field `name` of `record` as a field (delimiter included).
  QString fillField(const Record& record, const FieldDef& field);

protected:
  void addCounted(const QString& line);

private:
  const FieldForm* formFor(const RegisterDef& def) const;

  const BlockModel* m_model;
  std::unique_ptr<Record> m_opening;
  std::map<std::string, std::unique_ptr<Record>, std::less<>> m_leading;
  std::map<std::string, int, std::less<>> m_counts;
  int m_qtdLin = 0;
  std::function<int()> m_layoutKey;
};

} // namespace ld::sped
