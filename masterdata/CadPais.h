#pragma once

#include "framework/record/RecordEditor.h"

// The country register (PAIS): identifier, code and name, new rows numbered
// by SP_INSERT_PAIS. Not per company.
namespace ld::masterdata {

class PaisEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  PaisEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
             QObject* parent = nullptr);
};

} // namespace ld::masterdata
