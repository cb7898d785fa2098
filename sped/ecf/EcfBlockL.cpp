#include "sped/ecf/EcfBlockL.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_L::model() {
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("L"),
      .openingCode = QStringLiteral("L001"),
      .closingCode = QStringLiteral("L990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = true,
      .indicatorFromContent = true,
      .registers = {},
      // The order of the block's register types in the control totals.
      .totalsOrder = {QStringLiteral("L030"), QStringLiteral("L100"), QStringLiteral("L200"),
                      QStringLiteral("L210"), QStringLiteral("L300")},
  });
  return model;
}

TBloco_L::TBloco_L() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
