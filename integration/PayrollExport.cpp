/*
 * Writes payroll results as transfer lines by running grouped queries month by month and turning
 * each row kept into one line. Both public exports meet in runResults, which writes the "01"
 * records, then the "03" ones, then the "02" ones, inside one read-only transaction. The month
 * loops share m_guide: FillGuideRow has to set it before ApplyGuideParams binds it and before a
 * writer reads its date. The two grouping options shape the query text, the loops and the ids
 * written, so these have to change together.
 */
#include "integration/PayrollExport.h"

#include "exchange/TransferFields.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QIODevice>

#include <stdexcept>
#include <utility>
#include <vector>

namespace ld::integration {

using exchange::TransferLine;
using exchange::writeTransferLine;

namespace {

// The event results: the columns every grouping selects and groups by.
constexpr auto kEventColumns = "FH_EXERCICIO, ID_EVENTO, EV_DESCRICAO, EV_TITULO, EV_OPERACAO, "
                               "EV_TIPO, EV_OCORRENCIA, INCIDE";
// Both amounts are summed for each group; the "01" writer then picks one of them by EV_OPERACAO.
constexpr auto kEventSums = "SUM(FH_BASE) AS FH_BASE, SUM(FH_PROVENTO) AS FH_PROVENTO, "
                            "SUM(FH_DESCONTO) AS FH_DESCONTO";
constexpr auto kEventSource = "FROM SP_EXPORTACAO(:id_empresa, :id_filial, :exercicio, :mes, :data)";

// The second procedure takes F.RID_FILIAL as an input, so it runs per branch and the join has
// nothing left to compare, hence 1 = 1. The text stops inside its WHERE clause so that the branch
// filter can be added as one more AND. Without that filter RVALOR is the sum over the branches the
// first procedure returns.
constexpr auto kSummaryHead =
    "SELECT R.RCOD, R.RTITULO, SUM(R.RVALOR) AS RVALOR "
    "FROM SP_LOCATE_FILIAL_DADOS(:id_empresa, :data) F "
    "JOIN SP_LIST_RESUMO_ZODAD(:id_empresa, F.RID_FILIAL, :exercicio, :departamento, :data, "
    "'S', 'S', 'N') R ON 1 = 1 "
    "WHERE R.RCOD NOT IN (11, 12)";
constexpr auto kSummaryBranch = " AND F.RID_FILIAL = :id_filial";
constexpr auto kSummaryTail = " GROUP BY R.RCOD, R.RTITULO ORDER BY R.RCOD";

// These parameters are called empresa and filial, not like the guide row's fields, so
// ApplyGuideParams cannot fill them and WriteDepartmentRecords binds them by hand.
constexpr auto kDepartmentsInService = "SELECT ID_DEPARTAMENTO, DP_DESCRICAO "
                                       "FROM SP_LOCATE_FUNCIONARIO_DADOS(:empresa, :filial, :data) "
                                       "GROUP BY ID_DEPARTAMENTO, DP_DESCRICAO ORDER BY ID_DEPARTAMENTO";

// Every department once, even where the table repeats an id.
constexpr auto kAllDepartments = "SELECT ID_DEPARTAMENTO, MIN(DP_DESCRICAO) FROM DEPARTAMENTO "
                                 "GROUP BY ID_DEPARTAMENTO ORDER BY ID_DEPARTAMENTO";

// With snapshot isolation the queries of a run see the database as it stood at one moment, so
// departments, events and totals agree even while others are saving.
db::TransactionOptions readOnlySnapshot() {
  db::TransactionOptions options;
  options.isolation = db::TransactionOptions::Isolation::Snapshot;
  options.readOnly = true;
  return options;
}

struct Department {
  int id = 0;
  QString name;
};

// Loads the whole list up front, because runResults may walk it twice: once for the event records
// and once for the complementary ones.
std::vector<Department> allDepartments(db::Connection& payroll, db::Transaction& transaction) {
  db::Statement query(payroll, transaction, QString::fromLatin1(kAllDepartments));
  query.open(transaction);
  std::vector<Department> list;
  while (query.fetch()) {
    list.push_back({static_cast<int>(query.value(0).toInt()), query.value(1).toString()});
  }
  query.close();
  return list;
}

// The calendar month of a payroll month: the thirteenth salary is December.
int calendarMonth(int month) {
  return month == 13 ? 12 : month;
}

// Month 13 of 2024 gives 2024-12-01, the same day as month 12.
QDate firstDay(int year, int month) {
  return {year, calendarMonth(month), 1};
}

// Counts on from the first day, so leap years come out right: February 2024 is the 1st plus 28
// days, the 29th.
QDate lastDay(int year, int month) {
  const QDate first = firstDay(year, month);
  return first.addDays(first.daysInMonth() - 1);
}

} // namespace

PayrollExport::PayrollExport(db::Connection& payroll, QIODevice& out, PayrollExportOptions options)
    : m_payroll(payroll), m_out(out), m_options(std::move(options)) {}

PayrollExport::~PayrollExport() = default;

// The year comes only from the working month, so the initial and final months of a run fall in the
// same year. Throws when that date is not set.
int PayrollExport::workingYear() const {
  if (!m_options.workingMonth.isValid()) {
    throw std::invalid_argument("PayrollExport: the working month is not set");
  }
  return m_options.workingMonth.year();
}

// Both checks come before the reset, so a call that throws leaves the former guide row in place.
// The branch is stored as given; ApplyGuideParams decides whether a query gets it.
void PayrollExport::FillGuideRow(int company, int branch, int month) {
  if (month < 1 || month > 13) {
    throw std::invalid_argument("PayrollExport: month out of 1..13");
  }
  const int year = workingYear();
  m_guide.reset();
  PayrollGuideRow row;
  row.Id_Empresa = company;
  row.Id_Filial = branch;
  row.Dt_Inicial = firstDay(year, month);
  row.Dt_Final = lastDay(year, month);
  row.Data = row.Dt_Final;
  row.Mes = month;
  // Zero padding keeps the positions fixed: March 2024 gives "20240301" and the thirteenth salary
  // "20241301", although the dates of that row lie in December.
  row.Exercicio = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) +
                  QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + QStringLiteral("01");
  m_guide = row;
}

