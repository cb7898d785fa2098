#pragma once

#include "books/BranchCostRange.h"
#include "framework/report/ReportFormEditor.h"
#include "platform/Money.h"
#include "platform/db/Value.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"
#include "statements/StatementFormState.h"

#include <QDate>
#include <QString>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace ld::fw {
class TsysDataModules;
}

// The managerial income statements: one period for a branch or cost-centre
// range (SP_LIST_DRE_GERENCIAL, rbDREGerencial.rtm), the same grouped into
// six columns, the whole company and up to five cost centres or branches
// (SP_LIST_DRE_GERENCIAL_C, rbDREGerencial_C.rtm), and six periods side by
// side (SP_LIST_DRE_GERENCIAL_A, rbDREGerencial_A2.rtm to _A6.rtm). The rows
// go to the templates as "BDEDREGerencial"; the report labels the totals by
// the row printed before them. The forms (statements/ui/DlgRepDREGerencial.h,
// DlgRepDREGerencialA.h) copy their controls into the public fields below.
namespace ld::statements {

enum class ManagerialKind { Plain, Grouped, Periods };

struct DrePeriod {
  QDate start;
  QDate end;
};

// The caption of a total row by the type of the row printed before it: "1"
// "RECEITA LÍQUIDA  = > ", "0" "LUCRO BRUTO  = > ", "2" "LUCRO OPERACIONAL =
// > ", "3" "LUCRO DO PERÍODO = > " whatever the sign; "S" and "R" the profit
// or loss wording by the amount (above 0 is a profit); empty otherwise.
QString managerialTotalCaption(const QString& previousType, const Money& amount);
// The type a printed row leaves for the next total: a row whose grade is
// not the last grade gives its own PL_TIPO, and so does a provision line
// ("S" / "R" with an account) of any grade; other last-grade rows keep the
// previous one.
QString nextPreviousType(const QString& previousType, const db::Value& id, const QString& type,
                         const QString& grade, int lastGrau);
// The six periods: "Mensal" the chosen month of the chosen year, then the
// five months before it; "Anual" the twelve months ending with the chosen
// month, then the same window one, two... years earlier.
std::array<DrePeriod, 6> managerialPeriods(bool monthly, int month, int year);
// A period column's heading: "Março/2010" monthly, "2010" yearly (the end
// date's month and year).
QString periodHeading(bool monthly, const DrePeriod& period);
// "rbDREGerencial_A" + count + ".rtm".
QString periodTemplate(int count);

class ManagerialDreReport : public fw::ReportFormEditor, public StatementFormState {
public:
  static constexpr const char* kTemplate = "rbDREGerencial.rtm";
  static constexpr const char* kGroupedTemplate = "rbDREGerencial_C.rtm";
  static constexpr const char* kRows = "BDEDREGerencial";

  ManagerialDreReport(fw::TsysControl& session, fw::TsysDataModules& modules, ManagerialKind kind);
  ~ManagerialDreReport() override;

  report::Report& report() { return m_report; }
  ManagerialKind kind() const { return m_kind; }
  books::BranchCostRange& range() { return m_range; }
  const books::BranchCostRange& range() const { return m_range; }

  // The company's cost centres, the switches and currency, the exercise
  // start, the dates (or month and year), page 1 and the head office. False
  // after "Você precisa informar uma matriz !!! ": the form then closes.
  bool FormCreate();
  // The grouped variant: its caption, template and branch label, the first
  // five cost centres in code order, the head office in the branch edit.
  void SetGroupedMode();
  // "Modelo": the label above the five codes and whether the branch shows.
  void RadioGroup1Click();
  bool branchShown() const { return RadioGroup1 == 1; }
  // "Qtde.": the template with as many period columns.
  void cboAnosChange();
  // The checks in order; the first failing one shows its text.
  bool ValidateParameters();
  // Reads the statement. On an error shows "Erro ao exibir Demonstrativo de
  // Resultado Gerencial !!! ", a line break and the message, and returns
  // false: nothing then prints.
  bool OpenReportData();
  void def_btnPrinterClick() override;
  void def_btnVisualizarClick() override;

  // The procedure's inputs in order, from the current values.
  std::vector<std::pair<QString, db::Value>> plainParams() const;
  std::vector<std::pair<QString, db::Value>> groupedParams() const;
  std::vector<std::pair<QString, db::Value>> periodParams() const;
  std::array<DrePeriod, 6> periods() const { return managerialPeriods(rdgModelo == 1, cboMes, cboAno); }

  // Page header texts.
  QString periodText() const;
  // The heading of a grouped column (`custo1` .. `custo5` by the digit in the
  // component's name): the cost centre's name in "Por Centro de Custo", the
  // branch's in "Por Filial" (read once per run, by OpenReportData); empty
  // for another digit or an unknown code.
  QString columnCaption(const QString& componentName) const;

  // --- The form's controls ------------------------------------------------------------
  QString caption = QStringLiteral("Demonstração de Resultado Gerencial");
  bool def_cheImpSaldosCorrigidosDep = true;
  bool def_cheSaldosEncerrados = true;
  bool def_cheSaldosZerados = false;
  bool chkAnalitico = true;
  // "Modelo": 0 "Por Filial", 1 "Por Centro de Custo".
  int RadioGroup1 = 1;
  std::array<int, 5> custo{};
  QString custoLabel = QStringLiteral("Informe os centros de custo ");
  QString branchLabel = QStringLiteral("Filial Inicial");
  // The period controls: month 1..12, year, count 2..6, 0 "Anual" 1 "Mensal".
  int cboMes = 1;
  int cboAno = 0;
  int cboAnos = 2;
  int rdgModelo = 0;
  static QStringList yearChoices(int workingYear);

  bool Grouped = false;

protected:
  // The statement's rows (tests hand rows of their own). Throws on a
  // database error.
  virtual std::unique_ptr<report::MemoryDataSource> readStatement();

private:
  void bindHooks();
  QString procedureName() const;

  fw::TsysDataModules& m_modules;
  ManagerialKind m_kind;
  books::BranchCostRange m_range;
  report::Report m_report;
  std::unique_ptr<report::MemoryDataSource> m_closed;
  std::unique_ptr<report::MemoryDataSource> m_rows;
  std::vector<std::pair<int, QString>> m_costCentres;
  // The branch names of the grouped columns in "Por Filial", read per run.
  std::array<QString, 5> m_columnBranches;
  int m_firstPage = 1;
  QString m_previousType;
};

} // namespace ld::statements
