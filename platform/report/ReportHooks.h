#pragma once

#include "platform/report/ReportFormat.h"
#include "platform/report/ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

namespace ld::report {

class DataSource;

// A component of the running report, by name. When the template has no
// component of that name every setter does nothing and every getter returns
// a default, so report code may name components a template leaves out.
// Changes last for the rest of the run (the next rows see them too) and never
// reach the template file.
class ComponentRef {
public:
  explicit ComponentRef(Component* component = nullptr) : m_c(component) {}
  bool exists() const { return m_c != nullptr; }
  Component* get() const { return m_c; }

  QString text() const { return m_c ? m_c->text : QString(); }
  void setText(const QString& text) {
    if (m_c) m_c->text = text;
  }
  bool isVisible() const { return m_c && m_c->visible; }
  void setVisible(bool visible) {
    if (m_c) m_c->visible = visible;
  }
  FontSpec font() const { return m_c ? m_c->font : FontSpec(); }
  void setFont(const FontSpec& font) {
    if (m_c) m_c->font = font;
  }
  void setBold(bool bold) {
    if (m_c) m_c->font.bold = bold;
  }
  RectMm geometry() const { return m_c ? m_c->rect : RectMm(); }
  void setGeometry(const RectMm& rect) {
    if (m_c) m_c->rect = rect;
  }
  void setLeft(double mm) {
    if (m_c) m_c->rect.left = mm;
  }
  void setTop(double mm) {
    if (m_c) m_c->rect.top = mm;
  }
  void setWidth(double mm) {
    if (m_c) m_c->rect.width = mm;
  }
  void setHeight(double mm) {
    if (m_c) m_c->rect.height = mm;
  }
  void setAlignment(HAlign alignment) {
    if (m_c) m_c->alignment = alignment;
  }
  void setFormat(const QString& format) {
    if (m_c) m_c->format = format;
  }
  void setBlankWhenZero(bool blank) {
    if (m_c) m_c->blankWhenZero = blank;
  }

private:
  Component* m_c;
};

class BandRef {
public:
  explicit BandRef(Band* band = nullptr) : m_b(band) {}
  bool exists() const { return m_b != nullptr; }
  bool isVisible() const { return m_b && m_b->visible; }
  void setVisible(bool visible) {
    if (m_b) m_b->visible = visible;
  }
  double height() const { return m_b ? m_b->height : 0; }
  void setHeight(double mm) {
    if (m_b) m_b->height = mm;
  }

private:
  Band* m_b;
};

class GroupRef {
public:
  explicit GroupRef(Group* group = nullptr) : m_g(group) {}
  bool exists() const { return m_g != nullptr; }
  bool newPage() const { return m_g && m_g->newPage; }
  void setNewPage(bool newPage) {
    if (m_g) m_g->newPage = newPage;
  }

private:
  Group* m_g;
};

// What a hook sees of the running report.
class ReportContext {
public:
  virtual ~ReportContext();
  virtual ComponentRef component(const QString& name) = 0;
  virtual BandRef band(const QString& name) = 0;
  // By the group's name or by the name of its header or footer band.
  virtual GroupRef group(const QString& name) = 0;
  // In component hooks: the component being printed.
  virtual ComponentRef self() = 0;
  // A field of the row the band prints (NULL when there is no such field).
  virtual db::Value value(const QString& field) const = 0;
  // A field of the current row of a named data source.
  virtual db::Value value(const QString& source, const QString& field) const = 0;
  virtual DataSource* dataSource(const QString& name) const = 0;
  virtual int pageNumber() const = 0;
  virtual QDateTime printDateTime() const = 0;
  virtual const FormatSettings& formatSettings() const = 0;
  // The running copy of the template.
  virtual ReportTemplate& runningTemplate() = 0;
};

using ReportHook = std::function<void(ReportContext&)>;
using TextHook = std::function<void(ReportContext&, QString& text)>;

// Report code registered by name. A name the template does not have is never
// called; registering again replaces the earlier hook.
class ReportHooks {
public:
  // Once, before the first page.
  void onReportBeforePrint(ReportHook hook) { m_report = std::move(hook); }
  // Before each printing of the band (page header: on every page; detail: on
  // every row). The hook may hide the band for this printing.
  void onBandBeforePrint(const QString& band, ReportHook hook) { m_bands[band.toLower()] = std::move(hook); }
  // When a sub-report starts over its rows, before its data source is read
  // from the first row (the hook may change the source's parameters).
  void onSubReportStart(const QString& subReport, ReportHook hook) {
    m_subReports[subReport.toLower()] = std::move(hook);
  }
  // Before the component prints; it may change the component or hide it.
  void onComponentPrint(const QString& component, ReportHook hook) {
    m_prints[component.toLower()] = std::move(hook);
  }
  // After a label's, field's or variable's text is made; the hook may change it.
  void onComponentGetText(const QString& component, TextHook hook) {
    m_texts[component.toLower()] = std::move(hook);
  }
  void clear() { *this = ReportHooks(); }

  const ReportHook* reportBeforePrint() const { return m_report ? &m_report : nullptr; }
  const ReportHook* bandBeforePrint(const QString& band) const { return find(m_bands, band); }
  const ReportHook* subReportStart(const QString& name) const { return find(m_subReports, name); }
  const ReportHook* componentPrint(const QString& name) const { return find(m_prints, name); }
  const TextHook* componentGetText(const QString& name) const { return find(m_texts, name); }

private:
  template <class H> static const H* find(const QHash<QString, H>& hash, const QString& name) {
    auto it = hash.constFind(name.toLower());
    return it == hash.constEnd() ? nullptr : &*it;
  }
  ReportHook m_report;
  QHash<QString, ReportHook> m_bands;
  QHash<QString, ReportHook> m_subReports;
  QHash<QString, ReportHook> m_prints;
  QHash<QString, TextHook> m_texts;
};

} // namespace ld::report
