#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block N of the ECF file: its opening register N001 and closing register
// N990. The opening indicator follows the content when the block is
// written: 0 when it holds registers, 1 when it holds none.
class TBloco_N : public SpedBlock {
public:
  TBloco_N();
  static const BlockModel& model();

  Record& RegistroN001New() { return opening(); }
  int RegistroN990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
