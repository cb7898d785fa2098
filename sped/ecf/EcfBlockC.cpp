#include "sped/ecf/EcfBlockC.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_C::model() {
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("C"),
      .openingCode = QStringLiteral("C001"),
      .closingCode = QStringLiteral("C990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = true,
      .indicatorFromContent = true,
      .registers = {},
      // The order of the block's register types in the control totals.
      .totalsOrder = {QStringLiteral("C040"), QStringLiteral("C050"), QStringLiteral("C051"),
                      QStringLiteral("C053"), QStringLiteral("C100"), QStringLiteral("C150"),
                      QStringLiteral("C155"), QStringLiteral("C157"), QStringLiteral("C350"),
                      QStringLiteral("C355")},
  });
  return model;
}

TBloco_C::TBloco_C() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
