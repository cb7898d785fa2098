#pragma once

#include "framework/report/ReportFormEditor.h"
#include "platform/Money.h"
#include "platform/db/Row.h"
#include "platform/db/Value.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"
#include "statements/StatementChoices.h"
#include "statements/StatementFormState.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace ld::fw {
class TsysDataModules;
}

// The printed user-defined statements: one statement of the working company
// and the statement appended to it, their lines' values computed by the
// statement formula engine (printer options) into tables kept in memory, and
// printed through the template the statement names (DE_RELATORIO). The
// templates' bands call the handlers bound here by band name. The form
// (statements/ui/ReportDemonstrativo.h) copies its controls into the public
// fields below.
namespace ld::statements {

class StatementFormulaEngine;
class StatementAccountSource;

// Rows kept in memory and read by the report through a filter that follows
// the current line of a line query: the line itself (ID_ITEM) or its
// sub-lines (DI_ORDEM under the line's code, the line excluded).
class StatementTable : public report::DataSource {
public:
  enum class Filter { Off, Line, SubLines };

  explicit StatementTable(QStringList fields);
  const QStringList& fieldNames() const { return *m_names; }
  void clear();
  void addRow(std::vector<db::Value> values);
  int rowCount() const { return static_cast<int>(m_rows.size()); }
  db::Row rowAt(int index) const;

  void setFilter(Filter filter) { m_filter = filter; }
  Filter filter() const { return m_filter; }
  // The line the filter follows (set on every move of its line query).
  void setCurrentLine(int company, int statement, int item, const QString& order);
  // The rows the filter lets through, in table order.
  std::vector<db::Row> visibleRows() const;

  bool first() override;
  bool next() override;
  db::Row row() const override;

private:
  bool accepts(const std::vector<db::Value>& r) const;

  std::shared_ptr<QStringList> m_names;
  std::vector<std::vector<db::Value>> m_rows;
  Filter m_filter = Filter::Off;
  int m_company = 0, m_statement = 0, m_item = 0;
  QString m_order;
  std::vector<std::size_t> m_visible;
  std::size_t m_pos = 0;
};

// The lines of one statement (all columns of DEMONSTRATIVO_ITEM, in
// DI_ORDEM order); each move hands the current line to the tables that
// follow it.
class StatementLineSource : public report::DataSource {
public:
  StatementLineSource() = default;
  void load(QStringList fields, std::vector<std::vector<db::Value>> rows);
  void clear();
  void follow(StatementTable* table) { m_followers.push_back(table); }
  int rowCount() const { return static_cast<int>(m_rows.size()); }
  const QStringList& fieldNames() const { return m_names; }

  bool first() override;
  bool next() override;
  db::Row row() const override;

private:
  void moved();

  QStringList m_names;
  std::vector<std::vector<db::Value>> m_rows;
  std::vector<StatementTable*> m_followers;
  std::size_t m_pos = 0;
};

class StatementPrintReport : public fw::ReportFormEditor, public StatementFormState {
public:
  static constexpr const char* kCab = "BDEPipelineDemoCab";
  static constexpr const char* kCabExp = "BDEPipelineDemoCabExp";
  static constexpr const char* kRod = "BDEPipelineDemoRod";
  static constexpr const char* kRodExp = "BDEPipelineDemoRodExp";

  StatementPrintReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~StatementPrintReport() override;

  report::Report& report() { return m_report; }

  // Currency, exercise start, the working month's dates, page 1 and the
  // statement list.
  void FormCreate();
  const std::vector<StatementChoice>& statements() const { return m_statements; }
  // Reads the statement list again (after a save elsewhere); the chosen
  // statement stays chosen while the list still holds it.
  void reloadStatements();
  // Chooses by code (false when the list does not hold it).
  bool selectStatement(int id);
  const StatementChoice* chosen() const;

  // The four checks, in order; the first failure is shown.
  bool ValidateParameters();
  // The template check, then the main and appended parts. A failure is
  // shown and nothing prints.
  bool BuildData();
  void def_btnPrinterClick() override;
  void def_btnVisualizarClick() override;
  // The base load, then the zebra restarts.
  void LoadTemplate() override;

  // A template name read from the database: a bare "*.rtm" name only.
  static bool isSafeTemplateName(const QString& name);
  // "@ANOANTERIOR" and "@ANOATUAL" (any case) replaced by the years.
  QString withYears(QString name) const;

  // --- The form's controls ------------------------------------------------
  bool def_cheImpSaldosCorrigidosDep = true;
  bool def_cheSaldosEncerrados = true;

  // --- Run state and tables (read by tests) -------------------------------
  int LastItem = 0;
  QString appendedName() const { return m_appendedName; }
  StatementLineSource& mainLines() { return m_cab; }
  StatementLineSource& appendedLines() { return m_rod; }
  StatementTable& mainWork() { return m_cabWork; }
  StatementTable& appendedWork() { return m_rodWork; }
  StatementTable& mainValues() { return m_cabValues; }
  StatementTable& appendedValues() { return m_rodValues; }

protected:
  // Where account values come from (SP_LIST_DEMONSTRATIVO).
  virtual std::unique_ptr<StatementAccountSource> accountSource();

private:
  void buildPart(int statement, StatementLineSource& lines, StatementTable& work, StatementTable& values);
  void bindHooks();
  QString money(const Money& value, const char* format) const;
  Money evaluated(const QString& text) const;
  static QString valueText(const db::Row& row);
  void zebra(report::ReportContext& c, const char* shape);
  void pageHeader(report::ReportContext& c);
  void comparisonDates(report::ReportContext& c);
  bool hidesValue(const db::Row& row) const;
  QString totalled(const db::Row& line, const Money& value);
  static db::Row currentRow(report::ReportContext& c);
  void dlpaDetail(report::ReportContext& c, const QString& bandName);
  void dlpaSubDetail(report::ReportContext& c, const QString& bandName);
  void groupFooter(report::ReportContext& c, const QString& bandName);
  void appendedDetail(report::ReportContext& c, const QString& bandName);
  void dmplDetail(report::ReportContext& c);
  void balancoDetail(report::ReportContext& c, const QString& bandName);
  void desempenhoSubDetail(report::ReportContext& c, const QString& bandName);

  fw::TsysDataModules& m_modules;
  report::Report m_report;
  std::vector<StatementChoice> m_statements;
  std::optional<int> m_chosen;
  StatementLineSource m_cab, m_rod;
  StatementTable m_cabWork, m_rodWork, m_cabValues, m_rodValues;
  QString m_appendedName;
  int m_firstPage = 1;
  Money m_subtotal;
  Money m_groupTotal;
  std::array<Money, 10> m_columnTotals = {};
  bool m_zebra = false;
};

} // namespace ld::statements
