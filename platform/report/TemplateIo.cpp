/*
 * Reads and writes report templates as text with one statement per line. An opening line such as
 * "band detail Rows" runs to its own "end", and between them stand nested elements and "key =
 * value" properties. On loading, Parser builds the tree by recursive descent and validate then
 * checks what the grammar does not, such as repeated names; on saving, validate runs first and
 * Writer produces the text. Writer leaves out values equal to a freshly built element's, which is
 * also what Parser starts from, so the two must change together.
 */
#include "platform/report/TemplateIo.h"

#include "platform/report/TemplateProperties.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ld::report {

TemplateError::TemplateError(const QString& fileName, int line, const QString& message)
    : std::runtime_error((line > 0 ? QStringLiteral("%1 (linha %2): %3").arg(fileName).arg(line).arg(message)
                                   : QStringLiteral("%1: %2").arg(fileName, message))
                             .toStdString()),
      m_fileName(fileName), m_line(line), m_message(message) {}

namespace {

// The reverse of the unescaping in splitWords. Line breaks must be escaped because Parser cuts the
// text at each newline before it looks at quotes, so a raw one would split the value across two
// statements.
QString quote(const QString& text) {
  QString out = QStringLiteral("\"");
  for (QChar c : text) {
    if (c == u'"')
      out += QStringLiteral("\\\"");
    else if (c == u'\\')
      out += QStringLiteral("\\\\");
    else if (c == u'\n')
      out += QStringLiteral("\\n");
    else if (c == u'\t')
      out += QStringLiteral("\\t");
    else if (c == u'\r')
      out += QStringLiteral("\\r");
    else
      out += c;
  }
  return out + u'"';
}

// Splits a statement into words; a quoted word may hold blanks and escapes.
// Returns false on an unterminated quote.
bool splitWords(const QString& line, QStringList& words, QStringList* quotedFlags = nullptr) {
  // Example: the line band detail "My rows" gives three words, the last with its blank kept. On a
  // false return, words still holds those read before the open quote.
  int i = 0;
  const int n = static_cast<int>(line.size());
  while (i < n) {
    while (i < n && line.at(i).isSpace())
      ++i;
    if (i >= n) break;
    if (line.at(i) == u'"') {
      QString word;
      ++i;
      bool closed = false;
      while (i < n) {
        QChar c = line.at(i++);
        if (c == u'"') {
          closed = true;
          break;
        }
        if (c == u'\\' && i < n) {
          QChar e = line.at(i++);
          // n, t and r become control characters. Any other escaped character stands for itself,
          // which covers the quote and the backslash.
          word += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e;
        } else {
          word += c;
        }
      }
      if (!closed) return false;
      words << word;
      if (quotedFlags) *quotedFlags << "q";
    } else {
      // Only a quote at the start of a word opens a quoted one; inside a bare word it is an
      // ordinary character.
      int start = i;
      while (i < n && !line.at(i).isSpace())
        ++i;
      words << line.mid(start, i - start);
      if (quotedFlags) *quotedFlags << "";
    }
  }
  return true;
}

// Recursive descent over the lines, with one parse method for each kind of element. Each method is
// handed the words of its opening line and consumes statements up to and including the matching
// "end". The position and the last property read are members, so nested calls carry on where the
// caller stopped.
class Parser {
public:
  Parser(const QString& text, const QString& fileName) : m_fileName(fileName) { m_lines = text.split(u'\n'); }

  ReportTemplate parse() {
    ReportTemplate report;
    QStringList words;
    if (!nextStatement(words)) fail(QStringLiteral("arquivo vazio"));
    if (words.value(0) != u"report") fail(QStringLiteral("esperado 'report'"));
    // The name may be absent; it is then empty here, and loadTemplate fills it in from the file
    // name.
    report.name = words.value(1);
    while (true) {
      if (!nextStatement(words)) fail(QStringLiteral("falta 'end' do relatório"));
      if (words.value(0) == u"end") break;
      if (words.value(0) == u"band")
        report.body.bands.push_back(parseBand(words, false));
      else if (words.value(0) == u"group")
        report.body.groups.push_back(parseGroup(words));
      else
        setProperty(report);
    }
    // Blank lines and comments may still follow the closing "end"; any other statement is an
    // error.
    QStringList rest;
    if (nextStatement(rest)) fail(QStringLiteral("texto após o fim do relatório"));
    return report;
  }

private:
  // m_lineNo is the last line looked at, so a missing "end" is reported near the bottom of the
  // file and not at the element left open.
  [[noreturn]] void fail(const QString& message) const { throw TemplateError(m_fileName, m_lineNo, message); }

