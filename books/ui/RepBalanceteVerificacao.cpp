/*
 * Offers the trial balance's options and leaves the rules between them to TrialBalanceReport. On a
 * click the dialog passes the box states to the report, runs the report's click rule and then
 * shows the resulting states with showCheckStates(). The remaining options are read only in
 * copyToEditor(). The report asks back through askTextFileName when it needs a file name, and its
 * fonts are saved when the dialog is destroyed.
 */
#include "books/ui/RepBalanceteVerificacao.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace ld::books {

TsysRepBalanceteVerificacao::TsysRepBalanceteVerificacao(QWidget* parent)
    : TsysRepBalanceteVerificacao(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepBalanceteVerificacao::TsysRepBalanceteVerificacao(fw::TsysControl& session,
                                                         fw::TsysDataModules& modules, QWidget* parent)
    : TsysRepDefPlanoContas(std::make_unique<TrialBalanceReport>(session, modules), parent) {
  setObjectName(QStringLiteral("sysRepBalancete"));
  setWindowTitle(QString::fromUtf8("Balancete de Verificação"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Imprimir Balancete"));
  buildOptions();
  // Must follow buildOptions(), which creates the boxes it sets. It makes the dialog open with the
  // report's own starting states.
  showCheckStates();
  // The callback captures this dialog, which owns the report through its base. Cancelling the file
  // dialog gives an empty name, passed on as nullopt so that the report can tell it from a chosen
  // file.
  balancete().askTextFileName = [this](const QString& folder) -> std::optional<QString> {
    const QString name = QFileDialog::getSaveFileName(this, QString(), folder, QStringLiteral("*.txt "));
    if (name.isEmpty()) return std::nullopt;
    return name;
  };
}

TsysRepBalanceteVerificacao::~TsysRepBalanceteVerificacao() {
  // Runs while the base still holds the report; skipped when closedOnCreate() is true.
  if (!closedOnCreate()) balancete().saveFonts();
}

void TsysRepBalanceteVerificacao::buildOptions() {
  auto* layout = static_cast<QVBoxLayout*>(reportOptions->layout());
  // Gives each box its parent and object name in one place; the caller still has to add it to the
  // layout.
  const auto check = [this](const QString& text, const char* name) {
    auto* box = new QCheckBox(text, reportOptions);
    box->setObjectName(QLatin1String(name));
    return box;
  };
  chePuloPagina = check(QString::fromUtf8("Pulo de página"), "chePuloPagina");
  chePuloPagina->setChecked(true);
  chkFiliais = check(QStringLiteral("Visualizar Filiais"), "chkFiliais");
  chkCustos = check(QStringLiteral("Visualizar Custos"), "chkCustos");
  CkDataAbertura = check(QStringLiteral("Data Abertura"), "CkDataAbertura");
  // The group box is returned and the button group comes back through the pointer; copyToEditor()
  // needs the latter for the chosen id.
  RGImpressao = createCodeStyleGroup(&RGImpressaoItems);
  createFontLinks(balancete().labFonteSintetica, balancete().labFonteAnalitica);
  for (QWidget* w : std::initializer_list<QWidget*>{chePuloPagina, chkFiliais, chkCustos, CkDataAbertura,
                                                    RGImpressao, labFonteSintetica1, labFonteAnalitica1})
    layout->addWidget(w);

  chkModoTextoArquivo = new QCheckBox(QStringLiteral("Arquivo"), def_Toolbar3);
  chkModoTextoArquivo->setObjectName(QStringLiteral("chkModoTextoArquivo"));
  def_Toolbar3->addWidget(chkModoTextoArquivo);

  // The click rules run on the user's clicks only, after the box changed.
  connect(chkCustos, &QCheckBox::clicked, this, [this] {
    // Both flags go in, not just the clicked one, so the rule works on the pair as the user sees
    // it. It may change either, hence the refresh afterwards.
    balancete().chkFiliais = chkFiliais->isChecked();
    balancete().chkCustos = chkCustos->isChecked();
    balancete().chkCustosClick();
    showCheckStates();
  });
  connect(chkFiliais, &QCheckBox::clicked, this, [this] {
    balancete().chkFiliais = chkFiliais->isChecked();
    balancete().chkCustos = chkCustos->isChecked();
    balancete().chkFiliaisClick();
    showCheckStates();
  });
  // Only this flag is passed: the branch and cost-centre flags were already matched to their boxes
  // by the last refresh or click.
  connect(chkAnalitico, &QCheckBox::clicked, this, [this] {
    balancete().chkAnalitico = chkAnalitico->isChecked();
    balancete().chkAnaliticoClick();
    showCheckStates();
  });
}

void TsysRepBalanceteVerificacao::showCheckStates() {
  const TrialBalanceReport& b = balancete();
  chkFiliais->setEnabled(b.chkFiliaisEnabled);
  chkCustos->setEnabled(b.chkCustosEnabled);
  // setChecked() emits toggled but not clicked, so showing a state here does not run the click
  // rules again.
  chkFiliais->setChecked(b.chkFiliais);
  chkCustos->setChecked(b.chkCustos);
}

void TsysRepBalanceteVerificacao::copyToEditor() {
  TsysRepDefPlanoContas::copyToEditor();
  TrialBalanceReport& b = balancete();
  b.chePuloPagina = chePuloPagina->isChecked();
  b.chkFiliais = chkFiliais->isChecked();
  b.chkCustos = chkCustos->isChecked();
  b.CkDataAbertura = CkDataAbertura->isChecked();
  b.chkModoTextoArquivo = chkModoTextoArquivo->isChecked();
  // The button ids are used as AccountCodeStyle values. With no button checked the id is -1, which
  // max() turns into 0.
  b.RGImpressao = static_cast<AccountCodeStyle>(std::max(0, RGImpressaoItems->checkedId()));
}

} // namespace ld::books
