/*
 * Reads INI text into an ordered vector of sections, each holding an ordered vector of entries,
 * and writes it back out. load decodes the bytes and hands them to fromText, while save encodes
 * what toText builds. Hashes map case-folded names to vector positions rather than to pointers, so
 * they survive reallocation, but positions behind an erased item have to be shifted. Reads go
 * through findSection and findEntry; writes go through sectionForWrite, which creates a section on
 * demand. References to sections or entries hold only until the vector they live in changes.
 */
#include "platform/IniFile.h"

#include "platform/Win1252.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace ld {

namespace {

// Names compare without regard to case: the indexes hold them case-folded.
QString folded(const QString& name) {
  return name.toCaseFolded();
}

constexpr QByteArrayView kUtf8ByteOrderMark("\xEF\xBB\xBF");

// Sections up to this many keys are searched in order instead of by a hash.
constexpr size_t kScannedKeys = 16;

// After the item at `position` left its list, the items behind it moved up one.
void closeGap(QHash<QString, size_t>& index, size_t position) {
  // Call this after the erased item's own name has left the index. Erasing position 1 of three
  // sections moves the third from 2 to 1, and its index value must follow. This visits the whole
  // index, so an erase costs time in proportion to the list.
  for (auto it = index.begin(); it != index.end(); ++it) {
    if (it.value() > position) --it.value();
  }
}

bool hasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

[[noreturn]] void invalid(const QString& what, const QString& text) {
  // The two-argument arg replaces both markers in one pass, so a "%1" inside the offending text is
  // printed as it is.
  throw std::invalid_argument(QStringLiteral("IniFile: invalid %1 \"%2\"").arg(what, text).toStdString());
}

void checkSectionName(const QString& name) {
  // A ']' would end the name early when the line is read back. Callers pass the trimmed name, so
  // one made only of blanks counts as empty.
  if (name.isEmpty() || hasLineBreak(name) || name.contains(QLatin1Char(']')))
    invalid(QStringLiteral("section name"), name);
}

void checkKey(const QString& key) {
  // Each refused form would be read back as something else: '=' would split the key sooner, a
  // leading '[' would open a section and a leading ';' would turn the line into a comment.
  if (key.isEmpty() || hasLineBreak(key) || key.contains(QLatin1Char('=')) ||
      key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';'))) {
    invalid(QStringLiteral("key"), key);
  }
}

[[noreturn]] void fileError(const char* what, const QString& path, const QString& reason) {
  throw std::runtime_error(
      QStringLiteral("%1 \"%2\": %3").arg(QLatin1String(what), path, reason).toStdString());
}

} // namespace

bool IniFile::load(const QString& path) {
  m_sections.clear();
  QFile file(path);
  if (!file.exists()) return false;
  if (!file.open(QIODevice::ReadOnly)) fileError("cannot read", path, file.errorString());
  const QByteArray bytes = file.readAll();
  // readAll returns whatever it got before a failure, so only the error state tells a truncated
  // read from a short file.
  if (file.error() != QFileDevice::NoError) fileError("cannot read", path, file.errorString());
  // Editors that save UTF-8 put a byte-order mark first; read as
  // Windows-1252 it would glue three letters to the first section's name.
  if (bytes.startsWith(kUtf8ByteOrderMark))
    fromText(QString::fromUtf8(QByteArrayView(bytes).sliced(kUtf8ByteOrderMark.size())));
  else
    fromText(m_encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : win1252::decode(bytes));
  return true;
}

