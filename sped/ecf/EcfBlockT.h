#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block T of the ECF file: its opening register T001 and closing register
// T990. The opening indicator follows the content when the block is
// written: 0 when it holds registers, 1 when it holds none.
class TBloco_T : public SpedBlock {
public:
  TBloco_T();
  static const BlockModel& model();

  Record& RegistroT001New() { return opening(); }
  int RegistroT990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