// Closes the query first, so one prepared statement can be bound again for each month. With no
// guide row yet it binds the defaults: zero ids, empty dates and an empty period.
void PayrollExport::ApplyGuideParams(db::Statement& query) const {
  query.close();
  const PayrollGuideRow row = m_guide.value_or(PayrollGuideRow{});
  const std::pair<const char*, db::Value> fields[] = {
      {"Id_Empresa", row.Id_Empresa},
      {"Id_Filial", m_options.groupByBranch ? row.Id_Filial : 0},
      {"Dt_Inicial", row.Dt_Inicial},
      {"Dt_Final", row.Dt_Final},
      {"Mes", row.Mes},
      {"Data", row.Data},
      {"Exercicio", row.Exercicio},
  };
  for (const auto& field : fields) {
    const QString name = QString::fromLatin1(field.first);
    // The query texts differ in their parameters (the summary has id_filial only when grouping by
    // branch), so a field the query lacks is passed over.
    if (query.hasParam(name)) query.setParam(name, field.second);
  }
}

// Filters by department only when grouping by department alone; the caller then runs the query
// once per department. With both groupings there is no filter, and one run per month returns the
// rows of all departments, sorted by branch and department.
QString PayrollExport::eventQueryText() const {
  QString front;
  QString where;
  QString order = QStringLiteral("FH_EXERCICIO, ID_EVENTO");
  if (m_options.groupByBranch && m_options.groupByDepartment) {
    front = QStringLiteral("ID_FILIAL, ID_DEPARTAMENTO, DP_DESCRICAO, ");
    order = QStringLiteral("ID_FILIAL, ID_DEPARTAMENTO, FH_EXERCICIO, ID_EVENTO");
  } else if (m_options.groupByBranch) {
    front = QStringLiteral("ID_FILIAL, ");
    order = QStringLiteral("ID_FILIAL, FH_EXERCICIO, ID_EVENTO");
  } else if (m_options.groupByDepartment) {
    front = QStringLiteral("ID_DEPARTAMENTO, DP_DESCRICAO, ");
    where = QStringLiteral(" WHERE ID_DEPARTAMENTO = :id_departamento");
    order = QStringLiteral("ID_DEPARTAMENTO, DP_DESCRICAO, FH_EXERCICIO, ID_EVENTO");
  }
  // The same list serves SELECT and GROUP BY, since SQL wants each column that is not summed to be
  // grouped. Grouping by branch alone, both start with "ID_FILIAL, FH_EXERCICIO, ID_EVENTO".
  const QString columns = front + QString::fromLatin1(kEventColumns);
  return QStringLiteral("SELECT %1, %2 %3%4 GROUP BY %5 ORDER BY %6")
      .arg(columns, QString::fromLatin1(kEventSums), QString::fromLatin1(kEventSource), where, columns,
           order);
}

QString PayrollExport::summaryQueryText() const {
  QString text = QString::fromLatin1(kSummaryHead);
  if (m_options.groupByBranch) text += QString::fromLatin1(kSummaryBranch);
  return text + QString::fromLatin1(kSummaryTail);
}

// Writes no header and no "00" record, unlike ExportPayrollFile, and runs in a transaction of its
// own.
void PayrollExport::ExportPayrollResults(int company, int branch) {
  if (periodIsEmpty()) return;
  db::TransactionGuard run(m_payroll, readOnlySnapshot());
  runResults(*run, company, branch);
  run.commit();
}

