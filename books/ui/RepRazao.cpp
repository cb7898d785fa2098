/*
 * Puts the general ledger's own choices on the account-range dialog. The constructor hands a
 * LedgerReport to the base form, and the other methods reach that same object through ledger().
 * The check box and the radio choice reach the report only in copyToEditor(), while a newly chosen
 * font is written to it at once and saved when the dialog is destroyed.
 */
#include "books/ui/RepRazao.h"

#include "books/ReportFonts.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/Fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ld::books {

TsysRepRazao::TsysRepRazao(QWidget* parent) : TsysRepRazao(fw::sysControl(), fw::sysDataModules(), parent) {}

// The report passed to the base must be a LedgerReport, because ledger() downcasts editor()
// without a check.
TsysRepRazao::TsysRepRazao(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : TsysRepDefPlanoContas(std::make_unique<LedgerReport>(session, modules), parent) {
  setObjectName(QStringLiteral("sysRepRazao"));
  setWindowTitle(QString::fromUtf8("Livro Razão"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QString::fromUtf8("Imprimir Livro Razão"));
  buildOptions();
}

// Runs before the base destructor, so the report is still there to save its font. A dialog that
// closed itself while being created saves nothing.
TsysRepRazao::~TsysRepRazao() {
  if (!closedOnCreate()) ledger().saveFont();
}

void TsysRepRazao::buildOptions() {
  // The cast is unchecked: the base form must have given reportOptions a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(reportOptions->layout());
  CkDataAbertura = new QCheckBox(QStringLiteral("Data Abertura"), reportOptions);
  CkDataAbertura->setObjectName(QStringLiteral("CkDataAbertura"));

  rdgVisualizarCodigo = new QGroupBox(QString::fromUtf8("Mostrar Código"), reportOptions);
  rdgVisualizarCodigo->setObjectName(QStringLiteral("rdgVisualizarCodigo"));
  rdgVisualizarCodigoItems = new QButtonGroup(rdgVisualizarCodigo);
  auto* radios = new QVBoxLayout(rdgVisualizarCodigo);
  const QStringList captions = {QStringLiteral("Nenhum"), QString::fromUtf8("Código Reduzido"),
                                QString::fromUtf8("Código Ordenado")};
  for (int i = 0; i < captions.size(); ++i) {
    auto* radio = new QRadioButton(captions[i], rdgVisualizarCodigo);
    // The button id is the caption's index and copyToEditor() casts it to LedgerCodeStyle, so the
    // captions must keep the order of that enum's values.
    rdgVisualizarCodigoItems->addButton(radio, i);
    radios->addWidget(radio);
  }
  rdgVisualizarCodigoItems->button(0)->setChecked(true);

  const QString caption = QString::fromUtf8("[Alterar Fonte Lançamentos]");
  labFonteLancamentos = new QLabel(
      QStringLiteral("<a href=\"#\">") + caption.toHtmlEscaped() + QStringLiteral("</a>"), reportOptions);
  labFonteLancamentos->setObjectName(QStringLiteral("labFonteLancamentos"));
  labFonteLancamentos->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(labFonteLancamentos, &QLabel::linkActivated, this, [this] { labFonteLancamentosClick(); });

  layout->addWidget(CkDataAbertura);
  layout->addWidget(rdgVisualizarCodigo);
  layout->addWidget(labFonteLancamentos);
}

void TsysRepRazao::labFonteLancamentosClick() {
  chooseReportFont(askFont, ledger().labFonteLancamentos);
}

void TsysRepRazao::copyToEditor() {
  TsysRepDefPlanoContas::copyToEditor();
  LedgerReport& l = ledger();
  l.CkDataAbertura = CkDataAbertura->isChecked();
  // checkedId() is -1 when no radio is checked; the max turns that into 0, the "Nenhum" entry.
  l.rdgVisualizarCodigo = static_cast<LedgerCodeStyle>(std::max(0, rdgVisualizarCodigoItems->checkedId()));
}

} // namespace ld::books
