#include "books/ui/RepBalancoEncerramento.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/Fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ld::books {

namespace {

// A font chosen in the dialog as the report draws it (the colour stays).
report::FontSpec reportFont(const QFont& font, const QColor& color) {
  report::FontSpec out;
  out.family = font.family();
  out.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 8;
  out.bold = font.bold();
  out.italic = font.italic();
  out.underline = font.underline();
  out.strikeOut = font.strikeOut();
  out.color = color;
  return out;
}

} // namespace

TsysRepBalancoEncerramento::TsysRepBalancoEncerramento(QWidget* parent)
    : TsysRepBalancoEncerramento(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepBalancoEncerramento::TsysRepBalancoEncerramento(fw::TsysControl& session, fw::TsysDataModules& modules,
                                                       QWidget* parent)
    : TsysRepBalancoEncerramento(BalanceSheetKind::Closing, session, modules, parent) {}

TsysRepBalancoEncerramento::TsysRepBalancoEncerramento(BalanceSheetKind kind, fw::TsysControl& session,
                                                       fw::TsysDataModules& modules, QWidget* parent)
    : TsysRepDefPlanoContas(std::make_unique<BalanceSheetReport>(kind, session, modules), parent) {
  const bool opening = kind == BalanceSheetKind::Opening;
  setObjectName(opening ? QStringLiteral("sysRepBalancoAbertura") : QStringLiteral("sysRepBalancoEnc"));
  setWindowTitle(opening ? QString::fromUtf8("Balanço Abertura") : QString::fromUtf8("Balanço Patrimonial"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(opening ? QString::fromUtf8("Imprimir Balanço Abertura")
                                     : QString::fromUtf8("Imprimir Balanço Patrimonial"));
  buildOptions();
  if (!opening) {
    // The closing sheet: the result-group switch and the display switches
    // stay hidden (and unchecked).
    def_cheSaldosZerados->setText(QStringLiteral("Incorporar contas do grupo de resultado"));
    for (QCheckBox* box : {def_cheSaldosZerados, def_cheContasSemMovimento, def_cheValorZero}) {
      box->setChecked(false);
      box->hide();
    }
  }
  askFont = [this](const QFont& current) -> std::optional<QFont> {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, current, this);
    if (!ok) return std::nullopt;
    return chosen;
  };
}

TsysRepBalancoEncerramento::~TsysRepBalancoEncerramento() {
  if (!closedOnCreate()) sheet().saveFonts();
}

void TsysRepBalancoEncerramento::buildOptions() {
  QVBoxLayout* layout = static_cast<QVBoxLayout*>(reportOptions->layout());
  chePuloPagina = new QCheckBox(QString::fromUtf8("Pulo de página"), reportOptions);
  chePuloPagina->setObjectName(QStringLiteral("chePuloPagina"));
  chePuloPagina->setChecked(true);
  CkDataAbertura = new QCheckBox(QStringLiteral("Data Abertura"), reportOptions);
  CkDataAbertura->setObjectName(QStringLiteral("CkDataAbertura"));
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
  layout->addWidget(chePuloPagina);
  layout->addWidget(CkDataAbertura);
  layout->addWidget(RGImpressao);
  layout->addWidget(labFonteSintetica1);
  layout->addWidget(labFonteAnalitica1);
}

void TsysRepBalancoEncerramento::changeFont(report::FontSpec& font) {
  if (!askFont) return;
  const auto chosen = askFont(report::makeFont(font));
  if (chosen) font = reportFont(*chosen, font.color);
}

void TsysRepBalancoEncerramento::labFonteSintetica1Click() {
  changeFont(sheet().fonts.synthetic);
}

void TsysRepBalancoEncerramento::labFonteAnalitica1Click() {
  changeFont(sheet().fonts.analytic);
}

void TsysRepBalancoEncerramento::copyToEditor() {
  TsysRepDefPlanoContas::copyToEditor();
  BalanceSheetReport& s = sheet();
  s.chePuloPagina = chePuloPagina->isChecked();
  s.CkDataAbertura = CkDataAbertura->isChecked();
  s.RGImpressao = static_cast<AccountCodeStyle>(std::max(0, RGImpressaoItems->checkedId()));
}

} // namespace ld::books
