#pragma once

#include "masterdata/THistorico.h"

#include <QString>

// Plain data objects attached to the entries of lists and pickers: the
// companies, branches and cost centres of the import and export wizards'
// trees (the standard history, THistorico, has its own header). All start
// empty: numbers 0, texts empty.
namespace ld::masterdata {

struct TEmpresa {
  int companyId = 0;
  // EM_NOMERAZAO, or "<code>-<name>" when read from a transfer file.
  QString name;
  QString extra;
  bool operator==(const TEmpresa&) const = default;
};

struct TFilial {
  int companyId = 0;
  int branchId = 0;
  QString name; // FL_NOME
  bool operator==(const TFilial&) const = default;
};

struct TCentroCusto {
  int branchId = 0;
  int costCentreId = 0;
  QString description; // CU_DESCRICAO
  bool operator==(const TCentroCusto&) const = default;
};

} // namespace ld::masterdata
