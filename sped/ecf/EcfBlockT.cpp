#include "sped/ecf/EcfBlockT.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_T::model() {
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("T"),
      .openingCode = QStringLiteral("T001"),
      .closingCode = QStringLiteral("T990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = false,
      .indicatorFromContent = true,
      .registers = {},
      // The order of the block's register types in the control totals.
      .totalsOrder = {QStringLiteral("T030"), QStringLiteral("T120"), QStringLiteral("T150"),
                      QStringLiteral("T170"), QStringLiteral("T181")},
  });
  return model;
}

TBloco_T::TBloco_T() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
