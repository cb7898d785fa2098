#include "sped/ecf/EcfBlockU.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_U::model() {
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("U"),
      .openingCode = QStringLiteral("U001"),
      .closingCode = QStringLiteral("U990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = false,
      .indicatorFromContent = true,
      .registers = {},
      // The order of the block's register types in the control totals.
      .totalsOrder = {QStringLiteral("U030"), QStringLiteral("U100"), QStringLiteral("U150"),
                      QStringLiteral("U180"), QStringLiteral("U182")},
  });
  return model;
}

TBloco_U::TBloco_U() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
