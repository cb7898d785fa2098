/*
 * Describes block N as a table: its register types, the register each one hangs under, the fields
 * a line carries and the order in which totals are reported. The SpedBlock base receives that
 * table when a TBloco_N is constructed, and the class adds no state of its own. The codes are
 * plain strings and must match those the class passes to New() and count().
 */
#include "sped/ecf/EcfBlockN.h"

#include "sped/ecf/EcfLayoutForms.h"

namespace ld::sped::ecf {

using fields::codeDescriptionValue;
using fields::date;
using fields::text;
using fields::vamount;

namespace {

// Percentages of the regional incentives: five characters wide.
constexpr int kIncentivePercentWidth = 5;

// Builds the register for one computation line, a child of N030 with the fields CODIGO, DESCRICAO
// and VALOR in a single form. N615 has other fields and is therefore spelled out in the table.
RegisterDef incomeTaxComputationLine(const char* code) {
  return RegisterDef{.code = code, .parent = "N030", .forms = {FieldForm{.fields = codeDescriptionValue()}}};
}

} // namespace

const BlockModel& TBloco_N::model() {
  // Built on the first call and then shared by all TBloco_N objects. A register type added to the
  // list also needs its code in totalsOrder, since the writer counts only the codes found there.
  static const BlockModel model(
      BlockDef{
          .letter = QStringLiteral("N"),
          .openingCode = QStringLiteral("N001"),
          .closingCode = QStringLiteral("N990"),
          .initialIndDad = idComDados,
          .childrenOnlyWithData = true,
          .indicatorFromContent = true,
          .registers =
              {
                  RegisterDef{
                      .code = "N030",
                      .parent = "N001",
                      .forms = {FieldForm{.fields = {date("DT_INI"), date("DT_FIN"), text("PER_APUR")}}}},
                  incomeTaxComputationLine("N500"),
                  incomeTaxComputationLine("N600"),
                  incomeTaxComputationLine("N610"),
                  RegisterDef{.code = "N615",
                              .parent = "N030",
                              .forms =
                                  {FieldForm{.fields = {vamount("BASE_CALC"),
                                                        vamount("PER_INCEN_FINOR", kIncentivePercentWidth),
                                                        vamount("VL_LIQ_INCEN_FINOR"),
                                                        vamount("PER_INCEN_FINAM", kIncentivePercentWidth),
                                                        vamount("VL_LIQ_INCEN_FINAM"),
                                                        vamount("VL_SUBTOTAL"), vamount("PER_INCEN_FUNRES", kIncentivePercentWidth),
                                                        vamount("VL_LIQ_INCEN_FUNRES"),
                                                        vamount("VL_TOTAL")}}}},
                  incomeTaxComputationLine("N620"),
                  incomeTaxComputationLine("N630"),
                  incomeTaxComputationLine("N650"),
                  incomeTaxComputationLine("N660"),
                  incomeTaxComputationLine("N670"),
              },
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
