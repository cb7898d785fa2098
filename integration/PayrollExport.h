#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class QIODevice;

namespace ld::db {
class Connection;
class Statement;
class Transaction;
} // namespace ld::db

// The payroll transfer file: what the payroll module's events paid or
// deducted per month ("01"), the complementary totals ("03") and the
// departments ("02"), read from the payroll database and written to a device
// the caller opened. The caller hands in the payroll connection; a run works
// in a read-only transaction of its own on it and touches nothing else.
namespace ld::integration {

// The choices of the exchange form.
struct PayrollExportOptions {
  bool exportResults = true;        // "Exportar Apuração da Zodad": records "01"
  bool exportComplementary = false; // "Exportar Informações Complementares": "03"
  bool groupByBranch = false;       // "Agrupar por Filial"
  bool groupByDepartment = false;   // "Agrupar por Departamento"
  int initialMonth = 1;             // 1..12, 13 for the thirteenth salary
  int finalMonth = 1;
  QDate workingMonth; // the session's working month (its year is used)
  QString systemName; // written in the header line
  QDate today;        // the export date of the header line
};

// One row of the guide table: the parameters of the month being exported.
struct PayrollGuideRow {
  int Id_Empresa = 0;
  int Id_Filial = 0;
  QDate Dt_Inicial;
  QDate Dt_Final;
  int Mes = 0;
  QDate Data;
  QString Exercicio; // year, month ("13" for the thirteenth salary), "01"
};

// A company or branch node of the exchange form's tree, in tree order.
struct PayrollNode {
  int company = 0;
  int branch = 0;
  QString companyName; // EM_NOMERAZAO
  QString branchText;  // "<branch> - <name>"
  bool checked = false;
};

class PayrollExport {
public:
  PayrollExport(db::Connection& payroll, QIODevice& out, PayrollExportOptions options);
  ~PayrollExport();
  PayrollExport(const PayrollExport&) = delete;
  PayrollExport& operator=(const PayrollExport&) = delete;

  const PayrollExportOptions& options() const { return m_options; }
  // The guide row; empty until FillGuideRow ran.
  const std::optional<PayrollGuideRow>& tbGuia() const { return m_guide; }

  void FillGuideRow(int company, int branch, int month);
  // Sets every parameter of the query named like a field of the guide row;
  // id_filial is 0 while grouping by branch is off.
  void ApplyGuideParams(db::Statement& query) const;

  // Appends "01", "03" and "02" records for the company and branch as the
  // options say. An empty period (final month before the initial one)
  // writes nothing.
  void ExportPayrollResults(int company, int branch);
  // The exchange form's own export: the header, then a "00" record and the
  // results of each chosen company (or branch, grouping by branch).
  void ExportPayrollFile(const QList<PayrollNode>& nodes);

private:
  void runResults(db::Transaction& transaction, int company, int branch);
  void WritePayrollEventRecords(db::Transaction& transaction, db::Statement& query, int company, int branch);
  void WriteComplementaryRecords(db::Transaction& transaction, db::Statement& query, int company, int branch,
                                 int department, const QString& departmentName);
  void WriteDepartmentRecords(db::Transaction& transaction);
  void writeHeader();
  void writeCompanyRecord(const PayrollNode& node);
  QString eventQueryText() const;
  QString summaryQueryText() const;
  int workingYear() const;
  bool periodIsEmpty() const { return m_options.finalMonth < m_options.initialMonth; }

  db::Connection& m_payroll;
  QIODevice& m_out;
  PayrollExportOptions m_options;
  std::optional<PayrollGuideRow> m_guide;
};

} // namespace ld::integration
