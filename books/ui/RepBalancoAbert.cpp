/*
 * Turns the balance sheet dialog into the opening sheet by passing BalanceSheetKind::Opening to
 * the base and leaving one visible date.
 */
#include "books/ui/RepBalancoAbert.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QDateEdit>
#include <QLabel>

namespace ld::books {

TsysRepBalancoAbert::TsysRepBalancoAbert(QWidget* parent)
    : TsysRepBalancoAbert(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepBalancoAbert::TsysRepBalancoAbert(fw::TsysControl& session, fw::TsysDataModules& modules,
                                         QWidget* parent)
    : TsysRepBalancoEncerramento(BalanceSheetKind::Opening, session, modules, parent) {
  labDatInicial->setText(QStringLiteral("Data Abertura"));
  labDatFinal->hide();
  def_datFinal->hide();
}

void TsysRepBalancoAbert::copyToEditor() {
  // The base's copy runs first, so that it cannot overwrite the date setOpeningDate() puts into
  // the report. The hidden control is then set to the same day.
  TsysRepBalancoEncerramento::copyToEditor();
  // The hidden final date follows the chosen one.
  sheet().setOpeningDate(def_datInicial->date());
  def_datFinal->setDate(def_datInicial->date());
}

} // namespace ld::books
