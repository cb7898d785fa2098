#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block P of the ECF file: its opening register P001 and closing register
// P990. The opening indicator follows the content when the block is
// written: 0 when it holds registers, 1 when it holds none.
class TBloco_P : public SpedBlock {
public:
  TBloco_P();
  static const BlockModel& model();

  Record& RegistroP001New() { return opening(); }
  int RegistroP990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
