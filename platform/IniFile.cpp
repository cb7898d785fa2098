#include "platform/IniFile.h"

#include "platform/Win1252.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace ld {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

[[noreturn]] void invalid(const QString &what, const QString &text)
{
    throw std::invalid_argument(QStringLiteral("IniFile: invalid %1 \"%2\"").arg(what, text).toStdString());
}

void checkSectionName(const QString &name)
{
    if (name.isEmpty() || hasLineBreak(name) || name.contains(QLatin1Char(']')))
        invalid(QStringLiteral("section name"), name);
}

void checkKey(const QString &key)
{
    if (key.isEmpty() || hasLineBreak(key) || key.contains(QLatin1Char('='))
        || key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';'))) {
        invalid(QStringLiteral("key"), key);
    }
}

[[noreturn]] void fileError(const char *what, const QString &path, const QString &reason)
{
    throw std::runtime_error(
        QStringLiteral("%1 \"%2\": %3").arg(QLatin1String(what), path, reason).toStdString());
}

} // namespace

bool IniFile::load(const QString &path)
{
    m_sections.clear();
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        fileError("cannot read", path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fileError("cannot read", path, file.errorString());
    fromText(m_encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : win1252::decode(bytes));
    return true;
}

void IniFile::save(const QString &path) const
{
    const QString text = toText();
    QByteArray bytes;
    if (m_encoding == Encoding::Utf8) {
        bytes = text.toUtf8();
    } else {
        bool ok = true;
        bytes = win1252::encode(text, &ok);
        if (!ok)
            fileError("cannot write", path, QStringLiteral("a value has characters that Windows-1252 cannot represent"));
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fileError("cannot write", path, file.errorString());
    // Applied to the temporary file, so the contents never appear under the
    // final name with wider permissions.
    if (m_ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fileError("cannot restrict the permissions of", path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        fileError("cannot write", path, file.errorString());
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *found = findSection(section);
    const Entry *entry = found ? findEntry(*found, key) : nullptr;
    return entry ? entry->value : defaultValue;
}

int IniFile::intValue(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int number = value(section, key).toInt(&ok, 10);
    return ok ? number : defaultValue;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    return found && findEntry(*found, key);
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &section : m_sections)
        names.append(section.name);
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *found = findSection(section)) {
        for (const Entry &entry : found->entries)
            names.append(entry.key);
    }
    return names;
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    QStringList lines;
    if (const Section *found = findSection(section)) {
        for (const Entry &entry : found->entries)
            lines.append(entry.key + QLatin1Char('=') + entry.value);
    }
    return lines;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString trimmedKey = key.trimmed();
    checkKey(trimmedKey);
    if (hasLineBreak(value))
        invalid(QStringLiteral("value for key ") + trimmedKey, value);
    // Stored as a reload would give it back.
    const QString trimmedValue = value.trimmed();
    Section &target = sectionForWrite(section);
    for (Entry &entry : target.entries) {
        if (sameName(entry.key, trimmedKey)) {
            entry.value = trimmedValue;
            return;
        }
    }
    target.entries.push_back({trimmedKey, trimmedValue});
}

void IniFile::addSection(const QString &section)
{
    sectionForWrite(section);
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    Section *found = findSection(section);
    if (!found)
        return false;
    const QString trimmedKey = key.trimmed();
    auto &entries = found->entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (sameName(it->key, trimmedKey)) {
            entries.erase(it);
            return true;
        }
    }
    return false;
}

bool IniFile::eraseSection(const QString &section)
{
    const QString name = section.trimmed();
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (sameName(it->name, name)) {
            m_sections.erase(it);
            return true;
        }
    }
    return false;
}

QString IniFile::toText() const
{
    QString text;
    for (const Section &section : m_sections) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + section.name + QLatin1String("]\n");
        for (const Entry &entry : section.entries)
            text += entry.key + QLatin1Char('=') + entry.value + QLatin1Char('\n');
    }
    return text;
}

void IniFile::fromText(const QString &text)
{
    m_sections.clear();
    Section *current = nullptr;
    const bool byteOrderMark = text.startsWith(QChar(0xFEFF));
    const QStringList lines = text.mid(byteOrderMark ? 1 : 0).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed(); // also drops the '\r' of CRLF files
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            if (name.isEmpty()) {
                current = nullptr;
                continue;
            }
            current = findSection(name);
            if (!current)
                current = &m_sections.emplace_back(Section{name, {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!current || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!key.isEmpty() && !findEntry(*current, key))
            current->entries.push_back({key, line.mid(equals + 1).trimmed()});
    }
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const QString trimmed = name.trimmed();
    for (const Section &section : m_sections) {
        if (sameName(section.name, trimmed))
            return &section;
    }
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

const IniFile::Entry *IniFile::findEntry(const Section &section, const QString &key)
{
    const QString trimmed = key.trimmed();
    for (const Entry &entry : section.entries) {
        if (sameName(entry.key, trimmed))
            return &entry;
    }
    return nullptr;
}

IniFile::Section &IniFile::sectionForWrite(const QString &name)
{
    const QString trimmed = name.trimmed();
    checkSectionName(trimmed);
    if (Section *found = findSection(trimmed))
        return *found;
    return m_sections.emplace_back(Section{trimmed, {}});
}

} // namespace ld
