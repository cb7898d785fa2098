/*
 * Gives block X its table: the codes of its first and last registers, the starting indicator and
 * the order of the totals. The register list is empty, so no field layouts are defined here.
 */
#include "sped/ecf/EcfBlockX.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_X::model() {
  // The writer walks totalsOrder from front to back and records a code only when count() gives
  // more than zero, so a code without lines leaves no entry in the totals.
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("X"),
      .openingCode = QStringLiteral("X001"),
      .closingCode = QStringLiteral("X990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = false,
      .indicatorFromContent = true,
      .registers = {},
      // The order of the block's register types in the control totals.
      .totalsOrder = {QStringLiteral("X280"), QStringLiteral("X291"), QStringLiteral("X292"),
                      QStringLiteral("X300"), QStringLiteral("X305"), QStringLiteral("X310"),
                      QStringLiteral("X320"), QStringLiteral("X325"), QStringLiteral("X330"),
                      QStringLiteral("X340"), QStringLiteral("X350"), QStringLiteral("X351"),
                      QStringLiteral("X352"), QStringLiteral("X353"), QStringLiteral("X354"),
                      QStringLiteral("X355"), QStringLiteral("X356"), QStringLiteral("X390"),
                      QStringLiteral("X400"), QStringLiteral("X410"), QStringLiteral("X420"),
                      QStringLiteral("X430"), QStringLiteral("X450"), QStringLiteral("X460"),
                      QStringLiteral("X470"), QStringLiteral("X480"), QStringLiteral("X490"),
                      QStringLiteral("X500"), QStringLiteral("X510")},
  });
  return model;
}

TBloco_X::TBloco_X() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
