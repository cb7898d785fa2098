#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block C of the ECF file: its opening register C001 and closing register
// C990. The opening indicator follows the content when the block is
// written: 0 when it holds registers, 1 when it holds none.
class TBloco_C : public SpedBlock {
public:
  TBloco_C();
  static const BlockModel& model();

  Record& RegistroC001New() { return opening(); }
  int RegistroC990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
