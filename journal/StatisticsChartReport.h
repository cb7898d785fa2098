#pragma once

#include "framework/report/ReportFormEditor.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"

#include <QImage>
#include <QString>
#include <QTemporaryFile>

#include <memory>

// The print of a statistics chart (template rbGraficoEst.rtm): the chart's
// image under the company header with a title and a subtitle. The image is
// kept in a temporary file of this report's own, so two prints (or two
// stations sharing a reports folder) never overwrite each other's chart;
// the file goes with the report.
namespace ld::journal {

class StatisticsChartReport : public fw::ReportFormEditor {
public:
  static constexpr const char* kTemplate = "rbGraficoEst.rtm";
  static constexpr const char* kDataSource = "qryVersao";

  explicit StatisticsChartReport(fw::TsysControl& session);
  ~StatisticsChartReport() override;

  void setTitle(const QString& title) { m_title = title; }
  void setSubtitle(const QString& subtitle) { m_subtitle = subtitle; }
  const QString& title() const { return m_title; }
  const QString& subtitle() const { return m_subtitle; }
  // Saves the chart to the report's image file (replacing what it held).
  // False when the file could not be written; the report then prints no
  // image.
  bool setChartImage(const QImage& image);
  // The image file; empty before a chart was given.
  QString imageFile() const;

  // The header's texts: "00012 - <company name>" and "CNPJ : <cnpj>".
  QString companyLine() const;
  QString cnpjLine() const;

  report::Report& report() { return m_report; }

private:
  report::Report m_report;
  // One row, so that the report prints one page.
  report::MemoryDataSource m_row;
  std::unique_ptr<QTemporaryFile> m_image;
  QString m_title;
  QString m_subtitle;
};

} // namespace ld::journal
