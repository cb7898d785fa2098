#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace ld {

// An INI text file held in memory: "[Section]" lines followed by "Key=Value"
// lines. Sections and keys keep the order and the spelling of the file;
// lookups ignore case. Names and values are trimmed (as the Windows profile
// functions do), so blanks around a value do not survive. Lines starting with
// ';' are comments and are dropped, as are lines before the first section and
// lines without '='. When a file repeats a section, its keys join the first
// one; when it repeats a key, the first occurrence wins and later ones are
// dropped. A file that begins with the UTF-8 byte-order mark is read as UTF-8
// whatever the encoding (the mark is not part of the first line). Sections and
// keys are indexed, so loading and lookups take the same time per line however
// large the file.
class IniFile {
public:
  enum class Encoding { Windows1252, Utf8 };

  IniFile() = default;
  explicit IniFile(Encoding encoding) : m_encoding(encoding) {}

  // Replaces the contents with the file's. Returns false (and leaves the
  // contents empty) when the file does not exist; throws std::runtime_error
  // naming the file when it exists but cannot be read.
  bool load(const QString& path);
  // Writes atomically. Throws std::runtime_error naming the file when it
  // cannot be written or a text cannot be represented in the encoding.
  void save(const QString& path) const;

  // Owner-only files get mode 0600 before their contents become visible
  // under the final name (for files holding passwords).
  void setOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }
  bool ownerOnly() const { return m_ownerOnly; }
  void setEncoding(Encoding encoding) { m_encoding = encoding; }
  Encoding encoding() const { return m_encoding; }

  QString value(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
  // The value as a decimal integer, or `defaultValue` when missing or not a number.
  int intValue(const QString& section, const QString& key, int defaultValue = 0) const;
  bool hasSection(const QString& section) const;
  bool hasKey(const QString& section, const QString& key) const;
  QStringList sections() const;
  QStringList keys(const QString& section) const;
  // The section's lines as "Key=Value".
  QStringList readSectionValues(const QString& section) const;

  // Replaces an existing key's value in place; a new key goes to the end of
  // its section, a new section to the end of the file. Throws
  // std::invalid_argument for names or values that cannot be written as
  // one line (line breaks, '=' in a key, ']' in a section, empty names).
  void setValue(const QString& section, const QString& key, const QString& value);
  // Adds an empty section unless one of that name exists.
  void addSection(const QString& section);
  bool removeKey(const QString& section, const QString& key);
  bool eraseSection(const QString& section);
  void clear();

  QString toText() const;
  void fromText(const QString& text);

private:
  struct Entry {
    QString key;
    QString value;
  };
  struct Section {
    QString name;
    std::vector<Entry> entries;
    // Case-folded key -> position in entries; only for sections past a
    // few keys (a hash per small section costs more than a scan).
    QHash<QString, size_t> index;

    const Entry* find(const QString& trimmedKey) const;
    Entry* find(const QString& trimmedKey);
    void add(const QString& key, const QString& value);
    void reindex();
  };

  const Section* findSection(const QString& name) const;
  Section* findSection(const QString& name);
  static const Entry* findEntry(const Section& section, const QString& key);
  Section& sectionForWrite(const QString& name);
  Section& appendSection(const QString& trimmedName, const QString& foldedName);

  std::vector<Section> m_sections;
  QHash<QString, size_t> m_index; // case-folded name -> position in m_sections
  Encoding m_encoding = Encoding::Windows1252;
  bool m_ownerOnly = false;
};

} // namespace ld
