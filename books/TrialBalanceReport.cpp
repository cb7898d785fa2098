/*
 * Produces a trial balance either through a report template or as fixed-column text for a printer
 * or a file. OpenReportData reads the account lines into memory; after that the template handlers
 * or PrintTextMode walk them. Branch and cost centre detail is queried account by account during
 * the run, by binding new parameters to two shared queries. Both outputs use the same parameters,
 * and both treat an account as analytic when its grade equals the company's last one.
 */
#include "books/TrialBalanceReport.h"

#include "books/ProcedureRows.h"
#include "books/ReportFonts.h"
#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/record/MultiClientFiles.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountCodes.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportFormat.h"

#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

namespace ld::books {

namespace {

using report::Pitch;

// Each heading belongs to one column layout, paired in def_NewPage: this one with printLayout,
// kHeaderFile with fileLayout. Moving a column in one place means moving it in the other, or the
// amounts no longer stand under their titles.
const QString kHeaderPrint =
    QStringLiteral(" CONTA                                            |GR.|D/C    | SD. ANTERIOR  "
                   "|   DEBITO     |    CREDITO     | SD. ATUAL ");
const QString kHeaderFile =
    QStringLiteral("                        CONTA               |GR.|D/C  | SD. ANTERIOR  "
                   "|   DEBITO     |   CREDITO     |     SD. ATUAL      ");

} // namespace

// Gives a text of exactly 15 characters, so amounts line up on the right. With a point as decimal
// separator, 1234.5 becomes "1,234.50" behind seven blanks and -1234.5 becomes "(1,234.50)" behind
// five; a longer text keeps its first 15 characters.
QString trialBalanceAmount(Money value, const report::FormatSettings& settings) {
  const QString text = report::formatMoney(value, QStringLiteral("#,0.00;(#,0.00)"), settings);
  return text.size() > 15 ? text.left(15) : text.rightJustified(15, u' ');
}

TrialBalanceReport::TrialBalanceReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : AccountRangeReport(session, modules),
      m_closed(QStringList{QStringLiteral("ID_PLANO"), QStringLiteral("PL_COD_ORDEM")}) {
  m_report.setTemplateFileName(QString::fromLatin1(kTemplate));
  bindHooks();
  SetReport(m_report);
}

TrialBalanceReport::~TrialBalanceReport() {
  // The statements go before their transaction.
  qryBalancete.reset();
  qryPlanoFilial.reset();
  qryPlanoCentroCusto.reset();
  m_queryTransaction.reset();
}

report::FontSpec TrialBalanceReport::defaultFont() {
  return ReportFonts::defaultFont();
}

bool TrialBalanceReport::FormCreate() {
  columns = TrialBalanceColumns::fileLayout();
  if (!AccountRangeReport::FormCreate()) return false;
  loadFonts();
  // The two boxes are set after the base FormCreate succeeded, and are offered only to a company
  // that uses branches or cost centres.
  chkFiliaisEnabled = UseBranches;
  chkCustosEnabled = UseCostCentres;
  return true;
}

// When the company uses branches, cost centres are printed below a branch, so ticking them has to
// tick branches as well.
void TrialBalanceReport::chkCustosClick() {
  if (UseBranches && chkCustos) chkFiliais = true;
}

// The counterpart of chkCustosClick: with cost centres ticked, unticking branches unticks them
// too. An unticked cost centre box stays unticked.
void TrialBalanceReport::chkFiliaisClick() {
  if (UseCostCentres && chkCustos) chkCustos = chkFiliais;
}

// Branch and cost centre lines hang below analytic accounts only, so the boxes are disabled
// without those. The ticks themselves are kept for when analytic accounts return.
void TrialBalanceReport::chkAnaliticoClick() {
  chkFiliaisEnabled = UseBranches && chkAnalitico;
  chkCustosEnabled = UseCostCentres && chkAnalitico;
}

// --- Fonts -------------------------------------------------------------------------------

void TrialBalanceReport::loadFonts() {
  // The braces fill the analytic font first and the synthetic second; swapping them would exchange
  // the fonts without a compiler error. Starting from the current fonts keeps one that was never
  // stored.
  ReportFonts fonts{labFonteAnalitica, labFonteSintetica};
  fonts.load(fontKey());
  labFonteAnalitica = fonts.analytic;
  labFonteSintetica = fonts.synthetic;
}

void TrialBalanceReport::saveFonts() const {
  ReportFonts{labFonteAnalitica, labFonteSintetica}.save(fontKey());
}

// --- Parameters ----------------------------------------------------------------------------

std::vector<std::pair<QString, db::Value>> TrialBalanceReport::balanceteParams() const {
  // Called both for the parameter names when the SQL is built and for the values at each run, so
  // the two uses cannot drift apart.
  return balanceListParams(
      {def_datInicial, def_datFinal, def_cheSaldosZerados, def_cheContasSemMovimento, false});
}

// Gives the arguments of SP_LIST_MOV_FILIAL. ensureQueries writes them into the call in this
// order, and a procedure takes its arguments by position, so the order here is part of the call
// even though values are bound by name.
std::vector<std::pair<QString, db::Value>> TrialBalanceReport::branchParams(int accountId,
                                                                            const QString& nature) const {
  // A range counts only when both ends are above zero, and a cost centre range only together with
  // a branch range. Branches 1 to 3 with cost centres 5 to 0 send 1, 3, 0, 0; without a branch
  // range all four are 0.
  const bool byBranch = UseBranches && InitialBranch > 0 && FinalBranch > 0;
  const bool byCostCentre = byBranch && InitialCostCentre > 0 && FinalCostCentre > 0;
  std::vector<std::pair<QString, db::Value>> p;
  p.reserve(17);
  p.emplace_back(QStringLiteral("PID_EMPRESA"), db::Value(std::int64_t(session().Empresa)));
  p.emplace_back(QStringLiteral("PID_PLANO"), db::Value(std::int64_t(accountId)));
  p.emplace_back(QStringLiteral("PID_FILIAL_INI"), db::Value(std::int64_t(byBranch ? InitialBranch : 0)));
  p.emplace_back(QStringLiteral("PID_FILIAL_FIM"), db::Value(std::int64_t(byBranch ? FinalBranch : 0)));
  p.emplace_back(QStringLiteral("PID_CUSTO_INI"),
                 db::Value(std::int64_t(byCostCentre ? InitialCostCentre : 0)));
  p.emplace_back(QStringLiteral("PID_CUSTO_FIM"),
                 db::Value(std::int64_t(byCostCentre ? FinalCostCentre : 0)));
  p.emplace_back(QStringLiteral("PVALOR_MOEDA"), db::Value(CurrencyRate));
  p.emplace_back(QStringLiteral("PIT_SINAL"), db::Value(nature));
  p.emplace_back(QStringLiteral("PEXERCICIO"), db::Value(ExerciseStart));
  p.emplace_back(QStringLiteral("PDATA_INI"), db::Value(def_datInicial));
  p.emplace_back(QStringLiteral("PDATA_FIM"), db::Value(def_datFinal));
  p.emplace_back(QStringLiteral("PTIPO1"), db::Value(QStringLiteral("N")));
  // A switch that is on sends its own letter here, "D" or "E" for the next one, and "N" when off.
  p.emplace_back(QStringLiteral("PTIPO2"), db::Value(yesNo(def_cheImpSaldosCorrigidosDep, "D")));
  p.emplace_back(QStringLiteral("PTIPO3"), db::Value(yesNo(def_cheSaldosEncerrados, "E")));
  p.emplace_back(QStringLiteral("PEX_SALDOS_ZERO"), db::Value(yesNo(def_cheSaldosZerados)));
  p.emplace_back(QStringLiteral("PEX_CONTA_SEM_MOV"), db::Value(yesNo(def_cheContasSemMovimento)));
  p.emplace_back(QStringLiteral("PSINAL_MOEDA"), db::Value(CurrencySign));
  return p;
}

// Same arguments as branchParams, but with one branch in place of the branch range, hence 16 pairs
// and not 17.
std::vector<std::pair<QString, db::Value>>
TrialBalanceReport::costCentreParams(int accountId, const QString& nature, int branch) const {
  // No branch range is required here, unlike in branchParams, because the caller names the branch
  // itself.
  const bool byCostCentre = InitialCostCentre > 0 && FinalCostCentre > 0;
  std::vector<std::pair<QString, db::Value>> p;
  p.reserve(16);
  p.emplace_back(QStringLiteral("PID_EMPRESA"), db::Value(std::int64_t(session().Empresa)));
  p.emplace_back(QStringLiteral("PID_PLANO"), db::Value(std::int64_t(accountId)));
  p.emplace_back(QStringLiteral("PID_FILIAL"), db::Value(std::int64_t(branch)));
  p.emplace_back(QStringLiteral("PID_CUSTO_INI"),
                 db::Value(std::int64_t(byCostCentre ? InitialCostCentre : 0)));
  p.emplace_back(QStringLiteral("PID_CUSTO_FIM"),
                 db::Value(std::int64_t(byCostCentre ? FinalCostCentre : 0)));
  const auto rest = branchParams(accountId, nature);
  // Skips the six leading pairs of branchParams (company, account, two branches, two cost centres)
  // and copies the other 11, which with the five above make 16. A pair added or removed among
  // those six must change this index.
  for (std::size_t i = 6; i < rest.size(); ++i)
    p.push_back(rest[i]);
  return p;
}

// The branch under which cost centres are queried when the lines are not split by branch.
int TrialBalanceReport::costCentreBranch() const {
  return HeadOfficeBranch;
}

// --- Data ----------------------------------------------------------------------------------------

void TrialBalanceReport::ensureQueries() {
  // Builds the three queries once, on first use; later runs only bind new values. qryBalancete
  // stands for the whole set.
  if (qryBalancete) return;
  db::Connection& connection = modules().VantorServer();
  db::TransactionOptions options;
  options.readOnly = true;
  m_queryTransaction = std::make_unique<db::Transaction>(connection, options);
  // One transaction serves all three queries and stays open after the lines are read, because the
  // branch and cost centre queries are still used while the report runs.
  m_queryTransaction->start();
  // Writes a procedure call from the parameter names alone: P with A and B gives "P(:A, :B)".
  auto call = [](const QString& procedure, const std::vector<std::pair<QString, db::Value>>& params) {
    QStringList names;
    for (const auto& param : params)
      names << u':' + param.first;
    return procedure + u'(' + names.join(QStringLiteral(", ")) + u')';
  };
  // The columns are listed by name, so a handler or text line that needs another field must have
  // it added here. GRUPO1 drives the page breaks of the text mode.
  qryBalancete = std::make_unique<db::Statement>(
      connection, *m_queryTransaction,
      QStringLiteral(
          "select ID_PLANO, PL_COD_ORDEM, PL_COD_PERSONALIZADO, "
          "substring(PL_DESCRICAO from 1 for 38) as PL_DESCRICAO, IT_SINAL, PL_GRAU, "
          "IT_SALDO_ANTERIOR, IT_DEBITO, IT_CREDITO, IT_SALDO_ATUAL, GRUPO1, PL_COD_NATUREZA from ") +
          call(QStringLiteral("SP_LIST_BALANCETE"), balanceteParams()));
  // Account 0 and the empty nature are placeholders: only the names are used here, and branchLines
  // binds the real values before reading.
  qryPlanoFilial = std::make_unique<report::QueryDataSource>(
      connection, *m_queryTransaction,
      QStringLiteral("select * from ") +
          call(QStringLiteral("SP_LIST_MOV_FILIAL"), branchParams(0, QString())) +
          QStringLiteral(" order by FL_NOME"));
  qryPlanoCentroCusto = std::make_unique<report::QueryDataSource>(
      connection, *m_queryTransaction,
      QStringLiteral("select * from ") +
          call(QStringLiteral("SP_LIST_MOV_CUSTO"), costCentreParams(0, QString(), 0)) +
          QStringLiteral(" order by CU_DESCRICAO"));
  // The report and the text mode share these two objects, so binding parameters through
  // branchLines or costCentreLines serves both.
  m_report.setDataSource(QString::fromLatin1(kBranches), qryPlanoFilial.get());
  m_report.setDataSource(QString::fromLatin1(kCostCentres), qryPlanoCentroCusto.get());
}

bool TrialBalanceReport::OpenReportData() {
  const auto read = [this] {
    ensureQueries();
    // Bound again at each run, so changed dates and switches take effect on the existing
    // statement.
    for (const auto& [name, value] : balanceteParams())
      qryBalancete->setParam(name, value);
    // Every line is read here: the procedure raises its errors as the rows
    // are fetched, and the run then reads the lines without computing them
    // again.
    if (qryBalancete->isOpen()) qryBalancete->close();
    // A run that failed while fetching never reached the close below, which is why an open
    // statement is closed before this one starts.
    qryBalancete->open(*m_queryTransaction);
    QStringList names;
    for (int i = 0; i < qryBalancete->columnCount(); ++i)
      names << qryBalancete->columnName(i);
    auto lines = std::make_unique<report::MemoryDataSource>(names);
    for (const db::Row& row : qryBalancete->fetchAll())
      lines->addRow(row.values());
    qryBalancete->close();
    return lines;
  };
  return openReportRows(m_report, QString::fromLatin1(kLines), m_closed, m_lines, read,
                        QString::fromUtf8("Erro ao exibir o Balancete !!! "));
}

// Before the first successful read and after a failed one this is the closed source, so callers
// need no null check.
report::DataSource& TrialBalanceReport::lines() {
  if (m_lines) return *m_lines;
  return m_closed;
}

// Only binds the account; the caller then walks the source. The same object is returned each time,
// so a second call takes the parameters away from an earlier result.
report::DataSource& TrialBalanceReport::branchLines(int accountId, const QString& nature) {
  ensureQueries();
  for (const auto& [name, value] : branchParams(accountId, nature))
    qryPlanoFilial->setParam(name, value);
  return *qryPlanoFilial;
}

// Uses a query separate from that of branchLines, so cost centres can be read in the middle of a
// walk over the branches.
report::DataSource& TrialBalanceReport::costCentreLines(int accountId, const QString& nature, int branch) {
  ensureQueries();
  for (const auto& [name, value] : costCentreParams(accountId, nature, branch))
    qryPlanoCentroCusto->setParam(name, value);
  return *qryPlanoCentroCusto;
}

// --- Texts of the headers ------------------------------------------------------------------------------

QString TrialBalanceReport::pageLabel(int reportPage) const {
  // The user's first page number shifts the count: with 10 as the first page, report page 3 is 10
  // + 3 - 1 and prints as "00012".
  return ld::PadZeros(QString::number(reportPage + m_firstPage - 1), 5);
}

QString TrialBalanceReport::periodText() const {
  // Only the printed date goes through printedStartDate; the queries receive def_datInicial
  // itself.
  const QDate start = printedStartDate(CkDataAbertura, def_datInicial);
  return dmy(start) + QString::fromUtf8(" à ") + dmy(def_datFinal);
}

// --- The template's handlers ------------------------------------------------------------------------------

void TrialBalanceReport::bindHooks() {
  // Run once from the constructor. The handlers capture this object and read its settings when
  // they fire, so options changed between two runs apply without binding again.
  report::ReportHooks& hooks = m_report.hooks();
  hooks.onReportBeforePrint([this](report::ReportContext& c) {
    // Fixed at the start of the run, so every page label of that run counts from the same number.
    m_firstPage = def_edtZodadInicial;
    c.group(QStringLiteral("ppGroupHeaderBand1")).setNewPage(chePuloPagina);
    c.band(QStringLiteral("ppSummaryBand1")).setVisible(SignReports);
    for (const char* name : {"ppLabSaldoAnterior", "ppLabDebito", "ppLabCredito", "ppLabSaldoAtual"})
      c.component(QString::fromLatin1(name)).setBlankWhenZero(def_cheValorZero);
    c.component(QStringLiteral("ppLabDocContador"))
        .setText(QStringLiteral("CPF/CNPJ: ") + accountantDocument());
  });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    const fw::CompanyHeader& h = companyHeaderOrBlank();
    c.component(QStringLiteral("def_Pagina")).setText(pageLabel(c.pageNumber()));
    c.component(QStringLiteral("rblabMoeda")).setText(QStringLiteral("Moeda: ") + CurrencyName);
    c.component(QStringLiteral("def_NomeEmpresa"))
        .setText(ld::PadZeros(QString::number(session().Empresa), 5) + QStringLiteral(" - ") +
                 h.CompanyLegalName);
    c.component(QStringLiteral("rblabCNPJ")).setText(QStringLiteral("CNPJ : ") + h.HeadOfficeCNPJ);
    c.component(QStringLiteral("rblabPeriodo")).setText(QString::fromUtf8("Período de: ") + periodText());
    setAddressFields(c);
    setRangeFields(c);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [this](report::ReportContext& c) {
    const QString grade = c.value(QStringLiteral("PL_GRAU")).toString().trimmed();
    // The grade is compared as trimmed text: with a last grade of 5, a stored "5 " is analytic and
    // "4" is synthetic.
    const bool analytic = grade == QString::number(companyLastGrau());
    c.band(QStringLiteral("ppDetailBand2")).setVisible(!analytic || chkAnalitico);
    // A copy, so the bold forced on grade 1 below does not get into the user's saved font.
    report::FontSpec font = analytic ? labFonteAnalitica : labFonteSintetica;
    if (grade == QStringLiteral("1")) font.bold = true;
    for (const char* name : {"ppLabCodConta", "ppLabDescricao", "ppLabGrau", "ppLabSaldoAnterior",
                             "ppLabDebito", "ppLabCredito", "ppLabSaldoAtual", "ppLabSinal"})
      c.component(QString::fromLatin1(name)).setFont(font);
    // Two paths lead to cost centres. With branches in use they appear inside the branch
    // sub-report, through ppSubCusto2; otherwise ppSubCusto1 shows them directly below the
    // account. Allowing both at once would list them twice.
    c.component(QStringLiteral("ppSubFilial")).setVisible(analytic && chkFiliais && UseBranches);
    c.component(QStringLiteral("ppSubCusto1"))
        .setVisible(analytic && chkCustos && UseCostCentres && !UseBranches);
    QString code;
    // These positions suit the short reduced code; the other two styles widen the code and move
    // the description and the texts to the right.
    double codeWidth = 8, descWidth = 62, descLeft = 14, text1Left = 21, text13Left = 24;
    switch (RGImpressao) {
    case AccountCodeStyle::Reduced:
      // Account 37 prints as "0037".
      code = ld::PadZeros(QString::number(c.value(QStringLiteral("ID_PLANO")).toInt()), 4);
      break;
    case AccountCodeStyle::Ordered:
      code =
          masterdata::FormatAccountCode(mascaraCodigo(), c.value(QStringLiteral("PL_COD_ORDEM")).toString());
      codeWidth = 28, descWidth = 45, descLeft = 25, text1Left = 42, text13Left = 46;
      break;
    case AccountCodeStyle::Custom:
      code = c.value(QStringLiteral("PL_COD_PERSONALIZADO")).toString();
      codeWidth = 28, descWidth = 35, descLeft = 35, text1Left = 42, text13Left = 46;
      break;
    }
    report::ComponentRef codeLabel = c.component(QStringLiteral("ppLabCodConta"));
    codeLabel.setText(code);
    codeLabel.setWidth(codeWidth);
    report::ComponentRef description = c.component(QStringLiteral("ppLabDescricao"));
    description.setWidth(descWidth);
    description.setLeft(descLeft);
    c.component(QStringLiteral("ppDBText1")).setLeft(text1Left);
    c.component(QStringLiteral("ppDBText13")).setLeft(text13Left);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand4"), [this](report::ReportContext& c) {
    c.component(QStringLiteral("ppSubCusto2")).setVisible(chkCustos && UseCostCentres);
  });
  // The account must be bound as the sub-report starts, or the query would still hold the
  // parameters of the previous account.
  hooks.onSubReportStart(QStringLiteral("ppSubFilial"), [this](report::ReportContext& c) {
    branchLines(int(c.value(QStringLiteral("ID_PLANO")).toInt()),
                c.value(QStringLiteral("IT_SINAL")).toString());
  });
  hooks.onSubReportStart(QStringLiteral("ppSubCusto1"), [this](report::ReportContext& c) {
    costCentreLines(int(c.value(QStringLiteral("ID_PLANO")).toInt()),
                    c.value(QStringLiteral("IT_SINAL")).toString(), costCentreBranch());
  });
  // This one runs inside the branch sub-report, where a plain field name means the branch row. The
  // account and its nature are therefore taken from the lines source by name, and only ID_FILIAL
  // from the current row.
  hooks.onSubReportStart(QStringLiteral("ppSubCusto2"), [this](report::ReportContext& c) {
    const QString lines = QString::fromLatin1(kLines);
    costCentreLines(int(c.value(lines, QStringLiteral("ID_PLANO")).toInt()),
                    c.value(lines, QStringLiteral("IT_SINAL")).toString(),
                    int(c.value(QStringLiteral("ID_FILIAL")).toInt()));
  });
}

