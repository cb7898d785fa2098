#pragma once

#include "framework/report/ReportFormEditor.h"
#include "platform/Money.h"
#include "platform/db/Value.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace ld::fw {
class TsysDataModules;
}

// The two check listings of the balances the statutory bookkeeping file
// carries, over the whole company (no account, branch or cost-centre
// choice):
// - the aggregation listing ("Conferência Balanço e DRE (Códigos
//   Aglutinação)"): SP_LIST_SALDOS_AGLUTINACAO, balance-sheet codes (natures
//   "01" to "03") or result codes ("04"), by the codes' order, through
//   rbListaAglutinacao.rtm;
// - the periodic-balance listing ("Conferência Saldos Periódicos"):
//   SP_LIST_SALDOS, every analytic account or the result accounts only, by
//   classified code, through rbListaSaldosPeriodicos.rtm.
// The first view of each counts the period's closing entries; the second
// leaves them out, so result accounts show their balances before closing.
// Both templates read their rows from "BDEAglutinacao" and the company
// (head office, properties, accountant) from "DefEmpresa".
namespace ld::books {

enum class PeriodicListingKind { Aggregation, PeriodicBalances };

class PeriodicBalanceListing : public fw::ReportFormEditor {
public:
  static constexpr const char* kRows = "BDEAglutinacao";
  static constexpr const char* kCompany = "DefEmpresa";

  PeriodicBalanceListing(PeriodicListingKind kind, fw::TsysControl& session, fw::TsysDataModules& modules);
  ~PeriodicBalanceListing() override;

  PeriodicListingKind kind() const { return m_kind; }
  report::Report& report() { return m_report; }

  // The form's caption, its template and the two items of "Tipo
  // Visualização".
  static QString captionOf(PeriodicListingKind kind);
  static QString templateOf(PeriodicListingKind kind);
  static QStringList viewItems(PeriodicListingKind kind);

  // The company's currency value, name and rule, its grade count and the
  // exercise start; the dates preset to the working month; the company row.
  void FormCreate();

  // --- The controls' values (the form copies them in) ----------------------------------
  QDate def_datInicial;
  QDate def_datFinal;
  int def_edtZodadInicial = 1;
  int rdgTipoListagem = 0; // 0 balance sheet / I155, 1 result / I355

  // --- Kept at creation ------------------------------------------------------------------
  Money CurrencyRate;
  QString CurrencyName;
  QString CurrencySign;
  QString GradeCount;
  QDate ExerciseStart;

  // --- The query ---------------------------------------------------------------------------
  // The text for the chosen view: the procedure with its inputs by name
  // (PID_EMPRESA ... PGRAU, the kinds PTIPO1 to PTIPO3), the nature filter
  // and the order.
  QString querySql() const;
  // The inputs in the procedure's order.
  std::vector<std::pair<QString, db::Value>> queryParams() const;
  // "Tipo: " and the chosen view's text.
  QString viewLabel() const;
  // "Período de : 01/05/2024 à 31/05/2024".
  QString periodText() const;

  // The template, then the rows for the dates and the view chosen now. A
  // failure to read them shows "Erro ao exibir o Relatório !!! ", a line
  // break and the message, and stops the run (EAbort): nothing prints.
  void LoadTemplate() override;
  // "Imprimir" / "Visualizar": the base's runs; a stopped run ends quietly.
  void def_btnPrinterClick() override;
  void def_btnVisualizarClick() override;

  // The rows of the last read that succeeded (nullptr when none).
  report::MemoryDataSource* rows() const { return m_rows.get(); }

private:
  void bindHooks();
  std::unique_ptr<report::MemoryDataSource> readRows() const;

  PeriodicListingKind m_kind;
  fw::TsysDataModules& m_modules;
  report::Report m_report;
  report::MemoryDataSource m_closed;
  std::unique_ptr<report::MemoryDataSource> m_rows;
  std::unique_ptr<report::MemoryDataSource> m_company;
  int m_firstPage = 1;
};

} // namespace ld::books
