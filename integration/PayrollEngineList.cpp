// The payroll engine's set-up, its sources and its event list: loading the
// register, the incidences and the employee's events, the list rows and the
// totals.

#include "integration/PayrollEngine.h"

#include "framework/base/Words.h"
#include "framework/session/SysControl.h"
#include "integration/PayrollEngineShared.h"
#include "integration/ZodadDataModule.h"
#include "platform/db/Statement.h"

namespace ld::integration {

namespace {

// A zero amount gives an empty cell instead of "0,00", so the quantity, earning and discount
// columns show figures only where the event has some.
QString listAmountText(Money amount) {
  return amount.isZero() ? QString() : amount.toString(2, QLatin1Char(','), QLatin1Char('.'));
}

// The three readers below give an empty or zero default when the row has no such column.
// eventFromRow depends on this, because the rows of its sources do not share all their columns.
QString rowText(const db::Row& row, const char* column) {
  const QString name = QString::fromLatin1(column);
  return row.contains(name) ? row.value(name).toString() : QString();
}

Money rowMoney(const db::Row& row, const char* column) {
  const QString name = QString::fromLatin1(column);
  return row.contains(name) ? row.value(name).toMoney() : Money();
}

int rowInt(const db::Row& row, const char* column) {
  const QString name = QString::fromLatin1(column);
  return row.contains(name) ? static_cast<int>(row.value(name).toInt()) : 0;
}

// The column's value when the row has it and it is not null.
std::optional<db::Value> rowValue(const db::Row& row, const char* column) {
  // Absent and null look the same to the caller, which then leaves the event's field at the value
  // it already had.
  const QString name = QString::fromLatin1(column);
  if (!row.contains(name) || row.value(name).isNull()) return std::nullopt;
  return row.value(name);
}

// P and R share one image. Any other blocking text, the empty one included, gives -1 for no image.
int codeImageOf(const TEvento& event) {
  if (event.Bloqueio == QLatin1String("P") || event.Bloqueio == QLatin1String("R")) return 14;
  if (event.Bloqueio == QLatin1String("T")) return 15;
  return -1;
}

// Only an "A" event looks at Reprocessar. The "X" that eventFromRow gives to month totals matches
// neither test, so those rows have no state image.
int stateImageOf(const TEvento& event) {
  if (event.Lancamento == QLatin1String("A")) return event.Reprocessar == QLatin1String("N") ? 17 : 12;
  if (event.Lancamento == QLatin1String("I")) return 13;
  return -1;
}

} // namespace

// The engine keeps a reference to the module and does not own it, so the module must outlive the
// engine.
PayrollEngine::PayrollEngine(TsysDataModules_Zodad& module) : m_module(module) {}

PayrollEngine::~PayrollEngine() = default;

void PayrollEngine::LoadSetup(int year) {
  m_year = year;
  // For year 2024, index 14 becomes "Janeiro/2025". Indexes 1 to 13 take their caption from
  // MonthName.
  const QString nextJanuary = QStringLiteral("Janeiro/") + QString::number(year + 1);
  for (int i = 1; i <= 14; ++i) {
    m_monthCaptions.at(static_cast<size_t>(i)) = i == 14 ? nextJanuary : MonthName(i);
    // Built from the caption assigned just above, so the two statements must stay in this order.
    m_blockedCaptions.at(static_cast<size_t>(i)) =
        m_monthCaptions.at(static_cast<size_t>(i)) + QStringLiteral(" (Bloqueado)");
  }
  m_module.inTransaction([&](db::Transaction& tx) {
    // The left join keeps events that have no formula in the register; their FO_FORMULA is null.
    db::Statement qryEvento(m_module.connection(), tx,
                            QStringLiteral("select E.*, F.FO_FORMULA from EVENTO E "
                                           "left join FORMULA F on F.ID_FORMULA = E.ID_FORMULA "
                                           "order by E.ID_EVENTO"));
    qryEvento.open(tx);
    m_qryEvento = qryEvento.fetchAll();
    qryEvento.close();

    db::Statement incidencia(m_module.connection(), tx,
                             QStringLiteral("select ID_EVENTO, ID_INCIDENCIA, IN_TIPO from INCIDENCIA "
                                            "order by ID_EVENTO, ID_INCIDENCIA"));
    incidencia.open(tx);
    // The rows are appended one at a time, so without this clear a second LoadSetup would list
    // every incidence twice. m_qryEvento needs no clear because it is replaced as a whole.
    m_incidences.clear();
    while (incidencia.fetch())
      m_incidences.push_back({static_cast<int>(incidencia.value(0).toInt()),
                              static_cast<int>(incidencia.value(1).toInt()),
                              incidencia.value(2).toString().trimmed()});
    incidencia.close();
  });
}

// The pointer is stored, not owned: the record must stay alive until another selection replaces
// it. The event list is not loaded here; that is a separate LoadEmployeeEvents call.
void PayrollEngine::SelectEmployee(TApuracao* employee, int statusImage, int monthIndex) {
  m_employee = employee;
  m_employeeImage = statusImage;
  m_monthIndex = monthIndex;
  m_editBase = employee ? employee->Salario : Money();
  // Undoes the disabling that LoadEmployeeEvents applies when it shows month totals.
  m_editBaseEnabled = true;
  // An ignore list read for another employee never applies to this one.
  m_ignored.clear();
  if (employee) ReloadIgnoreList(*employee, employee->Exercicio);
}

// With the employee null, selectedSituation answers "2", and RecalcTotals then judges net pay by
// that value.
void PayrollEngine::SelectMonth(int monthIndex) {
  m_employee = nullptr;
  m_employeeImage = 0;
  m_monthIndex = monthIndex;
  m_editBase = Money();
  m_ignored.clear();
}

QString PayrollEngine::selectedSituation() const {
  return m_employee ? m_employee->Situacao : QStringLiteral("2");
}

std::vector<db::Row> PayrollEngine::OpenOccurrences(const QString& decimo) {
  // Fetched before the transaction is entered, so the lambda works with an employee that is
  // already resolved.
  const TApuracao& employee = requireEmployee();
  const auto& session = m_module.session();
  std::vector<db::Row> rows;
  m_module.inTransaction([&](db::Transaction& tx) {
    // The descending sort on ev_operacao puts "P" before "D", which is what lists earnings ahead
    // of discounts.
    db::Statement qryOcorrencias(
        m_module.connection(), tx,
        QStringLiteral("select * from sp_ocorrencias( :id_empresa, :id_filial, :id_funcionario, "
                       ":id_departamento, :id_sindicato, :exercicio, :decimo ) "
                       "order by ev_operacao desc, ev_ordem, id_evento"));
    qryOcorrencias.setParam(QStringLiteral("id_empresa"), static_cast<int>(session.Empresa));
    qryOcorrencias.setParam(QStringLiteral("id_filial"), static_cast<int>(session.Estabelecimento));
    qryOcorrencias.setParam(QStringLiteral("id_funcionario"), employee.Id_funcionario);
    qryOcorrencias.setParam(QStringLiteral("id_departamento"), employee.Id_Departamento);
    qryOcorrencias.setParam(QStringLiteral("id_sindicato"), employee.Id_Sindicato);
    qryOcorrencias.setParam(QStringLiteral("exercicio"), employee.Exercicio);
    qryOcorrencias.setParam(QStringLiteral("decimo"), decimo);
    qryOcorrencias.open(tx);
    // All rows are copied out before the statement closes, so the caller can use them after the
    // transaction block has ended.
    rows = qryOcorrencias.fetchAll();
    qryOcorrencias.close();
  });
  return rows;
}

std::vector<db::Row> PayrollEngine::OpenResults() {
  const TApuracao& employee = requireEmployee();
  const auto& session = m_module.session();
  std::vector<db::Row> rows;
  m_module.inTransaction([&](db::Transaction& tx) {
    db::Statement qryZodad(
        m_module.connection(), tx,
        QStringLiteral("select * from sp_zodad( :id_empresa, :id_filial, :id_funcionario, :exercicio,'N' )"));
    qryZodad.setParam(QStringLiteral("id_empresa"), static_cast<int>(session.Empresa));
    qryZodad.setParam(QStringLiteral("id_filial"), static_cast<int>(session.Estabelecimento));
    qryZodad.setParam(QStringLiteral("id_funcionario"), employee.Id_funcionario);
    // The period is passed from StrExercicio here, whereas OpenOccurrences passes Exercicio. The
    // two fields are not interchangeable between the calls.
    qryZodad.setParam(QStringLiteral("exercicio"), employee.StrExercicio);
    qryZodad.open(tx);
    rows = qryZodad.fetchAll();
    qryZodad.close();
  });
  return rows;
}

// Builds an event in three steps: the register columns common to all sources, then the amounts in
// the layout of the source, then the formula fields, which month totals do not get. The event is
// not listed until AddEventRow receives it.
std::shared_ptr<TEvento> PayrollEngine::eventFromRow(const db::Row& row, EventSource source) const {
  auto event = makeEvent();
  TEvento& e = *event;
  e.Id = rowInt(row, "ID_EVENTO");
  e.Titulo = rowText(row, "EV_TITULO");
  e.Ocorrencia = rowText(row, "EV_OCORRENCIA");
  e.Liquido = rowText(row, "EV_LIQUIDO");
  e.LiquidoLocal = rowInt(row, "EV_LIQUIDO_LOCAL");
  e.Operacao = rowText(row, "EV_OPERACAO");
  e.Tipo = rowText(row, "EV_TIPO");
  e.SubTotal = rowText(row, "EV_SUB_TOTAL");
  e.Reprocessar = rowText(row, "EV_REPROCESSAR");
  e.SalarioBaseTexto = rowText(row, "EV_SALARIO_BASE");
  e.Exibir = 14;
  // This is a starting value. A stored result replaces "A" with its own FH_LANCAMENTO when that is
  // not null.
  e.Lancamento = source == EventSource::MonthTotals ? QStringLiteral("X") : QStringLiteral("A");
  // An event whose operation is neither "P" nor "D" ends up with both its earning and its discount
  // at zero.
  const bool earning = e.Operacao == QLatin1String("P");
  const bool discount = e.Operacao == QLatin1String("D");

  if (source == EventSource::Occurrences) {
    e.Qtd = rowMoney(row, "OC_QTDE");
    if (const auto blocking = rowValue(row, "EV_BLOQUEIO")) e.Bloqueio = blocking->toString();
    // An occurrence has a single amount, and the operation decides its side. With OC_VALOR 150 and
    // operation "D", Desconto and ValorDef become 150 and Provento stays 0.
    const Money value = rowMoney(row, "OC_VALOR");
    e.Provento = earning ? value : Money();
    e.Desconto = discount ? value : Money();
    e.ValorDef = earning ? e.Provento : (discount ? e.Desconto : Money());
    e.Repetir = rowInt(row, "OC_REPETIR");
    if (const auto vigora = rowValue(row, "OC_VIGORA")) e.Vigora = vigora->toDateTime();
  } else {
    e.Provento = earning ? rowMoney(row, "FH_PROVENTO") : Money();
    e.Desconto = discount ? rowMoney(row, "FH_DESCONTO") : Money();
    e.Base = rowMoney(row, "FH_BASE");
    e.Saldo = rowMoney(row, "FH_SALDO");
    e.Teto = rowMoney(row, "FH_TETO");
    // The unit stored with the result takes precedence over the register's EV_OCORRENCIA; a blank
    // one leaves the register's unit in place.
    const QString unit = rowText(row, "FHTIPO_OCORRENCIA").trimmed();
    if (!unit.isEmpty()) e.Ocorrencia = unit;
    // Month totals skip quantity, blocking, processing date and user, so these keep the values
    // makeEvent gave them.
    if (source != EventSource::MonthTotals) {
      e.Qtd = rowMoney(row, "FH_QTDE");
      if (const auto launch = rowValue(row, "FH_LANCAMENTO")) e.Lancamento = launch->toString();
      if (const auto blocking = rowValue(row, "FH_BLOQUEADO")) e.Bloqueio = blocking->toString();
      if (const auto processed = rowValue(row, "FH_DT_PROCESSA")) e.DtProcessa = processed->toDateTime();
      e.IdUsuario = rowInt(row, "ID_USUARIO");
    }
  }
  if (source != EventSource::MonthTotals) {
    e.IdFormula = rowInt(row, "ID_FORMULA");
    e.IdTabela = rowInt(row, "ID_TABELA");
    e.Percent = rowMoney(row, "EV_PERCENT");
    // Relies on SalarioBaseTexto having been read above; only the exact text "S" turns the flag
    // on.
    e.UsaSalarioBase = e.SalarioBaseTexto == QLatin1String("S");
  }
  return event;
}

void PayrollEngine::LoadEmployeeEvents(const std::vector<db::Row>& rows, EventSource source) {
  // Runs even when there are no rows, so an empty result leaves an empty list and the final
  // RecalcTotals brings the totals to zero.
  ClearEvents();
  if (!rows.empty()) {
    // Both scope objects end with this block, the bulk update first and the busy flag after it,
    // before the totals are recomputed.
    const BusyScope busy(m_busy);
    const BulkUpdateScope bulk(m_list, !m_monthRun);
    for (const db::Row& row : rows)
      AddEventRow(eventFromRow(row, source));
    // Month totals belong to no single employee, so the salary field is emptied and locked until
    // SelectEmployee enables it again.
    if (source == EventSource::MonthTotals) {
      m_editBase = Money();
      m_editBaseEnabled = false;
    }
  }
  // The same sums as after every change of an event, so the totals shown
  // move only when the events do.
  RecalcTotals();
}

// Existing rows and the current event are kept, and ids already listed are not filtered out. A
// caller that wants the new rows in the totals must call RecalcTotals itself.
void PayrollEngine::AppendRoundingOccurrences(const std::vector<db::Row>& rows) {
  for (const db::Row& row : rows)
    AddEventRow(eventFromRow(row, EventSource::Occurrences));
}

// Searches from the top, so with a repeated id the uppermost row wins. Returns null when the id is
// not listed.
std::shared_ptr<TEvento> PayrollEngine::FindEvent(int id) const {
  for (int row = 0; row < m_list.rowCount(); ++row)
    if (m_list.eventAt(row)->Id == id) return m_list.eventAt(row);
  return nullptr;
}

// Compares row positions of the objects themselves, not their ids. Rows 2 and 5 give true, 5 and 2
// give false, an event against itself gives true, and an event that is not listed gives false.
bool PayrollEngine::IsListedBefore(const TEvento& e, const TEvento& d) const {
  const int rowE = m_list.rowOf(&e);
  const int rowD = m_list.rowOf(&d);
  return rowE >= 0 && rowD >= 0 && rowE <= rowD;
}

void PayrollEngine::RecalcTotals() {
  // Starting from zero makes the call repeatable: the totals depend only on the listed events and
  // the selection, never on earlier sums.
  m_totals = PayrollTotals();
  const QString situation = selectedSituation();
  // Node 14 is January of the next year, so it is judged as month 1; 13 is passed on unchanged.
  const int month = m_monthIndex == 14 ? 1 : m_monthIndex;
  Money grossEarning;
  Money grossDiscount;
  Money netEarning;
  Money netDiscount;
  for (int row = 0; row < m_list.rowCount(); ++row) {
    const TEvento& e = *m_list.eventAt(row);
    // Gross totals take only the SubTotal "S" events among those that count in net pay. Earnings
    // of 3000 with "S" and 100 without, and a discount of 300 with "S", give TotProvento 3000,
    // TotDesconto 300 and Liquido 2800, so net pay need not equal gross earnings minus gross
    // discounts.
    if (CountsInNetPay(e.Liquido, e.LiquidoLocal, situation, month)) {
      if (e.SubTotal == QLatin1String("S")) {
        grossEarning += e.Provento;
        grossDiscount += e.Desconto;
      }
      netEarning += e.Provento;
      netDiscount += e.Desconto;
    }
    // The three bases are summed outside the net pay test, so an event left out of net pay still
    // adds to them. For INSS a positive Teto replaces Base: Base 9000 with Teto 7000 adds 7000,
    // with Teto 0 it adds 9000.
    if (e.Tipo == QLatin1String("034") || e.Tipo == QLatin1String("052"))
      m_totals.INSS += e.Teto > Money() ? e.Teto : e.Base;
    if (e.Tipo == QLatin1String("083") || e.Tipo == QLatin1String("085")) m_totals.BaseFGTS += e.Base;
    if (e.Tipo == QLatin1String("035") || e.Tipo == QLatin1String("086") || e.Tipo == QLatin1String("091"))
      m_totals.BaseIRRF += e.Base;
  }
  m_totals.TotProvento = grossEarning;
  m_totals.TotDesconto = grossDiscount;
  m_totals.Liquido = netEarning - netDiscount;
}

QString PayrollEngine::UnitLabel(const QString& unit, Money ceiling) {
  // Must come first: it protects the at(0) below, and it means an event without a unit shows
  // "<<>>" even when it has a ceiling.
  if (unit.isEmpty()) return QStringLiteral("<<>>");
  if (ceiling > Money()) return QStringLiteral("teto");
  // Only the first character counts, and only in upper case, so longer unit texts starting with
  // the same letter share a label.
  switch (unit.at(0).unicode()) {
  case 'A':
    return QStringLiteral("avo(s)");
  case 'C':
    return QStringLiteral("cota");
  case 'D':
    return QStringLiteral("dia(s)");
  case 'H':
    return QStringLiteral("hr(s)");
  case 'P':
    return QStringLiteral("%");
  case 'U':
    return QStringLiteral("und");
  case 'V':
    return QStringLiteral("R$");
  default:
    return QStringLiteral("<<>>");
  }
}

EventListModel::RowData PayrollEngine::rowFor(const std::shared_ptr<TEvento>& event, bool withReference) {
  const TEvento& e = *event;
  const QString label = UnitLabel(e.Ocorrencia, e.Teto);
  const QString reference = withReference ? RepeatReference(e) : QString();
  EventListModel::RowData row;
  row.event = event;
  // The texts follow the model's column order, which RefreshEventRow addresses through the Col
  // constants; change both together. Id 7 is shown as "007", while ids of three or more digits are
  // unchanged.
  row.texts = QStringList{QString::number(e.Id).rightJustified(3, QLatin1Char('0')),
                          e.Titulo,
                          listAmountText(e.Qtd),
                          reference.isEmpty() ? label : reference + QLatin1Char(' ') + label,
                          listAmountText(e.Provento),
                          listAmountText(e.Desconto),
                          QString()};
  row.codeImage = codeImageOf(e);
  row.stateImage = stateImageOf(e);
  return row;
}

// The row holds a shared pointer to the event, so later changes to the event reach the screen only
// through RefreshEventRow. The totals are not touched here.
void PayrollEngine::AddEventRow(const std::shared_ptr<TEvento>& event) {
  m_list.appendRow(rowFor(event, true));
}

void PayrollEngine::RefreshEventRow(const TEvento& event) {
  const int row = m_list.rowOf(&event);
  // An event from CreateEvento may not be listed yet; there is then no row to refresh.
  if (row < 0) return;
  // Works on a copy of the row, so the id, title, code image and event pointer carry over
  // unchanged.
  EventListModel::RowData data = m_list.rowData(row);
  data.texts[EventListModel::ColQuantity] = listAmountText(event.Qtd);
  data.texts[EventListModel::ColUnit] = UnitLabel(event.Ocorrencia, event.Teto);
  data.texts[EventListModel::ColEarning] = listAmountText(event.Provento);
  data.texts[EventListModel::ColDiscount] = listAmountText(event.Desconto);
  data.stateImage = stateImageOf(event);
  m_list.updateRow(row, std::move(data));
}

// The current event is dropped with the list so that it cannot refer to an event no longer shown.
// The totals keep their old values until RecalcTotals runs.
void PayrollEngine::ClearEvents() {
  m_list.clear();
  m_current.reset();
}

} // namespace ld::integration
