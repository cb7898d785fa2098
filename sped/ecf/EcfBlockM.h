#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block M of the ECF file: the e-Lalur and e-Lacs. M010 identifies the
// Part B accounts; per period (M030) the adjustments of the income-tax base
// (M300, with its Part B accounts M305, its accounting accounts M310 with
// their entries M312, and its processes M315) and of the social-contribution
// base (M350 with M355, M360 with M362, and M365), the Part B entries
// without reflex in Part A (M410 with M415) and the control of the Part B
// balances (M500). M010 carries the origin entry up to layout 4.00 and the
// Part B code of the revenue service from 5.00 on. The opening indicator
// follows the content when the block is written.
class TBloco_M : public SpedBlock {
public:
  TBloco_M();
  static const BlockModel& model();

  Record& RegistroM001New() { return opening(); }
  Record& RegistroM010New() { return New("M010"); }
  Record& RegistroM030New() { return New("M030"); }
  Record& RegistroM300New() { return New("M300"); }
  Record& RegistroM305New() { return New("M305"); }
  Record& RegistroM310New() { return New("M310"); }
  Record& RegistroM312New() { return New("M312"); }
  Record& RegistroM315New() { return New("M315"); }
  Record& RegistroM350New() { return New("M350"); }
  Record& RegistroM355New() { return New("M355"); }
  Record& RegistroM360New() { return New("M360"); }
  Record& RegistroM362New() { return New("M362"); }
  Record& RegistroM365New() { return New("M365"); }
  Record& RegistroM410New() { return New("M410"); }
  Record& RegistroM415New() { return New("M415"); }
  Record& RegistroM500New() { return New("M500"); }

  Record& RegistroM001() { return opening(); }

  int RegistroM010Count() const { return count("M010"); }
  int RegistroM030Count() const { return count("M030"); }
  int RegistroM300Count() const { return count("M300"); }
  int RegistroM305Count() const { return count("M305"); }
  int RegistroM310Count() const { return count("M310"); }
  int RegistroM312Count() const { return count("M312"); }
  int RegistroM315Count() const { return count("M315"); }
  int RegistroM350Count() const { return count("M350"); }
  int RegistroM355Count() const { return count("M355"); }
  int RegistroM360Count() const { return count("M360"); }
  int RegistroM362Count() const { return count("M362"); }
  int RegistroM365Count() const { return count("M365"); }
  int RegistroM410Count() const { return count("M410"); }
  int RegistroM415Count() const { return count("M415"); }
  int RegistroM500Count() const { return count("M500"); }
  int RegistroM990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