// --- Text mode
// ------------------------------------------------------------------------------------------------

void TrialBalanceReport::def_NewPage() {
  TextTitle = QStringLiteral("BALANCETE DEMONSTRATIVO");
  TextCompany = companyHeaderOrBlank().CompanyLegalName;
  def_TextPrint.options().title = companyHeaderOrBlank().CompanyLegalName;
  AccountRangeReport::def_NewPage();
  report::TextPrinter& p = def_TextPrint;
  p.print(5, 4, QStringLiteral("C.N.P.J.: ") + companyHeaderOrBlank().HeadOfficeCNPJ, Pitch::Cpi17);
  const QString currency = QStringLiteral("Moeda: ") + CurrencyName;
  // Places the text so that it ends just before column 80: "Moeda: REAL" has 11 characters and
  // starts at column 69.
  p.print(5, 80 - int(currency.size()), currency, Pitch::Cpi17);
  const QDate start = printedStartDate(CkDataAbertura, def_datInicial);
  p.print(6, 30, QStringLiteral("Periodo de : ") + dmy(start) + QStringLiteral(" a ") + dmy(def_datFinal),
          Pitch::Cpi17);
  const QString branches = branchRangeText(QStringLiteral("Estabelecimento: "), QStringLiteral("  a  "));
  // The range text may be empty, and then its row is left alone.
  if (!branches.isEmpty()) p.print(7, 4, branches, Pitch::Cpi17);
  const QString costCentres = costCentreRangeText(QStringLiteral("Centro Custo: "), QStringLiteral("  a  "));
  if (!costCentres.isEmpty()) p.print(8, 4, costCentres, Pitch::Cpi17);
  const QString rule(122, u'_');
  if (chkModoTextoArquivo) {
    p.print(8, 4, rule, Pitch::Cpi17);
    p.print(9, 4, QString(122, u' '), Pitch::Cpi17);
    p.print(9, 4, kHeaderFile, Pitch::Cpi17);
    p.print(10, 4, rule, Pitch::Cpi17);
    // The layout is switched together with the heading, so the lines that follow land under the
    // titles just printed.
    columns = TrialBalanceColumns::fileLayout();
  } else {
    p.print(8, 4, rule, Pitch::Cpi17);
    p.print(9, 4, kHeaderPrint, Pitch::Cpi17);
    // The printer layout puts the underscores on the heading's own row, which underlines it; the
    // file layout gives the rule a row to itself.
    p.print(9, 4, rule, Pitch::Cpi17);
    columns = TrialBalanceColumns::printLayout();
  }
  // Body lines start below the heading in both layouts, and pageCheck counts from here to
  // kLastBodyLine.
  TextLine = 11;
}

