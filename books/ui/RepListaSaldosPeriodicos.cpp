/*
 * Supplies the page for the periodic balances variant of the periodic listing dialog; the kind
 * passed to TPeriodicListingForm selects the variant, and bindControls() hands it the controls.
 */
#include "books/ui/RepListaSaldosPeriodicos.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "ui_RepListaSaldosPeriodicos.h"

namespace ld::books {

TRepListaSaldosPeriodicos::TRepListaSaldosPeriodicos(QWidget* parent)
    : TRepListaSaldosPeriodicos(fw::sysControl(), fw::sysDataModules(), parent) {}

TRepListaSaldosPeriodicos::TRepListaSaldosPeriodicos(fw::TsysControl& session, fw::TsysDataModules& modules,
                                                     QWidget* parent)
    : TPeriodicListingForm(PeriodicListingKind::PeriodicBalances, session, modules, parent),
      m_ui(std::make_unique<Ui::RepListaSaldosPeriodicos>()) {
  setObjectName(QStringLiteral("sysRepListaSaldosPeriodicos"));
  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  // Must follow setupUi(), which creates the widgets passed here.
  bindControls(page, m_ui->def_datInicial, m_ui->def_datFinal, m_ui->def_edtZodadInicial,
               m_ui->rdgTipoListagem0, m_ui->rdgTipoListagem1);
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
TRepListaSaldosPeriodicos::~TRepListaSaldosPeriodicos() = default;

} // namespace ld::books
