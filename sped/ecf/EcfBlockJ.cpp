/*
 * Supplies the static table for the chart of accounts in block J and gives it to SpedBlock at
 * construction. J051 and J053 hang from J050, while J100 hangs directly from the opening J001, so
 * cost centres belong to the block and not to an account.
 */
#include "sped/ecf/EcfBlockJ.h"

#include "sped/ecf/EcfLayoutForms.h"

namespace ld::sped::ecf {

using fields::date;
using fields::text;

const BlockModel& TBloco_J::model() {
  // COD_NAT and IND_CTA have a fixed width, so a nature given as "1" goes out as "01"; NIVEL is
  // plain text here, although C050 treats its level as an integer. Column order matters: J051
  // starts with COD_CCUS, whereas C051 has COD_ENT_REF in front of it, so the two lists cannot be
  // exchanged. This table sets no totalsOrder.
  static const BlockModel
      model(
          BlockDef{
              .letter = QStringLiteral("J"),
              .openingCode = QStringLiteral("J001"),
              .closingCode = QStringLiteral("J990"),
              .initialIndDad = idComDados,
              .childrenOnlyWithData = true,
              .indicatorFromContent = true,
              .registers =
                  {
                      // The nature is always two digits and the account kind one
                      // character ("0" when missing).
                      RegisterDef{.code = "J050",
                                  .parent = "J001",
                                  .forms =
                                      {FieldForm{.fields = {date("DT_ALT"),
                                                            FieldDef{
                                                                .name = "COD_NAT", .fill = Fill::TextN, .width = 2},
                                                            FieldDef{.name = "IND_CTA", .fill = Fill::TextN, .width = 1},
                                                            text("NIVEL"), text("COD_CTA"), text("COD_CTA_SUP"), text("CTA")}}}},
                      RegisterDef{.code = "J051", .parent = "J050", .forms = {FieldForm{.fields = {text("COD_CCUS"), text("COD_CTA_REF")}}}},
                      RegisterDef{.code = "J053",
                                  .parent = "J050",
                                  .forms =
                                      {FieldForm{.fields = {text("COD_IDT"),
                                                            text("COD_CNT_CORR"), text("NAT_SUB_CNT")}}}},
                      RegisterDef{.code = "J100",
                                  .parent = "J001",
                                  .forms = {FieldForm{.fields =
                                                          {date("DT_ALT"), text("COD_CCUS"), text("CCUS")}}}},
                  },
          });
  return model;
}

// Each block object starts from the same table, which is built when the first one is constructed.
TBloco_J::TBloco_J() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
