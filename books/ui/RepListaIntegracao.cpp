/*
 * Lets the user choose a system, one of its rules and a code, and passes them to an
 * IntegrationListing before each run. Switching the system goes through RadioGroup1Click(), which
 * selects it in the listing first and then rebuilds the label, code field and rule list from
 * there. Rule and code reach the listing only in copyToEditor().
 */
#include "books/ui/RepListaIntegracao.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "ui_RepListaIntegracao.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace ld::books {

TRepListaIntegracao::TRepListaIntegracao(QWidget* parent)
    : TRepListaIntegracao(fw::sysControl(), fw::sysDataModules(), parent) {}

TRepListaIntegracao::TRepListaIntegracao(fw::TsysControl& session, fw::TsysDataModules& modules,
                                         QWidget* parent)
    : TsysFormReport(std::make_unique<IntegrationListing>(session, modules), parent),
      m_ui(std::make_unique<Ui::RepListaIntegracao>()) {
  setObjectName(QStringLiteral("sysRepListaIntegracao"));
  setWindowTitle(QString::fromUtf8("Listagem de Configuração de Integração"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QString::fromUtf8("Listagem de Configuração de Integração"));
  def_labDescComentario->setText(QString::fromUtf8("Imprimir Relatório"));
  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  Label10 = m_ui->Label10;
  rxlkpIntegracao = m_ui->rxlkpIntegracao;
  ed_codFiscal_CodEvento = m_ui->ed_codFiscal_CodEvento;
  rdbFiscal = m_ui->rdbFiscal;
  rdbZodad = m_ui->rdbZodad;

  // The choices reach the listing before every run.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  disconnect(def_btnVisualizar, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, [this] {
    copyToEditor();
    TsysFormReport::def_btnPrinterClick();
  });
  connect(def_btnVisualizar, &QToolButton::clicked, this, [this] {
    copyToEditor();
    TsysFormReport::def_btnVisualizarClick();
  });
  // A switch toggles both buttons, one off and one on. Testing the new state makes the reload run
  // once.
  connect(rdbFiscal, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioGroup1Click();
  });
  connect(rdbZodad, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioGroup1Click();
  });
  // Checked after the connections are made, so that the change from unchecked to checked does the
  // first fill of the label and rule list.
  rdbFiscal->setChecked(true);
}

TRepListaIntegracao::~TRepListaIntegracao() = default;

void TRepListaIntegracao::RadioGroup1Click() {
  IntegrationListing& l = listing();
  const int index = rdbZodad->isChecked() ? 1 : 0;
  // The selection comes first, since codeLabel() and rules() are then read from the listing. The
  // code is cleared because it was typed for the system selected before.
  runGuarded([&] { l.selectSystem(index); });
  Label10->setText(l.codeLabel());
  ed_codFiscal_CodEvento->clear();
  fillRules();
}

// The look-up offers the system's rules only, with an empty first item for
// "every rule": nothing typed can stand for a rule.
void TRepListaIntegracao::fillRules() {
  // Keeps the combo box from emitting index changes while it is emptied and refilled.
  const QSignalBlocker block(rxlkpIntegracao);
  rxlkpIntegracao->clear();
  // The invalid QVariant is what copyToEditor() recognises as "no rule".
  rxlkpIntegracao->addItem(QString(), QVariant());
  for (const IntegrationListing::Rule& rule : listing().rules())
    rxlkpIntegracao->addItem(rule.description, rule.id);
  rxlkpIntegracao->setCurrentIndex(0);
}

void TRepListaIntegracao::copyToEditor() {
  IntegrationListing& l = listing();
  const QVariant key = rxlkpIntegracao->currentData();
  // A rule with id 7 is passed as 7, the empty first item as nullopt. Testing validity rather than
  // the number keeps even an id of 0 distinct from "no rule".
  l.setRule(key.isValid() ? std::optional<int>(key.toInt()) : std::nullopt);
  l.setCode(ed_codFiscal_CodEvento->text());
}

} // namespace ld::books
