#pragma once

#include "framework/report/ReportFormEditor.h"

#include <memory>
#include <vector>

namespace ld::test {

// A report form's output that shows nothing and counts what reached it:
// previews, prints and text prints alike.
struct CountingReportOutput : fw::ReportFormOutput {
  int runs = 0;
  bool raisePreview() override { return false; }
  void showPreview(std::shared_ptr<report::PreviewDocument>, const QString&, bool) override { ++runs; }
  void stopPreviewGeneration() override {}
  void printReport(report::PageProducer&) override { ++runs; }
  void printText(const std::vector<report::TextPage>&, const report::TextPrinterOptions&) override { ++runs; }
  void openDesigner() override {}
};

} // namespace ld::test
