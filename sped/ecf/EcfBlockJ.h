#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block J of the ECF file: the chart of accounts. J050 (an account) with its
// J051 (referential mapping) and J053 (subaccounts), then J100 (cost
// centres), between J001 and J990. No field list depends on the layout
// version.
class TBloco_J : public SpedBlock {
public:
  TBloco_J();
  static const BlockModel& model();

  Record& RegistroJ001New() { return opening(); }
  Record& RegistroJ050New() { return New("J050"); }
  Record& RegistroJ051New() { return New("J051"); }
  Record& RegistroJ053New() { return New("J053"); }
  Record& RegistroJ100New() { return New("J100"); }

  Record& RegistroJ001() { return opening(); }

  int RegistroJ050Count() const { return count("J050"); }
  int RegistroJ051Count() const { return count("J051"); }
  int RegistroJ053Count() const { return count("J053"); }
  int RegistroJ100Count() const { return count("J100"); }
  int RegistroJ990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
