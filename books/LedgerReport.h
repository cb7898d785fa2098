#pragma once

#include "books/AccountRangeReport.h"
#include "platform/db/Value.h"
#include "platform/report/ReportEngine.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace ld::db {
class Statement;
class Transaction;
} // namespace ld::db

// The general ledger ("Livro Razão"): for every analytic account of the
// range its opening balance, the period's entries in date order with the
// counterpart history and the balance at the end of each day, and the
// account's totals. The rows come from SP_LIST_LIVRO_RAZAO (data source
// "BDELivroRazao"), read forward straight from the database so that a book
// of any size prints one page at a time (a book sent to the printer reads
// them into a temporary file first); the company's cost centres feed
// "BDECentroDeCusto". The template is rbLivroRazao.rtm; text mode prints
// 66-line pages for matrix printers.
namespace ld::books {

// Which code precedes the account names of the template's group header.
enum class LedgerCodeStyle { None = 0, Reduced = 1, Ordered = 2 };

// Where the template places an entry's amounts and how tall its history is,
// by the history font's size and the history's length (in the template's
// millimetres).
struct LedgerRowGeometry {
  double amountTop = 0;
  double height = 4;
  bool operator==(const LedgerRowGeometry&) const = default;
};
LedgerRowGeometry ledgerRowGeometry(double historyPointSize, int historyLength);

class LedgerReport : public AccountRangeReport {
public:
  static constexpr const char* kTemplate = "rbLivroRazao.rtm";
  static constexpr const char* kRows = "BDELivroRazao";
  static constexpr const char* kCostCentres = "BDECentroDeCusto";
  // The columns the book reads, in the procedure's order, then the
  // calculated ID_CUSTO.
  static const QStringList& rowFields();

  LedgerReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~LedgerReport() override;

  report::Report& report() { return m_report; }

  // The base's creation, the stored entries font, then the company's cost
  // centres.
  bool FormCreate() override;
  // Opens the rows; on an error shows "Erro ao exibir o Livro Razão !!! ",
  // a line break and the message, and returns false: nothing prints then.
  // A run to the printer reads every row first (into a temporary file) and
  // releases the database before the first page goes out; other runs read
  // the rows as the pages are made and release the database after the last.
  bool OpenReportData() override;
  void def_btnPrinterClick() override;
  // Whether a run still holds the database (a cursor and its transaction).
  bool holdsDatabase() const;
  void PrintTextMode() override;
  void def_NewPage() override;

  // --- The form's own controls --------------------------------------------------------
  bool CkDataAbertura = false;
  LedgerCodeStyle rdgVisualizarCodigo = LedgerCodeStyle::None;
  // The entries font ("[Alterar Fonte Lançamentos]"), kept in the registry.
  report::FontSpec labFonteLancamentos = defaultFont();
  static report::FontSpec defaultFont();
  static QString fontKey() { return QStringLiteral("\\software\\vantor\\rovevozo\\forms\\Razao"); }
  void loadFont();
  void saveFont() const;

  // --- Parameters -------------------------------------------------------------------------
  // SP_LIST_LIVRO_RAZAO's inputs by name from a range form's values, in the
  // procedure's order without the totals switch (always "S"). All four
  // branch and cost-centre ends come from the form on every run. The cash
  // book reads the same procedure with the same values.
  static std::vector<std::pair<QString, db::Value>> livroRazaoParams(const AccountRangeReport& form);
  // "SP_LIST_LIVRO_RAZAO(:Empresa, ...)": the procedure over those
  // parameters, the totals switch on.
  static QString livroRazaoCall(const std::vector<std::pair<QString, db::Value>>& params);

  // --- Texts --------------------------------------------------------------------------------
  // The first date the book prints: the company's opening date with "Data
  // Abertura", else the initial date.
  QDate printedStart() const;
  // The group header's two lines for a row (parent, then account).
  QString parentHeading(const db::Row& row) const;
  QString accountHeading(const db::Row& row) const;
  // "00012 - 00034" with batches, else "00034".
  QString entryNumber(const db::Row& row) const;
  // "#,0.00;(#,0.00)" right-aligned in `width` characters.
  QString textAmount(const db::Value& value, int width) const;

protected:
  // The rows of a run; tests hand rows of their own.
  virtual report::DataSource& rows();

private:
  class Rows;
  class SpooledRows;
  void bindHooks();
  void readCostCentres();
  void printAccountHeader(int line, const db::Value& balance);
  void printAmount(int line, int column, const db::Value& value, int times);

  report::Report m_report;
  report::MemoryDataSource m_closed;
  std::unique_ptr<db::Transaction> m_rowsTransaction;
  std::unique_ptr<Rows> qryLivroRazao;
  // Rows of earlier runs, kept (with their transactions) while the form
  // lives: a preview still making its pages reads the rows it started with.
  std::vector<std::pair<std::unique_ptr<db::Transaction>, std::unique_ptr<Rows>>> m_earlierRuns;
  std::unique_ptr<SpooledRows> m_spooled;
  bool m_spoolRows = false; // the run in progress goes to the printer
  std::unique_ptr<report::MemoryDataSource> qryCentroCusto;
  int m_firstPage = 1;
  // Text mode's working state for one print.
  struct TextState;
  std::unique_ptr<TextState> m_text;
};

} // namespace ld::books
