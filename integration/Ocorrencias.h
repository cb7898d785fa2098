#pragma once

#include "platform/Money.h"

namespace ld::integration {

class TApuracao;

// One occurrence of the selected employee: the event it names with the
// quantity and value informed. The engine keeps the employee's occurrences
// in order, each naming the calculation record it was read for (Dono).
struct TOcorrencias {
  int IdEvento = 0;
  Money Qtd;
  Money Valor;
  const TApuracao* Dono = nullptr;
};

} // namespace ld::integration