void PayrollExport::runResults(db::Transaction& transaction, int company, int branch) {
  std::vector<Department> departments;
  // The list is needed only by the two writers below, so a run that writes just "02" records skips
  // this query.
  if (m_options.groupByDepartment && (m_options.exportResults || m_options.exportComplementary)) {
    departments = allDepartments(m_payroll, transaction);
  }

  if (m_options.exportResults) {
    db::Statement events(m_payroll, transaction, eventQueryText());
    // Must match the one case in which eventQueryText adds :id_departamento. The value is bound
    // once per department and has to last through the writer's month loop, which rebinds only
    // guide fields. For months 1 to 2 and three departments the query runs six times, department
    // by department.
    if (m_options.groupByDepartment && !m_options.groupByBranch) {
      for (const Department& department : departments) {
        events.setParam(QStringLiteral("id_departamento"), department.id);
        WritePayrollEventRecords(transaction, events, company, branch);
      }
    } else {
      WritePayrollEventRecords(transaction, events, company, branch);
    }
  }

  if (m_options.exportComplementary) {
    db::Statement summary(m_payroll, transaction, summaryQueryText());
    // Here the branch grouping makes no difference: the department is an input of the procedure,
    // so each one needs its own run. Department 0 with an empty name stands for no grouping.
    if (m_options.groupByDepartment) {
      for (const Department& department : departments) {
        WriteComplementaryRecords(transaction, summary, company, branch, department.id, department.name);
      }
    } else {
      WriteComplementaryRecords(transaction, summary, company, branch, 0, QString());
    }
  }

  // The department records read the guide row of the period's last month,
  // the one the writers above leave; fill it here too, so they are right
  // when neither of those writers runs.
  FillGuideRow(company, branch, m_options.finalMonth);
  WriteDepartmentRecords(transaction);
}

void PayrollExport::WritePayrollEventRecords(db::Transaction& transaction, db::Statement& query, int company,
                                             int branch) {
  const bool byDepartment = m_options.groupByDepartment;
  for (int month = m_options.initialMonth; month <= m_options.finalMonth; ++month) {
    FillGuideRow(company, branch, month);
    ApplyGuideParams(query);
    query.open(transaction);
    while (query.fetch()) {
      const QString operation = query.value(QStringLiteral("EV_OPERACAO")).toString();
      const QString period = query.value(QStringLiteral("FH_EXERCICIO")).toString();
      // Operation "P" takes the earnings sum and any other operation the deductions sum. The field
      // name handed to v15 below repeats this choice, so the two have to change together.
      const Money amount = query
                               .value(operation == QLatin1String("P") ? QStringLiteral("FH_PROVENTO")
                                                                      : QStringLiteral("FH_DESCONTO"))
                               .toMoney();
      // The order of the chained calls is the order of the fields in the line, so moving one
      // changes the record's layout. The last field is "S" when characters 5 and 6 of the period
      // are "13", as in "20241301", and "N" otherwise.
      TransferLine line(QStringLiteral("01"));
      line.z(QStringLiteral("ID_EMPRESA"), company, 5)
          .z(QStringLiteral("ID_FILIAL"), m_options.groupByBranch ? branch : 0, 5)
          .y(m_guide->Data)
          .z(QStringLiteral("ID_DEPARTAMENTO"),
             byDepartment ? query.value(QStringLiteral("ID_DEPARTAMENTO")).toInt() : 0, 5)
          .a(byDepartment ? query.value(QStringLiteral("DP_DESCRICAO")).toString() : QString(), 60)
          .z(QStringLiteral("ID_EVENTO"), query.value(QStringLiteral("ID_EVENTO")).toInt(), 5)
          .a(query.value(QStringLiteral("EV_TITULO")).toString(), 60)
          .r(query.value(QStringLiteral("EV_TIPO")).toString(), 3)
          .r(operation, 1)
          .v15(operation == QLatin1String("P") ? QStringLiteral("FH_PROVENTO")
                                               : QStringLiteral("FH_DESCONTO"),
               amount)
          .r(query.value(QStringLiteral("INCIDE")).toString(), 1)
          .text(period.mid(4, 2) == QLatin1String("13") ? QStringLiteral("S") : QStringLiteral("N"));
      writeTransferLine(m_out, line.line());
    }
    query.close();
  }
}