  // The next non-blank, non-comment line as words; m_rawValue keeps the text after '='.
  bool nextStatement(QStringList& words) {
    while (m_index < m_lines.size()) {
      m_lineNo = m_index + 1;
      const QString line = m_lines.at(m_index++).trimmed();
      if (line.isEmpty() || line.startsWith(u'#')) continue;
      words.clear();
      m_key.clear();
      m_value.clear();
      int eq = static_cast<int>(line.indexOf(u'='));
      int quotePos = static_cast<int>(line.indexOf(u'"'));
      // A property has its '=' before any quote: text = "a=b" sets text to a=b, while in label
      // "a=b" the quote comes first and the line is split into words.
      if (eq > 0 && (quotePos < 0 || eq < quotePos)) {
        m_key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        if (value.startsWith(u'"')) {
          QStringList parts;
          // A quoted value must be the whole value, so anything after the closing quote is an
          // error. Unquoted values are taken as they stand, blanks and backslashes included.
          if (!splitWords(value, parts) || parts.size() != 1)
            fail(QStringLiteral("texto entre aspas inválido"));
          value = parts.first();
        }
        m_value = value;
        // The "=" marker as first word keeps a property from being taken for a keyword, even when
        // its key is "end" or "band".
        words << QStringLiteral("=") << m_key;
        return true;
      }
      if (!splitWords(line, words)) fail(QStringLiteral("aspas sem fechamento"));
      return true;
    }
    return false;
  }

  // Uses the key and value left by the latest nextStatement, so it must run before another
  // statement is read. An empty key means the line was no property, so the word on it is unknown
  // here.
  template <class T> void setProperty(T& element) {
    if (m_key.isEmpty()) fail(QStringLiteral("comando desconhecido"));
    if (m_key == u"name") fail(QStringLiteral("o nome vai na linha de abertura"));
    QString error;
    if (!setPropertyText(element, m_key, m_value, &error)) fail(error);
  }

  Band parseBand(const QStringList& header, bool inGroup) {
    auto kind = bandKindFromName(header.value(1));
    if (!kind || header.size() != 3) fail(QStringLiteral("esperado 'band <tipo> <nome>'"));
    // Group bands are accepted only from parseGroup, and parseGroup accepts no others. A
    // sub-report's bands pass inGroup as false, since its groups also go through parseGroup.
    const bool groupKind = *kind == BandKind::GroupHeader || *kind == BandKind::GroupFooter;
    if (groupKind != inGroup)
      fail(inGroup ? QStringLiteral("um grupo só tem bandas groupHeader e groupFooter")
                   : QStringLiteral("bandas de grupo ficam dentro de 'group'"));
    Band band;
    band.kind = *kind;
    band.name = header.value(2);
    QStringList words;
    while (true) {
      if (!nextStatement(words)) fail(QStringLiteral("falta 'end' da banda %1").arg(band.name));
      if (words.value(0) == u"end") return band;
      if (words.value(0) == u"=") {
        setProperty(band);
        continue;
      }
      // Whatever is neither "end" nor a property must open a component; parseComponent rejects
      // unknown words.
      band.components.push_back(parseComponent(words));
    }
  }

  Group parseGroup(const QStringList& header) {
    if (header.size() != 2) fail(QStringLiteral("esperado 'group <nome>'"));
    Group group;
    group.name = header.value(1);
    QStringList words;
    while (true) {
      if (!nextStatement(words)) fail(QStringLiteral("falta 'end' do grupo %1").arg(group.name));
      if (words.value(0) == u"end") return group;
      if (words.value(0) == u"band") {
        Band band = parseBand(words, true);
        // parseBand has let only the two group kinds through, so anything but a header is the
        // footer. Each slot takes one band.
        auto& slot = band.kind == BandKind::GroupHeader ? group.header : group.footer;
        if (slot) fail(QStringLiteral("banda repetida no grupo %1").arg(group.name));
        slot = std::move(band);
        continue;
      }
      setProperty(group);
    }
  }

  Component parseComponent(const QStringList& header) {
    auto kind = componentKindFromName(header.value(0));
    if (!kind || header.size() != 2) fail(QStringLiteral("esperado '<componente> <nome>' ou 'end'"));
    Component c;
    c.kind = *kind;
    c.name = header.value(1);
    // The section is created at once so that the bands and groups read below have a place to go.
    if (c.kind == ComponentKind::SubReport) c.subReport = DeepPtr<Section>(std::make_unique<Section>());
    QStringList words;
    while (true) {
      if (!nextStatement(words)) fail(QStringLiteral("falta 'end' do componente %1").arg(c.name));
      if (words.value(0) == u"end") return c;
      if (c.kind == ComponentKind::SubReport && words.value(0) == u"band") {
        c.subReport->bands.push_back(parseBand(words, false));
      } else if (c.kind == ComponentKind::SubReport && words.value(0) == u"group") {
        c.subReport->groups.push_back(parseGroup(words));
      } else {
        setProperty(c);
      }
    }
  }

