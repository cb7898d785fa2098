/*
 * Decides when a chart account must name a source account and clears that link on request. The
 * checks only read the record and share one reader of the source field; clearing goes through the
 * editor so that its own edit rules apply first.
 */
#include "masterdata/DepreciationSource.h"

#include "framework/data/SysTable.h"
#include "framework/record/RecordEditor.h"

namespace ld::masterdata {

namespace {

const QString kSourceSign = QStringLiteral("PL_SINAL");
const QString kSourceRate = QStringLiteral("PL_TAXA");
const QString kSourceAccount = QStringLiteral("ID_PLANO_DEPRECIACAO");

qint64 sourceOf(const fw::TDataSet& record) {
  const fw::TField* field = record.findField(kSourceAccount);
  // A record without the field counts as having no source, like a null one.
  return field ? field->value().toInt() : 0;
}

} // namespace

qint64 RoundedRate(const Money& rate) {
  return rate.rounded(0, Rounding::HalfEven).units() / Money::Scale;
}

bool IsAnalyticRecord(bool inserting, int selectedGrade, int gradeCount) {
  // With five grades, inserting under a grade 4 node or editing a grade 5 account gives true.
  return inserting ? selectedGrade == gradeCount - 1 : selectedGrade == gradeCount;
}

bool NeedsDepreciationSource(const fw::TDataSet& record) {
  return record.fieldByName(kSourceSign).asString().trimmed() == QLatin1String("C") &&
         RoundedRate(record.fieldByName(kSourceRate).asMoney()) > 0 && sourceOf(record) < 1;
}

bool CanClearDepreciationSource(const fw::TDataSet& record) {
  return record.isActive() && sourceOf(record) > 0;
}

bool ClearDepreciationSource(fw::RecordEditor& editor) {
  fw::TSysTable& record = editor.defTable;
  // An insert or edit already under way is kept; when acEdit cannot start one, the fields stay
  // untouched.
  if (record.state() == fw::TDataSetState::Browse) editor.acEdit();
  if (!record.isEditing()) return false;
  record.fieldByName(kSourceRate).clear();
  record.fieldByName(kSourceAccount).clear();
  return true;
}

} // namespace ld::masterdata
