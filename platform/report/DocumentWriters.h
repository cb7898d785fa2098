#pragma once

#include "platform/report/PageWriter.h"

#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>
#include <vector>

namespace ld::report {

// The texts of a page gathered into lines: texts whose vertical middles fall
// within one line's height print on the same line, left to right.
struct TextRow {
  double top = 0;
  double bottom = 0;
  std::vector<const DrawText*> items;
};
std::vector<TextRow> textRows(const PageDrawing& page);
// The column of a text that starts at `leftMm`: the last stop at or left of it.
int columnOf(const std::vector<double>& stops, double leftMm);

// Each writer below writes its file under a temporary name in the target's
// folder and renames it over the target only when the whole document is
// written: a failure on the way leaves an earlier file of that name as it was.

// Rich text (RTF, Windows-1252): each printed line a paragraph with tab stops at
// the texts' positions, fonts and sizes kept, a page break between pages.
class RtfWriter : public PageWriter {
public:
  explicit RtfWriter(const QString& fileName) : m_fileName(fileName) {}
  void begin(const DocumentInfo& info) override;
  void write(const PageDrawing& page, const RenderContext& context) override;
  void finish() override;

private:
  int fontIndex(const QString& family);
  QString m_fileName;
  DocumentInfo m_info;
  std::unique_ptr<QTemporaryFile> m_body; // the body, before the font table is known
  QStringList m_fonts;
  int m_pages = 0;
};

// HTML (UTF-8): one table per page, one row per printed line, one column per
// report column; "<<" and ">>" links between the pages.
class HtmlTableWriter : public PageWriter {
public:
  HtmlTableWriter(const QString& fileName, QString backLink, QString forwardLink)
      : m_fileName(fileName), m_back(std::move(backLink)), m_forward(std::move(forwardLink)) {}
  void begin(const DocumentInfo& info) override;
  void write(const PageDrawing& page, const RenderContext& context) override;
  void finish() override;

private:
  QString m_fileName;
  QString m_back;
  QString m_forward;
  DocumentInfo m_info;
  QSaveFile m_file;
  int m_pages = 0;
};

// HTML with CSS2 positioning (UTF-8): every text, line, box and image placed
// where it prints, a block per page, "<<" and ">>" links between the pages.
class Css2Writer : public PageWriter {
public:
  Css2Writer(const QString& fileName, QString backLink, QString forwardLink)
      : m_fileName(fileName), m_back(std::move(backLink)), m_forward(std::move(forwardLink)) {}
  void begin(const DocumentInfo& info) override;
  void write(const PageDrawing& page, const RenderContext& context) override;
  void finish() override;

private:
  QString m_fileName;
  QString m_back;
  QString m_forward;
  DocumentInfo m_info;
  QSaveFile m_file;
  QSet<int> m_imagesWritten;
  int m_pages = 0;
};

// A spreadsheet in the XML Spreadsheet 2003 format (SpreadsheetML), which
// Excel and LibreOffice open whatever the extension: one row per printed
// line, one column per report column, numbers as numbers.
class SpreadsheetWriter : public PageWriter {
public:
  explicit SpreadsheetWriter(const QString& fileName) : m_fileName(fileName) {}
  void begin(const DocumentInfo& info) override;
  void write(const PageDrawing& page, const RenderContext& context) override;
  void finish() override;

private:
  QString m_fileName;
  DocumentInfo m_info;
  QSaveFile m_file;
};

} // namespace ld::report
