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

// The entry listing for checking ("Conferência de Lançamentos Contábeis"):
// the company's entries chosen by one search field (account, value,
// history, date, entry number, batch, or batch and entry), optionally
// limited to a period, one line each with both accounts, the value, the
// date and the history, closed by the debit and credit totals and their
// difference. The rows come from the journal's entry search,
// SP_LIST_LANCAMENTO3 when the listing is limited to the period, else
// SP_LIST_LANCAMENTO (data source "BDELancamento"); the template is
// rbLancamentoLote.rtm for a search by batch, else rbLancamento.rtm. There
// is no text mode.
namespace ld::books {

// The search fields ("Faixa de pesquisa").
enum class EntryCheckField { Conta, Valor, Historico, Data, LoteLancamento, Lancamento, Lote };

// "Iniciado por", "Contendo", "Somente".
enum class HistoryMatchKind { StartingWith, Containing, Exactly };

// One account of the "Nome da Conta" list.
struct EntryCheckAccount {
  int id = 0;         // ID_PLANO
  QString name;       // PL_DESCRICAO ("Conta Analítica")
  QString parentName; // PL_DESCRICAO_PARENTE ("Conta Sintética")
};

// The debit and credit totals of a listing.
struct EntryCheckTotals {
  Money debit;  // entries with a debit account
  Money credit; // entries with a credit account
  Money difference() const { return debit - credit; }
};

class EntryCheckListing : public fw::ReportFormEditor {
public:
  static constexpr const char* kTemplate = "rbLancamento.rtm";
  static constexpr const char* kBatchTemplate = "rbLancamentoLote.rtm";
  static constexpr const char* kRows = "BDELancamento";

  EntryCheckListing(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~EntryCheckListing() override;

  report::Report& report() { return m_report; }

  // The batch switch, the search field "Data", the currency name, the
  // account list, the working month as the period, the exercise start,
  // page 1 and the company's head-office row (template source "DefEmpresa").
  void FormCreate();

  // --- The search field ----------------------------------------------------------------
  // The items in their order: "Conta", "Valor", "Histórico", "Data", then
  // "Lote/Lançamento" and "Lote" with batches, "Lançamento" without.
  static QStringList fieldCaptions(bool useBatches);
  QStringList fieldCaptions() const { return fieldCaptions(UseBatches); }
  // The field at a position of the list (nothing outside it).
  static std::optional<EntryCheckField> fieldAt(int position, bool useBatches);
  static int fieldPosition(EntryCheckField field, bool useBatches);
  // The caption of a field (and of its notebook page).
  static QString fieldCaption(EntryCheckField field);
  // The user chose the item at a position: "Data" checks "Período" (it is
  // then disabled); any other item enables it. A position outside the list
  // changes nothing.
  void cboFieldLocateChange(int position);

  // What the controls show for the current field and "Período".
  bool notebookVisible() const { return cboFieldLocate != EntryCheckField::Data; }
  QString notebookPage() const { return fieldCaption(cboFieldLocate); }
  bool periodCheckEnabled() const { return cboFieldLocate != EntryCheckField::Data; }
  bool periodDatesEnabled() const { return chkPeriodo; }

  // --- Checking and running --------------------------------------------------------------
  // The checks of the current field; the first failing one shows its text
  // in an error box and returns false.
  bool ValidateSearch() const;
  // The procedure the listing reads: SP_LIST_LANCAMENTO3 with "Período",
  // else SP_LIST_LANCAMENTO.
  QString listingProcedure() const;
  // The template of the current field, bare name.
  QString templateName() const;
  // The procedure's fourteen inputs, in its order, from the current values.
  std::vector<std::pair<QString, db::Value>> FillSearchParameters() const;
  // Chooses the template and reads the listing's rows and totals. A
  // database error shows its message and returns false: nothing prints.
  bool OpenListing();
  // "Imprimir" / "Visualizar": the checks, the rows, then the report.
  void def_btnPrinterClick() override;
  void def_btnVisualizarClick() override;

  // The totals of the rows read last.
  const EntryCheckTotals& totals() const { return m_totals; }
  // Sums the values of rows with a debit account and of rows with a credit
  // account; an entry with both sides counts in both.
  static EntryCheckTotals sumTotals(report::DataSource& rows);

  // --- Texts of the template -----------------------------------------------------------
  // "Período de : 01/05/2024 à 31/05/2024".
  QString periodText() const;
  // The entry's number: "00007 - 00003" with batches, "00003" without.
  QString entryNumberText(const db::Value& batch, const db::Value& entry) const;
  // The height of the history's band and field for a history of that length:
  // 4 up to 45 characters, 8 up to 90, 12 beyond.
  static double historyHeight(int length);

  // --- Company values kept at creation -----------------------------------------------------
  bool UseBatches = false;
  QString CurrencyName;
  QDate ExerciseStart;
  const std::vector<EntryCheckAccount>& accounts() const { return m_accounts; }

  // --- The controls' values (the form copies them in) ---------------------------------------
  int def_edtZodadInicial = 1;
  EntryCheckField cboFieldLocate = EntryCheckField::Data;
  bool chkPeriodo = true;
  QDate DataInicial;
  QDate DataFinal;
  int cboPlano = 0;     // the account chosen (ID_PLANO), 0 when none
  QString cboPlanoText; // its name as the list shows it
  Money edtValorInicial;
  Money edtValorFinal;
  QString EditLocate = QStringLiteral("*");
  HistoryMatchKind historyMatch = HistoryMatchKind::StartingWith;
  int edtLancamentoInicial = 0;
  int edtLancamentoFinal = 0;
  int edtNumLote = 0;
  int edtNumLoteFinal = 0;
  int edtNumLoteInicial = 0;
  int edtLancamentoInicialCL = 0;
  int edtLancamentoFinalCL = 0;

protected:
  // Reads the rows of one run; tests may replace it.
  virtual std::unique_ptr<report::MemoryDataSource> readRows();

private:
  void bindHooks();
  void readAccounts();

  fw::TsysDataModules& m_modules;
  report::Report m_report;
  report::MemoryDataSource m_closed;
  std::unique_ptr<report::MemoryDataSource> m_rows;
  std::unique_ptr<report::MemoryDataSource> m_defEmpresa;
  std::vector<EntryCheckAccount> m_accounts;
  EntryCheckTotals m_totals;
  int m_firstPage = 1;
};

} // namespace ld::books
