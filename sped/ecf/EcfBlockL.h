#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block L of the ECF file: the accounting statements of each assessment
// period of a company taxed on real profit. L030 (the period) with the
// balance sheet by referential account (L100), the inventory valuation
// (L200), the computation lines (L210) and the income statement by
// referential account (L300). L100 carries the period's debits and credits
// only for a period starting on or after 1 January 2018: its form follows
// the block's DT_INI, not the layout version. The opening indicator follows
// the content when the block is written.
class TBloco_L : public SpedBlock {
public:
  TBloco_L();
  static const BlockModel& model();

  Record& RegistroL001New() { return opening(); }
  Record& RegistroL030New() { return New("L030"); }
  Record& RegistroL100New() { return New("L100"); }
  Record& RegistroL200New() { return New("L200"); }
  Record& RegistroL210New() { return New("L210"); }
  Record& RegistroL300New() { return New("L300"); }

  Record& RegistroL001() { return opening(); }

  int RegistroL030Count() const { return count("L030"); }
  int RegistroL100Count() const { return count("L100"); }
  int RegistroL200Count() const { return count("L200"); }
  int RegistroL210Count() const { return count("L210"); }
  int RegistroL300Count() const { return count("L300"); }
  int RegistroL990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
