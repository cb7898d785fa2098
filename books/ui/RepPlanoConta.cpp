/*
 * Adapts the account-range dialog to the chart of accounts listing. The constructor adds the
 * listing's own options through buildOptions(), then hides or disables the base controls that do
 * not serve it. The code style and the two check boxes reach the ChartListingReport in
 * copyToEditor(), while a change of model is passed on at the click. The destructor stores the
 * fonts.
 */
#include "books/ui/RepPlanoConta.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ld::books {

TsysRepPlanoConta::TsysRepPlanoConta(QWidget* parent)
    : TsysRepPlanoConta(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepPlanoConta::TsysRepPlanoConta(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : TsysRepDefPlanoContas(std::make_unique<ChartListingReport>(session, modules), parent) {
  setObjectName(QStringLiteral("sysRepPlano"));
  setWindowTitle(QStringLiteral("Plano de Contas"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Imprimir Plano de Contas"));
  buildOptions();
  // Only the account range and the first page serve this listing.
  for (QWidget* w :
       std::initializer_list<QWidget*>{def_datInicial, def_datFinal, labDatInicial, labDatFinal}) {
    w->hide();
    w->setEnabled(false);
  }
  // Unlike the dates, these stay visible and are only greyed out.
  for (QWidget* w : std::initializer_list<QWidget*>{
           labFilialInicial, labFilialFinal, labCustoInicial, labCustoFinal, def_edtcodFilialInicial,
           def_codFilialFinal, def_edtCodCustoInicial, def_edtCodCustoFinal, def_cheImpSaldosCorrigidosDep,
           def_cheSaldosEncerrados, def_cheSaldosZerados, def_cheContasSemMovimento, def_cheValorZero})
    w->setEnabled(false);
  chkAnalitico->hide();
  setTextModeVisible(false);
  // Unchecked as well as hidden, since a hidden box would keep its state and the user could no
  // longer change it.
  chkModoTexto->setChecked(false);
}

TsysRepPlanoConta::~TsysRepPlanoConta() {
  // Nothing is stored when the form closed on creation.
  if (!closedOnCreate()) listing().saveFonts();
}

void TsysRepPlanoConta::buildOptions() {
  auto* layout = static_cast<QVBoxLayout*>(reportOptions->layout());
  RGImpressao = new QGroupBox(QString::fromUtf8("Impressão"), reportOptions);
  RGImpressao->setObjectName(QStringLiteral("RGImpressao"));
  RGImpressaoItems = new QButtonGroup(RGImpressao);
  auto* grid = new QGridLayout(RGImpressao);
  const QStringList captions = {QString::fromUtf8("Código Reduzido"), QString::fromUtf8("Código Ordenado"),
                                QString::fromUtf8("Código Personalizado"),
                                QStringLiteral("Digito Verificador")};
  for (int i = 0; i < captions.size(); ++i) {
    auto* radio = new QRadioButton(captions[i], RGImpressao);
    // The position in captions becomes the button id, which copyToEditor() casts to
    // ChartCodeStyle. The order of the captions must therefore match the values of that enum.
    RGImpressaoItems->addButton(radio, i);
    // Fills two columns row by row: item 1 goes to row 0, column 1, and item 2 to row 1, column 0.
    grid->addWidget(radio, i / 2, i % 2);
  }
  RGImpressaoItems->button(0)->setChecked(true);

  rdgModeloRelatorio = new QGroupBox(QString::fromUtf8("Modelo Relatório"), reportOptions);
  rdgModeloRelatorio->setObjectName(QStringLiteral("rdgModeloRelatorio"));
  rdgModeloRelatorioItems = new QButtonGroup(rdgModeloRelatorio);
  auto* models = new QVBoxLayout(rdgModeloRelatorio);
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(QStringLiteral("Modelo %1").arg(i + 1), rdgModeloRelatorio);
    rdgModeloRelatorioItems->addButton(radio, i);
    models->addWidget(radio);
  }
  rdgModeloRelatorioItems->button(0)->setChecked(true);
  // idClicked follows a click and not setChecked(), so checking the first model above does not
  // call this handler. After a click the listing handles the new model first, and its RptName is
  // then shown in the dialog.
  connect(rdgModeloRelatorioItems, &QButtonGroup::idClicked, this, [this](int id) {
    listing().rdgModeloRelatorioClick(id);
    RptName->setText(listing().RptName);
  });

  chkVisualizarSinteticas = new QCheckBox(QString::fromUtf8("Visualizar Contas Sintéticas"), reportOptions);
  chkVisualizarSinteticas->setObjectName(QStringLiteral("chkVisualizarSinteticas"));
  chkVisualizarSinteticas->setChecked(true);
  chkVisualizarAnaliticas = new QCheckBox(QString::fromUtf8("Visualizar Contas Analíticas"), reportOptions);
  chkVisualizarAnaliticas->setObjectName(QStringLiteral("chkVisualizarAnaliticas"));
  chkVisualizarAnaliticas->setChecked(true);
  // Comes before the loop below, which puts the two font link labels into the layout.
  createFontLinks(listing().fonts.synthetic, listing().fonts.analytic);
  for (QWidget* w :
       std::initializer_list<QWidget*>{RGImpressao, rdgModeloRelatorio, chkVisualizarSinteticas,
                                       chkVisualizarAnaliticas, labFonteSintetica1, labFonteAnalitica1})
    layout->addWidget(w);
}

void TsysRepPlanoConta::copyToEditor() {
  TsysRepDefPlanoContas::copyToEditor();
  ChartListingReport& l = listing();
  // checkedId() is -1 when no button is checked; max() turns that into 0, the id of the first
  // caption. The model is not copied here, as its click handler has already passed it on.
  l.RGImpressao = static_cast<ChartCodeStyle>(std::max(0, RGImpressaoItems->checkedId()));
  l.chkVisualizarSinteticas = chkVisualizarSinteticas->isChecked();
  l.chkVisualizarAnaliticas = chkVisualizarAnaliticas->isChecked();
}

} // namespace ld::books