// Runs the summary for one department over the months of the period. The department's id and name
// come from the caller because the query does not return them.
void PayrollExport::WriteComplementaryRecords(db::Transaction& transaction, db::Statement& query, int company,
                                              int branch, int department, const QString& departmentName) {
  for (int month = m_options.initialMonth; month <= m_options.finalMonth; ++month) {
    FillGuideRow(company, branch, month);
    ApplyGuideParams(query); // id_filial is the branch given while grouping by branch
    // Not a field of the guide row, so ApplyGuideParams leaves it alone and it is bound here.
    query.setParam(QStringLiteral("departamento"), department);
    query.open(transaction);
    while (query.fetch()) {
      const Money value = query.value(QStringLiteral("RVALOR")).toMoney();
      // Totals of zero or below get no record.
      if (value <= Money()) continue;
      TransferLine line(QStringLiteral("03"));
      line.z(QStringLiteral("ID_EMPRESA"), company, 5)
          .z(QStringLiteral("ID_FILIAL"), m_options.groupByBranch ? branch : 0, 5)
          .y(m_guide->Data)
          .z(QStringLiteral("ID_DEPARTAMENTO"), department, 5)
          .a(departmentName, 60)
          .z(QStringLiteral("RCOD"), query.value(QStringLiteral("RCOD")).toInt(), 5)
          .a(query.value(QStringLiteral("RTITULO")).toString(), 60)
          .text(QStringLiteral("999I"))
          .v15(QStringLiteral("RVALOR"), value)
          .blanks(2);
      writeTransferLine(m_out, line.line());
    }
    query.close();
  }
}

// Works from the guide row alone, so the last FillGuideRow call decides company, branch and date.
// The branch goes in as stored there, without the zero ApplyGuideParams uses when not grouping by
// branch.
void PayrollExport::WriteDepartmentRecords(db::Transaction& transaction) {
  const PayrollGuideRow row = m_guide.value_or(PayrollGuideRow{});
  db::Statement query(m_payroll, transaction, QString::fromLatin1(kDepartmentsInService));
  query.setParam(QStringLiteral("empresa"), row.Id_Empresa);
  query.setParam(QStringLiteral("filial"), row.Id_Filial);
  // Turns the month's last day back into its first: for final month 13 of 2024, 2024-12-31 becomes
  // 2024-12-01.
  query.setParam(QStringLiteral("data"),
                 row.Data.isValid() ? QDate(row.Data.year(), row.Data.month(), 1) : QDate());
  query.open(transaction);
  while (query.fetch()) {
    TransferLine line(QStringLiteral("02"));
    line.z(QStringLiteral("ID_DEPARTAMENTO"), query.value(0).toInt(), 5).a(query.value(1).toString(), 60);
    writeTransferLine(m_out, line.line());
  }
  query.close();
}

// The dates span the whole period: months 1 to 13 of 2024 give 2024-01-01 to 2024-12-31.
void PayrollExport::writeHeader() {
  const int year = workingYear();
  auto line = TransferLine::header(QStringLiteral("cabeçalho"));
  line.d(m_options.today)
      .text(QStringLiteral("00"))
      .a(m_options.systemName, 60)
      .d(firstDay(year, m_options.initialMonth))
      .d(lastDay(year, m_options.finalMonth));
  writeTransferLine(m_out, line.line());
}

void PayrollExport::writeCompanyRecord(const PayrollNode& node) {
  QString branchName = QStringLiteral("GERAL");
  if (m_options.groupByBranch) {
    // Takes what follows the first dash. Without a dash indexOf gives -1, so mid starts at 0 and
    // the whole text is used.
    branchName = node.branchText.mid(node.branchText.indexOf(QLatin1Char('-')) + 1);
  }
  TransferLine line(QStringLiteral("00"));
  line.z(QStringLiteral("ID_EMPRESA"), node.company, 5)
      .z(QStringLiteral("ID_FILIAL"), m_options.groupByBranch ? node.branch : 0, 5)
      .a(node.companyName, 60)
      .a(branchName, 60);
  writeTransferLine(m_out, line.line());
}

// All nodes share one transaction, hence one view of the data. An empty period leaves the device
// untouched, without even a header.
void PayrollExport::ExportPayrollFile(const QList<PayrollNode>& nodes) {
  if (periodIsEmpty()) return;
  db::TransactionGuard run(m_payroll, readOnlySnapshot());
  writeHeader();
  // Used when not grouping by branch, to export a company once however many of its nodes are
  // checked. Only neighbours are compared, so a company's nodes have to stand together: checked
  // nodes of companies 1, 1, 2 give two runs. Starting empty, it differs from any first company,
  // even 0.
  std::optional<int> previousCompany;
  for (const PayrollNode& node : nodes) {
    if (!node.checked) continue;
    if (m_options.groupByBranch) {
      writeCompanyRecord(node);
      runResults(*run, node.company, node.branch);
    } else if (previousCompany != node.company) {
      writeCompanyRecord(node);
      runResults(*run, node.company, 0);
    }
    previousCompany = node.company;
  }
  run.commit();
}

} // namespace ld::integration
