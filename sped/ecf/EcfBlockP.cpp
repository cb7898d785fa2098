#include "sped/ecf/EcfBlockP.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_P::model() {
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("P"),
      .openingCode = QStringLiteral("P001"),
      .closingCode = QStringLiteral("P990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = false,
      .indicatorFromContent = true,
      .registers = {},
      // The order of the block's register types in the control totals.
      .totalsOrder = {QStringLiteral("P030"), QStringLiteral("P100"), QStringLiteral("P130"),
                      QStringLiteral("P150"), QStringLiteral("P200"), QStringLiteral("P230"),
                      QStringLiteral("P300"), QStringLiteral("P400"), QStringLiteral("P500")},
  });
  return model;
}

TBloco_P::TBloco_P() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
