#pragma once

#include "platform/report/PageDrawing.h"
#include "platform/report/PageProducer.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ld::report {

class PreviewDocument;

// Text mode for matrix printers: pages of lines and columns. Columns are on
// the 10-characters-per-inch grid whatever the pitch a text prints in; the
// condensed pitches (12 and 17 cpi) only make a text narrower.
enum class Pitch { Cpi10 = 10, Cpi12 = 12, Cpi17 = 17 };
enum class TextPrinterModel { Epson = 0, Grafico = 1, HP = 2, Personalizado = 3, Rima = 4 };

struct TextPrinterOptions {
  int linesPerPage = 66;
  int columns = 80;
  bool transliterate = true; // accents removed as the text is printed ("Relatório" -> "Relatorio")
  TextPrinterModel model = TextPrinterModel::Epson;
  int firstPage = 1;
  int lastPage = 9999;
  int copies = 1;
  QString title; // the preview's caption and the document's title
};

struct TextItem {
  int line = 1;              // 1-based
  int column = 1;            // 1-based start column of the plain-text rendering
  double physicalColumn = 1; // where it prints on paper, in 10-cpi columns (1-based)
  Pitch pitch = Pitch::Cpi10;
  QString text;
};

struct TextPage {
  int number = 0; // 1-based, in printing order
  std::vector<TextItem> items;
};

// The text printer: print at line and column, right-aligned to a column, and
// new pages with a before-new-page hook (the page footer) and a page-start
// hook (the page header). Finished pages go to the page sink as they are
// done, or are kept for pages() when no sink is set.
class TextPrinter {
public:
  using PageHook = std::function<void(TextPrinter&)>;
  using PageSink = std::function<void(const TextPage&)>;

  explicit TextPrinter(TextPrinterOptions options = {});
  TextPrinterOptions& options() { return m_options; }
  const TextPrinterOptions& options() const { return m_options; }

  void setPageStartHook(PageHook hook) { m_pageStart = std::move(hook); }
  void setBeforeNewPageHook(PageHook hook) { m_beforeNewPage = std::move(hook); }
  void setPageSink(PageSink sink) { m_sink = std::move(sink); }

  // Starts the first page (running the page-start hook). Pages kept from an
  // earlier run are dropped.
  void open();
  void print(int line, int column, const QString& text, Pitch pitch = Pitch::Cpi10);
  // Prints so that the text ends just before `endColumn` (it starts at
  // endColumn minus its length).
  void printRight(int line, int endColumn, const QString& text, Pitch pitch = Pitch::Cpi10);
  // Runs the before-new-page hook on the current page, finishes it, starts the
  // next one and runs the page-start hook. Returns the new page's number.
  int newPage();
  // Finishes the last page.
  void close();
  bool isOpen() const { return m_open; }
  int pageNumber() const { return m_current.number; }

  const std::vector<TextPage>& pages() const { return m_pages; }
  std::vector<TextPage> takePages() { return std::move(m_pages); }

private:
  void finishPage();
  TextPrinterOptions m_options;
  PageHook m_pageStart;
  PageHook m_beforeNewPage;
  PageSink m_sink;
  TextPage m_current;
  std::vector<TextPage> m_pages;
  bool m_open = false;
};

// The header most text-mode reports print at the top of each page:
// line 2 column 4 the title (12 cpi) and column 70 the page label and number
// "00000" (17 cpi), each printed twice as matrix printers darken text; line 3
// column 4 a rule of 124 "="; line 4 column 4 the company code "0000", " - "
// and the company name, and column 65 the date and time "dd/mm/yyyy hh:mm:ss"
// (17 cpi).
struct TextPageHeader {
  QString title;
  QString pageLabel = QStringLiteral("Pag.: ");
  int pageNumber = 1;
  int companyCode = 0;
  QString companyName;
  QDateTime printedAt;
};
void printStandardHeader(TextPrinter& printer, const TextPageHeader& header);
// The footer printed before each new page: a rule of 124 "=" on line 62 and
// the text on line 63 column 60 (17 cpi).
void printStandardFooter(TextPrinter& printer,
                         const QString& text = QStringLiteral("Vantor Doravive Voravuveduva"));

// "Relatório Ação" -> "Relatorio Acao".
QString transliterate(const QString& text);

// A page as plain text: one line per page line (trailing blanks trimmed), each
// text at its column, one character per column whatever its pitch. Where
// texts overlap a later one wins, except that blanks never erase and an
// underscore printed over a character leaves it (as the printer overprints).
QString toPlainText(const TextPage& page, const TextPrinterOptions& options);

// The page drawn as the printer prints it: a monospaced font on a page of
// 8.5 x 11 inches (66 lines at 6 lines per inch), for previews, printers and PDF.
PageDrawing textPageDrawing(const TextPage& page, const TextPrinterOptions& options);
DocumentInfo textDocumentInfo(const TextPrinterOptions& options);
// The pages as a producer, for the printer and the file devices.
std::unique_ptr<PageProducer> textPagesProducer(const std::vector<TextPage>& pages,
                                                const TextPrinterOptions& options);
// Sends every finished page of the printer to a preview document.
void sendPagesTo(TextPrinter& printer, PreviewDocument& preview);

// The pages as a text file in Windows-1252: CR LF line ends, a form feed
// between pages. Throws std::runtime_error when the file cannot be written.
void writeTextFile(const QString& fileName, const std::vector<TextPage>& pages,
                   const TextPrinterOptions& options);

// The pages as the text printer saves them to a file: every page exactly
// options.linesPerPage lines ending in CR LF (lines without text are empty),
// no form feed, single bytes in Windows-1252 with accented letters replaced
// by their plain letters. The texts of a page are applied sorted by line,
// column, pitch and then text (case folded); each text is placed after the
// line is padded with blanks, or cut, to column - 1 characters, so a later
// text at the same or a greater column replaces the rest of the line. The
// file is replaced only when complete. Throws TextFileError when it cannot be
// written.
class TextFileError : public std::runtime_error {
public:
  explicit TextFileError(const QString& fileName);
  const QString& fileName() const { return m_fileName; }
  // "Erro na abertura do arquivo...", two line breaks, "Arquivo: " and the name.
  QString message() const;

private:
  QString m_fileName;
};
QByteArray pagedTextFileBytes(const std::vector<TextPage>& pages, const TextPrinterOptions& options);
void writePagedTextFile(const QString& fileName, const std::vector<TextPage>& pages,
                        const TextPrinterOptions& options);

} // namespace ld::report
