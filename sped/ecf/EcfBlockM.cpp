/*
 * Builds the static table of block M and passes it to SpedBlock. Under each period M030 run two
 * parallel branches, M300 and M350, which take most of their column lists from the same small
 * helper functions; M410 and M500 stand beside them, and M010 hangs directly from the opening
 * M001. M010 is the register whose columns change with the layout version.
 */
#include "sped/ecf/EcfBlockM.h"

#include "sped/ecf/EcfEnums.h"
#include "sped/ecf/EcfLayoutForms.h"

namespace ld::sped::ecf {

using fields::amount;
using fields::date;
using fields::integerN;
using fields::integerNEmptyIfZero;
using fields::text;
using fields::vamount;

namespace {

// The Part A adjustments of both bases (M300, M350).
FieldForm lalurAdjustmentForm() {
  // Each call returns a new FieldForm, so M300 and M350 hold separate but equal lists, and an edit
  // here changes both. A layout change that touches one of the two needs a form of its own.
  // IND_RELACAO is written as a single digit.
  return {.fields = {text("CODIGO"), text("DESCRICAO"), text("TIPO_LANCAMENTO"), integerN("IND_RELACAO", 1),
                     vamount("VALOR"), text("HIST_LAN_LAL")}};
}

// The accounting accounts of an adjustment (M310, M360).
FieldForm lalurAccountForm() {
  // These four columns match M305 and M355 except for the first two: here the account is named by
  // COD_CTA with its cost centre, there by COD_CTA_B alone.
  return {.fields = {text("COD_CTA"), text("COD_CCUS"), vamount("VL_CTA"), text("IND_VL_CTA")}};
}

// The processes of an adjustment or a Part B entry (M315, M365, M415).
FieldForm lalurProcessForm() {
  // Shared by three registers at different depths: M315 and M365 sit under an adjustment, M415
  // under M410. The parent is set where the form is used, not in the form.
  return {.fields = {text("IND_PROC"), text("NUM_PROC")}};
}

// The entry numbers behind an accounting account: M312 under M310 and M362 under M360. They are
// one level deeper than the process registers, which hang from the adjustment itself.
FieldForm lalurEntryNumberForm() {
  return {.fields = {text("NUM_LCTO")}};
}

} // namespace

const BlockModel& TBloco_M::model() {
  // For M010, formsByVersion takes one list of fields, each with an optional version range,
  // instead of whole forms; a field without a range belongs to all versions. Layout 4.00 thus gets
  // ten columns, with COD_LAN_ORIG and DESC_LAN_ORIG in places four and five, and 5.00 gets nine,
  // with COD_PB_RFB in place four. An origin entry of 42 is written as 000042. M305 and M355 have
  // the same column names but differ in the amount type, so they cannot share a helper as the
  // other pairs do. registers and totalsOrder list the same fifteen codes and have to be extended
  // together.
  static const BlockModel
      model(
          BlockDef{
              .letter = QStringLiteral("M"),
              .openingCode = QStringLiteral("M001"),
              .closingCode = QStringLiteral("M990"),
              .initialIndDad = idComDados,
              .childrenOnlyWithData = true,
              .indicatorFromContent = true,
              .registers =
                  {
                      // Up to 4.00 the account names its origin entry (six digits,
                      // empty when 0); from 5.00 on the revenue service's Part B code
                      // takes the place of both origin fields.
                      RegisterDef{.code = "M010",
                                  .parent = "M001",
                                  .forms = formsByVersion({
                                      {text("COD_CTA_B")},
                                      {text("DESC_CTA_LAL")},
                                      {date("DT_AP_LAL")},
                                      {integerNEmptyIfZero("COD_LAN_ORIG", 6), ECFVersao100, ECFVersao400},
                                      {text("DESC_LAN_ORIG"), ECFVersao100, ECFVersao400},
                                      {text("COD_PB_RFB"), ECFVersao500},
                                      {date("DT_LIM_LAL")},
                                      {text("COD_TRIBUTO")},
                                      {vamount("VL_SALDO_INI")},
                                      {text("IND_Vl_SALDO_INI")},
                                      {text("CNPJ_SIT_ESP")},
                                  })},
                      RegisterDef{
                          .code = "M030",
                          .parent = "M001",
                          .forms = {FieldForm{.fields = {date("DT_INI"), date("DT_FIN"), text("PER_APUR")}}}},
                      RegisterDef{.code = "M300", .parent = "M030", .forms = {lalurAdjustmentForm()}},
                      // The Part B amount of the income-tax base is written as zero when
                      // unassigned, unlike every other amount of the block.
                      RegisterDef{.code = "M305",
                                  .parent = "M300",
                                  .forms = {FieldForm{.fields =
                                                          {
                                                              text("COD_CTA_B"),
                                                              amount("VL_CTA"), text("IND_VL_CTA")}}}},
                      RegisterDef{.code = "M310", .parent = "M300", .forms = {lalurAccountForm()}},
                      RegisterDef{.code = "M312", .parent = "M310", .forms = {lalurEntryNumberForm()}},
                      RegisterDef{.code = "M315", .parent = "M300", .forms = {lalurProcessForm()}},
                      RegisterDef{.code = "M350", .parent = "M030", .forms = {lalurAdjustmentForm()}},
                      RegisterDef{.code = "M355",
                                  .parent = "M350",
                                  .forms = {FieldForm{.fields =
                                                          {
                                                              text("COD_CTA_B"),
                                                              vamount("VL_CTA"), text("IND_VL_CTA")}}}},
                      RegisterDef{.code = "M360", .parent = "M350", .forms = {lalurAccountForm()}},
                      RegisterDef{.code = "M362", .parent = "M360", .forms = {lalurEntryNumberForm()}},
                      RegisterDef{.code = "M365", .parent = "M350", .forms = {lalurProcessForm()}},
                      RegisterDef{.code = "M410",
                                  .parent = "M030",
                                  .forms = {FieldForm{.fields =
                                                          {
                                                              text("COD_CTA_B"),
                                                              text("COD_TRIBUTO"), vamount("VAL_LAN_LALB_PB"), text("IND_VAL_LAN_LALB_PB"), text("COD_CTA_B_CTP"), text("HIST_LAN_LALB"), text("IND_LAN_ANT")}}}},
                      RegisterDef{.code = "M415", .parent = "M410", .forms = {lalurProcessForm()}},
                      RegisterDef{.code = "M500",
                                  .parent = "M030",
                                  .forms = {FieldForm{.fields =
                                                          {
                                                              text("COD_CTA_B"), text("COD_TRIBUTO"), vamount("SD_INI_LAL"), text("IND_SD_INI_LAL"), vamount("VL_LCTO_PARTE_A"), text("IND_VL_LCTO_PARTE_A"), vamount("VL_LCTO_PARTE_B"), text("IND_VL_LCTO_PARTE_B"), vamount("SD_FIM_LAL"), text("IND_SD_FIM_LAL")}}}},
                  },
              // The order of the block's register types in the control totals.
              .totalsOrder = {QStringLiteral("M010"), QStringLiteral("M030"), QStringLiteral("M300"),
                              QStringLiteral("M305"), QStringLiteral("M310"), QStringLiteral("M312"),
                              QStringLiteral("M315"), QStringLiteral("M350"), QStringLiteral("M355"),
                              QStringLiteral("M360"), QStringLiteral("M362"), QStringLiteral("M365"),
                              QStringLiteral("M410"), QStringLiteral("M415"), QStringLiteral("M500")},
          });
  return model;
}

// The first construction also runs the helper functions above, as part of building the table;
// later ones reuse the result.
TBloco_M::TBloco_M() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