// Call this before printing any body line. A line still fits when TextLine equals kLastBodyLine;
// one beyond it starts a new page. A change of group also does so if chePuloPagina is set, and the
// caller's group is then brought up to date.
void TrialBalanceReport::pageCheck(int lineGroup, int& group) {
  if (TextLine <= kLastBodyLine) {
    if (lineGroup != group && chePuloPagina) def_TextPrint.newPage();
  } else {
    def_TextPrint.newPage();
  }
  group = lineGroup;
}

// Serves account, branch and cost centre rows alike, so the three queries must all return these
// four amount fields.
void TrialBalanceReport::printAmounts(const db::Row& row, int times) {
  const report::FormatSettings settings = formatSettings();
  const std::pair<const char*, int> amounts[] = {{"IT_SALDO_ANTERIOR", columns.previous},
                                                 {"IT_DEBITO", columns.debit},
                                                 {"IT_CREDITO", columns.credit},
                                                 {"IT_SALDO_ATUAL", columns.current}};
  for (const auto& amount : amounts) {
    const Money value = row.value(QString::fromLatin1(amount.first)).toMoney();
    // Skipping a zero leaves its column blank without shifting the others, since each amount has a
    // fixed column.
    if (def_cheValorZero && value == Money()) continue;
    for (int i = 0; i < times; ++i)
      def_TextPrint.print(TextLine, amount.second, trialBalanceAmount(value, settings), Pitch::Cpi17);
  }
}

