/*
 * Prints user-defined statements: BuildData reads the chosen statement and one appended to it, has
 * the formula engine compute their lines and keeps the results in memory tables, which the band
 * hooks then lay out. As a line source moves, it tells its following tables which line is current,
 * so their filters yield that line's own rows or its sub-lines'. The value tables store formula
 * texts with the numbers written in, and the handlers evaluate them again while printing. Running
 * totals, the stripe flag and the filters change from band to band, so the handlers depend on
 * print order.
 */
#include "statements/StatementPrintReport.h"

#include "books/AccountRangeReport.h"
#include "framework/base/Messages.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/FormulaEvaluator.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportFormat.h"
#include "statements/StatementAccountLookup.h"
#include "statements/StatementFormulaEngine.h"

#include <QColor>
#include <QHash>
#include <QRegularExpression>

#include <exception>

namespace ld::statements {

using books::AccountRangeReport;

namespace {

// The order here is the column order of the tables' rows, which buildPart fills by walking this
// same list. StatementTable::accepts finds ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM and DI_ORDEM by
// name and takes their presence for granted, so those four have to stay.
QStringList workFields() {
  return {
      QStringLiteral("ID_EMPRESA"),    QStringLiteral("ID_DEMONSTRATIVO"),  QStringLiteral("ID_PARENT"),
      QStringLiteral("ID_ITEM"),       QStringLiteral("ID_EXPRESSAO"),      QStringLiteral("DI_NOME"),
      QStringLiteral("DI_COMENTARIO"), QStringLiteral("DI_TEXTO"),          QStringLiteral("DE_EXPRESSAO"),
      QStringLiteral("DI_GRAU"),       QStringLiteral("DI_SALDO_ANTERIOR"), QStringLiteral("DI_ORDEM"),
      QStringLiteral("DI_ANALITICO"),  QStringLiteral("DI_TOTALIZAR")};
}

// The five value columns have to come last: buildPart extends a finished work row with them by
// position.
QStringList valueFields() {
  return workFields() << QStringLiteral("DE_SALDO_ATUAL") << QStringLiteral("DE_SALDO_ANTERIOR")
                      << QStringLiteral("DE_SALDO_ANTERIOR1") << QStringLiteral("DE_SALDO_ANTERIOR2")
                      << QStringLiteral("DE_SALDO_ANTERIOR3");
}

db::Value field(const db::Row& row, const char* name) {
  const int i = row.indexOf(QLatin1String(name));
  return i < 0 ? db::Value() : row.value(i);
}

QString str(const db::Row& row, const char* name) {
  return field(row, name).toString();
}

int num(const db::Row& row, const char* name) {
  return static_cast<int>(field(row, name).toInt());
}

// The zebra's colour, written blue-green-red in the system's templates.
const QColor kZebra(0xC4, 0xD7, 0xEA);

} // namespace

// --- StatementTable ---------------------------------------------------------------------------

StatementTable::StatementTable(QStringList fields)
    : m_names(std::make_shared<QStringList>(std::move(fields))) {}

void StatementTable::clear() {
  m_rows.clear();
  m_visible.clear();
  m_pos = 0;
}

void StatementTable::addRow(std::vector<db::Value> values) {
  // A short row is padded with empty values and a long one cut, so reads by column position stay
  // within the row.
  values.resize(static_cast<std::size_t>(m_names->size()));
  m_rows.push_back(std::move(values));
}

db::Row StatementTable::rowAt(int index) const {
  return db::Row(m_names, m_rows.at(static_cast<std::size_t>(index)));
}

void StatementTable::setCurrentLine(int company, int statement, int item, const QString& order) {
  // Changes what the filters compare with but leaves m_visible alone; a walk picks the new line up
  // at its next first(), visibleRows() at once.
  m_company = company;
  m_statement = statement;
  m_item = item;
  m_order = order;
}

bool StatementTable::accepts(const std::vector<db::Value>& r) const {
  const auto at = [&](const char* field) -> const db::Value& {
    return r[static_cast<std::size_t>(m_names->indexOf(QLatin1String(field)))];
  };
  switch (m_filter) {
  case Filter::Off:
    return true;
  case Filter::Line:
    return at("ID_ITEM").toInt() == m_item;
  // For line "10" this takes "10.1" and also "10.1.2", so all depths below the line show, not just
  // its direct children. Company and statement must match as well.
  case Filter::SubLines:
    // The sub-lines sit under the line's code and a dot: "10" never takes "100".
    return at("ID_EMPRESA").toInt() == m_company && at("ID_DEMONSTRATIVO").toInt() == m_statement &&
           at("ID_ITEM").toInt() != m_item &&
           at("DI_ORDEM").toString().startsWith(m_order + QLatin1Char('.'));
  }
  return false;
}

// Applies the current filter without touching the cursor, so a handler can look at a line's rows
// while a band is walking the same table.
std::vector<db::Row> StatementTable::visibleRows() const {
  std::vector<db::Row> out;
  for (const auto& r : m_rows)
    if (accepts(r)) out.emplace_back(m_names, r);
  return out;
}

bool StatementTable::first() {
  m_visible.clear();
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (accepts(m_rows[i])) m_visible.push_back(i);
  m_pos = 0;
  return !m_visible.empty();
}

bool StatementTable::next() {
  if (m_pos < m_visible.size()) ++m_pos;
  return m_pos < m_visible.size();
}

db::Row StatementTable::row() const {
  // Past the end, or with no visible rows, the fields exist but are empty, so a caller can read
  // them by name without checking.
  if (m_pos >= m_visible.size())
    return db::Row(m_names, std::vector<db::Value>(static_cast<std::size_t>(m_names->size())));
  return db::Row(m_names, m_rows[m_visible[m_pos]]);
}

// --- StatementLineSource ----------------------------------------------------------------------

void StatementLineSource::load(QStringList fields, std::vector<std::vector<db::Value>> rows) {
  m_names = std::move(fields);
  m_rows = std::move(rows);
  m_pos = 0;
}

void StatementLineSource::clear() {
  m_rows.clear();
  m_pos = 0;
}

void StatementLineSource::moved() {
  // At the end the followers keep the last line they were told, since there is no row to read a
  // new one from.
  if (m_pos >= m_rows.size()) return;
  const db::Row r = row();
  for (StatementTable* t : m_followers)
    t->setCurrentLine(num(r, "ID_EMPRESA"), num(r, "ID_DEMONSTRATIVO"), num(r, "ID_ITEM"),
                      str(r, "DI_ORDEM"));
}

bool StatementLineSource::first() {
  // The followers are told before the caller gets the row, so tables nested under this line
  // already filter by it.
  m_pos = 0;
  moved();
  return !m_rows.empty();
}

bool StatementLineSource::next() {
  if (m_pos < m_rows.size()) ++m_pos;
  moved();
  return m_pos < m_rows.size();
}

db::Row StatementLineSource::row() const {
  auto names = std::make_shared<const QStringList>(m_names);
  if (m_pos >= m_rows.size())
    return db::Row(names, std::vector<db::Value>(static_cast<std::size_t>(m_names.size())));
  return db::Row(names, m_rows[m_pos]);
}

// --- The report -------------------------------------------------------------------------------

StatementPrintReport::StatementPrintReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_modules(modules), m_cabWork(workFields()), m_rodWork(workFields()),
      m_cabValues(valueFields()), m_rodValues(valueFields()) {
  m_cab.follow(&m_cabWork);
  m_cab.follow(&m_cabValues);
  m_rod.follow(&m_rodWork);
  m_rod.follow(&m_rodValues);
  m_cabWork.setFilter(StatementTable::Filter::Line);
  m_rodWork.setFilter(StatementTable::Filter::Line);
  m_report.setTemplateFileName(QStringLiteral("rbPersonalizado.rtm"));
  m_report.setDataSource(QString::fromLatin1(kCab), &m_cab);
  m_report.setDataSource(QString::fromLatin1(kCabExp), &m_cabValues);
  m_report.setDataSource(QString::fromLatin1(kRod), &m_rod);
  m_report.setDataSource(QString::fromLatin1(kRodExp), &m_rodValues);
  bindHooks();
  SetReport(m_report);
}

StatementPrintReport::~StatementPrintReport() = default;

void StatementPrintReport::FormCreate() {
  readFormDefaults(session(), m_modules);
  m_chosen.reset();
  reloadStatements();
}

void StatementPrintReport::reloadStatements() {
  m_statements = readStatementChoices(m_modules.VantorServer(), session().Empresa, StatementList::Printed);
  // The selection survives a reload if its statement is still in the new list.
  if (!chosen()) m_chosen.reset();
}

bool StatementPrintReport::selectStatement(int id) {
  for (const StatementChoice& s : m_statements)
    if (s.id == id) {
      m_chosen = id;
      return true;
    }
  m_chosen.reset();
  return false;
}

// The pointer leads into m_statements and lasts until reloadStatements replaces the list.
const StatementChoice* StatementPrintReport::chosen() const {
  if (!m_chosen) return nullptr;
  for (const StatementChoice& s : m_statements)
    if (s.id == *m_chosen) return &s;
  return nullptr;
}

bool StatementPrintReport::ValidateParameters() {
  const auto fail = [](const QString& text) {
    ShowErrorMessage(text);
    return false;
  };
  if (!checkPeriod()) return false;
  if (!chosen()) return fail(QStringLiteral("É necessário informar um Demonstrativo !!!"));
  return true;
}

bool StatementPrintReport::isSafeTemplateName(const QString& name) {
  // The name is appended to the reports folder, so it must be a bare file name: separators, a
  // drive colon and ".." are refused, and the length test refuses ".rtm" alone.
  if (!name.endsWith(QLatin1String(".rtm"), Qt::CaseInsensitive) || name.size() <= 4) return false;
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QLatin1Char(':')) && !name.contains(QLatin1String(".."));
}

