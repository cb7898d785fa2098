/*
 * Supplies the page for the aggregation variant of the periodic listing dialog; the kind passed to
 * TPeriodicListingForm selects the variant, and bindControls() hands it the controls.
 */
#include "books/ui/RepListaAglutinacoes.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "ui_RepListaAglutinacoes.h"

namespace ld::books {

TRepListaAglutinacoes::TRepListaAglutinacoes(QWidget* parent)
    : TRepListaAglutinacoes(fw::sysControl(), fw::sysDataModules(), parent) {}

TRepListaAglutinacoes::TRepListaAglutinacoes(fw::TsysControl& session, fw::TsysDataModules& modules,
                                             QWidget* parent)
    : TPeriodicListingForm(PeriodicListingKind::Aggregation, session, modules, parent),
      m_ui(std::make_unique<Ui::RepListaAglutinacoes>()) {
  setObjectName(QStringLiteral("sysRepListaAglutinacoes"));
  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  // Must follow setupUi(), which creates these widgets.
  bindControls(page, m_ui->def_datInicial, m_ui->def_datFinal, m_ui->def_edtZodadInicial,
               m_ui->rdgTipoListagem0, m_ui->rdgTipoListagem1);
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
TRepListaAglutinacoes::~TRepListaAglutinacoes() = default;

} // namespace ld::books
