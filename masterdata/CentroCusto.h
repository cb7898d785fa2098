#pragma once

#include "framework/record/RecordEditor.h"

// The cost-centre register: the company's cost centres (CENTRO_CUSTO), new
// ones numbered by SP_INSERT_CUSTO. Cost centre 1 belongs to every company
// and cannot be deleted, nor can one that accounts of the chart are linked to.
namespace ld::masterdata {

class CentroCustoEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  static constexpr int kDefaultCostCentre = 1;

  CentroCustoEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                    QObject* parent = nullptr);

  // The links of a cost centre of the working company to accounts of the
  // chart, on any branch.
  qint64 CountChartLinks(qint64 costCentre);

signals:
  // The user asked, after a new cost centre was saved, to link the cost
  // centres to the chart: the screen opens the cost-centre link dialog.
  void linkToChartRequested();

protected:
  // A new cost centre, once committed, may be linked to the chart at once:
  // the question comes after the save transaction has ended, and only for
  // a user who may open the cost-centre link command.
  void SaveRecord() override;
  void DeleteRecordInDatabase() override;
};

} // namespace ld::masterdata
