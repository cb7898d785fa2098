// The payroll engine's calculation: events from the register, the formula
// run, the base, storing and deleting, the dependents and the typed values.

#include "integration/PayrollEngine.h"

#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/session/SysControl.h"
#include "integration/ApuracaoBindings.h"
#include "integration/FormulaFile.h"
#include "integration/PayrollEngineShared.h"
#include "integration/ZodadDataModule.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <algorithm>
#include <stdexcept>

namespace ld::integration {

namespace {

// Underscores on both sides keep neighbouring ids apart: events 12 and 7 leave "_12__7_" in the
// trace.
QString traceMark(int eventId) {
  return QLatin1Char('_') + QString::number(eventId) + QLatin1Char('_');
}

QString registerText(const db::Row& row, const char* column) {
  return row.value(QString::fromLatin1(column)).toString();
}

} // namespace

// The record is handed out mutable from a const method because RunEventFormula uses it as the
// formula's working storage.
TApuracao& PayrollEngine::requireEmployee() const {
  if (!m_employee) throw std::logic_error("PayrollEngine: no employee selected");
  return *m_employee;
}

// Builds the event from the register rows already held in m_qryEvento, without a query. The result
// is neither listed nor stored; that happens when a caller passes it to SaveEvent.
std::shared_ptr<TEvento> PayrollEngine::CreateEvento(int id) {
  const auto found = std::find_if(m_qryEvento.begin(), m_qryEvento.end(), [&](const db::Row& row) {
    return row.value(QStringLiteral("ID_EVENTO")).toInt() == id;
  });
  // The raise has to leave the method, because the next step dereferences the iterator.
  if (found == m_qryEvento.end())
    RaiseSysDatabaseErrorFmt(QStringLiteral("Falha ! CreateEvento pesquisa [%s] !"), {QString::number(id)});
  const db::Row& r = *found;
  auto event = makeEvent();
  TEvento& e = *event;
  e.Id = id;
  e.IdTabela = static_cast<int>(r.value(QStringLiteral("ID_TABELA")).toInt());
  e.Titulo = registerText(r, "EV_TITULO");
  e.Ocorrencia = registerText(r, "EV_OCORRENCIA");
  const db::Value& exibir = r.value(QStringLiteral("EV_EXIBIR"));
  // A null column becomes 14, the value applicable() accepts in every month and situation; 0 would
  // shut the event out of month index 13.
  e.Exibir = exibir.isNull() ? 14 : static_cast<int>(exibir.toInt());
  e.Percent = r.value(QStringLiteral("EV_PERCENT")).toMoney();
  e.Tipo = registerText(r, "EV_TIPO");
  e.Operacao = registerText(r, "EV_OPERACAO");
  e.Liquido = registerText(r, "EV_LIQUIDO");
  e.LiquidoLocal = static_cast<int>(r.value(QStringLiteral("EV_LIQUIDO_LOCAL")).toInt());
  e.SalarioBaseTexto = registerText(r, "EV_SALARIO_BASE");
  e.UsaSalarioBase = e.SalarioBaseTexto == QLatin1String("S");
  e.SubTotal = registerText(r, "EV_SUB_TOTAL");
  e.Reprocessar = registerText(r, "EV_REPROCESSAR");
  e.IdFormula = static_cast<int>(r.value(QStringLiteral("ID_FORMULA")).toInt());
  e.Lancamento = QStringLiteral("A");
  // State 2 means created but never stored: DeleteEvent then skips the SQL and SaveEvent adds the
  // list row. The calculating methods set 1 once the event is stored.
  e.Estado = 2;
  e.Bloqueio = QStringLiteral("N");
  e.IdUsuario = m_module.session().UserId;
  e.DtProcessa = m_module.now();
  return event;
}

// The binary search needs m_incidences sorted by event and then by dependent. It lands on the
// first pair not below the key, so equality is tested afterwards: with (5,8) and (5,12) loaded,
// asking for (5,10) lands on (5,12) and answers false.
bool PayrollEngine::Incides(int event, int dependent) const {
  const auto pair =
      std::lower_bound(m_incidences.begin(), m_incidences.end(), std::make_pair(event, dependent),
                       [](const Incidence& i, const std::pair<int, int>& key) {
                         return std::make_pair(i.event, i.dependent) < key;
                       });
  return pair != m_incidences.end() && pair->event == event && pair->dependent == dependent;
}

// An event of type "001" takes the edited base; another sums earnings less discounts of the listed
// events that incide on it. With a "001" event earning 1000 and an inciding event discounting 100,
// the base is 900. An event that meets both conditions is added once.
Money PayrollEngine::EventBase(const TEvento& event) const {
  if (event.Tipo == QLatin1String("001")) return m_editBase;
  Money base;
  for (int row = 0; row < m_list.rowCount(); ++row) {
    const TEvento& other = *m_list.eventAt(row);
    // The event itself would feed its own base, and state 0 marks events the month run has not
    // calculated yet, whose amounts must not count.
    if (&other == &event || other.Estado == 0) continue;
    if ((other.Tipo == QLatin1String("001") && event.UsaSalarioBase) || Incides(other.Id, event.Id))
      base += other.Provento - other.Desconto;
  }
  return base;
}

// Without `save` the program comes from the formula's file; with it, the text is read from FORMULA
// and passed to SaveFormulaFile for the same path.
FormulaProgram PayrollEngine::LoadFormula(int formulaId, bool save) {
  const QString path = FormulaFilePath(m_module.session().executableDir(), formulaId);
  // Compiling checks the names against the record's properties, which do
  // not depend on its values.
  TApuracao names;
  const ApuracaoBindings bindings(names);
  if (!save) return LoadFormulaFile(path, bindings);

  QString source;
  bool found = false;
  m_module.inTransaction([&](db::Transaction& tx) {
    db::Statement formula(m_module.connection(), tx,
                          QStringLiteral("select FO_FORMULA from FORMULA where ID_FORMULA = :ID_FORMULA"));
    formula.setParam(QStringLiteral("ID_FORMULA"), formulaId);
    formula.open(tx);
    found = formula.fetch();
    if (found) source = formula.value(0).toString();
    formula.close();
  });
  // An absent row is reported here, after inTransaction has returned, rather than thrown from
  // inside the work. A row with an empty text still counts as found.
  if (!found)
    throw std::runtime_error(QStringLiteral("Fórmula não cadastrada [%1] !").arg(formulaId).toStdString());
  return SaveFormulaFile(path, source, bindings);
}

// Copies the event into the employee's record, lets the formula work on that record and copies the
// answers back. The record is shared by the employee's events, so each field a formula may read
// has to be loaded here first.
void PayrollEngine::RunEventFormula(TEvento& event) {
  // The employee ignores this event from that period on: it keeps its values.
  if (m_ignored.contains(event.Id)) return;

  TApuracao& record = requireEmployee();
  record.Id_Evento = event.Id;
  record.Id_Tabela = event.IdTabela;
  record.Qtd = event.Qtd;
  record.Percent = event.Percent;
  record.Provento = event.Provento;
  record.Desconto = event.Desconto;
  record.Lancamento = event.Lancamento;
  // The base is summed from the list at this moment, so the events that feed this one must already
  // carry their new amounts.
  record.Base = EventBase(event);
  record.Sd_Credor = event.Saldo;
  record.Teto = event.Teto;
  record.Ev_Tipo = event.Tipo;
  record.Ev_Operacao = event.Operacao;
  record.ValorDef = event.ValorDef;
  record.Bloqueio = event.Bloqueio;
  record.Ev_SalarioBase = event.SalarioBaseTexto;
  // These two are answers of the formula. Left uncleared, the unit or the delete request of the
  // event calculated before would pass to this one.
  record.Ev_Ocorrencia.clear();
  record.ForceDelete = false;

  // A calculated employee's event that has amounts is computed again only
  // when its register says so.
  const bool run = m_employeeImage == 3 || (event.Provento.isZero() && event.Desconto.isZero()) ||
                   event.Reprocessar == QLatin1String("S");
  try {
    // Loaded even when the formula will not run, so an error in loading it is raised for an event
    // that keeps its amounts too.
    const FormulaProgram program = LoadFormula(event.IdFormula, false);
    if (run) {
      ApuracaoBindings bindings(record);
      program.run(bindings);
    }
  } catch (const std::bad_alloc&) {
    // std::bad_alloc is itself a std::exception, so its handler has to stay ahead of the general
    // one.
    raiseNoResource();
  } catch (const std::exception& e) {
    RaiseSysDatabaseError(formatMessage(QStringLiteral("Falha ao executar a fórmula do evento [%d]-[%s] !"),
                                        {event.Id, event.Titulo}) +
                          QLatin1Char('\n') + db::errorMessage(e));
  }

  // Reached only when nothing was thrown, so a failed formula leaves the event as it was. An event
  // whose formula did not run passes here too: its amounts come back rounded and its base is the
  // fresh one.
  event.Qtd = record.Qtd;
  event.Percent = record.Percent;
  event.Provento = RoundDecimals(2, record.Provento);
  event.Desconto = RoundDecimals(2, record.Desconto);
  event.Base = RoundDecimals(2, record.Base);
  event.Saldo = RoundDecimals(2, record.Sd_Credor);
  event.Teto = RoundDecimals(2, record.Teto);
  event.Lancamento = record.Lancamento;
  // The unit is the formula's answer; a formula not run leaves the event's.
  if (run) event.Ocorrencia = record.Ev_Ocorrencia;
  event.Zerado = record.ForceDelete;
}

// The blocked test comes first, so with `keepBlocked` an event blocked with "P" is kept even if
// its formula asked for deletion. The base does not count: quantity, earning and discount at 0
// with a base of 500 is still a zero event.
bool PayrollEngine::IsZeroEvent(const TEvento& event, bool keepBlocked) {
  if (keepBlocked && event.Bloqueio == QLatin1String("P")) return false;
  return event.Zerado || (event.Qtd.isZero() && event.Provento.isZero() && event.Desconto.isZero());
}

// Stores the event in the complementary or the normal table and brings its list row up to date. It
// leaves Estado alone; the callers set it to 1 afterwards.
void PayrollEngine::SaveEvent(const std::shared_ptr<TEvento>& event) {
  const TEvento& e = *event;
  const TApuracao& employee = requireEmployee();
  const auto& session = m_module.session();
  // An entry marked "I" is stored with quantity 0 while m_fixedEntryVisible is off; the event in
  // memory keeps its quantity.
  const Money quantity = e.Lancamento == QLatin1String("I") && !m_fixedEntryVisible ? Money() : e.Qtd;
  // Operation "D" stores no earning and "P" no discount; another operation stores both. A "D"
  // event with earning 50 and discount 80 is stored as 0 and 80.
  const Money earning = e.Operacao == QLatin1String("D") ? Money() : e.Provento;
  const Money discount = e.Operacao == QLatin1String("P") ? Money() : e.Desconto;
  if (m_complementary)
    m_module.SaveComplementaryEventResult(session.Empresa, session.Estabelecimento, employee.Id_funcionario,
                                          e.Id, employee.StrExercicio, e.Base, quantity, e.Saldo,
                                          e.Lancamento, discount, earning, e.Bloqueio, e.Teto, e.Ocorrencia);
  else
    m_module.SaveEventResult(session.Empresa, session.Estabelecimento, employee.Id_funcionario, e.Id,
                             employee.StrExercicio, e.Base, quantity, e.Saldo, e.Lancamento, discount,
                             earning, e.Bloqueio, e.Teto, e.Ocorrencia);
  // A new event may already have its row, so the list is asked first; otherwise it would appear
  // twice.
  if (e.Estado == 2 && m_list.rowOf(&e) < 0) AddEventRow(event);
  RefreshEventRow(e);
}

// Removes the stored row and the list row. An event in state 2 was never stored, so only the list
// is touched.
void PayrollEngine::DeleteEvent(const std::shared_ptr<TEvento>& event) {
  if (event->Estado != 2) {
    const TApuracao& employee = requireEmployee();
    const auto& session = m_module.session();
    m_module.inTransaction([&](db::Transaction& tx) {
      db::Statement qryDeleteZodad(
          m_module.connection(), tx,
          m_complementary
              ? QStringLiteral(
                    "delete from zodad_complementar where id_empresa = :id_empresa and id_filial = "
                    ":id_filial and id_funcionario = :id_funcionario and id_evento = :id_evento and "
                    "fh_exercicio = :fh_exercicio")
              : QStringLiteral(
                    "delete from zodad where id_empresa = :id_empresa and id_filial = :id_filial and "
                    "id_funcionario = :id_funcionario and id_evento = :id_evento and fh_exercicio = "
                    ":fh_exercicio"));
      qryDeleteZodad.setParam(QStringLiteral("id_empresa"), static_cast<int>(session.Empresa));
      qryDeleteZodad.setParam(QStringLiteral("id_filial"), static_cast<int>(session.Estabelecimento));
      qryDeleteZodad.setParam(QStringLiteral("id_funcionario"), employee.Id_funcionario);
      qryDeleteZodad.setParam(QStringLiteral("id_evento"), event->Id);
      qryDeleteZodad.setParam(QStringLiteral("fh_exercicio"), employee.StrExercicio);
      qryDeleteZodad.execute(tx);
    });
  }
  const int row = m_list.rowOf(event.get());
  if (row >= 0) {
    m_list.removeRowAt(row);
    // Rows behind the removed one move up, so the month run's position follows: at position 7,
    // removing row 3 makes it 6. Without this the run would pass over an event.
    if (row < m_runPosition) --m_runPosition;
  }
}

// Decides from the event's Exibir whether a dependent belongs to the current month index and the
// employee's situation. Value 17, for instance, is accepted in month index 13 or in situation "3".
// Without an employee the situation is empty, so only the month can admit it.
bool PayrollEngine::applicable(const TEvento& dependent) const {
  const bool thirteenth = m_monthIndex == 13;
  const QString situation = m_employee ? m_employee->Situacao : QString();
  const bool vacation = situation == QLatin1String("3");
  const bool termination = situation == QLatin1String("4");
  switch (dependent.Exibir) {
  case 14:
    return true;
  case 13:
    return thirteenth;
  case 17:
    return thirteenth || vacation;
  case 18:
    return thirteenth || termination;
  case 19:
    return vacation || termination;
  case 20:
    return vacation || termination || thirteenth;
  case 15:
    return vacation;
  case 16:
    return termination;
  case 0:
    return !thirteenth;
  default:
    // The remaining values are compared as month numbers, with index 14 treated as 1: an event
    // with Exibir 1 applies in months 1 and 14, one with Exibir 2 only in month 2.
    return (m_monthIndex == 14 ? 1 : m_monthIndex) == dependent.Exibir;
  }
}

// The chain starts with the changed event itself, so that a path leading back to it is recognised
// as a cycle.
void PayrollEngine::RecalcDependents(const std::shared_ptr<TEvento>& event, bool isZero, bool monthRun) {
  std::vector<int> chain{event->Id};
  recalcDependents(event, isZero, monthRun, chain);
}

// Walks the incidences depth first: each dependent is recalculated, stored or deleted, and then
// its own dependents follow. The chain holds only the current path, so 1 to 2 to 3 plus 1 to 3
// merely calculates 3 twice, while 1 to 2 to 1 is refused.
void PayrollEngine::recalcDependents(const std::shared_ptr<TEvento>& event, bool isZero, bool monthRun,
                                     std::vector<int>& chain) {
  for (const Incidence& pair : m_incidences) {
    if (pair.event != event->Id) continue;
    // A dependent already being recalculated in this chain would recurse
    // without end.
    if (std::find(chain.begin(), chain.end(), pair.dependent) != chain.end())
      throw std::runtime_error(
          (QStringLiteral("Recursividade inválida de eventos !\n\r") + m_trace).toStdString());

    std::shared_ptr<TEvento> dependent = FindEvent(pair.dependent);
    Money occurrenceQtd;
    Money occurrenceValue;
    // A type "1" pair creates its missing dependent only when the employee has an occurrence of
    // it, whose quantity and value the new event receives. Other types create it with both at
    // zero.
    if (!dependent && pair.type == QLatin1String("1")) {
      if (!HasOccurrence(pair.dependent)) continue;
      // HasOccurrence has just loaded the list and found this id, so the search succeeds. With
      // several occurrences of one event, the first is used.
      const auto occurrence =
          std::find_if(m_occurrences.begin(), m_occurrences.end(),
                       [&](const TOcorrencias& o) { return o.IdEvento == pair.dependent; });
      occurrenceQtd = occurrence->Qtd;
      occurrenceValue = occurrence->Valor;
    }
    // Listed after the changed event, the month run reaches it in its turn.
    if (monthRun && dependent && IsListedBefore(*event, *dependent)) continue;
    // A source that came out zero has nothing to pass on, so it never creates a dependent; those
    // that exist are still recalculated.
    if (!dependent && isZero) continue;
    // State 0 is left for the month run to calculate, and an entry marked "I" keeps its values.
    if (dependent && (dependent->Estado == 0 || dependent->Lancamento == QLatin1String("I"))) continue;
    if (!dependent) {
      dependent = CreateEvento(pair.dependent);
      dependent->Qtd = occurrenceQtd;
      dependent->ValorDef = occurrenceValue;
    }

    const bool calculated = applicable(*dependent);
    if (calculated) {
      RunEventFormula(*dependent);
      m_trace += traceMark(dependent->Id);
    }
    // A dependent that does not apply now is treated as zero and deleted without running its
    // formula. Passing false means a "P" block does not keep a zero dependent.
    const bool zero = !calculated || IsZeroEvent(*dependent, false);
    if (zero)
      DeleteEvent(dependent);
    else
      SaveEvent(dependent);
    // A dependent created here that came out zero was never stored, so nothing changed for the
    // events below it. In the other cases the recursion goes on, before Estado becomes 1.
    if (!zero || dependent->Estado != 2) {
      chain.push_back(dependent->Id);
      recalcDependents(dependent, zero, monthRun, chain);
      chain.pop_back();
    }
    if (zero) {
      // The selection must not go on pointing to an event that was just removed from the list.
      if (m_current == dependent) m_current.reset();
    } else {
      dependent->Estado = 1;
    }
  }
}

// Turns the situation into the one-letter indicator that both the occurrence query and
// sp_ocorrencia_repetir receive.
QString PayrollEngine::decimoIndicator() const {
  const QString situation = requireEmployee().Situacao;
  if (situation == QLatin1String("5")) return QStringLiteral("S");
  if (situation == QLatin1String("3")) return QStringLiteral("F");
  if (situation == QLatin1String("4")) return QStringLiteral("R");
  return QStringLiteral("N");
}

// The list is loaded on the first question and reused while the record, the employee id and the
// period stay the same. The key is needed beside the address because one record object can be
// refilled with another employee or period. An empty result is not remembered: the next call
// queries again.
bool PayrollEngine::HasOccurrence(int eventId) {
  const TApuracao& employee = requireEmployee();
  const QString key = QString::number(employee.Id_funcionario) + QLatin1Char('|') + employee.StrExercicio;
  if (m_occurrences.empty() || m_occurrences.front().Dono != &employee || m_occurrencesKey != key) {
    m_occurrences.clear();
    const std::vector<db::Row> rows = OpenOccurrences(decimoIndicator());
    try {
      m_occurrences.reserve(rows.size());
    } catch (const std::bad_alloc&) {
      raiseNoResource();
    }
    for (const db::Row& row : rows)
      m_occurrences.push_back({static_cast<int>(row.value(QStringLiteral("ID_EVENTO")).toInt()),
                               row.value(QStringLiteral("OC_QTDE")).toMoney(),
                               row.value(QStringLiteral("OC_VALOR")).toMoney(), &employee});
    m_occurrencesKey = key;
  }
  return std::any_of(m_occurrences.begin(), m_occurrences.end(),
                     [&](const TOcorrencias& o) { return o.IdEvento == eventId; });
}

// Runs the formula, stores or deletes the event, then brings its dependents up to date. Returns
// true when the event was zero and therefore deleted.
bool PayrollEngine::CalculateEvent(const std::shared_ptr<TEvento>& event, bool monthRun, bool keepBlocked) {
  m_trace.clear();
  RunEventFormula(*event);
  const bool zero = IsZeroEvent(*event, keepBlocked);
  if (zero)
    DeleteEvent(event);
  else
    SaveEvent(event);
  // Stored before its dependents, so that their bases count it.
  if (!zero) event->Estado = 1;
  m_trace += traceMark(event->Id);
  // A zero event leaves its dependents as they are when the month run had
  // not calculated it yet, or when it was created and never stored.
  const bool leaveDependents = zero && (monthRun ? event->Estado == 0 : event->Estado == 2);
  // A stored event that became zero still goes through here, because the bases of its dependents
  // have just lost its amounts.
  if (!leaveDependents) RecalcDependents(event, zero, monthRun);
  if (zero && m_current == event) m_current.reset();
  return zero;
}

// Puts the typed amounts on the selected event and recalculates it with its dependents; nothing
// happens without a selection.
void PayrollEngine::ApplyTypedValues(Money quantity, Money earning, Money discount) {
  // A copy of the pointer, not a reference: CalculateEvent may reset m_current while the event is
  // still in use.
  const std::shared_ptr<TEvento> event = m_current;
  if (!event) return;
  {
    const BusyScope busy(m_busy);
    const BulkUpdateScope bulk(m_list, true);
    event->Qtd = quantity;
    event->Provento = earning;
    event->Desconto = discount;
    event->Lancamento = QStringLiteral("A");
    // Outside a month run, dependents are recalculated wherever they stand in the list. The last
    // argument keeps an event blocked with "P" stored even when zeros were typed.
    CalculateEvent(event, false, true);
  }
  // Runs after the inner block, once the busy and bulk update scopes have ended.
  RecalcTotals();
}

// Asks the stored procedure for the event's reference, using the employee's department, union and
// period. The text is empty when no employee is selected or no row comes back; only the first row
// is read.
QString PayrollEngine::RepeatReference(const TEvento& event) {
  if (!m_employee) return QString();
  const TApuracao& employee = *m_employee;
  const auto& session = m_module.session();
  QString reference;
  m_module.inTransaction([&](db::Transaction& tx) {
    db::Statement repetir(m_module.connection(), tx,
                          QStringLiteral("select * from sp_ocorrencia_repetir(:pid_empresa,:pid_filial,"
                                         ":pid_funcionario,:pid_evento,:pid_departamento,:pid_sindicato,"
                                         ":pdecimo13,:pexercicio)"));
    repetir.setParam(QStringLiteral("pid_empresa"), static_cast<int>(session.Empresa));
    repetir.setParam(QStringLiteral("pid_filial"), static_cast<int>(session.Estabelecimento));
    repetir.setParam(QStringLiteral("pid_funcionario"), employee.Id_funcionario);
    repetir.setParam(QStringLiteral("pid_evento"), event.Id);
    repetir.setParam(QStringLiteral("pid_departamento"), employee.Id_Departamento);
    repetir.setParam(QStringLiteral("pid_sindicato"), employee.Id_Sindicato);
    repetir.setParam(QStringLiteral("pdecimo13"), decimoIndicator());
    repetir.setParam(QStringLiteral("pexercicio"), employee.Exercicio);
    repetir.open(tx);
    if (repetir.fetch()) reference = repetir.value(QStringLiteral("RREF")).toString().trimmed();
    repetir.close();
  });
  return reference;
}

// Loads the events that RunEventFormula must leave alone for this employee. An entry counts from
// its oc_vigora on, with no end tested: one dated 1 March applies to a period of 1 March or later,
// not to 1 February.
void PayrollEngine::ReloadIgnoreList(const TApuracao& employee, QDate period) {
  const auto& session = m_module.session();
  QSet<int> ignored;
  m_module.inTransaction([&](db::Transaction& tx) {
    db::Statement qryIgnorarEvento(
        m_module.connection(), tx,
        QStringLiteral("select * from ocorrencia_ignorar where id_empresa = :id_empresa and id_filial = "
                       ":id_filial and id_funcionario = :id_funcionario and oc_vigora <= :exercicio"));
    qryIgnorarEvento.setParam(QStringLiteral("id_empresa"), static_cast<int>(session.Empresa));
    qryIgnorarEvento.setParam(QStringLiteral("id_filial"), static_cast<int>(session.Estabelecimento));
    qryIgnorarEvento.setParam(QStringLiteral("id_funcionario"), employee.Id_funcionario);
    qryIgnorarEvento.setParam(QStringLiteral("exercicio"), period);
    qryIgnorarEvento.open(tx);
    while (qryIgnorarEvento.fetch())
      ignored.insert(static_cast<int>(qryIgnorarEvento.value(QStringLiteral("id_evento")).toInt()));
    qryIgnorarEvento.close();
  });
  // Replaced only after the whole query succeeded, so an error leaves the former set in place.
  m_ignored = ignored;
}

} // namespace ld::integration
