#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block M of the ECF file: its opening register M001 and closing register
// M990. The opening indicator follows the content when the block is
// written: 0 when it holds registers, 1 when it holds none.
class TBloco_M : public SpedBlock {
public:
  TBloco_M();
  static const BlockModel& model();

  Record& RegistroM001New() { return opening(); }
  int RegistroM990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
