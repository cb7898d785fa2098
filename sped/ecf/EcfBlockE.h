#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block E of the ECF file: its opening register E001 and closing register
// E990. The opening indicator follows the content when the block is
// written: 0 when it holds registers, 1 when it holds none.
class TBloco_E : public SpedBlock {
public:
  TBloco_E();
  static const BlockModel& model();

  Record& RegistroE001New() { return opening(); }
  int RegistroE990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
