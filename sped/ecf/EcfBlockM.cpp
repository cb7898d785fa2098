#include "sped/ecf/EcfBlockM.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_M::model() {
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("M"),
      .openingCode = QStringLiteral("M001"),
      .closingCode = QStringLiteral("M990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = true,
      .indicatorFromContent = true,
      .registers = {},
      // The order of the block's register types in the control totals.
      .totalsOrder = {QStringLiteral("M010"), QStringLiteral("M030"), QStringLiteral("M300"),
                      QStringLiteral("M305"), QStringLiteral("M310"), QStringLiteral("M312"),
                      QStringLiteral("M315"), QStringLiteral("M350"), QStringLiteral("M355"),
                      QStringLiteral("M360"), QStringLiteral("M362"), QStringLiteral("M365"),
                      QStringLiteral("M410"), QStringLiteral("M415"), QStringLiteral("M500")},
  });
  return model;
}

TBloco_M::TBloco_M() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