std::unique_ptr<StatementAccountSource> StatementPrintReport::accountSource() {
  // The parameters are taken from the form as it stands now, so each buildPart works with a new
  // source carrying the current settings.
  StatementLookupParams p;
  p.company = session().Empresa;
  p.currencyRate = CurrencyRate;
  p.currencySign = CurrencySign;
  p.lastGrau = QString::number(AccountRangeReport::companyLastGrau());
  p.exercise = ExerciseStart;
  p.corrections = def_cheImpSaldosCorrigidosDep;
  p.closing = def_cheSaldosEncerrados;
  return std::make_unique<StatementAccountLookup>(m_modules.VantorServer(), p);
}

// Fills one part, the statement itself or the appended one, in three steps: read the item rows as
// stored, compute the parsed lines with the engine, then join both by ID_ITEM into the two tables.
// An error in the engine leaves through here to BuildData.
void StatementPrintReport::buildPart(int statement, StatementLineSource& lines, StatementTable& work,
                                     StatementTable& values) {
  db::Connection& c = m_modules.VantorServer();
  const int company = session().Empresa;
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(c, options);
  tx.start();
  db::Statement q(c, tx,
                  QStringLiteral("select * from DEMONSTRATIVO_ITEM where ID_EMPRESA = :EMPRESA and "
                                 "ID_DEMONSTRATIVO = :DEMONSTRATIVO order by DI_ORDEM, ID_ITEM"));
  q.setParam(QStringLiteral("EMPRESA"), company);
  q.setParam(QStringLiteral("DEMONSTRATIVO"), statement);
  q.open(tx);
  QStringList names;
  for (int i = 0; i < q.columnCount(); ++i)
    names << q.columnName(i);
  std::vector<std::vector<db::Value>> rows;
  while (q.fetch()) {
    std::vector<db::Value> r;
    r.reserve(static_cast<std::size_t>(q.columnCount()));
    for (int i = 0; i < q.columnCount(); ++i)
      r.push_back(q.value(i));
    rows.push_back(std::move(r));
  }
  q.close();
  lines.load(names, rows);
  const std::vector<StatementLine> parsed = readStatementLines(c, tx, company, statement);
  tx.commit();

  // The engine holds a reference to the source, so the source is declared first and outlives it.
  const std::unique_ptr<StatementAccountSource> source = accountSource();
  StatementFormulaEngine engine(*source, StatementEngineOptions::printer());
  engine.setPeriod(def_datInicial, def_datFinal);
  const std::vector<StatementValueRow> built = engine.build(parsed);

  QHash<int, db::Row> lineRows;
  const auto shared = std::make_shared<const QStringList>(names);
  for (const auto& r : rows) {
    const db::Row row(shared, r);
    lineRows.insert(num(row, "ID_ITEM"), row);
  }
  work.clear();
  values.clear();
  const QStringList fields = workFields();
  // One table row per computed formula: a line with three counting formulas gives three rows
  // sharing its name and order, and a line whose formulas all miss the report's final month gives
  // none.
  for (const StatementValueRow& v : built) {
    const db::Row line = lineRows.value(v.lineId);
    std::vector<db::Value> w;
    w.reserve(static_cast<std::size_t>(values.fieldNames().size()));
    for (const QString& f : fields) {
      if (f == u"ID_EMPRESA")
        w.emplace_back(company);
      else if (f == u"ID_DEMONSTRATIVO")
        w.emplace_back(statement);
      else if (f == u"ID_ITEM")
        w.emplace_back(v.lineId);
      else if (f == u"ID_EXPRESSAO")
        w.emplace_back(v.formulaId);
      else if (f == u"DE_EXPRESSAO")
        w.emplace_back(v.formula);
      else
        w.push_back(line.value(f)); // the line's own columns
    }
    // The work table takes its copy before the value columns are added to the same vector.
    work.addRow(w);
    // DE_SALDO_ATUAL, DE_SALDO_ANTERIOR, DE_SALDO_ANTERIOR1 and 2 by kind;
    // DE_SALDO_ANTERIOR3 stays empty.
    for (const QString& text : v.texts)
      w.emplace_back(text);
    w.emplace_back(QString());
    values.addRow(std::move(w));
  }
}

