/*
 * Holds the table for block P, with P030 under the opening register and the other register types
 * under P030. Plain computation lines come from one helper, P150 is written out, and P100 passes
 * through formsByVersion because its fields differ between layouts. The finished table goes to the
 * SpedBlock base, and the writer later walks its totalsOrder to record the line counts.
 */
#include "sped/ecf/EcfBlockP.h"

#include "sped/ecf/EcfEnums.h"
#include "sped/ecf/EcfLayoutForms.h"

namespace ld::sped::ecf {

using fields::codeDescriptionValue;
using fields::date;
using fields::integerN;
using fields::text;
using fields::textN;
using fields::vamount;

namespace {

// Gives the lines that differ only in their code one definition, so a change in
// codeDescriptionValue reaches all of them, and those of block N as well.
RegisterDef presumedProfitComputationLine(const char* code) {
  return RegisterDef{.code = code, .parent = "P030", .forms = {FieldForm{.fields = codeDescriptionValue()}}};
}

} // namespace

const BlockModel& TBloco_P::model() {
  // In P100 a field without a bound exists in all layouts, and ECFVersao500 alone sets a lower
  // bound. That yields two forms: ten fields for the ordinals 0 to 3 and twelve for 4 to 8. Debits
  // and credits sit before the closing balance, so VAL_CTA_REF_FIN moves from ninth to eleventh
  // place; the list must stay in written order.
  static const BlockModel
      model(
          BlockDef{
              .letter = QStringLiteral("P"),
              .openingCode = QStringLiteral("P001"),
              .closingCode = QStringLiteral("P990"),
              .initialIndDad = idComDados,
              .childrenOnlyWithData = false,
              .indicatorFromContent = true,
              .registers =
                  {
                      RegisterDef{
                          .code = "P030",
                          .parent = "P001",
                          .forms = {FieldForm{.fields = {date("DT_INI"), date("DT_FIN"), text("PER_APUR")}}}},
                      // The level is one digit; the indicators one character, "0"
                      // when empty. Up to 4.00 the line carries no debits and credits.
                      RegisterDef{.code = "P100",
                                  .parent = "P030",
                                  .forms = formsByVersion({
                                      {text("CODIGO")},
                                      {text("DESCRICAO")},
                                      {text("TIPO")},
                                      {integerN("NIVEL", 1)},
                                      {text("COD_NAT")},
                                      {text("COD_CTA_SUP")},
                                      {vamount("VAL_CTA_REF_INI")},
                                      {textN("IND_VAL_CTA_REF_INI", 1)},
                                      {vamount("VAL_CTA_REF_DEB"), ECFVersao500},
                                      {vamount("VAL_CTA_REF_CRED"), ECFVersao500},
                                      {vamount("VAL_CTA_REF_FIN")},
                                      {textN("IND_VAL_CTA_REF_FIN", 1)},
                                  })},
                      presumedProfitComputationLine("P130"),
                      RegisterDef{.code = "P150",
                                  .parent = "P030",
                                  .forms =
                                      {
                                          FieldForm{.fields = {text("CODIGO"),
                                                               text("DESCRICAO"), text("TIPO"), integerN("NIVEL", 1), text("COD_NAT"), text("COD_CTA_SUP"), vamount("VALOR"), textN("IND_VALOR", 1)}}}},
                      presumedProfitComputationLine("P200"),
                      presumedProfitComputationLine("P230"),
                      presumedProfitComputationLine("P300"),
                      presumedProfitComputationLine("P400"),
                      presumedProfitComputationLine("P500"),
                  },
              // The order of the block's register types in the control totals.
              .totalsOrder = {QStringLiteral("P030"), QStringLiteral("P100"), QStringLiteral("P130"),
                              QStringLiteral("P150"), QStringLiteral("P200"), QStringLiteral("P230"),
                              QStringLiteral("P300"), QStringLiteral("P400"), QStringLiteral("P500")},
          });
  return model;
}

// model() is static and needs no object, so it can be called here before the base is constructed.
TBloco_P::TBloco_P() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
