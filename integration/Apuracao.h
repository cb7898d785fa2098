#pragma once

#include "platform/FormulaStatements.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>

#include <vector>

namespace ld::integration {

// The calculation record of one employee in one month: who the employee is
// and the event being calculated. The event formulas read and write its
// properties by name (see properties()).
class TApuracao {
public:
  int Id_funcionario = 0;
  int Id_Departamento = 0;
  int Id_Sindicato = 0;
  int Id_Evento = 0;
  int Id_Formula = 0;
  int Id_Tabela = 0;
  int Id_Cargo = 0;
  int Fu_Codigo = 0;
  // First day of the month node's month (1 December for the thirteenth
  // salary, 1 January of the next year for the fourteenth node).
  QDate Exercicio;
  // The period as yyyymm01 ("13" for the thirteenth salary).
  QString StrExercicio;
  QString Nome;
  Money ValorDef;
  QString Lancamento; // "A" computed, "I" typed
  Money Qtd;
  Money Percent;
  Money Base;
  Money Desconto;
  Money Provento;
  Money Sd_Credor;
  Money Teto;
  bool ForceDelete = false;
  QString Foto;
  QString Ev_Tipo;
  QString Ev_Operacao;
  QString Ev_Ocorrencia;
  QString Bloqueio;
  int Cbo = 0;
  QString CboDescricao;
  QString Sit_Funcionario;
  Money Salario;
  QString Situacao; // apuration status of the month ("5" on the thirteenth-salary node)
  QString Ev_SalarioBase;

  enum class PropertyType { Integer, DateTime, Text, Currency, Boolean };

  // One published property: its name and type, and how to reach it.
  struct Property {
    const char* name;
    PropertyType type;
    FormulaValue (*get)(const TApuracao&);
    void (*set)(TApuracao&, const FormulaValue&); // the value already has the property's type
  };

  // Every property, in declaration order.
  static const std::vector<Property>& properties();
  // The property of that name (any case), or nullptr.
  static const Property* findProperty(const QString& name);

  // The property's value. Throws std::invalid_argument for an unknown name.
  FormulaValue property(const QString& name) const;
  // Stores a value under the property, converted as a formula assignment
  // converts (whole numbers into currency, whole amounts into integers).
  // Throws std::invalid_argument for an unknown name, FormulaError for a
  // value that does not fit the property.
  void setProperty(const QString& name, const FormulaValue& value);
};

} // namespace ld::integration