bool StatementPrintReport::BuildData() {
  const StatementChoice* statement = chosen();
  if (!statement) return false;
  if (!isSafeTemplateName(statement->relatorio)) {
    ShowErrorMessage(QStringLiteral("Modelo de relatório inválido: [") + statement->relatorio +
                     QLatin1Char(']'));
    return false;
  }
  m_report.setTemplateFileName(reportsFolder() + statement->relatorio);
  m_cabValues.setFilter(StatementTable::Filter::Off);
  m_rodValues.setFilter(StatementTable::Filter::Off);
  // The appended part is emptied up front because buildPart runs for it only when there is one;
  // otherwise the footer of a statement printed earlier would still be there.
  m_appendedName.clear();
  m_rod.clear();
  m_rodWork.clear();
  m_rodValues.clear();
  try {
    db::Connection& c = m_modules.VantorServer();
    const int company = session().Empresa;
    std::optional<int> appended;
    {
      // This block ends its transaction before buildPart opens one of its own on the same
      // connection.
      db::TransactionOptions options;
      options.readOnly = true;
      db::Transaction tx(c, options);
      tx.start();
      // The last line is the one with the greatest DI_ORDEM, and among equals the one with the
      // greatest ID_ITEM. hidesValue compares lines against it.
      db::Statement last(c, tx,
                         QStringLiteral("select max(ID_ITEM) as ID_ULTIMO_ITEM from DEMONSTRATIVO_ITEM where "
                                        "ID_EMPRESA = :EMPRESA and ID_DEMONSTRATIVO = :DEMONSTRATIVO and "
                                        "DI_ORDEM = (select max(DI_ORDEM) from DEMONSTRATIVO_ITEM where "
                                        "ID_EMPRESA = :EMPRESA2 and ID_DEMONSTRATIVO = :DEMONSTRATIVO2)"));
      last.setParam(QStringLiteral("EMPRESA"), company);
      last.setParam(QStringLiteral("DEMONSTRATIVO"), statement->id);
      last.setParam(QStringLiteral("EMPRESA2"), company);
      last.setParam(QStringLiteral("DEMONSTRATIVO2"), statement->id);
      last.open(tx);
      LastItem = last.fetch() ? static_cast<int>(last.value(0).toInt()) : 0;
      last.close();
      db::Statement child(
          c, tx,
          QStringLiteral("select ID_DEMONSTRATIVO, DE_NOME, DE_TIPO from DEMONSTRATIVO where "
                         "ID_EMPRESA = :EMPRESA and ID_PARENT = :PARENT order by ID_DEMONSTRATIVO"));
      child.setParam(QStringLiteral("EMPRESA"), company);
      child.setParam(QStringLiteral("PARENT"), statement->id);
      child.open(tx);
      // One statement can be appended: with several children the one with the lowest id is taken.
      if (child.fetch()) {
        appended = static_cast<int>(child.value(0).toInt());
        m_appendedName = child.value(1).toString();
      }
      child.close();
      tx.commit();
    }
    buildPart(statement->id, m_cab, m_cabWork, m_cabValues);
    if (appended) buildPart(*appended, m_rod, m_rodWork, m_rodValues);
  } catch (const StatementFormulaError& e) {
    // StatementFormulaError is caught first since it is a std::exception too; its message carries
    // the line and both formula texts.
    ShowErrorMessage(e.message());
    return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromUtf8(e.what()));
    return false;
  }
  m_cabValues.setFilter(StatementTable::Filter::SubLines);
  m_rodValues.setFilter(StatementTable::Filter::SubLines);
  return true;
}

