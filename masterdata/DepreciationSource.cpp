#include "masterdata/DepreciationSource.h"

#include "framework/data/SysTable.h"
#include "framework/record/RecordEditor.h"

namespace ld::masterdata {

namespace {

const QString kSign = QStringLiteral("PL_SINAL");
const QString kRate = QStringLiteral("PL_TAXA");
const QString kSource = QStringLiteral("ID_PLANO_DEPRECIACAO");

qint64 sourceOf(const fw::TDataSet& record) {
  const fw::TField* field = record.findField(kSource);
  return field ? field->value().toInt() : 0;
}

} // namespace

qint64 RoundedRate(const Money& rate) {
  return rate.rounded(0, Rounding::HalfEven).units() / Money::Scale;
}

bool IsAnalyticRecord(bool inserting, int selectedGrade, int gradeCount) {
  return inserting ? selectedGrade == gradeCount - 1 : selectedGrade == gradeCount;
}

bool CheckDepreciationSource(fw::TSysTable& record, bool analytic, int gradeCount,
                             const std::function<int(int grade)>& pickSource) {
  if (!analytic) return true;
  if (record.fieldByName(kSign).asString().trimmed() != QLatin1String("C")) return true;
  if (RoundedRate(record.fieldByName(kRate).asMoney()) <= 0) return true;
  if (sourceOf(record) >= 1) return true;
  const int source = pickSource ? pickSource(gradeCount) : 0;
  record.fieldByName(kSource).setValue(source);
  if (source != 0) return true;
  record.AddError(QStringLiteral("Você precisa selecionar uma conta Depreciadora!!!"), nullptr,
                  fw::RecordErrorKind::General, false);
  return false;
}

bool CanClearDepreciationSource(const fw::TDataSet& record) {
  return record.isActive() && sourceOf(record) > 0;
}

bool ClearDepreciationSource(fw::RecordEditor& editor) {
  fw::TSysTable& record = editor.defTable;
  if (record.state() == fw::TDataSetState::Browse) editor.acEdit();
  if (!record.isEditing()) return false;
  record.fieldByName(kRate).clear();
  record.fieldByName(kSource).clear();
  return true;
}

} // namespace ld::masterdata
