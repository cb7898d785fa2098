#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block U of the ECF file: its opening register U001 and closing register
// U990. The opening indicator follows the content when the block is
// written: 0 when it holds registers, 1 when it holds none.
class TBloco_U : public SpedBlock {
public:
  TBloco_U();
  static const BlockModel& model();

  Record& RegistroU001New() { return opening(); }
  int RegistroU990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
