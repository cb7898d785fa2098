/*
 * Turns a declarative description of a SPED block into delimited lines and the counts that go with
 * them. BlockModel checks the register definitions once and indexes them by code, parent and
 * field; each Record takes its value slots and child lists from that model, so the model must
 * outlive the records. SpedBlock owns the opening record and the leading records, and New() hangs
 * further records under the latest parent. Writing goes depth first from those roots:
 * WriteRegistroOpening() emits the whole tree and adds up lines and counts, then
 * WriteRegistroClosing() emits the line total. LimpaRegistros() must run before a block is filled
 * again, since the counters only restart in CriaRegistros().
 */
#include "sped/SpedRecords.h"

#include <QStringList>

#include <algorithm>
#include <string>

namespace ld::sped {

namespace {

std::string key(std::string_view code) {
  return std::string(code);
}

// Decides which alternative of a Record's value variant a field occupies. Several fills share one
// storage: a Code field, for instance, is stored as an integer, the position in its code list. A
// Custom fill says nothing about its value, so the definition must name the storage itself.
Storage storageOf(const FieldDef& field) {
  switch (field.fill) {
  case Fill::Text:
  case Fill::TextN:
    return Storage::Text;
  case Fill::Integer:
  case Fill::IntegerN:
  case Fill::IntegerNEmptyIfZero:
  case Fill::Code:
    return Storage::Integer;
  case Fill::Date:
    return Storage::Date;
  case Fill::Amount:
  case Fill::VAmount:
    return Storage::Amount;
  case Fill::Custom:
    return field.storage;
  }
  return Storage::Text;
}

const char* storageName(Storage storage) {
  switch (storage) {
  case Storage::Text:
    return "text";
  case Storage::Integer:
    return "integer";
  case Storage::Date:
    return "date";
  case Storage::Amount:
    return "amount";
  }
  return "?";
}

// The period-start condition of a form; an invalid start lies before every date.
bool startsWithin(const FieldForm& form, QDate start) {
  // The range is half open: startFrom is included, startBefore is not. With startBefore at 1
  // January 2021, a start of 31 December 2020 passes and 1 January 2021 fails. A bound that is not
  // a valid date sets no limit.
  if (form.startFrom.isValid() && (!start.isValid() || start < form.startFrom)) return false;
  if (form.startBefore.isValid() && start.isValid() && start >= form.startBefore) return false;
  return true;
}

// Leading registers have no parent. They are filed under the empty parent code and written ahead
// of the block's opening line.
bool isLeading(const RegisterDef& def) {
  return def.parent == nullptr || *def.parent == '\0';
}

} // namespace

// The text is kept as UTF-8, so what() must be decoded as UTF-8 to keep the accents of the
// messages.
SpedError::SpedError(const QString& message) : std::runtime_error(message.toStdString()) {}

// --- BlockModel -------------------------------------------------------------

BlockModel::BlockModel(BlockDef def) : m_def(std::move(def)) {
  // m_opening.code points into this byte array's buffer, so m_openingCode must stay unchanged for
  // as long as the model is used.
  m_openingCode = m_def.openingCode.toLatin1();
  m_opening.code = m_openingCode.constData();
  m_opening.parent = "";
  m_opening.forms = {FieldForm{.fields = {FieldDef{.name = "IND_DAD", .fill = Fill::IntegerN, .width = 1}}}};

  std::vector<const RegisterDef*> all{&m_opening};
  // The opening goes into the index before the loop, so that registers can name it as their parent
  // and a register reusing its code is refused as a duplicate.
  m_byCode[key(m_opening.code)] = &m_opening;
  for (const RegisterDef& reg : m_def.registers) {
    if (reg.code == nullptr || std::string_view(reg.code).size() != 4)
      throw SpedError(QStringLiteral("O tipo do Registro não foi informado corretamente!"));
    if (find(reg.code) != nullptr) throw std::logic_error("register " + key(reg.code) + " declared twice");
    const std::string parent = isLeading(reg) ? std::string() : key(reg.parent);
    // Demanding the parent first also rules out cycles, so the climb in pathTo() and the recursive
    // walks over children are sure to end.
    if (!parent.empty() && find(parent) == nullptr)
      throw std::logic_error("register " + key(reg.code) + ": parent " + parent +
                             " must be declared before it");
    // Children keep their declaration order, which becomes the order of their lines in the output.
    // The pointers refer to elements of m_def.registers, so that vector must not change after
    // construction.
    m_children[parent].push_back(&reg);
    m_byCode[key(reg.code)] = &reg;
    all.push_back(&reg);
  }

  for (const RegisterDef* reg : all) {
    auto& fields = m_fields[reg];
    auto addField = [&](const FieldDef& field) {
      if (field.name == nullptr)
        throw std::logic_error("register " + key(reg->code) + ": a field without a name");
      const Storage storage = storageOf(field);
      // A field used by several forms gets one slot, numbered by first appearance: forms with A, B
      // and then B, C give A=0, B=1, C=2. The slot can hold only one kind of value, hence the
      // error when two forms disagree on the storage.
      const auto found = fields.find(std::string_view(field.name));
      if (found == fields.end()) {
        const int index = static_cast<int>(fields.size());
        fields.emplace(key(field.name), FieldInfo{index, storage});
      } else if (found->second.storage != storage) {
        throw std::logic_error("register " + key(reg->code) + ": field " + key(field.name) +
                               " is filled as two kinds of value");
      }
    };
    for (const FieldForm& form : reg->forms)
      for (const FieldDef& field : form.fields)
        addField(field);
    // Stored fields get a slot without belonging to a form: code can set and read them, for
    // example in a custom fill or a condition, but they add nothing to the line by themselves.
    for (const FieldDef& field : reg->stored)
      addField(field);
  }

  if (!m_def.totalsOrder.empty()) {
    m_totalsOrder = m_def.totalsOrder;
    // A written type missing from the list would get no control total.
    for (const RegisterDef& reg : m_def.registers)
      if (!isLeading(reg) && std::find(m_totalsOrder.begin(), m_totalsOrder.end(),
                                       QString::fromLatin1(reg.code)) == m_totalsOrder.end())
        throw std::logic_error("register " + key(reg.code) + " is missing from the totals order of block " +
                               m_def.letter.toStdString());
  } else {
    // Without an explicit list the order is depth first from the opening, each parent before its
    // children. If the opening holds X and Z, and X holds Y, the result is X, Y, Z.
    std::function<void(std::string_view)> walk = [&](std::string_view code) {
      for (const RegisterDef* child : childrenOf(code)) {
        m_totalsOrder.push_back(QString::fromLatin1(child->code));
        walk(child->code);
      }
    };
    walk(m_opening.code);
  }
}

const RegisterDef* BlockModel::find(std::string_view code) const {
  const auto found = m_byCode.find(code);
  return found == m_byCode.end() ? nullptr : found->second;
}

// An unknown or childless code yields a shared empty list, so callers can loop over the result
// without a check.
const std::vector<const RegisterDef*>& BlockModel::childrenOf(std::string_view code) const {
  static const std::vector<const RegisterDef*> none;
  const auto found = m_children.find(code);
  return found == m_children.end() ? none : found->second;
}

const std::map<std::string, BlockModel::FieldInfo, std::less<>>&
BlockModel::fieldsOf(const RegisterDef& def) const {
  // The lookup is by address, not by code: a copy of a RegisterDef is refused even when its
  // contents are the same.
  const auto found = m_fields.find(&def);
  if (found == m_fields.end())
    throw std::logic_error("register " + key(def.code) + " does not belong to block " +
                           m_def.letter.toStdString());
  return found->second;
}

// Climbs from the register to the top, putting each step in front, so the result runs from the
// opening's direct child down to the register itself. The opening is left out; for the opening, a
// leading register or an unknown code the path is empty.
std::vector<const RegisterDef*> BlockModel::pathTo(std::string_view code) const {
  std::vector<const RegisterDef*> path;
  const RegisterDef* reg = find(code);
  while (reg != nullptr && reg != &m_opening && !isLeading(*reg)) {
    path.insert(path.begin(), reg);
    reg = find(reg->parent);
  }
  return path;
}

// --- RecordList -------------------------------------------------------------

RecordList::~RecordList() = default;

// Each record has its own heap allocation, so a reference returned here stays valid while the list
// grows. It ends with clear(), or with replace() on that index.
Record& RecordList::New() {
  m_items.push_back(std::make_unique<Record>(*m_def, *m_model));
  return *m_items.back();
}

Record& RecordList::Items(int index) {
  if (index < 0 || index >= Count())
    throw std::out_of_range("register " + key(m_def->code) + ": list index out of bounds (" +
                            std::to_string(index) + ")");
  return *m_items[static_cast<size_t>(index)];
}

const Record& RecordList::Items(int index) const {
  return const_cast<RecordList*>(this)->Items(index);
}

Record& RecordList::replace(int index) {
  // Called only for its bounds check, which throws before anything is replaced.
  Items(index);
  m_items[static_cast<size_t>(index)] = std::make_unique<Record>(*m_def, *m_model);
  return *m_items[static_cast<size_t>(index)];
}

void RecordList::clear() {
  m_items.clear();
}

// --- Record -----------------------------------------------------------------

Record::Record(const RegisterDef& def, const BlockModel& model) : m_def(&def), m_model(&model) {
  // Each slot starts with the alternative that matches its storage. The setters keep to that
  // alternative, which is why the getters can call std::get without a test.
  const auto& fields = model.fieldsOf(def);
  m_values.resize(fields.size());
  for (const auto& entry : fields) {
    Value& value = m_values[static_cast<size_t>(entry.second.index)];
    switch (entry.second.storage) {
    case Storage::Text:
      value = QString();
      break;
    case Storage::Integer:
      value = int64_t{0};
      break;
    case Storage::Date:
      value = QDate();
      break;
    case Storage::Amount:
      value = SpedVariant();
      break;
    }
  }
  const auto& childDefs = model.childrenOf(def.code);
  m_children.reserve(childDefs.size());
  for (const RegisterDef* child : childDefs) {
    m_children.emplace_back(child, &model);
    // A single register exists as soon as its parent does, and its own single children follow
    // through this same constructor. Lists that are not single start empty.
    if (child->single) m_children.back().New();
  }
  // Runs last, so the hook finds the default values and the single children in place and can
  // overwrite them.
  if (def.init != nullptr) def.init(*this);
}

Record::~Record() = default;

// Every typed getter and setter passes through here. A misspelt field or the wrong kind of value
// throws an error naming the register and the field, instead of failing in the variant.
int Record::indexOf(std::string_view field, Storage kind) const {
  const auto& fields = m_model->fieldsOf(*m_def);
  const auto found = fields.find(field);
  if (found == fields.end())
    throw std::logic_error("register " + key(m_def->code) + " has no field " + key(field));
  if (found->second.storage != kind)
    throw std::logic_error("register " + key(m_def->code) + ": field " + key(field) + " holds a " +
                           storageName(found->second.storage) + ", not a " + storageName(kind));
  return found->second.index;
}

bool Record::hasField(std::string_view field) const {
  const auto& fields = m_model->fieldsOf(*m_def);
  return fields.find(field) != fields.end();
}

void Record::setText(std::string_view field, const QString& value) {
  m_values[static_cast<size_t>(indexOf(field, Storage::Text))] = value;
}
void Record::setInt(std::string_view field, int64_t value) {
  m_values[static_cast<size_t>(indexOf(field, Storage::Integer))] = value;
}
void Record::setDate(std::string_view field, QDate value) {
  m_values[static_cast<size_t>(indexOf(field, Storage::Date))] = value;
}
void Record::setAmount(std::string_view field, Money value) {
  setValue(field, SpedVariant(value));
}
void Record::setValue(std::string_view field, const SpedVariant& value) {
  m_values[static_cast<size_t>(indexOf(field, Storage::Amount))] = value;
}

QString Record::text(std::string_view field) const {
  return std::get<QString>(m_values[static_cast<size_t>(indexOf(field, Storage::Text))]);
}
int64_t Record::integer(std::string_view field) const {
  return std::get<int64_t>(m_values[static_cast<size_t>(indexOf(field, Storage::Integer))]);
}
QDate Record::date(std::string_view field) const {
  return std::get<QDate>(m_values[static_cast<size_t>(indexOf(field, Storage::Date))]);
}
SpedVariant Record::value(std::string_view field) const {
  return std::get<SpedVariant>(m_values[static_cast<size_t>(indexOf(field, Storage::Amount))]);
}

RecordList& Record::list(std::string_view code) {
  for (RecordList& child : m_children)
    if (std::string_view(child.def().code) == code) return child;
  throw std::logic_error("register " + key(m_def->code) + " holds no register " + key(code));
}

const RecordList& Record::list(std::string_view code) const {
  return const_cast<Record*>(this)->list(code);
}

Record& Record::single(std::string_view code) {
  RecordList& found = list(code);
  if (!found.def().single)
    throw std::logic_error("register " + key(code) + " is a list, not a single register");
  // Throws out_of_range if the list has been emptied, as clear() does not put the single record
  // back.
  return found.Items(0);
}

const Record& Record::single(std::string_view code) const {
  return const_cast<Record*>(this)->single(code);
}

// --- TACBrSPED --------------------------------------------------------------

void TACBrSPED::LimpaRegistros() {
  LiberaRegistros();
  Conteudo().clear();
  CriaRegistros();
}

// --- SpedBlock --------------------------------------------------------------

SpedBlock::SpedBlock(const BlockModel& model) : m_model(&model) {
  // The qualified call runs this class's version; the derived part of the object is not
  // constructed yet.
  SpedBlock::CriaRegistros();
}

SpedBlock::~SpedBlock() = default;

void SpedBlock::CriaRegistros() {
  m_opening = std::make_unique<Record>(m_model->opening(), *m_model);
  // Sets the indicator a block carries until the caller changes it or the writing derives it from
  // the content.
  m_opening->setInt("IND_DAD", m_model->def().initialIndDad);
  m_leading.clear();
  for (const RegisterDef* reg : m_model->childrenOf(""))
    m_leading[key(reg->code)] = std::make_unique<Record>(*reg, *m_model);
  // Counts and line total go back to zero together with the records; otherwise a second writing
  // would add to the first one's totals.
  m_counts.clear();
  m_qtdLin = 0;
}

// Leaves the block without an opening record, which most other methods use unchecked.
// CriaRegistros() must follow before the block is used again.
void SpedBlock::LiberaRegistros() {
  m_opening.reset();
  m_leading.clear();
}

int SpedBlock::IND_DAD() const {
  return static_cast<int>(m_opening->integer("IND_DAD"));
}

void SpedBlock::setIND_DAD(int value) {
  m_opening->setInt("IND_DAD", value);
}

Record& SpedBlock::leading(std::string_view code) {
  const auto found = m_leading.find(code);
  if (found == m_leading.end())
    throw std::logic_error("block " + m_model->def().letter.toStdString() + " has no leading register " +
                           key(code));
  return *found->second;
}

const Record& SpedBlock::leading(std::string_view code) const {
  return const_cast<SpedBlock*>(this)->leading(code);
}

// Only list registers get a new record. For the opening, a leading or a single register the
// existing record is returned, with the values set earlier.
Record& SpedBlock::New(std::string_view code) {
  const RegisterDef* reg = m_model->find(code);
  if (reg == nullptr)
    throw std::logic_error("block " + m_model->def().letter.toStdString() + " has no register " + key(code));
  if (reg == &m_model->opening()) return *m_opening;
  if (isLeading(*reg)) return leading(code);

  // Goes down one level at a time, taking the last record of each list, so parents must be added
  // before their children. For a path X, Y, Z the new Z goes under the last Y of the last X. The
  // final element is left out of the loop because its list is the target and may be empty.
  Record* current = m_opening.get();
  const std::vector<const RegisterDef*> path = m_model->pathTo(code);
  for (size_t level = 0; level + 1 < path.size(); ++level) {
    RecordList& items = current->list(path[level]->code);
    if (items.isEmpty()) {
      const QString child = QString::fromLatin1(reg->code);
      const QString parent = QString::fromLatin1(reg->parent);
      throw SpedError(
          QStringLiteral("O registro %1 deve ser filho do registro %2, e não existe nenhum %2 pai!")
              .arg(child, parent));
    }
    current = &items.last();
  }
  RecordList& target = current->list(code);
  return reg->single ? target.Items(0) : target.New();
}

// Meaningful after writing: it gives the records that were written, not those held in memory. A
// type with no line written gives 0.
int SpedBlock::count(std::string_view code) const {
  const auto found = m_counts.find(code);
  return found == m_counts.end() ? 0 : found->second;
}

// Looks only at the opening's direct children, and a record whose condition refuses it does not
// count. A single register without a condition always counts, because its record exists from the
// start.
bool SpedBlock::hasContent() const {
  for (const RecordList& items : m_opening->children())
    for (int i = 0; i < items.Count(); ++i)
      if (items.def().when == nullptr || items.def().when(items.Items(i), *this)) return true;
  return false;
}

// The first form that fits both the layout, with both ends included, and the period start wins, so
// the order of overlapping forms matters. A null result means a register without fields; forms of
// which none fits are an error in the definition and throw.
const FieldForm* SpedBlock::formFor(const RegisterDef& def) const {
  if (def.forms.empty()) return nullptr;
  const int layout = layoutKey();
  for (const FieldForm& form : def.forms)
    if (form.from <= layout && layout <= form.to && startsWithin(form, DT_INI)) return &form;
  throw std::logic_error("register " + key(def.code) + " has no form for layout " + std::to_string(layout) +
                         " and period start " + DT_INI.toString(Qt::ISODate).toStdString());
}

QString SpedBlock::fillField(const Record& record, const FieldDef& field) {
  const std::string_view name(field.name);
  switch (field.fill) {
  case Fill::Text:
    return LFill(record.text(name), 0, false, QLatin1Char('0'));
  case Fill::TextN:
    return LFill(record.text(name), field.width, false, QLatin1Char('0'));
  case Fill::Integer:
    return LFill(record.integer(name), 0, false, QLatin1Char('0'));
  case Fill::IntegerN:
    return LFill(record.integer(name), field.width, false, QLatin1Char('0'));
  case Fill::IntegerNEmptyIfZero:
    return LFill(record.integer(name), field.width, true, QLatin1Char('0'));
  case Fill::Date:
    return LFill(record.date(name), QStringLiteral("ddmmyyyy"), true);
  case Fill::Amount:
    // A width of zero or less in the definition stands for 19. This call also passes the register
    // and field names, which the VAmount case does not.
    return LFill(record.value(name), record.REG(), QString::fromLatin1(field.name),
                 field.width > 0 ? field.width : 19, 2, QLatin1Char('0'));
  case Fill::VAmount:
    return VLFill(record.value(name), field.width > 0 ? field.width : 19, 2, QLatin1Char('0'));
  case Fill::Code: {
    const int64_t ordinal = record.integer(name);
    // With three codes the ordinals 0 to 2 are valid; -1 or 3 gives a bare delimiter rather than
    // an error.
    if (ordinal < 0 || ordinal >= static_cast<int64_t>(field.codes.size())) return Delimitador();
    return LFill(QString::fromUtf8(field.codes[static_cast<size_t>(ordinal)]), 0, false, QLatin1Char('0'));
  }
  case Fill::Custom:
    if (field.custom == nullptr)
      throw std::logic_error("register " + key(record.def().code) + ": field " + key(name) + " has no fill");
    return field.custom(record, *this);
  }
  return Delimitador();
}

// Fields follow the order of the chosen form, not the order of their slots. A register without
// forms gives a line with its code alone.
QString SpedBlock::buildLine(const Record& record) {
  QString line = LFill(record.REG(), 0, false, QLatin1Char('0'));
  if (const FieldForm* form = formFor(record.def()))
    for (const FieldDef& field : form->fields)
      line += fillField(record, field);
  return line;
}

void SpedBlock::addCounted(const QString& line) {
  Add(line, true);
  ++m_qtdLin;
}

// A refused record takes its whole subtree with it, as its children are reached only from here.
// The false result keeps it out of the counts.
bool SpedBlock::writeRecord(const Record& record) {
  if (record.def().when != nullptr && !record.def().when(record, *this)) return false;
  addCounted(buildLine(record));
  writeChildren(record);
  return true;
}

void SpedBlock::writeChildren(const Record& record) {
  for (const RecordList& items : record.children()) {
    int written = 0;
    for (int i = 0; i < items.Count(); ++i)
      if (writeRecord(items.Items(i))) ++written;
    // Adds up over all parents: two parents with 3 and 2 written children give 5. The test avoids
    // entries for types that wrote nothing.
    if (written > 0) m_counts[key(items.def().code)] += written;
  }
}

void SpedBlock::WriteRegistroOpening() {
  for (const RegisterDef* reg : m_model->childrenOf(""))
    if (writeRecord(leading(reg->code))) m_counts[key(reg->code)] += 1;

  const BlockDef& def = m_model->def();
  // The indicator must be settled before the opening line is built, since that line carries it.
  if (def.indicatorFromContent) setIND_DAD(hasContent() ? idComDados : idSemDados);
  const int indicator = IND_DAD();
  Check(indicator == idComDados || indicator == idSemDados,
        QStringLiteral("(%1-%2) Na abertura do bloco, deve ser informado o número 0 ou 1!")
            .arg(def.letter, def.openingCode));
  addCounted(buildLine(*m_opening));
  // Records can exist under a block marked as having no data; with childrenOnlyWithData they are
  // left out of the output.
  if (!def.childrenOnlyWithData || indicator == idComDados) writeChildren(*m_opening);
}

void SpedBlock::WriteRegistroClosing() {
  // The closing line counts itself, so the total is raised before the text is built, and
  // addCounted() is not used because it would count the line again. An opening line and 5 records
  // give a total of 7.
  ++m_qtdLin;
  Add(LFill(m_model->def().closingCode, 0, false, QLatin1Char('0')) +
          LFill(static_cast<int64_t>(m_qtdLin), 0, false, QLatin1Char('0')),
      true);
}

} // namespace ld::sped
