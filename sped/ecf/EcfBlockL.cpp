/*
 * Lays out block L as a static table handed to SpedBlock, with L100, L200, L210 and L300 as
 * children of the period register L030. The form of L100 is picked by the start date of the
 * period, while the other registers have one form each.
 */
#include "sped/ecf/EcfBlockL.h"

#include "sped/ecf/EcfLayoutForms.h"

namespace ld::sped::ecf {

using fields::date;
using fields::integerN;
using fields::text;
using fields::textN;
using fields::vamount;

namespace {

// L100 lines of periods from this day on carry the debits and credits.
QDate l100MovementFrom() {
  // Both L100 forms take their limit from this one date, the older as an exclusive end and the
  // newer as an inclusive start, so a period matches exactly one of them. A period starting on 31
  // December 2017 gets the form without movement, one starting on 1 January 2018 the form with it.
  return {2018, 1, 1};
}

} // namespace

const BlockModel& TBloco_L::model() {
  // The L100 forms have ten and twelve columns; the added debits and credits are columns nine and
  // ten, between the opening and the closing balance, so the closing balance moves from column
  // nine to eleven. A change to the columns they share has to be made in both lists. With the
  // fixed widths a level of 4 is written as 004 in L100 and L300. The amounts here use vamount,
  // which, unlike the amount of blocks C, E and K, does not turn an unassigned value into zero.
  static const BlockModel
      model(
          BlockDef{
              .letter = QStringLiteral("L"),
              .openingCode = QStringLiteral("L001"),
              .closingCode = QStringLiteral("L990"),
              .initialIndDad = idComDados,
              .childrenOnlyWithData = true,
              .indicatorFromContent = true,
              .registers =
                  {
                      RegisterDef{
                          .code = "L030",
                          .parent = "L001",
                          .forms = {FieldForm{.fields = {date("DT_INI"), date("DT_FIN"), text("PER_APUR")}}}},
                      // The level is three digits and the nature two.
                      RegisterDef{.code = "L100",
                                  .parent = "L030",
                                  .forms =
                                      {FieldForm{
                                           .startBefore = l100MovementFrom(),
                                           .fields =
                                               {
                                                   text("CODIGO"), text("DESCRICAO"), text("TIPO"), integerN("NIVEL", 3), textN("COD_NAT", 2), text("COD_CTA_SUP"), vamount("VAL_CTA_REF_INI"), text("IND_VAL_CTA_REF_INI"), vamount("VAL_CTA_REF_FIN"), text("IND_VAL_CTA_REF_FIN")}},
                                       FieldForm{.startFrom = l100MovementFrom(),
                                                 .fields = {text("CODIGO"), text("DESCRICAO"), text("TIPO"), integerN("NIVEL", 3), textN("COD_NAT", 2), text("COD_CTA_SUP"), vamount("VAL_CTA_REF_INI"), text("IND_VAL_CTA_REF_INI"), vamount("VAL_CTA_REF_DEB"), vamount("VAL_CTA_REF_CRED"), vamount("VAL_CTA_REF_FIN"), text("IND_VAL_CTA_REF_FIN")}}}},
                      RegisterDef{.code = "L200",
                                  .parent = "L030",
                                  .forms = {FieldForm{.fields = {text("IND_AVAL_ESTOQ")}}}},
                      RegisterDef{.code = "L210",
                                  .parent = "L030",
                                  .forms =
                                      {FieldForm{.fields =
                                                     {text("CODIGO"), text("DESCRICAO"), vamount("VALOR")}}}},
                      // Unlike L100, the nature goes as it was given.
                      RegisterDef{.code = "L300",
                                  .parent = "L030",
                                  .forms =
                                      {
                                          FieldForm{.fields = {text("CODIGO"),
                                                               text("DESCRICAO"), text("TIPO"), integerN("NIVEL", 3), text("COD_NAT"), text("COD_CTA_SUP"), vamount("VALOR"), text("IND_VALOR")}}}},
                  },
              // The order of the block's register types in the control totals.
              .totalsOrder = {QStringLiteral("L030"), QStringLiteral("L100"), QStringLiteral("L200"),
                              QStringLiteral("L210"), QStringLiteral("L300")},
          });
  return model;
}

// DT_INI is not needed at this point, because the table holds both L100 forms.
TBloco_L::TBloco_L() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
