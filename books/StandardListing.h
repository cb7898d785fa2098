#pragma once

#include "framework/report/ReportFormEditor.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"

#include <QString>

#include <memory>

namespace ld::fw {
class TsysDataModules;
}

// A listing of the working company's own register through a template: its
// rows are read when "Imprimir" or "Visualizar" runs, in a read-only
// transaction of their own (read committed, so each run sees what was
// saved since); the company row goes to the template as "DefEmpresa". When
// the rows cannot be read the error is shown and nothing prints. The page
// header shows the page number ("00001"), the company ("00012 - <name>")
// and its CNPJ ("CNPJ : <cnpj>").
namespace ld::books {

class StandardListing : public fw::ReportFormEditor {
public:
  StandardListing(fw::TsysControl& session, fw::TsysDataModules& modules, const QString& templateName,
                  const QString& dataSource, const QString& errorText);
  ~StandardListing() override;

  report::Report& report() { return m_report; }
  fw::TsysDataModules& modules() const { return m_modules; }

  // Reads the rows (and the company row); false after showing the error.
  bool OpenData();
  // The rows of the last run (empty before the first and after a failure).
  report::MemoryDataSource* rows() const { return m_rows.get(); }

  void def_btnPrinterClick() override;
  void def_btnVisualizarClick() override;

  // The page header's texts.
  QString companyLine() const;
  QString cnpjLine() const;

protected:
  // The listing's rows, read in the given transaction.
  virtual std::unique_ptr<report::MemoryDataSource> readRows(db::Transaction& transaction) = 0;

private:
  fw::TsysDataModules& m_modules;
  report::Report m_report;
  QString m_dataSource;
  QString m_errorText;
  report::MemoryDataSource m_closed{QStringList()};
  std::unique_ptr<report::MemoryDataSource> m_rows;
  std::unique_ptr<report::MemoryDataSource> m_defEmpresa;
};

} // namespace ld::books