void StatementPrintReport::LoadTemplate() {
  ReportFormEditor::LoadTemplate();
  // zebra() paints white while the flag is false, so after a load the stripes begin with white.
  m_zebra = false;
}

void StatementPrintReport::def_btnPrinterClick() {
  // The order matters: BuildData needs the statement that ValidateParameters has confirmed, and
  // the base class's print step is not reached when either fails.
  if (!ValidateParameters() || !BuildData()) return;
  ReportFormEditor::def_btnPrinterClick();
}

void StatementPrintReport::def_btnVisualizarClick() {
  if (!ValidateParameters() || !BuildData()) return;
  ReportFormEditor::def_btnVisualizarClick();
}

// --- Band handlers ----------------------------------------------------------------------------

QString StatementPrintReport::money(const Money& value, const char* format) const {
  return report::formatNumber(report::Decimal::fromMoney(value), QLatin1String(format),
                              m_report.formatSettings());
}

Money StatementPrintReport::evaluated(const QString& text) const {
  // Normalised the same way as in the engine, so the printed amount matches the one computed in
  // the build. An empty text is worth zero and is not handed to the evaluator.
  const QString plain = StatementFormulaEngine::normalised(text).trimmed();
  if (plain.isEmpty()) return Money();
  return FormulaEvaluator::evaluate(plain);
}

QString StatementPrintReport::valueText(const db::Row& row) {
  // The line's DI_SALDO_ANTERIOR picks the balance: "0" the period's closing one, "1" the one
  // before the period. Any other content yields an empty text, which evaluated() turns into zero.
  const QString kind = str(row, "DI_SALDO_ANTERIOR");
  if (kind == QLatin1String("0")) return str(row, "DE_SALDO_ATUAL");
  if (kind == QLatin1String("1")) return str(row, "DE_SALDO_ANTERIOR");
  return QString();
}

