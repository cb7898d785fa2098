/*
 * Adds the cash book's own controls to the account-range dialog: a check box, a font link and two
 * export actions in the device menu. The base constructor receives the CashBookReport, and
 * buildOptions() then extends the panel and menu that the base provides. Both exports call
 * copyToEditor() themselves before they run, so the report sees the current state of the controls.
 * The destructor stores the fonts.
 */
#include "books/ui/RepDlgLivroCaixa.h"

#include "books/ReportFonts.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/Fonts.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace ld::books {

TsysRepDlgLivroCaixa::TsysRepDlgLivroCaixa(QWidget* parent)
    : TsysRepDlgLivroCaixa(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepDlgLivroCaixa::TsysRepDlgLivroCaixa(fw::TsysControl& session, fw::TsysDataModules& modules,
                                           QWidget* parent)
    : TsysRepDefPlanoContas(std::make_unique<CashBookReport>(session, modules), parent) {
  setObjectName(QStringLiteral("sysRepDlgLivroCaixa"));
  setWindowTitle(QStringLiteral("Livro Caixa"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Imprimir Livro Caixa"));
  buildOptions();
  // The book asks about a file that exists once ".csv" is added to the name
  // chosen, so the dialog itself does not.
  cashBook().askExportFileName = [this](const QString& folder) -> std::optional<QString> {
    const QString name =
        QFileDialog::getSaveFileName(this, QStringLiteral("Salvar Documento CVS"), folder,
                                     QStringLiteral("*.csv"), nullptr, QFileDialog::DontConfirmOverwrite);
    // An empty name means the user cancelled, and is passed on as nullopt.
    if (name.isEmpty()) return std::nullopt;
    return name;
  };
}

TsysRepDlgLivroCaixa::~TsysRepDlgLivroCaixa() {
  // The report can still be used here, because the base part of the object is destroyed only after
  // this body. Nothing is stored when the form closed on creation.
  if (!closedOnCreate()) cashBook().saveFonts();
}

void TsysRepDlgLivroCaixa::buildOptions() {
  // The cast holds only while the base gives reportOptions a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(reportOptions->layout());
  CkDataAbertura = new QCheckBox(QStringLiteral("Data Abertura"), reportOptions);
  CkDataAbertura->setObjectName(QStringLiteral("CkDataAbertura"));
  // QLabel emits linkActivated only for an anchor in its text, hence the markup. The "#" target is
  // never opened; the click just reaches the handler connected below.
  labFonteLancamentos = new QLabel(QStringLiteral("<a href=\"#\">") +
                                       QString::fromUtf8("[Alterar Fonte Lançamentos]").toHtmlEscaped() +
                                       QStringLiteral("</a>"),
                                   reportOptions);
  labFonteLancamentos->setObjectName(QStringLiteral("labFonteLancamentos"));
  labFonteLancamentos->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(labFonteLancamentos, &QLabel::linkActivated, this, [this] { labFonteLancamentosClick(); });
  layout->addWidget(CkDataAbertura);
  layout->addWidget(labFonteLancamentos);

  // The two exports join the device menu; they are actions, not devices.
  popmnuDevice->addSeparator();
  CSV1 = popmnuDevice->addAction(QStringLiteral("CSV"));
  CSV1->setObjectName(QStringLiteral("CSV1"));
  Carneleo1 = popmnuDevice->addAction(QString::fromUtf8("Carnê Leão"));
  Carneleo1->setObjectName(QStringLiteral("Carneleo1"));
  connect(CSV1, &QAction::triggered, this, [this] { CSV1Click(); });
  connect(Carneleo1, &QAction::triggered, this, [this] { Carneleo1Click(); });
}

void TsysRepDlgLivroCaixa::copyToEditor() {
  // The override must keep this call, or the base's controls would no longer reach the report.
  TsysRepDefPlanoContas::copyToEditor();
  cashBook().CkDataAbertura = CkDataAbertura->isChecked();
}

void TsysRepDlgLivroCaixa::labFonteLancamentosClick() {
  chooseReportFont(askFont, cashBook().labFonteLancamentos);
}

void TsysRepDlgLivroCaixa::CSV1Click() {
  // A menu action does not pass through the print buttons, so the controls are copied here first.
  copyToEditor();
  runGuarded([this] { cashBook().CSV1Click(); });
}

void TsysRepDlgLivroCaixa::Carneleo1Click() {
  copyToEditor();
  runGuarded([this] { cashBook().Carneleo1Click(); });
}

} // namespace ld::books
