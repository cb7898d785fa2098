#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block E of the ECF file: the balances taken over from the previous ECF
// (E010 with its mapped accounts E015, the Part B balances E020) and the
// period balances worked out from the ECD data (E030 with E155 and E355).
// The registers are written whatever the opening indicator holds; the
// indicator follows the content when the block is written: 0 when it holds
// registers, 1 when it holds none. No field list depends on the layout
// version.
class TBloco_E : public SpedBlock {
public:
  TBloco_E();
  static const BlockModel& model();

  Record& RegistroE001New() { return opening(); }
  Record& RegistroE010New() { return New("E010"); }
  Record& RegistroE015New() { return New("E015"); }
  Record& RegistroE020New() { return New("E020"); }
  Record& RegistroE030New() { return New("E030"); }
  Record& RegistroE155New() { return New("E155"); }
  Record& RegistroE355New() { return New("E355"); }

  Record& RegistroE001() { return opening(); }

  int RegistroE010Count() const { return count("E010"); }
  int RegistroE015Count() const { return count("E015"); }
  int RegistroE020Count() const { return count("E020"); }
  int RegistroE030Count() const { return count("E030"); }
  int RegistroE155Count() const { return count("E155"); }
  int RegistroE355Count() const { return count("E355"); }
  int RegistroE990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