void TrialBalanceReport::printLine(const db::Row& row, int& group) {
  const int lineGroup = int(row.value(QStringLiteral("GRUPO1")).toInt());
  // The check comes before the analytic filter, so an account that is not printed still moves the
  // group on.
  pageCheck(lineGroup, group);
  const QString grade = row.value(QStringLiteral("PL_GRAU")).toString().trimmed();
  const bool analytic = grade == QString::number(companyLastGrau());
  if (analytic && !chkAnalitico) return;
  const QString code = accountCodeText(row, RGImpressao);
  // The reduced code has four digits, so the description starts 4 columns after it; the other
  // styles leave 12.
  const int descriptionColumn = columns.code + (RGImpressao == AccountCodeStyle::Reduced ? 4 : 12);
  const QString description = row.value(QStringLiteral("PL_DESCRICAO")).toString().left(40);
  // Matrix printers darken a text printed twice at the same place.
  const int others = analytic ? 2 : 1;
  report::TextPrinter& p = def_TextPrint;
  // Code and description are printed twice for both kinds of account; grade, nature and amounts
  // twice only for analytic ones.
  for (int i = 0; i < 2; ++i) {
    p.print(TextLine, columns.code, code, Pitch::Cpi17);
    p.print(TextLine, descriptionColumn, description, Pitch::Cpi17);
  }
  for (int i = 0; i < others; ++i) {
    p.print(TextLine, columns.grade, grade, Pitch::Cpi17);
    p.print(TextLine, columns.nature, row.value(QStringLiteral("IT_SINAL")).toString(), Pitch::Cpi17);
  }
  printAmounts(row, others);
  ++TextLine;
  // Sub-lines come after the line count has moved, so they start on the row below their account.
  if (analytic) printSubLines(row, group);
}