QString StatementPrintReport::withYears(QString name) const {
  // The earlier year counts back from the initial date and the current one comes from the final
  // date: for July 2023 to June 2024 the names read 2022 and 2024.
  name.replace(QStringLiteral("@ANOANTERIOR"), QString::number(def_datInicial.addYears(-1).year()),
               Qt::CaseInsensitive);
  name.replace(QStringLiteral("@ANOATUAL"), QString::number(def_datFinal.year()), Qt::CaseInsensitive);
  return name;
}

void StatementPrintReport::zebra(report::ReportContext& c, const char* shape) {
  report::ComponentRef box = c.component(QLatin1String(shape));
  if (box.exists()) box.get()->fillColor = m_zebra ? kZebra : QColor(Qt::white);
  // The flag flips even when the layout lacks the shape. dlpaDetail, dlpaSubDetail and
  // balancoDetail call this for visible bands only, so hidden lines do not break the alternation.
  m_zebra = !m_zebra;
}

void StatementPrintReport::pageHeader(report::ReportContext& c) {
  const fw::CompanyHeader& h = AccountRangeReport::companyHeaderOrBlank();
  c.component(QStringLiteral("rblabMoeda")).setText(QStringLiteral("Moeda: ") + CurrencyName);
  c.component(QStringLiteral("def_NomeEmpresa"))
      .setText(QString::number(session().Empresa).rightJustified(5, u'0') + QStringLiteral(" - ") +
               h.CompanyLegalName);
  c.component(QStringLiteral("rblabCNPJ")).setText(QStringLiteral("CNPJ : ") + h.HeadOfficeCNPJ);
  // A first page of 7 makes the report's third page 7 + 3 - 1 = 9, printed as "0009".
  c.component(QStringLiteral("defNumeroPagina"))
      .setText(QString::number(m_firstPage + c.pageNumber() - 1).rightJustified(4, u'0'));
  c.component(QStringLiteral("defTitulo")).setText(chosen() ? chosen()->name : QString());
  c.component(QStringLiteral("ppLabelPeriodo"))
      .setText(QStringLiteral("Período de : ") + AccountRangeReport::dmy(def_datInicial) +
               QStringLiteral(" à ") + AccountRangeReport::dmy(def_datFinal));
}

void StatementPrintReport::comparisonDates(report::ReportContext& c) {
  // Uses the engine's own rule for the earlier date, so the heading names the day the earlier
  // balances end on: 29/02/2024 gives 28/02/2023.
  c.component(QStringLiteral("ppLabelDataSaldoAnterior"))
      .setText(AccountRangeReport::dmy(StatementFormulaEngine::yearEarlier(def_datFinal)));
  c.component(QStringLiteral("ppLabelDataSaldoAtual")).setText(AccountRangeReport::dmy(def_datFinal));
}

// In a type "02" statement group lines and the last line print no value.
bool StatementPrintReport::hidesValue(const db::Row& row) const {
  const StatementChoice* s = chosen();
  return s && s->tipo == QLatin1String("02") &&
         (str(row, "DI_ANALITICO") != QLatin1String("1") || num(row, "ID_ITEM") == LastItem);
}

void StatementPrintReport::dlpaDetail(report::ReportContext& c, const QString& bandName) {
  report::BandRef band = c.band(bandName);
  c.component(QStringLiteral("ppLabelNomeDlpa"))
      .setText(withYears(c.value(QStringLiteral("DI_NOME")).toString()));
  // Lines with a parent print through the sub-detail band, so they are left out here before the
  // filter or the totals change; counting them in both bands would double the totals.
  if (!c.value(QStringLiteral("ID_PARENT")).isNull()) {
    band.setVisible(false);
    return;
  }
  band.setVisible(true);
  // Switches to the line's own rows just long enough to read them; further down the filter goes
  // back to the sub-lines, the rows the sub-detail band prints. With several formulas the first
  // row gives the value.
  m_cabValues.setFilter(StatementTable::Filter::Line);
  const std::vector<db::Row> own = m_cabValues.visibleRows();
  const Money value = own.empty() ? Money() : evaluated(valueText(own.front()));
  const db::Row line = own.empty() ? db::Row() : own.front();
  // A hidden value is left off the page but still goes into the totals below.
  c.component(QStringLiteral("ppLabelTotal"))
      .setText(hidesValue(line) ? QString() : money(value, "#,##0.00"));
  // The running subtotal and the group total count the line whether or not
  // the layout prints the subtotal: the group footer prints the total.
  const QString subtotal = totalled(line, value);
  report::ComponentRef total1 = c.component(QStringLiteral("ppLabelTotal1"));
  if (total1.exists()) total1.setText(subtotal);
  m_cabValues.setFilter(StatementTable::Filter::SubLines);
  band.setVisible(!value.isZero());
  if (!value.isZero()) zebra(c, "ppShapeZebrado1");
}

