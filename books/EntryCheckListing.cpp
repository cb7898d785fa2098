/*
 * Selects journal entries by one search field, reads them through a stored procedure and prints
 * them with debit and credit totals. FormCreate() must run first: it loads the batch switch, the
 * accounts, the period and the exercise start that the searches rely on. Both print buttons then
 * go through ValidateSearch() and OpenListing(), which picks the template, reads the rows and sums
 * them. The hooks print from the same members and from m_totals, so these must be set before the
 * report runs.
 */
#include "books/EntryCheckListing.h"

#include "books/AccountRangeReport.h"
#include "books/ProcedureRows.h"
#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportHooks.h"

#include <array>

namespace ld::books {

namespace {

// The index in these arrays is the position in the search list, so a position has a meaning only
// together with the batch switch: 4 is LoteLancamento with batches and Lancamento without.
constexpr std::array kFieldsWithBatches = {EntryCheckField::Conta,          EntryCheckField::Valor,
                                           EntryCheckField::Historico,      EntryCheckField::Data,
                                           EntryCheckField::LoteLancamento, EntryCheckField::Lote};
constexpr std::array kFieldsWithoutBatches = {EntryCheckField::Conta, EntryCheckField::Valor,
                                              EntryCheckField::Historico, EntryCheckField::Data,
                                              EntryCheckField::Lancamento};

// Returns false in every case, so that a check can show its text and refuse in one return
// statement.
bool refuseCheck(const char* text) {
  ShowErrorMessage(QString::fromUtf8(text));
  return false;
}

QStringList rowFields() {
  // The columns of the rowless source that the report holds until a listing is opened.
  return {QStringLiteral("ID_LANCAMENTO"), QStringLiteral("ID_ITEM"), QStringLiteral("IT_VALOR"),
          QStringLiteral("ID_PLANO_DEBITO"), QStringLiteral("ID_PLANO_CREDITO")};
}

} // namespace

EntryCheckListing::EntryCheckListing(fw::TsysControl& session, fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_modules(modules), m_closed(rowFields()) {
  m_report.setTemplateFileName(QString::fromLatin1(kTemplate));
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  bindHooks();
  SetReport(m_report);
}

EntryCheckListing::~EntryCheckListing() = default;

// --- Creation ----------------------------------------------------------------------------

void EntryCheckListing::FormCreate() {
  fw::TsysControl& s = session();
  // Any value other than exactly "S" means that the company works without batches.
  UseBatches = s.CompanyProperties.value(QStringLiteral("pr_usar_lote")) == QLatin1String("S");
  cboFieldLocate = EntryCheckField::Data;
  chkPeriodo = true;
  CurrencyName = s.CompanyProperties.value(QStringLiteral("pr_moeda"));
  readAccounts();
  DataInicial = s.GetPeriodStart();
  // The last day of the month comes from the first day of the next: 1 February 2024 gives 1 March,
  // less one day 29 February. Without a valid start the end is left invalid too.
  DataFinal = DataInicial.isValid() ? DataInicial.addMonths(1).addDays(-1) : QDate();
  {
    // The inner block ends the query's life as soon as the exercise start is read.
    fw::SqlQuery query(m_modules.VantorServer(), nullptr);
    ExerciseStart =
        masterdata::AccountingLib(m_modules, AccountRangeReport::companyLastGrau()).GetExerciseStart(query);
  }
  // The report receives a bare pointer, so the member must keep this row alive for as long as the
  // report may print.
  m_defEmpresa = AccountRangeReport::readCompanySource(m_modules.VantorServer(), s.Empresa);
  m_report.setDataSource(QStringLiteral("DefEmpresa"), m_defEmpresa.get());
}

void EntryCheckListing::readAccounts() {
  // Emptied first, so that a second call rebuilds the list instead of doubling it.
  m_accounts.clear();
  fw::SqlQuery q(m_modules.VantorServer(), nullptr);
  const int lastGrau = AccountRangeReport::companyLastGrau();
  masterdata::AccountingLib(m_modules, lastGrau)
      .OpenAccountList(q, session().Empresa, QStringLiteral("N"), QString::number(lastGrau), QString(),
                       QString(), 0);
  m_accounts.reserve(static_cast<std::size_t>(q.recordCount()));
  // The rows are copied out, so the account list does not depend on the query, which is closed
  // below.
  for (int row = 0; row < q.recordCount(); ++row) {
    q.moveTo(row);
    m_accounts.push_back({static_cast<int>(q.fieldByName(QStringLiteral("ID_PLANO")).asInteger()),
                          q.fieldByName(QStringLiteral("PL_DESCRICAO")).asString(),
                          q.fieldByName(QStringLiteral("PL_DESCRICAO_PARENTE")).asString()});
  }
  q.close();
}

// --- The search field --------------------------------------------------------------------

QString EntryCheckListing::fieldCaption(EntryCheckField field) {
  switch (field) {
  case EntryCheckField::Conta:
    return QStringLiteral("Conta");
  case EntryCheckField::Valor:
    return QStringLiteral("Valor");
  case EntryCheckField::Historico:
    return QString::fromUtf8("Histórico");
  case EntryCheckField::Data:
    return QStringLiteral("Data");
  case EntryCheckField::LoteLancamento:
    return QString::fromUtf8("Lote/Lançamento");
  case EntryCheckField::Lancamento:
    return QString::fromUtf8("Lançamento");
  case EntryCheckField::Lote:
    return QStringLiteral("Lote");
  }
  // Reached only by a value outside the enumeration. Since the switch has no default label, a
  // compiler that checks for missing cases can point out a new field without a caption.
  return QString();
}

QStringList EntryCheckListing::fieldCaptions(bool useBatches) {
  QStringList captions;
  if (useBatches) {
    for (EntryCheckField f : kFieldsWithBatches)
      captions << fieldCaption(f);
  } else {
    for (EntryCheckField f : kFieldsWithoutBatches)
      captions << fieldCaption(f);
  }
  return captions;
}

std::optional<EntryCheckField> EntryCheckListing::fieldAt(int position, bool useBatches) {
  // Negative positions are turned away before the cast to an unsigned index. With batches position
  // 5 is Lote and 6 is nothing; without them 5 is already nothing.
  if (position < 0) return std::nullopt;
  const auto index = static_cast<std::size_t>(position);
  if (useBatches) {
    if (index < kFieldsWithBatches.size()) return kFieldsWithBatches[index];
  } else if (index < kFieldsWithoutBatches.size()) {
    return kFieldsWithoutBatches[index];
  }
  return std::nullopt;
}

int EntryCheckListing::fieldPosition(EntryCheckField field, bool useBatches) {
  // The loop has no bound of its own: it ends because fieldAt() returns nothing past the last
  // item. Looking for Lancamento with batches tries 0 to 5, gets nothing at 6 and returns -1.
  for (int i = 0;; ++i) {
    const std::optional<EntryCheckField> f = fieldAt(i, useBatches);
    if (!f) return -1;
    if (*f == field) return i;
  }
}

void EntryCheckListing::cboFieldLocateChange(int position) {
  const std::optional<EntryCheckField> field = fieldAt(position, UseBatches);
  if (!field) return;
  cboFieldLocate = *field;
  // A search by date is a search of the period: "Período" stays on.
  if (cboFieldLocate == EntryCheckField::Data) chkPeriodo = true;
}

// --- Checking and running ------------------------------------------------------------------

bool EntryCheckListing::ValidateSearch() const {
  switch (cboFieldLocate) {
  case EntryCheckField::Conta:
    if (cboPlano <= 0) return refuseCheck("Informe o nome da uma conta !!!");
    break;
  case EntryCheckField::Valor:
    // Both values must be above zero. Equal values pass the next test, so 10.00 to 10.00 searches
    // for one exact amount.
    if (!(edtValorInicial > Money() && edtValorFinal > Money()))
      return refuseCheck("Informe um valor válido !!!");
    if (edtValorInicial > edtValorFinal) return refuseCheck("Valor inicial maior que valor final !!!");
    break;
  case EntryCheckField::Data:
    // A period of one day passes, as does one starting on the first day of the exercise. An
    // invalid QDate sorts before valid ones, so a missing final date is refused when the initial
    // one is set.
    if (DataFinal < DataInicial) return refuseCheck("Data Final menor que data Inicial !!!");
    if (DataInicial < ExerciseStart) return refuseCheck("Data Inicial Inferior ao ano Exercício !!! ");
    break;
  case EntryCheckField::LoteLancamento:
    // One number is enough here, because FillSearchParameters() sends it as both ends of the batch
    // range.
    if (edtNumLoteInicial <= 0) return refuseCheck("informe um número de lote válido !!! ");
    break;
  case EntryCheckField::Lancamento:
    if (!(edtLancamentoInicial > 0 && edtLancamentoFinal > 0))
      return refuseCheck("Números de lançamento válidos !!! ");
    if (edtLancamentoInicial > edtLancamentoFinal) return refuseCheck("Número inicial maior que final !!! ");
    break;
  // These two need no check: with an empty text or zero batches, FillSearchParameters() leaves the
  // kind null and the search covers every entry.
  case EntryCheckField::Historico:
  case EntryCheckField::Lote:
    break;
  }
  return true;
}

QString EntryCheckListing::listingProcedure() const {
  return chkPeriodo ? QStringLiteral("SP_LIST_LANCAMENTO3") : QStringLiteral("SP_LIST_LANCAMENTO");
}

QString EntryCheckListing::templateName() const {
  return QString::fromLatin1(cboFieldLocate == EntryCheckField::Lote ? kBatchTemplate : kTemplate);
}

std::vector<std::pair<QString, db::Value>> EntryCheckListing::FillSearchParameters() const {
  const EntryCheckField field = cboFieldLocate;

  // The kind of search; none (every entry) where the criteria are empty.
  db::Value kind;
  // After ValidateSearch() the Valor, LoteLancamento and Lancamento searches have a kind, since
  // zeros were refused there. The tests here still matter to callers that come without that check.
  switch (field) {
  case EntryCheckField::Conta:
    kind = QStringLiteral("C");
    break;
  case EntryCheckField::Valor:
    if (!edtValorInicial.isZero() || !edtValorFinal.isZero()) kind = QStringLiteral("V");
    break;
  case EntryCheckField::Historico: {
    const QString text = EditLocate.trimmed();
    // A lone "*", the initial value of EditLocate, counts as no text and leaves the kind null.
    if (!text.isEmpty() && text != QLatin1String("*")) kind = QStringLiteral("H");
    break;
  }
  case EntryCheckField::Data:
    if (DataInicial.isValid() || DataFinal.isValid()) kind = QStringLiteral("D");
    break;
  case EntryCheckField::LoteLancamento:
    if (edtNumLoteInicial != 0) kind = QStringLiteral("T");
    break;
  case EntryCheckField::Lancamento:
    if (edtLancamentoInicial != 0 || edtLancamentoFinal != 0) kind = QStringLiteral("N");
    break;
  case EntryCheckField::Lote:
    if (edtNumLote != 0 || edtNumLoteFinal != 0) kind = QStringLiteral("L");
    break;
  }

  // How the history text matches: a prefix, contained, or exactly.
  db::Value match;
  // An account search matches by prefix whatever historyMatch says, because its text is the chosen
  // account's name. For Exactly the value stays null.
  if (field == EntryCheckField::Conta || historyMatch == HistoryMatchKind::StartingWith)
    match = QStringLiteral("P");
  else if (historyMatch == HistoryMatchKind::Containing)
    match = QStringLiteral("C");

  // Two pages have their own number fields. Batch 7 with entries 3 to 9 on the LoteLancamento page
  // sends 7 as both PLOTE_INI and PLOTE_FIM, and 3 and 9 from the CL pair as PITEM1 and PITEM2.
  const bool entryPage = field == EntryCheckField::Lancamento;
  const bool batchEntryPage = field == EntryCheckField::LoteLancamento;
  // The dates go out whether or not chkPeriodo is set; the limit to a period takes effect through
  // the procedure that listingProcedure() names.
  return {
      {QStringLiteral("PID_EMPRESA"), session().Empresa},
      {QStringLiteral("PTEXTO"), field == EntryCheckField::Conta ? cboPlanoText : EditLocate},
      {QStringLiteral("PVALOR1"), edtValorInicial},
      {QStringLiteral("PVALOR2"), edtValorFinal},
      {QStringLiteral("PLOTE_INI"), batchEntryPage ? edtNumLoteInicial : edtNumLote},
      {QStringLiteral("PLOTE_FIM"), batchEntryPage ? edtNumLoteInicial : edtNumLoteFinal},
      {QStringLiteral("PITEM1"), entryPage ? edtLancamentoInicial : edtLancamentoInicialCL},
      {QStringLiteral("PITEM2"), entryPage ? edtLancamentoFinal : edtLancamentoFinalCL},
      {QStringLiteral("PDATA1"), DataInicial},
      {QStringLiteral("PDATA2"), DataFinal},
      {QStringLiteral("PTIPO"), kind},
      {QStringLiteral("PID_USUARIO"), db::Value()},
      {QStringLiteral("PTIPOPESQ"), match},
      {QStringLiteral("PID_PLANO"), cboPlano},
  };
}

std::unique_ptr<report::MemoryDataSource> EntryCheckListing::readRows() {
  return readProcedureRows(m_modules.VantorServer(), listingProcedure(), FillSearchParameters());
}

EntryCheckTotals EntryCheckListing::sumTotals(report::DataSource& rows) {
  EntryCheckTotals totals;
  // A source without rows ends the loop at once and leaves both totals at zero.
  for (bool more = rows.first(); more; more = rows.next()) {
    const db::Row row = rows.row();
    const Money value = row.value(QStringLiteral("IT_VALOR")).toMoney();
    // Each side is tested on its own. A row of 100.00 with both accounts and one of 40.00 with a
    // debit account only give 140.00 debit, 100.00 credit and a difference of 40.00.
    if (row.value(QStringLiteral("ID_PLANO_DEBITO")).toInt() > 0) totals.debit += value;
    if (row.value(QStringLiteral("ID_PLANO_CREDITO")).toInt() > 0) totals.credit += value;
  }
  return totals;
}

bool EntryCheckListing::OpenListing() {
  // Chosen again for each run, since the search field may have changed between the batch template
  // and the plain one.
  m_report.setTemplateFileName(reportsFolder() + templateName());
  // Cleared before the read, so that a failed run leaves zeros and not the totals of the run
  // before.
  m_totals = {};
  if (!openReportRows(
          m_report, QString::fromLatin1(kRows), m_closed, m_rows, [this] { return readRows(); }, QString()))
    return false;
  // The totals come from the rows listed, so that they always add up to
  // the lines printed above them.
  m_totals = sumTotals(*m_rows);
  return true;
}

void EntryCheckListing::def_btnPrinterClick() {
  // The order matters: a refused search reads nothing, and a failed read never reaches the base's
  // printing.
  if (ValidateSearch() && OpenListing()) ReportFormEditor::def_btnPrinterClick();
}

void EntryCheckListing::def_btnVisualizarClick() {
  if (ValidateSearch() && OpenListing()) ReportFormEditor::def_btnVisualizarClick();
}

// --- Texts ----------------------------------------------------------------------------------

QString EntryCheckListing::periodText() const {
  return QString::fromUtf8("Período de : ") + AccountRangeReport::dmy(DataInicial) +
         QString::fromUtf8(" à ") + AccountRangeReport::dmy(DataFinal);
}

QString EntryCheckListing::entryNumberText(const db::Value& batch, const db::Value& entry) const {
  // Only the entry number is printed without batches; the batch argument is then ignored.
  const QString number = PadZeros(entry.toString(), 5);
  return UseBatches ? PadZeros(batch.toString(), 5) + QStringLiteral(" - ") + number : number;
}

double EntryCheckListing::historyHeight(int length) {
  // The limits are inclusive: 45 characters give 4, 46 give 8, 91 give 12, and 200 still give 12.
  if (length <= 45) return 4;
  if (length <= 90) return 8;
  return 12;
}

void EntryCheckListing::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  // Taken once at the start, so that all page headers of a run count from the same number.
  hooks.onReportBeforePrint([this](report::ReportContext&) { m_firstPage = def_edtZodadInicial; });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    AccountRangeReport::setPageHeaderFields(c, m_firstPage, session().Empresa, CurrencyName);
    // A check listing names a period only when it is limited to one.
    report::ComponentRef period = c.component(QStringLiteral("rblabPeriodo"));
    period.setText(periodText());
    period.setVisible(chkPeriodo);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [this](report::ReportContext& c) {
    // ID_LANCAMENTO is the batch part of the number and ID_ITEM the entry part.
    c.component(QStringLiteral("rbLancamento"))
        .setText(
            entryNumberText(c.value(QStringLiteral("ID_LANCAMENTO")), c.value(QStringLiteral("ID_ITEM"))));
    const double height =
        historyHeight(static_cast<int>(c.value(QStringLiteral("IT_HISTORICO")).toString().size()));
    // Band and field get the same height, so that the history fits its line. It is set for every
    // row, or a short history after a long one would keep the larger height.
    c.band(QStringLiteral("ppDetailBand1")).setHeight(height);
    c.component(QStringLiteral("ppHistorico")).setHeight(height);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppSummaryBand1"), [this](report::ReportContext& c) {
    const QString format = QStringLiteral(",0.00");
    const report::FormatSettings& settings = c.formatSettings();
    // These totals were summed by OpenListing() before printing began; the band only formats them.
    c.component(QStringLiteral("ppTotDebito")).setText(report::formatMoney(m_totals.debit, format, settings));
    c.component(QStringLiteral("ppTotCredito"))
        .setText(report::formatMoney(m_totals.credit, format, settings));
    // The difference is negative when the credits exceed the debits.
    c.component(QStringLiteral("ppTotDiferenca"))
        .setText(report::formatMoney(m_totals.difference(), format, settings));
  });
}

} // namespace ld::books
