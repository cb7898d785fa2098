/*
 * Supplies the table from which the SpedBlock base runs block Y, with an empty register list and
 * the sequence in which the writer looks up line counts.
 */
#include "sped/ecf/EcfBlockY.h"

namespace ld::sped::ecf {

const BlockModel& TBloco_Y::model() {
  // One instance, made on the first call, serves every TBloco_Y, and the returned reference stays
  // valid until static objects are destroyed at program exit.
  static const BlockModel model(BlockDef{
      .letter = QStringLiteral("Y"),
      .openingCode = QStringLiteral("Y001"),
      .closingCode = QStringLiteral("Y990"),
      .initialIndDad = idComDados,
      .childrenOnlyWithData = false,
      .indicatorFromContent = true,
      .registers = {},
      // The order of the block's register types in the control totals.
      .totalsOrder = {QStringLiteral("Y520"), QStringLiteral("Y540"), QStringLiteral("Y550"),
                      QStringLiteral("Y560"), QStringLiteral("Y570"), QStringLiteral("Y580"),
                      QStringLiteral("Y590"), QStringLiteral("Y600"), QStringLiteral("Y611"),
                      QStringLiteral("Y612"), QStringLiteral("Y620"), QStringLiteral("Y630"),
                      QStringLiteral("Y650"), QStringLiteral("Y660"), QStringLiteral("Y665"),
                      QStringLiteral("Y671"), QStringLiteral("Y680"), QStringLiteral("Y681"),
                      QStringLiteral("Y682"), QStringLiteral("Y690"), QStringLiteral("Y800")},
  });
  return model;
}

TBloco_Y::TBloco_Y() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