// The running subtotal's rule: a formula line adds to it (and to the group
// total); a totalling line prints it with its own value and starts it again.
QString StatementPrintReport::totalled(const db::Row& line, const Money& value) {
  // Totalling is tested first so that a line with both flags is counted once. After formula lines
  // of 100 and 50 the subtotal and group total are 150; a totalling line worth 20 prints 170,
  // brings the group total to 170 and sets the subtotal back to zero.
  if (str(line, "DI_TOTALIZAR") == QLatin1String("1")) {
    const QString text = money(m_subtotal + value, "#,##0.00");
    m_groupTotal += value;
    m_subtotal = Money();
    return text;
  }
  if (str(line, "DI_ANALITICO") == QLatin1String("1")) {
    m_subtotal += value;
    m_groupTotal += value;
  }
  return QString();
}

void StatementPrintReport::dlpaSubDetail(report::ReportContext& c, const QString& bandName) {
  const db::Row row = currentRow(c);
  const int grau = num(row, "DI_GRAU");
  c.component(QStringLiteral("ppLabelNome"))
      .setText(QString(4 * std::max(0, grau - 1), u' ') + str(row, "DI_NOME"));
  const Money value = evaluated(valueText(row));
  report::ComponentRef saldo = c.component(QStringLiteral("ppLabelSaldo"));
  saldo.setText(hidesValue(row) ? QString() : money(value, "#,##0.00"));
  // Has to be read before totalled(), which resets m_subtotal. When nothing was accumulated, the
  // totalling line's subtotal equals its own value, so a layout with the total column shows the
  // amount there and blanks it in the value column.
  const bool nothingToTotal = str(row, "DI_TOTALIZAR") == QLatin1String("1") && m_subtotal.isZero();
  const QString subtotal = totalled(row, value);
  report::ComponentRef total2 = c.component(QStringLiteral("ppLabelTotal2"));
  if (total2.exists()) {
    if (nothingToTotal) saldo.setText(QString());
    total2.setText(subtotal);
  }
  c.band(bandName).setVisible(!value.isZero());
  if (!value.isZero()) zebra(c, "ppShapeZebrado");
}

void StatementPrintReport::groupFooter(report::ReportContext& c, const QString& bandName) {
  report::BandRef band = c.band(bandName);
  // Footers for lines with a parent stay hidden and leave m_groupTotal running; the top-level
  // footer prints it and restarts it for the next group.
  if (!c.value(QStringLiteral("ID_PARENT")).isNull()) {
    band.setVisible(false);
    return;
  }
  band.setVisible(true);
  c.component(QStringLiteral("ppLabelTotalGrupo")).setText(money(m_groupTotal, "#,##0.00"));
  c.component(QStringLiteral("ppLabelNomeTotalGrupo"))
      .setText(QStringLiteral("Total ") + c.value(QStringLiteral("DI_NOME")).toString());
  m_groupTotal = Money();
}

void StatementPrintReport::appendedDetail(report::ReportContext& c, const QString& bandName) {
  const db::Row row = currentRow(c);
  report::ComponentRef account = c.component(QStringLiteral("ppLabelContaRodape"));
  // The offset starts from the template's position, not the component's current one, so it does
  // not build up from row to row: grade 3 sits 2 * 6.35 = 12.7 to the right of the design.
  if (const report::Component* designed =
          m_report.reportTemplate().findComponent(QStringLiteral("ppLabelContaRodape"))) {
    // A quarter of an inch further right for each level below the first.
    account.setLeft(designed->rect.left + 6.35 * std::max(0, num(row, "DI_GRAU") - 1));
  }
  account.setText(str(row, "DI_NOME"));
  const Money current = evaluated(str(row, "DE_SALDO_ATUAL"));
  const Money earlier = evaluated(str(row, "DE_SALDO_ANTERIOR1"));
  // One amount is enough to show the row, so an account that fell from 1200 to zero still prints,
  // with a variation of -1200.
  const bool shown = !current.isZero() || !earlier.isZero();
  c.band(bandName).setVisible(shown);
  if (!shown) return;
  c.component(QStringLiteral("ppLabelSaldoAnterior")).setText(money(earlier, "#,##0.00"));
  c.component(QStringLiteral("ppLabelSaldoAtual")).setText(money(current, "#,##0.00"));
  c.component(QStringLiteral("ppLabelVariacao")).setText(money(current - earlier, "#,##0.00"));
}

namespace {

void amountOrDash(report::ComponentRef label, const QString& text, bool zero) {
  // A zero is shown as a centred dash; the alignment is set both ways because the same label
  // serves other rows too.
  label.setAlignment(zero ? report::HAlign::Center : report::HAlign::Right);
  label.setText(zero ? QStringLiteral("-") : text);
}

} // namespace

