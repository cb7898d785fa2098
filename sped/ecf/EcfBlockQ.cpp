#include "sped/ecf/EcfBlockQ.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_Q::model() {
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("Q"),
      .openingCode = QStringLiteral("Q001"),
      .closingCode = QStringLiteral("Q990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = false,
      .indicatorFromContent = true,
      .registers = {},
      // The order of the block's register types in the control totals.
      .totalsOrder = {QStringLiteral("Q100")},
  });
  return model;
}

TBloco_Q::TBloco_Q() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
