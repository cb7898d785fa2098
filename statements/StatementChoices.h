#pragma once

#include <QString>

#include <vector>

namespace ld::db {
class Connection;
}

// The lists of statements the print and chart forms offer in their code and
// name combos.
namespace ld::statements {

// A statement without parent (ID_DEMONSTRATIVO, DE_NOME, DE_TIPO,
// DE_RELATORIO, DE_LEGENDA).
struct StatementChoice {
  int id = 0;
  QString name;
  QString tipo;
  QString relatorio;
  QString legenda;
};

// Which statements: the printed ones (any type but "20") or the management
// charts (type "20").
enum class StatementList { Printed, Charts };

// The company's statements without parent of that list, by code. Throws on
// a database error.
std::vector<StatementChoice> readStatementChoices(db::Connection& connection, int company,
                                                  StatementList list);

} // namespace ld::statements
