/*
 * Holds the static table of block K, from which SpedBlock gets the register codes, their nesting
 * and their columns. Balances nest by period, account and referential account: K030, then K155 or
 * K355, then K156 or K356. K156 is the one register whose columns depend on the layout version;
 * the others have a single form.
 */
#include "sped/ecf/EcfBlockK.h"

#include "sped/ecf/EcfEnums.h"
#include "sped/ecf/EcfLayoutForms.h"

namespace ld::sped::ecf {

using fields::amount;
using fields::date;
using fields::text;

const BlockModel& TBloco_K::model() {
  // The two K156 forms must cover the versions without a gap or an overlap: layout 4.00 gets three
  // columns, 5.00 gets seven, and the second form has no upper limit, so later layouts use it
  // until another form is added. K915 and K935 hang from K001, not from K030, and so carry
  // PER_APUR and the account in their own columns. K915 compares opening balance, debits, credits
  // and closing balance in an _ESP and a _PRE set, 17 columns in all; K935 compares the closing
  // balance alone and has nine. Each balance is followed by its own IND_ column, and the two have
  // to stay together when a list is edited, while debits and credits have none.
  static const BlockModel
      model(
          BlockDef{
              .letter = QStringLiteral("K"),
              .openingCode = QStringLiteral("K001"),
              .closingCode = QStringLiteral("K990"),
              .initialIndDad = idComDados,
              .childrenOnlyWithData = true,
              .indicatorFromContent = true,
              .registers =
                  {
                      RegisterDef{
                          .code = "K030",
                          .parent = "K001",
                          .forms = {FieldForm{.fields = {date("DT_INI"), date("DT_FIN"), text("PER_APUR")}}}},
                      RegisterDef{.code = "K155",
                                  .parent = "K030",
                                  .forms =
                                      {FieldForm{.fields = {text("COD_CTA"),
                                                            text("COD_CCUS"), amount("VL_SLD_INI"), text("IND_VL_SLD_INI"), amount("VL_DEB"), amount("VL_CRED"), amount("VL_SLD_FIN"), text("IND_VL_SLD_FIN")}}}},
                      // Up to 4.00 the referential mapping carries the closing
                      // balance only; from 5.00 on the whole movement.
                      RegisterDef{.code = "K156",
                                  .parent = "K155",
                                  .forms =
                                      {FieldForm{
                                           .from = ECFVersao100,
                                           .to = ECFVersao400,
                                           .fields = {text("COD_CTA_REF"), amount("VL_SLD_FIN"), text("IND_VL_SLD_FIN")}},
                                       FieldForm{
                                           .from = ECFVersao500,
                                           .fields = {text("COD_CTA_REF"), amount("VL_SLD_INI"), text("IND_VL_SLD_INI"), amount("VL_DEB"), amount("VL_CRED"), amount("VL_SLD_FIN"), text("IND_VL_SLD_FIN")}}}},
                      RegisterDef{.code = "K355",
                                  .parent = "K030",
                                  .forms =
                                      {FieldForm{.fields = {text("COD_CTA"),
                                                            text("COD_CCUS"), amount("VL_SLD_FIN"), text("IND_VL_SLD_FIN")}}}},
                      RegisterDef{.code = "K356",
                                  .parent = "K355",
                                  .forms =
                                      {FieldForm{.fields = {text("COD_CTA_REF"),
                                                            amount("VL_SLD_FIN"), text("IND_VL_SLD_FIN")}}}},
                      RegisterDef{
                          .code = "K915", .parent = "K001", .forms = {FieldForm{.fields = {text("PER_APUR"), text("COD_CTA"), text("COD_CCUS"), text("ID_REGRA"), amount("VL_SLD_INI_ESP"), text("IND_VL_SLD_INI_ESP"), amount("VL_DEB_ESP"), amount("VL_CRED_ESP"), amount("VL_SLD_FIN_ESP"), text("IND_VL_SLD_FIN_ESP"), amount("SLD_INI_PRE"), text("IND_SLD_INI_PRE"), amount("VL_DEB_PRE"), amount("VL_CRED_PRE"), amount("SLD_FIN_PRE"), text("IND_SLD_FIN_PRE"), text("JUSTIFICATIVA")}}}},
                      RegisterDef{.code = "K935",
                                  .parent = "K001",
                                  .forms = {FieldForm{.fields = {text("PER_APUR"), text("COD_CTA"), text("COD_CCUS"), text("ID_REGRA"), amount("VL_SLD_FIN_ESP"), text("IND_VL_SLD_FIN_ESP"), amount("SLD_FIN_PRE"), text("IND_SLD_FIN_PRE"), text("JUSTIFICATIVA")}}}},
                  },
          });
  return model;
}

// The layout version is not chosen here: the table carries both K156 forms, so one block type
// serves old and new layouts.
TBloco_K::TBloco_K() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
