#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block K of the ECF file: the balances of the books. Per period (K030) the
// balance-sheet accounts (K155, each with its referential mapping K156) and
// the result accounts before closing (K355, each with its K356); then the
// justifications of differences K915 and K935. Amounts are kept as
// SpedVariant and written like 1234,56; K156 has three fields up to layout
// 4.00 and seven from 5.00 on.
class TBloco_K : public SpedBlock {
public:
  TBloco_K();
  static const BlockModel& model();

  Record& RegistroK001New() { return opening(); }
  Record& RegistroK030New() { return New("K030"); }
  Record& RegistroK155New() { return New("K155"); }
  Record& RegistroK156New() { return New("K156"); }
  Record& RegistroK355New() { return New("K355"); }
  Record& RegistroK356New() { return New("K356"); }
  Record& RegistroK915New() { return New("K915"); }
  Record& RegistroK935New() { return New("K935"); }

  Record& RegistroK001() { return opening(); }

  int RegistroK030Count() const { return count("K030"); }
  int RegistroK155Count() const { return count("K155"); }
  int RegistroK156Count() const { return count("K156"); }
  int RegistroK355Count() const { return count("K355"); }
  int RegistroK356Count() const { return count("K356"); }
  int RegistroK915Count() const { return count("K915"); }
  int RegistroK935Count() const { return count("K935"); }
  int RegistroK990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