// Prints the branches of one account, each followed by its cost centres if these are ticked, or
// the cost centres alone. Every sub-line makes its own page check and uses one row.
void TrialBalanceReport::printSubLines(const db::Row& row, int& group) {
  const int accountId = int(row.value(QStringLiteral("ID_PLANO")).toInt());
  const QString nature = row.value(QStringLiteral("IT_SINAL")).toString();
  const bool reduced = RGImpressao == AccountCodeStyle::Reduced;
  auto printCostCentres = [&](int branch) {
    report::DataSource& costs = costCentreLines(accountId, nature, branch);
    for (bool more = costs.first(); more; more = costs.next()) {
      const db::Row cost = costs.row();
      // Passing the same group twice rules out a group break, so only a full page can part these
      // lines from their account.
      pageCheck(group, group);
      for (int i = 0; i < 2; ++i)
        def_TextPrint.print(TextLine, columns.code,
                            QString(reduced ? 16 : 30, u' ') +
                                cost.value(QStringLiteral("CU_DESCRICAO")).toString(),
                            Pitch::Cpi17);
      printAmounts(cost, 2);
      ++TextLine;
    }
  };
  if (chkFiliais) {
    report::DataSource& branches = branchLines(accountId, nature);
    for (bool more = branches.first(); more; more = branches.next()) {
      const db::Row branch = branches.row();
      pageCheck(group, group);
      for (int i = 0; i < 2; ++i)
        def_TextPrint.print(TextLine, columns.code,
                            QString(reduced ? 15 : 28, u' ') +
                                branch.value(QStringLiteral("FL_NOME")).toString(),
                            Pitch::Cpi17);
      printAmounts(branch, 2);
      ++TextLine;
      // Done before the loop moves on, so the cost centres appear directly below their own branch.
      if (chkCustos) printCostCentres(int(branch.value(QStringLiteral("ID_FILIAL")).toInt()));
    }
  } else if (chkCustos) {
    // Without a split by branch, the cost centres of the head office branch are listed.
    printCostCentres(costCentreBranch());
  }
}

