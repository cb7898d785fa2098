#include "sped/ecf/EcfBlockE.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_E::model() {
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("E"),
      .openingCode = QStringLiteral("E001"),
      .closingCode = QStringLiteral("E990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = false,
      .indicatorFromContent = true,
      .registers = {},
      // The order of the block's register types in the control totals.
      .totalsOrder = {QStringLiteral("E010"), QStringLiteral("E015"), QStringLiteral("E020"),
                      QStringLiteral("E030"), QStringLiteral("E155"), QStringLiteral("E355")},
  });
  return model;
}

TBloco_E::TBloco_E() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