void IniFile::save(const QString& path) const {
  const QString text = toText();
  QByteArray bytes;
  if (m_encoding == Encoding::Utf8) {
    bytes = text.toUtf8();
  } else {
    bool ok = true;
    // Encoding comes before the file is opened, so text that cannot be represented leaves the file
    // on disk untouched.
    bytes = win1252::encode(text, &ok);
    if (!ok)
      fileError("cannot write", path,
                QStringLiteral("a value has characters that Windows-1252 cannot represent"));
  }

  // QSaveFile writes to a temporary file and replaces the target only in commit. An exception
  // thrown before that discards the temporary file and keeps the old contents.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) fileError("cannot write", path, file.errorString());
  // Applied to the temporary file, so the contents never appear under the
  // final name with wider permissions.
  if (m_ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    fileError("cannot restrict the permissions of", path, file.errorString());
  if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
    fileError("cannot write", path, file.errorString());
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const {
  const Section* found = findSection(section);
  const Entry* entry = found ? findEntry(*found, key) : nullptr;
  return entry ? entry->value : defaultValue;
}

int IniFile::intValue(const QString& section, const QString& key, int defaultValue) const {
  bool ok = false;
  // A missing key, text that is not a decimal number and a number outside the range of int all
  // leave ok false, and so give the default.
  const int number = value(section, key).toInt(&ok, 10);
  return ok ? number : defaultValue;
}

bool IniFile::hasSection(const QString& section) const {
  return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
  const Section* found = findSection(section);
  // True for a key with an empty value too, which value() alone cannot tell from a missing key.
  return found && findEntry(*found, key);
}

QStringList IniFile::sections() const {
  QStringList names;
  for (const Section& section : m_sections)
    names.append(section.name);
  return names;
}

QStringList IniFile::keys(const QString& section) const {
  QStringList names;
  if (const Section* found = findSection(section)) {
    for (const Entry& entry : found->entries)
      names.append(entry.key);
  }
  return names;
}

QStringList IniFile::readSectionValues(const QString& section) const {
  QStringList lines;
  if (const Section* found = findSection(section)) {
    for (const Entry& entry : found->entries)
      lines.append(entry.key + QLatin1Char('=') + entry.value);
  }
  return lines;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
  const QString trimmedKey = key.trimmed();
  checkKey(trimmedKey);
  // Checked before trimming, so even a line break at the very end of the value is refused.
  if (hasLineBreak(value)) invalid(QStringLiteral("value for key ") + trimmedKey, value);
  // Stored as a reload would give it back.
  const QString trimmedValue = value.trimmed();
  // Fetched only after the key and value have passed their checks, because this call may create
  // the section and a refused value must not leave an empty one behind.
  Section& target = sectionForWrite(section);
  // A match ignores case and keeps the key's existing spelling and place; only the value changes.
  if (Entry* entry = target.find(trimmedKey))
    entry->value = trimmedValue;
  else
    target.add(trimmedKey, trimmedValue);
}

void IniFile::addSection(const QString& section) {
  sectionForWrite(section);
}

bool IniFile::removeKey(const QString& section, const QString& key) {
  Section* found = findSection(section);
  if (!found) return false;
  const Entry* entry = found->find(key.trimmed());
  if (!entry) return false;
  const size_t position = static_cast<size_t>(entry - found->entries.data());
  // The hash entry has to go first: after the erase below, `entry` would point at the following
  // item or past the end.
  if (found->entries.size() > kScannedKeys) found->index.remove(folded(entry->key));
  found->entries.erase(found->entries.begin() + static_cast<std::ptrdiff_t>(position));
  // The size is tested again because the erase may have crossed the limit. Going from 17 keys to
  // 16 returns the section to scanning, so its index is emptied; add rebuilds it if the section
  // grows again.
  if (found->entries.size() > kScannedKeys)
    closeGap(found->index, position);
  else
    found->index.clear();
  return true;
}

bool IniFile::eraseSection(const QString& section) {
  const auto at = m_index.constFind(folded(section.trimmed()));
  if (at == m_index.cend()) return false;
  // Copied out because erasing from the hash invalidates the iterator.
  const size_t position = *at;
  m_index.erase(at);
  m_sections.erase(m_sections.begin() + static_cast<std::ptrdiff_t>(position));
  closeGap(m_index, position);
  return true;
}

void IniFile::clear() {
  m_sections.clear();
  m_index.clear();
}

QString IniFile::toText() const {
  QString text;
  for (const Section& section : m_sections) {
    // Puts one blank line between sections and none before the first; fromText skips blank lines.
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += QLatin1Char('[') + section.name + QLatin1String("]\n");
    for (const Entry& entry : section.entries)
      text += entry.key + QLatin1Char('=') + entry.value + QLatin1Char('\n');
  }
  return text;
}

void IniFile::fromText(const QString& text) {
  clear();
  // Points into m_sections, which may reallocate when a section is appended. That is harmless here
  // because the same statement that appends also reassigns the pointer.
  Section* current = nullptr;
  QStringView all(text);
  if (all.startsWith(QChar(0xFEFF))) all = all.sliced(1);
  for (const QStringView rawLine : all.tokenize(u'\n')) {
    const QStringView line = rawLine.trimmed(); // also drops the '\r' of CRLF files
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[')) {
      const qsizetype close = line.indexOf(u']');
      // Text after ']' is ignored, and without a ']' the rest of the line is the name: "[Main"
      // opens "Main".
      const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
      if (name.isEmpty()) {
        // A header without a name closes the current section, so the keys below it are dropped
        // instead of joining the section above.
        current = nullptr;
        continue;
      }
      const QString foldedName = folded(name);
      const auto at = m_index.constFind(foldedName);
      current = at == m_index.cend() ? &appendSection(name, foldedName) : &m_sections[*at];
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    // Only the first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". A line that
    // starts with '=' has no key and is skipped.
    if (!current || equals <= 0) continue;
    const QString key = line.left(equals).trimmed().toString();
    if (!key.isEmpty() && !current->find(key))
      current->add(key, line.sliced(equals + 1).trimmed().toString());
  }
}

const IniFile::Entry* IniFile::Section::find(const QString& trimmedKey) const {
  // This limit must agree with add, reindex and removeKey: up to it the index is empty, and above
  // it the index covers every entry.
  if (entries.size() <= kScannedKeys) {
    for (const Entry& entry : entries) {
      if (entry.key.compare(trimmedKey, Qt::CaseInsensitive) == 0) return &entry;
    }
    return nullptr;
  }
  const auto at = index.constFind(folded(trimmedKey));
  return at == index.cend() ? nullptr : &entries[*at];
}

IniFile::Entry* IniFile::Section::find(const QString& trimmedKey) {
  return const_cast<Entry*>(std::as_const(*this).find(trimmedKey));
}

void IniFile::Section::add(const QString& key, const QString& value) {
  entries.push_back({key, value});
  // The caller must already know that the key is absent. The 17th entry indexes all 17 at once;
  // from the 18th on, only the new position is inserted.
  if (entries.size() == kScannedKeys + 1)
    reindex();
  else if (entries.size() > kScannedKeys)
    index.insert(folded(key), entries.size() - 1);
}

void IniFile::Section::reindex() {
  index.clear();
  if (entries.size() <= kScannedKeys) return;
  for (size_t i = 0; i < entries.size(); ++i)
    index.insert(folded(entries[i].key), i);
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
  const auto at = m_index.constFind(folded(name.trimmed()));
  return at == m_index.cend() ? nullptr : &m_sections[*at];
}

IniFile::Section* IniFile::findSection(const QString& name) {
  return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniFile::Entry* IniFile::findEntry(const Section& section, const QString& key) {
  return section.find(key.trimmed());
}

IniFile::Section& IniFile::sectionForWrite(const QString& name) {
  const QString trimmed = name.trimmed();
  checkSectionName(trimmed);
  // An existing section is returned with its original spelling; the new name is used only when
  // nothing matches.
  if (Section* found = findSection(trimmed)) return *found;
  return appendSection(trimmed, folded(trimmed));
}

IniFile::Section& IniFile::appendSection(const QString& trimmedName, const QString& foldedName) {
  // The size before the append is the position the new section is about to take. The caller must
  // have checked that the name is not indexed, or the older section would become unreachable by
  // name.
  m_index.insert(foldedName, m_sections.size());
  return m_sections.emplace_back(Section{trimmedName, {}, {}});
}

} // namespace ld
