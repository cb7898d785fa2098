#include "books/ui/RepBalanceteVerificacao.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/Fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace ld::books {

namespace {

report::FontSpec toFontSpec(const QFont& font, const QColor& color) {
  report::FontSpec chosen;
  chosen.family = font.family();
  chosen.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 8;
  chosen.bold = font.bold();
  chosen.italic = font.italic();
  chosen.underline = font.underline();
  chosen.strikeOut = font.strikeOut();
  chosen.color = color;
  return chosen;
}

} // namespace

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
  showCheckStates();
  askFont = [this](const QFont& current) -> std::optional<QFont> {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, current, this);
    if (!ok) return std::nullopt;
    return chosen;
  };
  balancete().askTextFileName = [this](const QString& folder) -> std::optional<QString> {
    const QString name = QFileDialog::getSaveFileName(this, QString(), folder, QStringLiteral("*.txt "));
    if (name.isEmpty()) return std::nullopt;
    return name;
  };
}

TsysRepBalanceteVerificacao::~TsysRepBalanceteVerificacao() {
  if (!closedOnCreate()) balancete().saveFonts();
}

void TsysRepBalanceteVerificacao::buildOptions() {
  auto* layout = static_cast<QVBoxLayout*>(reportOptions->layout());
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
  RGImpressao = new QGroupBox(QString::fromUtf8("Impressão"), reportOptions);
  RGImpressao->setObjectName(QStringLiteral("RGImpressao"));
  RGImpressaoItems = new QButtonGroup(RGImpressao);
  auto* grid = new QGridLayout(RGImpressao);
  const QStringList items = {QString::fromUtf8("Código Reduzido"), QString::fromUtf8("Código Ordenado"),
                             QString::fromUtf8("Código Personalizado")};
  for (int i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(items[i], RGImpressao);
    RGImpressaoItems->addButton(radio, i);
    grid->addWidget(radio, i / 2, i % 2);
  }
  RGImpressaoItems->button(0)->setChecked(true);
  const auto link = [this](const QString& text, const char* name) {
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"),
                             reportOptions);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
  };
  labFonteSintetica1 = link(QString::fromUtf8("[Alterar Fonte Conta Sintética]"), "labFonteSintetica1");
  labFonteAnalitica1 = link(QString::fromUtf8("[Alterar Fonte Conta Analítica]"), "labFonteAnalitica1");
  connect(labFonteSintetica1, &QLabel::linkActivated, this, [this] { labFonteSintetica1Click(); });
  connect(labFonteAnalitica1, &QLabel::linkActivated, this, [this] { labFonteAnalitica1Click(); });
  for (QWidget* w : std::initializer_list<QWidget*>{chePuloPagina, chkFiliais, chkCustos, CkDataAbertura,
                                                    RGImpressao, labFonteSintetica1, labFonteAnalitica1})
    layout->addWidget(w);

  chkModoTextoArquivo = new QCheckBox(QStringLiteral("Arquivo"), def_Toolbar3);
  chkModoTextoArquivo->setObjectName(QStringLiteral("chkModoTextoArquivo"));
  def_Toolbar3->addWidget(chkModoTextoArquivo);

  // The click rules run on the user's clicks only, after the box changed.
  connect(chkCustos, &QCheckBox::clicked, this, [this] {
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
  chkFiliais->setChecked(b.chkFiliais);
  chkCustos->setChecked(b.chkCustos);
}

void TsysRepBalanceteVerificacao::changeFont(report::FontSpec& font) {
  if (!askFont) return;
  const auto chosen = askFont(report::makeFont(font));
  if (chosen) font = toFontSpec(*chosen, font.color);
}

void TsysRepBalanceteVerificacao::labFonteSintetica1Click() {
  changeFont(balancete().labFonteSintetica);
}

void TsysRepBalanceteVerificacao::labFonteAnalitica1Click() {
  changeFont(balancete().labFonteAnalitica);
}

void TsysRepBalanceteVerificacao::copyToEditor() {
  TsysRepDefPlanoContas::copyToEditor();
  TrialBalanceReport& b = balancete();
  b.chePuloPagina = chePuloPagina->isChecked();
  b.chkFiliais = chkFiliais->isChecked();
  b.chkCustos = chkCustos->isChecked();
  b.CkDataAbertura = CkDataAbertura->isChecked();
  b.chkModoTextoArquivo = chkModoTextoArquivo->isChecked();
  b.RGImpressao = static_cast<AccountCodeStyle>(std::max(0, RGImpressaoItems->checkedId()));
}

} // namespace ld::books
