/*
 * Shows two sections, each with a date, a debit account, a credit account and a history, and reads
 * them back as one FContValues. The constructor fills the lookups first and writes the shown
 * values afterwards, since an account can only be shown once its row exists. The lookup holds the
 * account: the code edit selects a row in it, and values() reads accounts from the lookup alone.
 * No account travels as 0 and no date as an invalid QDate.
 */
#include "journal/ui/DlgConfiguracaoFCont.h"

#include "journal/ui/CodeEditFilter.h"
#include "ui_DlgConfiguracaoFCont.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace ld::journal {

namespace {

// A date edit cannot be empty: its lowest date stands for "no date" and
// shows blank.
const QDate kFContNoDate(1900, 1, 1);

} // namespace

TsysDlgConfiguracaoFCont::TsysDlgConfiguracaoFCont(std::vector<IdName> accounts, const FContValues& shown,
                                                   QWidget* parent)
    : fw::TsysFormDialogo(parent), m_ui(std::make_unique<Ui::DlgConfiguracaoFCont>()),
      m_accounts(std::move(accounts)) {
  setObjectName(QStringLiteral("DlgConfiguracaoFCont"));
  setWindowTitle(QStringLiteral("Configuração FCont"));
  def_labComentario->setText(QStringLiteral("Configuração FCont"));
  def_labDescComentario->setText(QStringLiteral("Selecione a opção desejada em seguida clique no botão Ok."));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));

  m_ui->setupUi(addClientPage());
  grpFiscal = m_ui->grpF;
  edtDataF = m_ui->edtDataF;
  debitoF = accountField(m_ui->edtCodigoDebitoF, m_ui->cboDebitoF);
  creditoF = accountField(m_ui->edtCodigoCreditoF, m_ui->cboCreditoF);
  edtHistoricoF = m_ui->edtHistoricoF;
  grpEncerramento = m_ui->grpEF;
  edtDataEF = m_ui->edtDataEF;
  debitoEF = accountField(m_ui->edtCodigoDebitoEF, m_ui->cboDebitoEF);
  creditoEF = accountField(m_ui->edtCodigoCreditoEF, m_ui->cboCreditoEF);
  edtHistoricoEF = m_ui->edtHistoricoEF;
  chkExpurgado = m_ui->chkExpurgado;
  // Qt shows the special text only while an edit stands at its minimum, so the minimum must equal
  // kFContNoDate. The text is one space because an empty string would turn the feature off.
  for (QDateEdit* date : {edtDataF, edtDataEF}) {
    date->setMinimumDate(kFContNoDate);
    date->setSpecialValueText(QStringLiteral(" "));
  }

  btnOk = addButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
  // Enter in a line edit can press an auto-default button of a QDialog, and so close the dialog
  // while a code is being typed.
  for (QPushButton* b : {btnOk, def_btnCancelar})
    b->setAutoDefault(false);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

  setDate(edtDataF, shown.dateF);
  showAccount(debitoF, shown.debitF);
  showAccount(creditoF, shown.creditF);
  edtHistoricoF->setText(shown.historyF);
  setDate(edtDataEF, shown.dateEF);
  showAccount(debitoEF, shown.debitEF);
  showAccount(creditoEF, shown.creditEF);
  edtHistoricoEF->setText(shown.historyEF);
  resize(620, 470);
}

TsysDlgConfiguracaoFCont::~TsysDlgConfiguracaoFCont() = default;

TsysDlgConfiguracaoFCont::AccountField TsysDlgConfiguracaoFCont::accountField(QLineEdit* code,
                                                                              QComboBox* lookup) {
  const AccountField field{code, lookup};
  CodeEditFilter::install(code);
  for (const IdName& a : m_accounts)
    lookup->addItem(a.name, a.id);
  // Qt selects the first item added to an empty combo box. Without this reset an untouched field
  // would return the first account.
  lookup->setCurrentIndex(-1);
  // Leaving the code edit selects its account (none for an unknown code).
  connect(code, &QLineEdit::editingFinished, this, [field] {
    const QString text = field.code->text();
    // An unknown code stays visible in the edit while the lookup goes blank, so values() gives 0
    // for it.
    field.lookup->setCurrentIndex(text.isEmpty() ? -1 : field.lookup->findData(text.toInt()));
  });
  // A choice in the lookup shows its id in the code edit.
  connect(lookup, &QComboBox::activated, this, [field](int index) {
    // The two connections cannot set each other off: setText() does not emit editingFinished, and
    // setCurrentIndex() does not emit activated.
    field.code->setText(QString::number(field.lookup->itemData(index).toInt()));
  });
  return field;
}

void TsysDlgConfiguracaoFCont::showAccount(const AccountField& field, int account) {
  // An id that has no row blanks both controls, and values() then returns 0 instead of that id.
  const int row = account > 0 ? field.lookup->findData(account) : -1;
  field.lookup->setCurrentIndex(row);
  field.code->setText(row < 0 ? QString() : QString::number(account));
}

int TsysDlgConfiguracaoFCont::accountOf(const AccountField& field) {
  return field.lookup->currentIndex() < 0 ? 0 : field.lookup->currentData().toInt();
}

void TsysDlgConfiguracaoFCont::setDate(QDateEdit* edit, const QDate& date) {
  // An invalid date is stored as 1 January 1900 and dateOf() turns that back into QDate(), so a
  // real entry of that day reads as no date.
  edit->setDate(date.isValid() ? date : kFContNoDate);
}

QDate TsysDlgConfiguracaoFCont::dateOf(const QDateEdit* edit) {
  return edit->date() == kFContNoDate ? QDate() : edit->date();
}

FContValues TsysDlgConfiguracaoFCont::values() const {
  // The values are matched to the fields by position. Debit and credit are both int, so swapping
  // them would still compile.
  return {dateOf(edtDataF),  accountOf(debitoF),  accountOf(creditoF),  edtHistoricoF->text(),
          dateOf(edtDataEF), accountOf(debitoEF), accountOf(creditoEF), edtHistoricoEF->text()};
}

} // namespace ld::journal