// Prints the lines that OpenReportData last read and does not query them itself; with no lines,
// only the page setup and the signature remain.
void TrialBalanceReport::PrintTextMode() {
  AccountRangeReport::PrintTextMode();
  // Cleared first, so that a name found afterwards belongs to this run and not to an earlier one.
  m_writtenFile.clear();
  report::DataSource& source = lines();
  def_TextPrint.open();
  bool more = source.first();
  // Taking the group of the first line keeps that line from counting as a group change, which
  // would start a new page at once.
  int group = more ? int(source.row().value(QStringLiteral("GRUPO1")).toInt()) : 0;
  for (; more; more = source.next())
    printLine(source.row(), group);
  PrintSignature(def_TextPrint, TextLine, columns.code);
  if (chkModoTextoArquivo) writeTextFile();
}

// The folder offered in the file dialog: the client's own folder if there is one, else the user's
// documents folder.
QString TrialBalanceReport::textFileFolder() const {
  try {
    const QString folder = fw::MultiClientFileFolder(session());
    if (!folder.isEmpty()) return folder;
  } catch (const std::invalid_argument&) {
    // A client code that is no folder name: textFileName refuses every name.
  }
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Turns the user's choice into the name to write, or shows a message and returns nothing. "jan"
// becomes "jan.txt", while "JAN.TXT" stays because the ending is compared without case.
std::optional<QString> TrialBalanceReport::textFileName(const QString& chosen) const {
  QString name = chosen;
  if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) name += QStringLiteral(".txt");
  QString folder;
  try {
    folder = fw::MultiClientFileFolder(session());
  } catch (const std::invalid_argument& e) {
    ld::ShowErrorMessage(QString::fromUtf8(e.what()));
    return std::nullopt;
  }
  // An empty folder means that files are not tied to a client folder, so the name is taken as
  // chosen.
  if (folder.isEmpty()) return name;
  // Separators are converted to "/" first, the form Qt uses for paths inside the program.
  if (auto confined = fw::ConfinedFileName(folder, QDir::fromNativeSeparators(name))) return confined;
  ld::ShowErrorMessage(fw::FileOutsideFolderText(folder, chosen));
  return std::nullopt;
}

void TrialBalanceReport::writeTextFile() {
  // The printer is closed before its pages are taken, so the last page is complete.
  def_TextPrint.close();
  // The pages go to the file only: nothing is previewed or printed.
  const std::vector<report::TextPage> pages = def_TextPrint.takePages();
  // The pages have already left the printer, so returning here or on a cancelled or blank choice
  // drops them.
  if (!askTextFileName) return;
  const std::optional<QString> chosen = askTextFileName(textFileFolder());
  if (!chosen || chosen->trimmed().isEmpty()) return;
  const std::optional<QString> name = textFileName(*chosen);
  if (!name) return;
  try {
    report::writePagedTextFile(*name, pages, def_TextPrint.options());
    // Set only after the write succeeded; a TextFileError leaves it empty as PrintTextMode cleared
    // it.
    m_writtenFile = *name;
  } catch (const report::TextFileError& e) {
    ld::ShowErrorMessage(e.message());
  }
}

} // namespace ld::books