void StatementPrintReport::dmplDetail(report::ReportContext& c) {
  const int grau = static_cast<int>(c.value(QStringLiteral("DI_GRAU")).toInt());
  // The indent doubles at each level; a grade that only stored data can
  // reach (deeper than any page shows) stops it before it eats the memory.
  QString indent;
  // Grade 2 gives 4 spaces, grade 3 gives 12 and grade 4 gives 28, since the former indent is
  // doubled before four more are added.
  for (int level = 1; level < grau && indent.size() < 256; ++level)
    indent = indent + indent + QStringLiteral("    ");
  c.component(QStringLiteral("ppLabelNomeDmpl"))
      .setText(indent + withYears(c.value(QStringLiteral("DI_NOME")).toString()));
  // A line may have fewer formulas than there are columns; blanking all ten first makes the ones
  // it does not fill print nothing.
  for (int k = 1; k <= 10; ++k)
    c.component(QStringLiteral("ppLabelExp%1").arg(k)).setText(QString());
  c.component(QStringLiteral("ppLabelTotalDmpl")).setText(QString());
  m_cabValues.setFilter(StatementTable::Filter::Line);
  const bool totalling = c.value(QStringLiteral("DI_TOTALIZAR")).toString() == QLatin1String("1");
  const bool formulaLine = c.value(QStringLiteral("DI_ANALITICO")).toString() == QLatin1String("1");
  // The rule above the columns marks a totalling line only.
  c.component(QStringLiteral("ppLineTotal")).setVisible(formulaLine && totalling);
  Money rowTotal;
  if (formulaLine) {
    int k = 0;
    // The k-th formula row fills the k-th column. A column the layout lacks is skipped before it
    // is evaluated, so its amount enters neither the row total nor a column total.
    for (const db::Row& row : m_cabValues.visibleRows()) {
      ++k;
      report::ComponentRef label = c.component(QStringLiteral("ppLabelExp%1").arg(k));
      if (!label.exists()) continue;
      const Money value = evaluated(valueText(row));
      if (!totalling) {
        amountOrDash(label, money(value, "#,##0.00"), value.isZero());
        rowTotal += value;
        if (k <= 10) m_columnTotals[static_cast<std::size_t>(k - 1)] += value;
      } else if (k <= 10) {
        // A totalling line prints what the lines above put in the column, not its own formula's
        // value; the formula only decides that the column is filled. Lines of 100 and 40 print 140
        // here, and the column starts again from zero.
        Money& column = m_columnTotals[static_cast<std::size_t>(k - 1)];
        amountOrDash(label, money(column, "#,##0.00"), column.isZero());
        rowTotal += column;
        column = Money();
      }
    }
  }
  amountOrDash(c.component(QStringLiteral("ppLabelTotalDmpl")), money(rowTotal, "#,##0.00"),
               rowTotal.isZero());
  zebra(c, "ppShapeZebrado");
  m_cabValues.setFilter(StatementTable::Filter::Off);
}

void StatementPrintReport::balancoDetail(report::ReportContext& c, const QString& bandName) {
  m_cabValues.setFilter(StatementTable::Filter::Line);
  const std::vector<db::Row> own = m_cabValues.visibleRows();
  // The line's first formula row supplies both years; a line without rows counts as zero and is
  // hidden.
  const db::Row row = own.empty() ? db::Row() : own.front();
  const int grau = static_cast<int>(c.value(QStringLiteral("DI_GRAU")).toInt());
  report::ComponentRef name = c.component(QStringLiteral("ppLabelNomeBalanco"));
  name.setText(QString(2 * std::max(0, grau - 1), u' ') + c.value(QStringLiteral("DI_NOME")).toString());
  const Money current = own.empty() ? Money() : evaluated(str(row, "DE_SALDO_ATUAL"));
  const Money earlier = own.empty() ? Money() : evaluated(str(row, "DE_SALDO_ANTERIOR1"));
  const bool shown = !current.isZero() || !earlier.isZero();
  c.band(bandName).setVisible(shown);
  if (!shown) return;
  zebra(c, "ppShapeZebrado");
  name.setBold(c.value(QStringLiteral("DI_ANALITICO")).toString() == QLatin1String("0"));
  c.component(QStringLiteral("ppLabelSaldoAtual")).setText(money(current, "#,##0.00"));
  c.component(QStringLiteral("ppLabelSaldoAnterior")).setText(money(earlier, "#,##0.00"));
}

