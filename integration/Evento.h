#pragma once

#include "platform/Money.h"

#include <QDateTime>
#include <QString>

namespace ld::integration {

// One payroll event of the employee being calculated: the register's
// description of the event and its amounts for the month. The event list
// refers to it; the calculation engine creates and frees it.
struct TEvento {
  int Id = 0;
  int IdTabela = 0;
  QString Titulo;
  QString Ocorrencia; // occurrence unit
  QString Tipo;       // three-digit type code
  QString Operacao;   // "P" earning, "D" discount
  QString Liquido;
  QString SubTotal;
  QString Reprocessar; // "S": computed again even when it has amounts
  int LiquidoLocal = 0;
  QString SalarioBaseTexto;
  QString Bloqueio = QStringLiteral("N");
  int Exibir = 14; // months a dependent event is calculated in
  Money Qtd;
  Money Provento;
  Money Desconto;
  Money Teto;
  Money Base;
  Money Saldo;
  Money Percent;
  Money ValorDef;
  bool UsaSalarioBase = false;
  bool Zerado = false; // no value: to be deleted
  QString Lancamento;  // "A" computed, "I" typed, "X" month total
  int IdFormula = 0;
  // 0 loaded and not calculated in this pass, 1 calculated, 2 created and
  // not yet listed, 3 calculated and selected by the user.
  short Estado = 0;
  QDateTime DtProcessa;
  int IdUsuario = 0;
  int Repetir = 0;
  QDateTime Vigora;
};

} // namespace ld::integration
