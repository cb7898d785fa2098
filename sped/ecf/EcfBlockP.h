#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block P of the ECF file: the presumed-profit regime per period. P030 (the
// period) with the balance sheet (P100) and the income statement (P150) by
// referential account and the computation lines P130 and P200 to P500
// (code, description, value). P100 carries the period's debits and credits
// from layout 5.00 on. An empty one-character indicator of P100 and P150 is
// written "0". The registers are written whatever the opening indicator
// holds; the indicator follows the content when the block is written.
class TBloco_P : public SpedBlock {
public:
  TBloco_P();
  static const BlockModel& model();

  Record& RegistroP001New() { return opening(); }
  Record& RegistroP030New() { return New("P030"); }
  Record& RegistroP100New() { return New("P100"); }
  Record& RegistroP130New() { return New("P130"); }
  Record& RegistroP150New() { return New("P150"); }
  Record& RegistroP200New() { return New("P200"); }
  Record& RegistroP230New() { return New("P230"); }
  Record& RegistroP300New() { return New("P300"); }
  Record& RegistroP400New() { return New("P400"); }
  Record& RegistroP500New() { return New("P500"); }

  Record& RegistroP001() { return opening(); }

  int RegistroP030Count() const { return count("P030"); }
  int RegistroP100Count() const { return count("P100"); }
  int RegistroP130Count() const { return count("P130"); }
  int RegistroP150Count() const { return count("P150"); }
  int RegistroP200Count() const { return count("P200"); }
  int RegistroP230Count() const { return count("P230"); }
  int RegistroP300Count() const { return count("P300"); }
  int RegistroP400Count() const { return count("P400"); }
  int RegistroP500Count() const { return count("P500"); }
  int RegistroP990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
