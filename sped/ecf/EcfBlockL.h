#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block L of the ECF file: its opening register L001 and closing register
// L990. The opening indicator follows the content when the block is
// written: 0 when it holds registers, 1 when it holds none.
class TBloco_L : public SpedBlock {
public:
  TBloco_L();
  static const BlockModel& model();

  Record& RegistroL001New() { return opening(); }
  int RegistroL990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
