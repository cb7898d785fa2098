#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block Q of the ECF file: its opening register Q001 and closing register
// Q990. The opening indicator follows the content when the block is
// written: 0 when it holds registers, 1 when it holds none.
class TBloco_Q : public SpedBlock {
public:
  TBloco_Q();
  static const BlockModel& model();

  Record& RegistroQ001New() { return opening(); }
  int RegistroQ990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
