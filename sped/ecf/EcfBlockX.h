#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block X of the ECF file: its opening register X001 and closing register
// X990. The opening indicator follows the content when the block is
// written: 0 when it holds registers, 1 when it holds none.
class TBloco_X : public SpedBlock {
public:
  TBloco_X();
  static const BlockModel& model();

  Record& RegistroX001New() { return opening(); }
  int RegistroX990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
