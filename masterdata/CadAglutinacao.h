#pragma once

#include "framework/record/RecordEditor.h"

// The register of the working company's aggregation codes
// (AGLUTINACAO_CONTA), new rows numbered by SP_INSERT_AGLUTINACAO_CONTA with
// the order typed. A code that accounts of the chart use cannot be deleted
// (the database refuses it).
namespace ld::masterdata {

class AglutinacaoContaEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  AglutinacaoContaEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                         QObject* parent = nullptr);
};

} // namespace ld::masterdata
