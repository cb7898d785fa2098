#pragma once

#include "platform/Money.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace ld::db {
class Statement;
}
namespace ld::fw {
class TsysControl;
}

namespace ld::integration {

class TsysDataModules_Fiscal;

// One of the export's fixed queries: its component name, its SQL and the
// parameter values it keeps between runs. The SQL is the program's own; values
// only travel as parameters.
class FiscalQuery {
public:
  FiscalQuery(QString name, QString sql);
  ~FiscalQuery();
  FiscalQuery(const FiscalQuery&) = delete;
  FiscalQuery& operator=(const FiscalQuery&) = delete;

  const QString& name() const { return m_name; }
  const QString& sql() const { return m_sql; }
  // Parameter names in order of first appearance, as written in the SQL.
  const QStringList& paramNames() const { return m_paramNames; }
  // The parameter's name as written in the SQL (case ignored), empty when the
  // query has no such parameter.
  QString findParam(const QString& name) const;
  // Sets a parameter that the query has; throws the data layer's error naming
  // it otherwise.
  void setParam(const QString& name, const db::Value& value);
  db::Value param(const QString& name) const;
  // The four service queries write positions 445-461.
  bool isServiceQuery() const;

  bool isOpen() const;
  void close();

private:
  friend class FiscalExport;
  QString m_name;
  QString m_sql;
  QStringList m_paramNames;
  QHash<QString, db::Value> m_values; // upper-case name -> value
  std::unique_ptr<db::Statement> m_statement;
};

// The single row of tbGuia: what ApplyParameterRow hands to the queries.
struct GuiaRow {
  int Id_Empresa = 0;
  int Id_Filial = 0;
  QDate Dt_Inicial;
  QDate Dt_Final;
};

// The export steps that read the fiscal module's documents and tax apuration
// and write the fiscal transfer file. Widget-free: the fiscal wizard wraps
// it, the import/export wizard's hidden run uses it alone.
//
// Everything runs on the fiscal data module's connection and in its
// transaction; a step started while that transaction is not active starts it
// and ends it (commit on success, rollback on failure). Lines go to the
// device the caller opened (ExportFile); each line is assembled completely
// before it is written, so a value that does not fit its field leaves no
// partial line behind.
class FiscalExport {
public:
  FiscalExport(const fw::TsysControl& session, TsysDataModules_Fiscal& fiscal);
  ~FiscalExport();
  FiscalExport(const FiscalExport&) = delete;
  FiscalExport& operator=(const FiscalExport&) = delete;

  // --- State of the form ------------------------------------------------
  QDate dt_Inicial;
  QDate dt_Final;
  // Cleared by the cancel button: a step stops at its next row (EAbort).
  bool Running = false;
  // The parameter row; empty until FillParameterRow.
  std::optional<GuiaRow> tbGuia;
  // The file being written (opened and closed by the caller).
  QIODevice* ExportFile = nullptr;
  // The date written as the export run's date (today unless set).
  QDate runDate = QDate::currentDate();
  // Called once per row before Running is tested (the wizard processes its
  // pending window messages there).
  std::function<void()> processMessages;

  // --- Queries ----------------------------------------------------------
  FiscalQuery qryCompraSemAgrupamento;
  FiscalQuery qryVendaSemAgrupamento;
  FiscalQuery qryServicoSemAgrupamento;
  FiscalQuery qryServicoTomadoSemAgrupamento;
  FiscalQuery qryCompraPorDia;
  FiscalQuery qryVendaPorDia;
  FiscalQuery qryServicoPorDia;
  FiscalQuery qryServicoTomadoPorDia;
  FiscalQuery qryApuracao;

  // --- Steps ------------------------------------------------------------
  // Empties tbGuia and fills its row from the session's working company and
  // branch and the two dates.
  void FillParameterRow();
  // Closes the query and copies every tbGuia field whose name matches one of
  // its parameters (case ignored) into that parameter.
  void ApplyParameterRow(FiscalQuery& query);
  // Header line 1 and the "00" line of the hidden run.
  void WriteFileHeader();
  // One document record per row of the query (record type "01", "02", "03"
  // or "15"; grouping 0 per item, 1 per day). Closes the query at the end,
  // also when it fails.
  void ExportDocuments(FiscalQuery& query, int company, int branch, int grouping, const QString& recordType);
  // The "04" records and the "05" record of every month of the period; the
  // months run from dt_Inicial's to dt_Final's, each in its own year.
  void ExportApuracao(int company, int branch);

  // Whether a tax of that period kind and period is carried in the month.
  static bool IsPeriodDue(int month, const QString& periodKind, const QString& period);
  // The first month of the tax period that ends in (or covers) the month.
  static int PeriodStartMonth(int month, const QString& periodKind);

private:
  void open(FiscalQuery& query);
  void nextRow();
  void writeLine(const QString& line);
  void exportMonth(int company, int branch, int regime, const QDate& d1, const QDate& d2);

  const fw::TsysControl& m_session;
  TsysDataModules_Fiscal& m_fiscal;
};

} // namespace ld::integration
