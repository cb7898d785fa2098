/*
 * Describes block C as data: one static table gives the register codes, the parent of each and the
 * ordered, typed field list of its line. The class holds no writing logic; its constructor hands
 * the table to SpedBlock, and the calls in the header reach that base with a register code such as
 * "C155". Those codes therefore have to be spelled the same in the header and in the table.
 */
#include "sped/ecf/EcfBlockC.h"

#include "sped/ecf/EcfLayoutForms.h"

namespace ld::sped::ecf {

using fields::amount;
using fields::date;
using fields::integer;
using fields::integerN;
using fields::text;
using fields::textN;

// The table is a function-local static: it is built on the first call, once, even if several
// threads make that call together. The returned reference stays valid until program shutdown, and
// all TBloco_C objects are constructed from the same table.
const BlockModel& TBloco_C::model() {
  // The parent codes form a tree whose deepest path is C001, C040, C150, C155, C157, and each
  // parent is listed before its children. SPED columns are found by position, so a field inserted
  // in the middle of a list moves those after it: C155 has nine columns, while C157 leaves out the
  // opening balance and the movement and has five. A new register type needs an entry in both
  // registers and totalsOrder, which hold the same ten codes in the same order.
  static const BlockModel
      model(
          BlockDef{
              .letter = QStringLiteral("C"),
              .openingCode = QStringLiteral("C001"),
              .closingCode = QStringLiteral("C990"),
              .initialIndDad = idComDados,
              .childrenOnlyWithData = true,
              .indicatorFromContent = true,
              .registers =
                  {
                      // The CNPJ is always 14 characters and the NIRE 11 (zeros in
                      // front, or cut); the special situation is one digit.
                      RegisterDef{.code = "C040",
                                  .parent = "C001",
                                  .forms = {FieldForm{.fields = {text("HASH_ECD"),
                                                                 date("DT_INI"), date("DT_FIN"), integerN("IND_SIT_ESP", 1), textN("CNPJ", 14), integer("NUM_ORD"), textN("NIRE", 11), text("NAT_LIVR"), text("COD_VER_LC"), text("IND_ESC")}}}},
                      RegisterDef{.code = "C050", .parent = "C040", .forms = {FieldForm{.fields = {date("DT_ALT"), text("COD_NAT"), text("IND_CTA"), integer("NIVEL"), text("COD_CONTA"), text("COD_CTA_SUP"), text("CTA")}}}},
                      RegisterDef{.code = "C051",
                                  .parent = "C050",
                                  .forms =
                                      {FieldForm{.fields = {text("COD_ENT_REF"),
                                                            text("COD_CCUS"), text("COD_CTA_REF")}}}},
                      RegisterDef{.code = "C053",
                                  .parent = "C050",
                                  .forms =
                                      {FieldForm{.fields = {text("COD_IDT"),
                                                            text("COD_CNT_CORR"), text("NAT_SUB_CNT")}}}},
                      RegisterDef{.code = "C100",
                                  .parent = "C040",
                                  .forms = {FieldForm{.fields =
                                                          {date("DT_ALT"), text("COD_CCUS"), text("CCUS")}}}},
                      RegisterDef{.code = "C150",
                                  .parent = "C040",
                                  .forms = {FieldForm{.fields = {date("DT_INI"), date("DT_FIN")}}}},
                      RegisterDef{.code = "C155",
                                  .parent = "C150",
                                  .forms =
                                      {FieldForm{.fields = {text("COD_CTA"),
                                                            text("COD_CCUS"), amount("VL_SLD_INI"), text("IND_VL_SLD_INI"), amount("VL_DEB"), amount("VL_CRED"), amount("VL_SLD_FIN"), text("IND_VL_SLD_FIN"), integer("LINHA_ECD")}}}},
                      RegisterDef{.code = "C157",
                                  .parent = "C155",
                                  .forms =
                                      {FieldForm{.fields = {text("COD_CTA"),
                                                            text("COD_CCUS"), amount("VL_SLD_FIN"), text("IND_VL_SLD_FIN"), integer("LINHA_ECD")}}}},
                      RegisterDef{
                          .code = "C350", .parent = "C040", .forms = {FieldForm{.fields = {date("DT_RES")}}}},
                      RegisterDef{.code = "C355",
                                  .parent = "C350",
                                  .forms =
                                      {FieldForm{.fields = {text("COD_CTA"),
                                                            text("COD_CCUS"), amount("VL_CTA"), text("IND_VL_CTA"), integer("LINHA_ECD")}}}},
                  },
              // The order of the block's register types in the control totals.
              .totalsOrder = {QStringLiteral("C040"), QStringLiteral("C050"), QStringLiteral("C051"),
                              QStringLiteral("C053"), QStringLiteral("C100"), QStringLiteral("C150"),
                              QStringLiteral("C155"), QStringLiteral("C157"), QStringLiteral("C350"),
                              QStringLiteral("C355")},
          });
  return model;
}

// The class adds no data members, so the records and counts of a block live in the SpedBlock part
// set up here.
TBloco_C::TBloco_C() : SpedBlock(model()) {}

} // namespace ld::sped::ecf
