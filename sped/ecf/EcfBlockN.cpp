#include "sped/ecf/EcfBlockN.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_N::model() {
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("N"),
      .openingCode = QStringLiteral("N001"),
      .closingCode = QStringLiteral("N990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = true,
      .indicatorFromContent = true,
      .registers = {},
      // The order of the block's register types in the control totals.
      .totalsOrder = {QStringLiteral("N030"), QStringLiteral("N500"), QStringLiteral("N600"),
                      QStringLiteral("N610"), QStringLiteral("N615"), QStringLiteral("N620"),
                      QStringLiteral("N630"), QStringLiteral("N650"), QStringLiteral("N660"),
                      QStringLiteral("N670")},
  });
  return model;
}

TBloco_N::TBloco_N() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
