/*
 * Edits the opening and closing terms of a book and prints or previews them. The constructor
 * builds the page from the Designer class, lets BookTerms prepare its starting values in
 * FormCreate() and shows them in the controls. After that the values flow the other way: both
 * toolbar buttons run copyToEditor() first and the base's handler second.
 */
#include "books/ui/DlgRepTermoAbEn.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "ui_DlgRepTermoAbEn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

namespace ld::books {

TsysDlgRepTermoAbEn::TsysDlgRepTermoAbEn(QWidget* parent)
    : TsysDlgRepTermoAbEn(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysDlgRepTermoAbEn::TsysDlgRepTermoAbEn(fw::TsysControl& session, fw::TsysDataModules& modules,
                                         QWidget* parent)
    : TsysFormReport(std::make_unique<BookTerms>(session, modules), parent),
      m_ui(std::make_unique<Ui::DlgRepTermoAbEn>()) {
  setObjectName(QStringLiteral("sysDlgRepTermoAbEn"));
  setWindowTitle(QStringLiteral("Termo"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Termo de Abertura e Encerramento"));
  def_labDescComentario->setText(
      QString::fromUtf8("Preencha ás informações corretamente e clique no botão imprimir"));
  // The page is a child of clientArea() and the controls are children of the page, so Qt deletes
  // them. m_ui holds only pointers, and the members set below point to the same widgets.
  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  Ui::DlgRepTermoAbEn& ui = *m_ui;
  cboLivro = ui.cboLivro;
  datInicial = ui.datInicial;
  datFinal = ui.datFinal;
  edtZodadInicial = ui.edtZodadInicial;
  edtLocal = ui.edtLocal;
  edtMensagemTermoAbertura = ui.edtMensagemTermoAbertura;
  edtMensagemTermoEncerramento = ui.edtMensagemTermoEncerramento;
  edtRegistro = ui.edtRegistro;
  edtNome = ui.edtNome;
  edtCPF = ui.edtCPF;
  edtCRC = ui.edtCRC;

  // Drops the connections from the two buttons to this dialog before making new ones. One left
  // over from the base would start the report a second time, or before the controls were copied.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  disconnect(def_btnVisualizar, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysDlgRepTermoAbEn::printClicked);
  connect(def_btnVisualizar, &QToolButton::clicked, this, [this] {
    copyToEditor();
    TsysFormReport::def_btnVisualizarClick();
  });
  // The terms have no text mode: the box shows, disabled.
  setTextModeVisible(true);
  chkModoTexto->setChecked(false);
  chkModoTexto->setEnabled(false);

  BookTerms& t = terms();
  runGuarded([&] { t.FormCreate(); });
  // The index doubles as the TermBook value, here and in copyToEditor(), so the item at index n
  // must be the book whose value is n.
  cboLivro->setCurrentIndex(static_cast<int>(t.cboLivro));
  // An invalid date is not passed on; the control keeps the date it already shows.
  if (t.datInicial.isValid()) datInicial->setDate(t.datInicial);
  if (t.datFinal.isValid()) datFinal->setDate(t.datFinal);
  edtZodadInicial->setValue(t.edtZodadInicial);
  edtLocal->setText(t.edtLocal);
  edtMensagemTermoAbertura->setPlainText(t.edtMensagemTermoAbertura);
  edtMensagemTermoEncerramento->setPlainText(t.edtMensagemTermoEncerramento);
  edtRegistro->setPlainText(t.edtRegistro);
  edtNome->setText(t.edtNome);
  edtCPF->setText(t.edtCPF);
  edtCRC->setText(t.edtCRC);
}

// Defined here because the header only forward-declares Ui::DlgRepTermoAbEn, and unique_ptr needs
// the complete type to delete it.
TsysDlgRepTermoAbEn::~TsysDlgRepTermoAbEn() = default;

void TsysDlgRepTermoAbEn::copyToEditor() {
  BookTerms& t = terms();
  // currentIndex() is -1 when nothing is selected; max() turns that into 0, the first book.
  t.cboLivro = static_cast<TermBook>(std::max(0, cboLivro->currentIndex()));
  t.datInicial = datInicial->date();
  t.datFinal = datFinal->date();
  t.edtZodadInicial = edtZodadInicial->value();
  t.edtLocal = edtLocal->text();
  t.edtMensagemTermoAbertura = edtMensagemTermoAbertura->toPlainText();
  t.edtMensagemTermoEncerramento = edtMensagemTermoEncerramento->toPlainText();
  t.edtRegistro = edtRegistro->toPlainText();
}

void TsysDlgRepTermoAbEn::printClicked() {
  copyToEditor();
  TsysFormReport::def_btnPrinterClick();
}

} // namespace ld::books
