#pragma once

#include "framework/report/ReportFormEditor.h"
#include "platform/Money.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace ld::fw {
class TsysDataModules;
}

namespace ld::statements {

// The working capital of the funds statement: the accumulator sums of the
// current-assets ("AT") and current-liabilities ("PAS") accounts for the
// period and for the month of the date a year before ("_Ant"), and what the
// statement derives from them. Field order is the template's.
struct DoarWorkingCapital {
  // Credito, Credito_Depreciado, Credito_Encerrado, Debito,
  // Debito_Depreciado, Debito_Encerrado.
  using Sums = std::array<Money, 6>;
  Sums at, pas, atAnt, pasAnt;
  Money saldoAtivo, saldoPassivo, saldoAtivoAnt, saldoPassivoAnt;
  Money variacaoAt, variacaoPas;
  Money circulanteAnt, circulanteAtual, circulanteVar;
  Money total;

  // The balances, variations and working capital from the sums and the two
  // entry-kind boxes.
  void compute(bool depreciation, bool closing);
  // The variation of a balance: earlier - current when the earlier one is
  // above 0, else earlier + current.
  static Money variation(Money earlier, Money current);

  static QStringList fieldNames();
  std::vector<db::Value> values() const;
};

// "Relatório D.O.A.R.": each line of the company's CONFIGURACAO_DOAR gets
// the value of its formula over the period movement of the accounts it
// names (C(n), upper case only), and the working capital of the accounts
// PARAMETRO_CONTA names is added, through rbDOAR_A1.rtm with the data
// sources BDEDOAR (the configuration, closed after the run), BDEDATA (the
// lines) and BDEAT_PAS (the one working-capital record). The form copies
// its controls into the public fields below.
class DoarReport : public fw::ReportFormEditor {
public:
  static constexpr const char* kTemplate = "rbDOAR_A1.rtm";

  DoarReport(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~DoarReport() override;

  report::Report& report() { return m_report; }
  const report::MemoryDataSource& MemoryData() const { return *m_lines; }
  const report::MemoryDataSource& MemoryData_AT_PAS() const { return *m_workingCapital; }
  const DoarWorkingCapital& workingCapital() const { return m_capital; }

  // The exercise start and the working month's dates, page 1.
  void FormCreate();
  // Fills both data sources. An error shows "Erro " + line break + the
  // message, leaves both empty and returns false: nothing prints.
  bool CalcularDOAR();
  // The formula with every C(n) token replaced by "(" + the account's value
  // + ")", each token computed once. Throws for a token without a number.
  QString CalcularExpressao(const QString& formula);
  // The period movement of the account with that reduced code, by its
  // nature ("D": debits - credits, otherwise credits - debits).
  Money CalcularSaldo(const QString& id);
  void def_btnPrinterClick() override;

  // The shortest decimal text of a value, "." as separator: "1500.5", "0".
  static QString decimalText(Money value);

  // Accounts read by CalcularSaldo since the last run started.
  int accountReads() const { return m_accountReads; }

  // --- The form's controls ----------------------------------------------------------
  QDate def_datInicial;
  QDate def_datFinal;
  int def_edtZodadInicial = 1;
  bool def_cheImpSaldosCorrigidosDep = true;
  bool def_cheSaldosEncerrados = true;

  QDate ExerciseStart;
  QDate PreviousDate;

private:
  void computeLines();
  void computeWorkingCapital();
  DoarWorkingCapital::Sums sums(const QString& accountColumn, bool period);
  void bindHooks();

  fw::TsysDataModules& m_modules;
  report::Report m_report;
  std::unique_ptr<report::MemoryDataSource> m_configuration;
  std::unique_ptr<report::MemoryDataSource> m_lines;
  std::unique_ptr<report::MemoryDataSource> m_workingCapital;
  DoarWorkingCapital m_capital;
  Money m_total;
  int m_accountReads = 0;
  int m_firstPage = 1;
};

} // namespace ld::statements
