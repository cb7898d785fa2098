#pragma once

#include <QString>

namespace ld::masterdata {

// A standard history as the lists show it: its number in the company
// (ID_HISTORICO) and its text (HI_DESCRICAO).
struct THistorico {
  int id = 0;
  QString text;
  bool operator==(const THistorico&) const = default;
};

} // namespace ld::masterdata
