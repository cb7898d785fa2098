#pragma once

#include "platform/report/DataSource.h"
#include "platform/report/PageProducer.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportHooks.h"
#include "platform/report/ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>

namespace ld::report {

// A report bound to its template file, its data sources and the report code's
// hooks: what a report form holds. Each run (preview, print, export) starts
// from a fresh copy of the template, so changes hooks make in one run never
// leak into the next. The report must outlive its runs.
class Report {
public:
  Report();
  ~Report();

  void setTemplateFileName(const QString& fileName) { m_fileName = fileName; }
  const QString& templateFileName() const { return m_fileName; }
  // Reads the template file. Throws TemplateError (missing or broken file).
  void loadTemplate();
  void setTemplate(ReportTemplate report) { m_template = std::move(report); }
  const ReportTemplate& reportTemplate() const { return m_template; }
  ReportTemplate& reportTemplate() { return m_template; }

  // Data sources by the name templates give them. Not owned.
  void setDataSource(const QString& name, DataSource* source);
  DataSource* dataSource(const QString& name) const;

  ReportHooks& hooks() { return m_hooks; }
  const ReportHooks& hooks() const { return m_hooks; }

  void setFormatSettings(const FormatSettings& settings) { m_settings = settings; }
  const FormatSettings& formatSettings() const { return m_settings; }
  // The date and time the report prints as "now" (default: the moment each run starts).
  void setPrintDateTime(const QDateTime& moment) { m_printDateTime = moment; }
  QDateTime printDateTime() const { return m_printDateTime; }

  // A new run over the pages. Hooks run while pages are produced.
  std::unique_ptr<PageProducer> start() const;
  // A run of another template (an edited copy) with this report's data and hooks.
  std::unique_ptr<PageProducer> start(const ReportTemplate& other) const;

private:
  QString m_fileName;
  ReportTemplate m_template;
  QHash<QString, DataSource*> m_sources;
  ReportHooks m_hooks;
  FormatSettings m_settings;
  QDateTime m_printDateTime;
};

} // namespace ld::report
