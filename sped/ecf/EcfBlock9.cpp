#include "sped/ecf/EcfBlock9.h"

#include "sped/ecf/EcfEnums.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_9::model() {
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("9"),
      .openingCode = QStringLiteral("9001"),
      .closingCode = QStringLiteral("9990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = false,
      .indicatorFromContent = false,
      .registers = {RegisterDef{
          .code = "9900",
          .parent = "9001",
          .forms = {FieldForm{.fields = {FieldDef{.name = "REG_BLC"},
                                         FieldDef{.name = "QTD_REG_BLC", .fill = Fill::Integer},
                                         FieldDef{.name = "VERSAO"}, FieldDef{.name = "ID_TAB_DIN"}}}}}},
  });
  return model;
}

TBloco_9::TBloco_9() : SpedBlock(model()) {}

// Clears the file total together with the records, so a second generation does not start from the
// previous one's count.
void TBloco_9::CriaRegistros() {
  SpedBlock::CriaRegistros();
  m_qtdLin9999 = 0;
}

Record& TBloco_9::Registro9900New(const QString& regBlc, int64_t count) {
  Record& entry = Registro9900().New();
  entry.setText("REG_BLC", regBlc);
  entry.setInt("QTD_REG_BLC", count);
  return entry;
}

void TBloco_9::WriteRegistroOpening() {
  SpedBlock::WriteRegistroOpening();
  // 9990 and 9999 are the block's last two lines.
  setQTD_LIN(QTD_LIN() + 2);
}

// QTD_LIN already includes this line and 9999. With "|" as delimiter and a count of 6, the line is
// |9990|6|.
void TBloco_9::WriteRegistroClosing() {
  Add(LFill(QStringLiteral("9990")) + LFill(static_cast<int64_t>(QTD_LIN())), true);
}

// Writes m_qtdLin9999 as it stands, so the total must be set before this call.
void TBloco_9::WriteRegistro9999() {
  Add(LFill(QStringLiteral("9999")) + LFill(static_cast<int64_t>(m_qtdLin9999)), true);
}

} // namespace ld::sped::ecf