  QString m_fileName;
  QStringList m_lines;
  int m_index = 0;
  int m_lineNo = 0;
  QString m_key;
  QString m_value;
};

// Writes the text Parser reads. Indentation is for the reader only, since Parser trims each line.
class Writer {
public:
  QString write(const ReportTemplate& r) {
    m_out = QStringLiteral("# Ledgerdesk report template\n");
    line(0, QStringLiteral("report ") + r.name);
    ReportTemplate defaults;
    properties(1, reportProperties(), r, defaults);
    section(1, r.body);
    line(0, QStringLiteral("end"));
    return m_out;
  }

private:
  void line(int depth, const QString& text) { m_out += QString(depth * 2, u' ') + text + u'\n'; }

  template <class T>
  void properties(int depth, const QList<PropertyInfo>& props, const T& element, const T& defaults) {
    // Values equal to the default are left out and come back from the default on loading. Changing
    // a default in the structures therefore changes the meaning of files already saved without
    // that property. The name is skipped because it stands on the opening line, and Parser refuses
    // it as a property.
    for (const PropertyInfo& p : props) {
      if (p.name == u"name") continue;
      const QString value = propertyText(element, p.name);
      if (value == propertyText(defaults, p.name)) continue;
      line(depth, p.name + QStringLiteral(" = ") + (p.type == PropertyType::Text ? quote(value) : value));
    }
  }

  void band(int depth, const Band& b) {
    line(depth, QStringLiteral("band %1 %2").arg(bandKindName(b.kind), b.name));
    Band defaults;
    properties(depth + 1, bandProperties(), b, defaults);
    for (const Component& c : b.components)
      component(depth + 1, c);
    line(depth, QStringLiteral("end"));
  }

  void component(int depth, const Component& c) {
    line(depth, QStringLiteral("%1 %2").arg(componentKindName(c.kind), c.name));
    Component defaults;
    // The properties compared are those of this kind, so the default element takes the same kind.
    defaults.kind = c.kind;
    properties(depth + 1, componentProperties(c.kind), c, defaults);
    if (c.kind == ComponentKind::SubReport && c.subReport) section(depth + 1, *c.subReport);
    line(depth, QStringLiteral("end"));
  }

  void section(int depth, const Section& s) {
    auto bandsOf = [&](std::initializer_list<BandKind> kinds) {
      for (const Band& b : s.bands)
        for (BandKind k : kinds)
          if (b.kind == k) band(depth, b);
    };
    // Bands are written by kind, not in stored order: title and page header, then the groups, then
    // the rest. Group bands are written only from inside their group.
    bandsOf({BandKind::Title, BandKind::PageHeader});
    for (const Group& g : s.groups) {
      line(depth, QStringLiteral("group ") + g.name);
      Group defaults;
      properties(depth + 1, groupProperties(), g, defaults);
      if (g.header) band(depth + 1, *g.header);
      if (g.footer) band(depth + 1, *g.footer);
      line(depth, QStringLiteral("end"));
    }
    bandsOf({BandKind::Detail, BandKind::Summary, BandKind::PageFooter});
  }

  QString m_out;
};

} // namespace

ReportTemplate parseTemplate(const QString& text, const QString& fileName) {
  Parser parser(text, fileName);
  return parser.parse();
}

QString templateToText(const ReportTemplate& report) {
  return Writer().write(report);
}

ReportTemplate loadTemplate(const QString& fileName) {
  QFile file(fileName);
  if (!file.exists()) throw TemplateError(fileName, 0, QStringLiteral("arquivo de relatório não encontrado"));
  if (!file.open(QIODevice::ReadOnly)) throw TemplateError(fileName, 0, file.errorString());
  ReportTemplate report = parseTemplate(QString::fromUtf8(file.readAll()), fileName);
  // Only the last suffix is dropped: "sales.v2.txt" becomes "sales.v2".
  if (report.name.isEmpty()) report.name = QFileInfo(fileName).completeBaseName();
  const QStringList problems = report.validate();
  if (!problems.isEmpty()) throw TemplateError(fileName, 0, problems.join(QStringLiteral("; ")));
  // Made absolute so that it still names the same file if the working directory changes later.
  report.fileName = QFileInfo(fileName).absoluteFilePath();
  return report;
}

void saveTemplate(const ReportTemplate& report, const QString& fileName) {
  // Checked before the file is opened, so a template that loadTemplate would refuse never replaces
  // one on disk.
  const QStringList problems = report.validate();
  if (!problems.isEmpty()) throw TemplateError(fileName, 0, problems.join(QStringLiteral("; ")));
  // QSaveFile writes to a temporary file and replaces the target only in commit(), so leaving
  // early by an exception keeps the old template.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) throw TemplateError(fileName, 0, file.errorString());
  file.write(templateToText(report).toUtf8());
  // commit() does not notice a failure of its own final flush: flush first.
  if (!file.flush() || !file.commit()) throw TemplateError(fileName, 0, file.errorString());
}

} // namespace ld::report
