#pragma once

#include "sped/SpedRecords.h"

namespace ld::sped::ecf {

// Block C of the ECF file: the data taken over from the company's ECD file.
// C040 identifies the ECD file and holds its chart of accounts (C050 with
// the referential mapping C051 and the related sub-accounts C053), its cost
// centres (C100), its period balances (C150 with C155 and C157) and its
// result-account balances (C350 with C355). The opening indicator follows
// the content when the block is written: 0 when it holds registers, 1 when
// it holds none. No field list depends on the layout version.
class TBloco_C : public SpedBlock {
public:
  TBloco_C();
  static const BlockModel& model();

  Record& RegistroC001New() { return opening(); }
  Record& RegistroC040New() { return New("C040"); }
  Record& RegistroC050New() { return New("C050"); }
  Record& RegistroC051New() { return New("C051"); }
  Record& RegistroC053New() { return New("C053"); }
  Record& RegistroC100New() { return New("C100"); }
  Record& RegistroC150New() { return New("C150"); }
  Record& RegistroC155New() { return New("C155"); }
  Record& RegistroC157New() { return New("C157"); }
  Record& RegistroC350New() { return New("C350"); }
  Record& RegistroC355New() { return New("C355"); }

  Record& RegistroC001() { return opening(); }

  int RegistroC040Count() const { return count("C040"); }
  int RegistroC050Count() const { return count("C050"); }
  int RegistroC051Count() const { return count("C051"); }
  int RegistroC053Count() const { return count("C053"); }
  int RegistroC100Count() const { return count("C100"); }
  int RegistroC150Count() const { return count("C150"); }
  int RegistroC155Count() const { return count("C155"); }
  int RegistroC157Count() const { return count("C157"); }
  int RegistroC350Count() const { return count("C350"); }
  int RegistroC355Count() const { return count("C355"); }
  int RegistroC990QTD_LIN() const { return QTD_LIN(); }
};

} // namespace ld::sped::ecf
