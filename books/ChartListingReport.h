#pragma once

#include "books/AccountRangeReport.h"
#include "books/ReportFonts.h"
#include "platform/db/Row.h"
#include "platform/report/ReportEngine.h"

#include <QString>

#include <memory>

// The chart-of-accounts listing ("Plano de Contas"): the company's accounts
// between two accounts in tree order (sp_list_plano, kind "P"), with code,
// description, grade, sign, type, depreciation kind, correction flag and
// rate. Rows go to the templates as "BDEPlanoConta"; two models exist
// (rbPlanoContas.rtm, rbPlanoContas2.rtm). No period, branches or text mode.
namespace ld::books {

// "Impressão" of this listing: the trial balance's three codes and the
// reduced code with its check digit.
enum class ChartCodeStyle { Reduced = 0, Ordered = 1, Custom = 2, CheckDigit = 3 };

class ChartListingReport : public AccountRangeReport {
public:
  static constexpr const char* kRows = "BDEPlanoConta";

  ChartListingReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~ChartListingReport() override;

  report::Report& report() { return m_report; }

  // The base's creation and the stored fonts.
  bool FormCreate() override;
  // The account range's checks only: the dates are hidden in this form.
  bool ValidateParameters() override;
  // Lists the range; on an error shows "Erro ao exibir o Plano de Contas !!! ",
  // a line break and the message, and returns false.
  bool OpenReportData() override;
  // There is no text mode.
  void PrintTextMode() override {}

  // --- The form's own controls --------------------------------------------------------
  ChartCodeStyle RGImpressao = ChartCodeStyle::Reduced;
  bool chkVisualizarSinteticas = true;
  bool chkVisualizarAnaliticas = true;
  // "Modelo 1" (0) or "Modelo 2" (1): the template of the next runs, in the
  // reports folder.
  void rdgModeloRelatorioClick(int model);
  ReportFonts fonts;
  static QString fontKey() { return QStringLiteral("\\software\\vantor\\rovevozo\\forms\\PlanoContas"); }
  void saveFonts() const { fonts.save(fontKey()); }

  // --- Texts of the rows ----------------------------------------------------------------
  // ppCodigo's text in the chosen style, and its width.
  QString codeText(const db::Row& row) const;
  static double codeWidth(ChartCodeStyle style);
  // ppDescricao's left and width.
  static std::pair<double, double> descriptionPlace(ChartCodeStyle style);
  // The text handlers of the templates.
  static QString descricaoText(const QString& grade, const QString& description, ChartCodeStyle style);
  static QString tipoText(const QString& tipo);
  static QString depreciacaoText(const QString& depreciacao);
  static QString correcaoText(const QString& correcao);
  // A row of the last grade (LastGrau) is analytic.
  static bool isAnalytic(const QString& grade);

protected:
  virtual report::DataSource& rows();

private:
  void bindHooks();

  report::Report m_report;
  report::MemoryDataSource m_closed;
  std::unique_ptr<report::MemoryDataSource> m_rows;
  int m_firstPage = 1;
};

} // namespace ld::books