void StatementPrintReport::desempenhoSubDetail(report::ReportContext& c, const QString& bandName) {
  const db::Row row = currentRow(c);
  const QString text = valueText(row);
  // The text is both shown and evaluated, so the reader sees the calculation with its amounts
  // written in: a name, then "300,00 / 200,00", then one and a half to four decimals. The
  // comment's @Total gets the same figure.
  const Money value = evaluated(text);
  c.band(bandName).setVisible(!value.isZero());
  const QString shown = money(value, "#,##0.0000");
  c.component(QStringLiteral("ppLabelNome"))
      .setText(str(row, "DI_NOME") + QStringLiteral(" = ") + text + QStringLiteral(" = ") + shown);
  c.component(QStringLiteral("ppMemoComentario"))
      .setText(str(row, "DI_COMENTARIO").replace(QStringLiteral("@Total"), shown));
}

// The row a band prints, by the fields the value tables hold.
db::Row StatementPrintReport::currentRow(report::ReportContext& c) {
  // The names are fixed, so one shared list serves all calls. Fields are read by name through the
  // band's context, which makes str and num usable on a band's row as on a table's.
  static const auto names = std::make_shared<const QStringList>(valueFields());
  std::vector<db::Value> values;
  values.reserve(static_cast<std::size_t>(names->size()));
  for (const QString& f : *names)
    values.push_back(c.value(f));
  return db::Row(names, std::move(values));
}

// Called from the constructor. The hooks capture this and belong to m_report, so the form has to
// exist for as long as the report can print.
void StatementPrintReport::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  hooks.onReportBeforePrint([this](report::ReportContext&) {
    // Bands accumulate into these while printing, so a second print of the same data would start
    // from the first one's totals without this reset. The first page is copied here, and page
    // numbers keep to it for the whole run.
    m_subtotal = Money();
    m_groupTotal = Money();
    m_firstPage = def_edtZodadInicial;
    for (Money& total : m_columnTotals)
      total = Money();
  });
  // Adapts a member handler that needs its band's name. The lambda stores copies of the name and
  // the handler, as it outlives this function.
  const auto band = [&hooks, this](const char* name, void (StatementPrintReport::*handler)(
                                                         report::ReportContext&, const QString&)) {
    const QString bandName = QLatin1String(name);
    hooks.onBandBeforePrint(
        bandName, [this, handler, bandName](report::ReportContext& c) { (this->*handler)(c, bandName); });
  };
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBandDefault"),
                          [this](report::ReportContext& c) { pageHeader(c); });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBandBalanco"), [this](report::ReportContext& c) {
    pageHeader(c);
    comparisonDates(c);
  });
  hooks.onBandBeforePrint(QStringLiteral("ppTitleBandDetalhe"),
                          [this](report::ReportContext& c) { comparisonDates(c); });
  const auto legend = [this](report::ReportContext& c) {
    c.component(QStringLiteral("ppMemoLegenda")).setText(chosen() ? chosen()->legenda : QString());
  };
  hooks.onComponentPrint(QStringLiteral("ppShape3"), legend);
  hooks.onBandBeforePrint(QStringLiteral("ppSummaryBandDemonstrativo"), legend);
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBandDesempenho"), [this](report::ReportContext& c) {
    // Lines with a parent get their output from the sub-detail band, so the detail band keeps to
    // top-level lines.
    const bool topLevel = c.value(QStringLiteral("ID_PARENT")).isNull();
    c.band(QStringLiteral("ppDetailBandDesempenho")).setVisible(topLevel);
    // The values under a top-level line are its sub-lines'; a line without
    // sub-lines (a formula line) shows its own, or its value would print
    // nowhere.
    m_cabValues.setFilter(StatementTable::Filter::SubLines);
    if (topLevel && m_cabValues.visibleRows().empty()) m_cabValues.setFilter(StatementTable::Filter::Line);
  });
  band("ppSubDetailBandDesempenho", &StatementPrintReport::desempenhoSubDetail);
  // These two layouts share their handlers; a change to dlpaDetail or dlpaSubDetail shows in both.
  band("ppDetailBandDlpa", &StatementPrintReport::dlpaDetail);
  band("ppDetailBandDoar", &StatementPrintReport::dlpaDetail);
  band("ppSubDetailBandDlpa", &StatementPrintReport::dlpaSubDetail);
  band("ppSubDetailBandDoar", &StatementPrintReport::dlpaSubDetail);
  band("ppGroupFooterBandTotal", &StatementPrintReport::groupFooter);
  hooks.onBandBeforePrint(QStringLiteral("ppSummaryBandDoar"), [this](report::ReportContext& c) {
    c.component(QStringLiteral("ppLabelTituloRodape")).setText(m_appendedName);
  });
  band("ppDetailBandRodape", &StatementPrintReport::appendedDetail);
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBandDmpl"),
                          [this](report::ReportContext& c) { dmplDetail(c); });
  band("ppDetailBandBalanco", &StatementPrintReport::balancoDetail);
  // This handler adds the stripes and nothing else, so the flag flips on every run of the band.
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBandLalur"),
                          [this](report::ReportContext& c) { zebra(c, "ppShapeZebrado"); });
}

} // namespace ld::statements
