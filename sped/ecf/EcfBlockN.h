#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block N of the ECF file: the computation of the income tax and the social
// contribution on real profit per assessment period. N030 (the period) with
// the computation lines N500 to N670 (code, description, value) and N615,
// the base and shares of the regional incentives FINOR, FINAM and FUNRES.
// The opening indicator follows the content when the block is written. No
// field list depends on the layout version.
class TBloco_N : public SpedBlock {
public:
  TBloco_N();
  static const BlockModel& model();

  Record& RegistroN001New() { return opening(); }
  Record& RegistroN030New() { return New("N030"); }
  Record& RegistroN500New() { return New("N500"); }
  Record& RegistroN600New() { return New("N600"); }
  Record& RegistroN610New() { return New("N610"); }
  Record& RegistroN615New() { return New("N615"); }
  Record& RegistroN620New() { return New("N620"); }
  Record& RegistroN630New() { return New("N630"); }
  Record& RegistroN650New() { return New("N650"); }
  Record& RegistroN660New() { return New("N660"); }
  Record& RegistroN670New() { return New("N670"); }

  Record& RegistroN001() { return opening(); }

  int RegistroN030Count() const { return count("N030"); }
  int RegistroN500Count() const { return count("N500"); }
  int RegistroN600Count() const { return count("N600"); }
  int RegistroN610Count() const { return count("N610"); }
  int RegistroN615Count() const { return count("N615"); }
  int RegistroN620Count() const { return count("N620"); }
  int RegistroN630Count() const { return count("N630"); }
  int RegistroN650Count() const { return count("N650"); }
  int RegistroN660Count() const { return count("N660"); }
  int RegistroN670Count() const { return count("N670"); }
  int RegistroN990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
