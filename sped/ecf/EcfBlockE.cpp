/*
 * Defines the register tree and field lists of block E in one static table, which the constructor
 * passes to SpedBlock. Two branches, E010 with E015 and E030 with E155 and E355, hang from the
 * opening E001, and E020 stands beside them without children. Creating, counting and writing
 * records is left to the base class, driven by the codes listed here.
 */
#include "sped/ecf/EcfBlockE.h"

#include "sped/ecf/EcfLayoutForms.h"

namespace ld::sped::ecf {

using fields::amount;
using fields::date;
using fields::integer;
using fields::text;

const BlockModel& TBloco_E::model() {
  // childrenOnlyWithData is false here, so the registers do not depend on the opening indicator;
  // idComDados is just its starting value, because indicatorFromContent has it worked out again at
  // writing. None of the forms has a version or date limit, so each register keeps one column
  // list. E355 is E155 without its opening balance, debits and credits: four columns instead of
  // eight.
  static const BlockModel model(
      BlockDef{
          .letter = QStringLiteral("E"),
          .openingCode = QStringLiteral("E001"),
          .closingCode = QStringLiteral("E990"),
          .initialIndDad = idComDados,
          .childrenOnlyWithData = false,
          .indicatorFromContent = true,
          .registers =
              {
                  RegisterDef{.code = "E010",
                              .parent = "E001",
                              .forms = {FieldForm{.fields = {text("COD_NAT"), text("COD_CTA_REF"),
                                                             text("DESC_CTA_REF"), amount("VAL_CTA_REF"),
                                                             text("IND_VAL_CTA_REF")}}}},
                  // An amount never assigned is written as zero, not left empty.
                  RegisterDef{.code = "E015", .parent = "E010", .forms = {FieldForm{.fields = {text("COD_CTA"), text("COD_CCUS"), text("DESC_CTA"), amount("VAL_CTA"), text("IND_VAL_CTA")}}}},
                  RegisterDef{.code = "E020", .parent = "E001", .forms = {FieldForm{.fields = {text("COD_CTA_B"), text("DESC_CTA_LAL"), date("DT_AP_LAL"), integer("COD_LAN_ORIG"), text("DESC_LAN_ORIG"), date("DT_LIM_LAL"), text("TRIBUTO"), amount("VL_SALDO_FIN"), text("IND_VL_SALDO_FIN")}}}},
                  RegisterDef{.code = "E030", .parent = "E001", .forms = {FieldForm{.fields = {date("DT_INI"), date("DT_FIN"), text("PER_APUR")}}}},
                  RegisterDef{.code = "E155", .parent = "E030", .forms = {FieldForm{.fields = {text("COD_CTA"), text("COD_CCUS"), amount("VL_SLD_INI"), text("IND_VL_SLD_INI"), amount("VL_DEB"), amount("VL_CRED"), amount("VL_SLD_FIN"), text("IND_VL_SLD_FIN")}}}},
                  RegisterDef{.code = "E355", .parent = "E030", .forms = {FieldForm{.fields = {text("COD_CTA"), text("COD_CCUS"), amount("VL_SLD_FIN"), text("IND_VL_SLD_FIN")}}}},
              },
          // The order of the block's register types in the control totals.
          .totalsOrder = {QStringLiteral("E010"), QStringLiteral("E015"), QStringLiteral("E020"),
                          QStringLiteral("E030"), QStringLiteral("E155"), QStringLiteral("E355")},
      });
  return model;
}

// Needs no set-up beyond the table, since the block has no fields of its own.
TBloco_E::TBloco_E() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
