/*
 * Lets formula code read and write the fields of a TApuracao by name. A static table pairs each
 * property name with a type and two accessor functions, and both property and setProperty find
 * their entry there. Reading returns the field as a FormulaValue. Writing first converts the value
 * to the field's type, then checks the range of integers, and only then stores it, so a failed
 * write leaves the object unchanged.
 */
#include "integration/Apuracao.h"

#include "platform/FormulaEvaluator.h"

#include <limits>
#include <stdexcept>

namespace ld::integration {

namespace {

using ApuracaoType = TApuracao::PropertyType;

// The field is a template argument, so each instantiation is an ordinary function whose address
// fits in the table. Integers are widened to qint64, the integer type that FormulaValue holds.
template <int TApuracao::*M> FormulaValue getInteger(const TApuracao& a) {
  return FormulaValue(static_cast<qint64>(a.*M));
}
template <int TApuracao::*M> void setInteger(TApuracao& a, const FormulaValue& v) {
  // The cast would drop high bits without notice, so setProperty checks the range before it calls
  // this. std::get throws if the value holds another type, which is why conversion has to come
  // first.
  a.*M = static_cast<int>(std::get<qint64>(v));
}
template <Money TApuracao::*M> FormulaValue getCurrency(const TApuracao& a) {
  return FormulaValue(a.*M);
}
template <Money TApuracao::*M> void setCurrency(TApuracao& a, const FormulaValue& v) {
  a.*M = std::get<Money>(v);
}
template <QString TApuracao::*M> FormulaValue getText(const TApuracao& a) {
  return FormulaValue(a.*M);
}
template <QString TApuracao::*M> void setText(TApuracao& a, const FormulaValue& v) {
  a.*M = std::get<QString>(v);
}
template <bool TApuracao::*M> FormulaValue getBoolean(const TApuracao& a) {
  return FormulaValue(a.*M);
}
template <bool TApuracao::*M> void setBoolean(TApuracao& a, const FormulaValue& v) {
  a.*M = std::get<bool>(v);
}
template <QDate TApuracao::*M> FormulaValue getDate(const TApuracao& a) {
  // These fields are QDate, so a property of type DateTime carries no time of day.
  return FormulaValue(a.*M);
}
template <QDate TApuracao::*M> void setDate(TApuracao& a, const FormulaValue& v) {
  a.*M = std::get<QDate>(v);
}

// #name turns the field's identifier into the property name: Cbo is listed as "Cbo" with accessors
// bound to that field. Renaming a field therefore changes the name by which it is found.
#define LD_APURACAO_INTEGER(name)                                                                            \
  { #name, ApuracaoType::Integer, &getInteger < &TApuracao::name>, &setInteger < &TApuracao::name> }
#define LD_APURACAO_CURRENCY(name)                                                                           \
  { #name, ApuracaoType::Currency, &getCurrency < &TApuracao::name>, &setCurrency < &TApuracao::name> }
#define LD_APURACAO_TEXT(name)                                                                               \
  { #name, ApuracaoType::Text, &getText < &TApuracao::name>, &setText < &TApuracao::name> }
#define LD_APURACAO_BOOLEAN(name)                                                                            \
  { #name, ApuracaoType::Boolean, &getBoolean < &TApuracao::name>, &setBoolean < &TApuracao::name> }
#define LD_APURACAO_DATE(name)                                                                               \
  { #name, ApuracaoType::DateTime, &getDate < &TApuracao::name>, &setDate < &TApuracao::name> }

} // namespace

const std::vector<TApuracao::Property>& TApuracao::properties() {
  // Built on the first call and kept until the program ends, so the pointers that findProperty
  // returns stay valid.
  static const std::vector<Property> table = {
      LD_APURACAO_INTEGER(Id_funcionario),
      LD_APURACAO_INTEGER(Id_Departamento),
      LD_APURACAO_INTEGER(Id_Sindicato),
      LD_APURACAO_INTEGER(Id_Evento),
      LD_APURACAO_INTEGER(Id_Formula),
      LD_APURACAO_INTEGER(Id_Tabela),
      LD_APURACAO_INTEGER(Id_Cargo),
      LD_APURACAO_INTEGER(Fu_Codigo),
      LD_APURACAO_DATE(Exercicio),
      LD_APURACAO_TEXT(StrExercicio),
      LD_APURACAO_TEXT(Nome),
      LD_APURACAO_CURRENCY(ValorDef),
      LD_APURACAO_TEXT(Lancamento),
      LD_APURACAO_CURRENCY(Qtd),
      LD_APURACAO_CURRENCY(Percent),
      LD_APURACAO_CURRENCY(Base),
      LD_APURACAO_CURRENCY(Desconto),
      LD_APURACAO_CURRENCY(Provento),
      LD_APURACAO_CURRENCY(Sd_Credor),
      LD_APURACAO_CURRENCY(Teto),
      LD_APURACAO_BOOLEAN(ForceDelete),
      LD_APURACAO_TEXT(Foto),
      LD_APURACAO_TEXT(Ev_Tipo),
      LD_APURACAO_TEXT(Ev_Operacao),
      LD_APURACAO_TEXT(Ev_Ocorrencia),
      LD_APURACAO_TEXT(Bloqueio),
      LD_APURACAO_INTEGER(Cbo),
      LD_APURACAO_TEXT(CboDescricao),
      LD_APURACAO_TEXT(Sit_Funcionario),
      LD_APURACAO_CURRENCY(Salario),
      LD_APURACAO_TEXT(Situacao),
      LD_APURACAO_TEXT(Ev_SalarioBase),
  };
  return table;
}

#undef LD_APURACAO_INTEGER
#undef LD_APURACAO_CURRENCY
#undef LD_APURACAO_TEXT
#undef LD_APURACAO_BOOLEAN
#undef LD_APURACAO_DATE

const TApuracao::Property* TApuracao::findProperty(const QString& name) {
  // Case is ignored, so "ev_tipo" finds Ev_Tipo. The first match wins, so two names must not
  // differ by case alone.
  for (const Property& p : properties())
    if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

FormulaValue TApuracao::property(const QString& name) const {
  const Property* p = findProperty(name);
  // An unknown name is an error and not an empty value, so a misspelt property cannot pass as zero
  // or blank text.
  if (!p) throw std::invalid_argument("TApuracao: unknown property " + name.toStdString());
  return p->get(*this);
}

void TApuracao::setProperty(const QString& name, const FormulaValue& value) {
  const Property* p = findProperty(name);
  if (!p) throw std::invalid_argument("TApuracao: unknown property " + name.toStdString());
  // The field's current value serves as the model for the target type, so the result matches what
  // the setter takes out with std::get.
  const FormulaValue converted = convertFormulaValue(value, p->get(*this));
  if (p->type == ApuracaoType::Integer) {
    const qint64 whole = std::get<qint64>(converted);
    // With a 32-bit int, 2147483647 is accepted, while 3000000000 fits in qint64 but throws here,
    // with the property's name in the message.
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
      throw FormulaError(
          QStringLiteral("Valor fora do limite para [Apuracao.%1] !").arg(QLatin1String(p->name)), 0);
  }
  p->set(*this, converted);
}

} // namespace ld::integration
