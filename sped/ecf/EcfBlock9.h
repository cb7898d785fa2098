#pragma once

#include "sped/SpedRecords.h"

#include <QString>

namespace ld::sped::ecf {

// Block 9 closes the file with its control totals: 9001, one 9900 per
// register type of the file with that type's number of lines, 9990 with the
// lines of block 9 and 9999 with the lines of the whole file. The writer
// (TACBrSPEDECF) fills the 9900 list and the 9999 count.
class TBloco_9 : public SpedBlock {
public:
  TBloco_9();
  static const BlockModel& model();

  Record& Registro9001() { return opening(); }
  RecordList& Registro9900() { return opening().list("9900"); }
  // Appends a 9900 entry (REG_BLC, QTD_REG_BLC).
  Record& Registro9900New(const QString& regBlc, int64_t count);

  // 9990: the lines of block 9; 9999: the lines of the file.
  int Registro9990QTD_LIN() const { return QTD_LIN(); }
  void setRegistro9990QTD_LIN(int value) { setQTD_LIN(value); }
  int Registro9999QTD_LIN() const { return m_qtdLin9999; }
  void setRegistro9999QTD_LIN(int value) { m_qtdLin9999 = value; }

  void CriaRegistros() override;
  // 9001 and every 9900; the count of 9990 then holds 9001, the entries and
  // 9990 and 9999 themselves.
  void WriteRegistroOpening() override;
  // 9990 with its count.
  void WriteRegistroClosing() override;
  void WriteRegistro9999();

private:
  int m_qtdLin9999 = 0;
};

} // namespace ld::sped::ecf
