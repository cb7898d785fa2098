#pragma once

#include "framework/report/ReportFormEditor.h"
#include "platform/Money.h"
#include "platform/db/Row.h"
#include "platform/db/Value.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ld::fw {
class TsysDataModules;
}

// Part A of the LALUR book (the real-profit ledger of the income tax) for a
// year or a quarter: the entry items marked as additions or exclusions, their
// totals and the computation of the taxable real profit, as
// SP_LIST_LALUR_PARTE_A returns them (rows "BDELALUR"), printed through
// rbLALUR.rtm with the company ("DefEmpresa") and its head office's
// municipality ("BDEMunicipio"). Part B ("BDELALUR_B") is never requested:
// its box stays disabled. The form (statements/ui/RepDlgLALUR.h) copies its
// controls into the public fields below.
namespace ld::statements {

struct LalurPeriod {
  QDate start;
  QDate end;
  bool operator==(const LalurPeriod&) const = default;
};

// "Trimestre ": 0 "Março", 1 "Junho", 2 "Setembro", 3 "Dezembro".
QStringList lalurQuarterNames();
// The quarter a month (1 to 12) falls in.
int lalurQuarterOfMonth(int month);
// The period printed: the whole year, or the chosen quarter of the year.
LalurPeriod lalurCurrentPeriod(int year, bool quarterly, int quarter);
// The period before it: the year before, or the quarter before (for "Março"
// the last quarter of the year before).
LalurPeriod lalurPreviousPeriod(int year, bool quarterly, int quarter);

// How a row prints: the history's text and whether it is bold.
struct LalurRowText {
  QString text;
  bool bold = false;
};
// The text of `ppHistorico_A` for a row of type `type` with its history and
// REXCLUSOES; `compensationPrinted` is set by a compensation row ("C") and
// numbers the taxable-profit line ("U") 6 instead of 5.
LalurRowText lalurRowText(const QString& type, const QString& history, const Money& exclusions,
                          const QDate& periodEnd, bool& compensationPrinted);

// The detail band's height and the amounts' top by the history's length
// (above 160 characters three lines, above 80 two, else one).
struct LalurRowLayout {
  double height = 4;
  double amountTop = 0;
};
LalurRowLayout lalurRowLayout(qsizetype historyLength);

class LalurReport : public fw::ReportFormEditor {
public:
  static constexpr const char* kTemplate = "rbLALUR.rtm";
  static constexpr const char* kRows = "BDELALUR";
  static constexpr const char* kPartB = "BDELALUR_B";
  static constexpr const char* kCompany = "DefEmpresa";
  static constexpr const char* kMunicipality = "BDEMunicipio";

  LalurReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~LalurReport() override;

  report::Report& report() { return m_report; }

  // The currency switches, the company and its head office's municipality,
  // "Ano" := the working year, "Trimestre " := the working month's quarter.
  void FormCreate();
  // "Trimestre " is enabled exactly while "É trimestral" is on.
  bool quarterEnabled() const { return chkTrimestral; }
  // The years "Ano" offers: 1990 to the latest of 2030, the current year + 1
  // and the working year.
  static QStringList yearChoices(int workingYear, const QDate& today);

  // The periods, then Part A of the previous period (its profit before
  // compensations) and of the current one. On an error shows "Erro ao
  // exibir o Livro LALUR !!! ", a line break and the message and returns
  // false: nothing then prints. No year chosen is such an error.
  bool OpenReportData();
  void def_btnPrinterClick() override;
  void def_btnVisualizarClick() override;

  // SP_LIST_LALUR_PARTE_A's inputs, in the procedure's order.
  std::vector<std::pair<QString, db::Value>> partAParams(const LalurPeriod& period,
                                                         const Money& compensation) const;
  QString periodText() const;
  // The municipality, ", " and the period's last day in words.
  QString dateInWordsText() const;

  // --- The form's controls ----------------------------------------------------------------
  int cboAno = 0; // 0: no year chosen
  bool chkTrimestral = false;
  int rdgTrimestre = 0;
  int def_edtZodadInicial = 1;
  bool chkImprimirA = true;
  bool chkImprimirB = false;          // never enabled
  bool chkImprimirContSocial = false; // never enabled

  // --- Values kept from creation --------------------------------------------------------
  Money CurrencyRate;
  QString CurrencyName;
  QString CurrencySign;
  QString Municipality; // MU_DESCRICAO of the head office

  // --- Computed at print time ------------------------------------------------------------
  LalurPeriod currentPeriod;
  LalurPeriod previousPeriod;
  Money previousProfit;
  Money currentProfit;
  Money currentCompensation;
  bool compensationPrinted = false;

protected:
  // The rows of Part A for a period (tests hand rows of their own). Throws
  // on a database error.
  virtual std::unique_ptr<report::MemoryDataSource> readPartA(const LalurPeriod& period,
                                                              const Money& compensation);

private:
  void bindHooks();
  void readCompany();

  fw::TsysDataModules& m_modules;
  report::Report m_report;
  report::MemoryDataSource m_closed;
  report::MemoryDataSource m_partB;
  std::unique_ptr<report::MemoryDataSource> m_rows;
  std::unique_ptr<report::MemoryDataSource> m_defEmpresa;
  std::unique_ptr<report::MemoryDataSource> m_municipality;
  int m_firstPage = 1;
};

} // namespace ld::statements
