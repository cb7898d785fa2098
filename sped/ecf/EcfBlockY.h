#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block Y of the ECF file: its opening register Y001 and closing register
// Y990. The opening indicator follows the content when the block is
// written: 0 when it holds registers, 1 when it holds none.
class TBloco_Y : public SpedBlock {
public:
  TBloco_Y();
  static const BlockModel& model();

  Record& RegistroY001New() { return opening(); }
  int RegistroY990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
