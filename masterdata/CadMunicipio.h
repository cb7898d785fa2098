#pragma once

#include "framework/record/RecordEditor.h"

#include <QList>
#include <QString>

// The municipality register (MUNICIPIO): identifier, state, name and IBGE
// code, new rows numbered by SP_INSERT_MUNICIPIO. The states (UF) are only
// read: the screen offers them as a list. Not per company.
namespace ld::masterdata {

struct StateChoice {
  QString code; // ID_UF
  QString name; // UF_DESCRICAO
};

class MunicipioEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  MunicipioEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                  QObject* parent = nullptr);

  // The states by code, read when the screen is created.
  QList<StateChoice> states() const;

  fw::SqlQuery qryUF;
};

} // namespace ld::masterdata
