#include "journal/ui/DlgConfiguracaoFCont.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ui/CodeEditFilter.h"
#include "journal/ui/EntryMarkDialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ld::journal {

namespace {

// A date edit cannot be empty: its lowest date stands for "no date" and
// shows blank.
const QDate kNoDate(1900, 1, 1);

} // namespace

TsysDlgConfiguracaoFCont::TsysDlgConfiguracaoFCont(std::vector<IdName> accounts, const FContValues& shown,
                                                   QWidget* parent)
    : fw::TsysFormDialogo(parent), m_accounts(std::move(accounts)) {
  setObjectName(QStringLiteral("DlgConfiguracaoFCont"));
  setWindowTitle(QStringLiteral("Configuração FCont"));
  def_labComentario->setText(QStringLiteral("Configuração FCont"));
  def_labDescComentario->setText(QStringLiteral("Selecione a opção desejada em seguida clique no botão Ok."));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));

  auto* layout = new QVBoxLayout(clientArea());
  layout->setContentsMargins(8, 8, 8, 8);
  grpFiscal = section(QStringLiteral("    Lançamento Fiscal"), QStringLiteral("F"), edtDataF, debitoF,
                      creditoF, edtHistoricoF);
  grpEncerramento = section(QStringLiteral("    Lançamento de Encerramento Fiscal"), QStringLiteral("EF"),
                            edtDataEF, debitoEF, creditoEF, edtHistoricoEF);
  layout->addWidget(grpFiscal);
  layout->addWidget(grpEncerramento);
  chkExpurgado = new QCheckBox(QStringLiteral("Lancamento Expurgado"), clientArea());
  chkExpurgado->setObjectName(QStringLiteral("chkExpurgado"));
  chkExpurgado->setChecked(true);
  chkExpurgado->setEnabled(false);
  layout->addWidget(chkExpurgado);
  layout->addStretch(1);

  btnOk = new QPushButton(QStringLiteral("&OK"), buttonRow());
  btnOk->setObjectName(QStringLiteral("btnOk"));
  auto* buttons = qobject_cast<QHBoxLayout*>(buttonRow()->layout());
  buttons->insertWidget(buttons->indexOf(def_btnCancelar), btnOk);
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

QGroupBox* TsysDlgConfiguracaoFCont::section(const QString& title, const QString& suffix, QDateEdit*& date,
                                             AccountField& debit, AccountField& credit, QLineEdit*& history) {
  auto* box = new QGroupBox(title, clientArea());
  box->setObjectName(QStringLiteral("grp") + suffix);
  auto* grid = new QGridLayout(box);
  date = new QDateEdit(box);
  date->setObjectName(QStringLiteral("edtData") + suffix);
  date->setCalendarPopup(true);
  date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  date->setMinimumDate(kNoDate);
  date->setSpecialValueText(QStringLiteral(" "));
  date->setFixedWidth(120);
  debit = accountField(box, QStringLiteral("Debito") + suffix);
  credit = accountField(box, QStringLiteral("Credito") + suffix);
  history = new QLineEdit(box);
  history->setObjectName(QStringLiteral("edtHistorico") + suffix);
  history->setMaxLength(100);

  const auto label = [box](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, box);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label(QStringLiteral("Data"), date), 0, 0);
  grid->addWidget(date, 0, 1, 1, 2, Qt::AlignLeft);
  grid->addWidget(label(QStringLiteral("Conta Débito"), debit.code), 1, 0);
  grid->addWidget(debit.code, 1, 1);
  grid->addWidget(debit.lookup, 1, 2);
  grid->addWidget(label(QStringLiteral("Conta Crédito"), credit.code), 2, 0);
  grid->addWidget(credit.code, 2, 1);
  grid->addWidget(credit.lookup, 2, 2);
  grid->addWidget(label(QStringLiteral("Histórico"), history), 3, 0);
  grid->addWidget(history, 3, 1, 1, 2);
  grid->setColumnStretch(2, 1);
  setTabOrder(date, debit.code);
  setTabOrder(debit.code, debit.lookup);
  setTabOrder(debit.lookup, credit.code);
  setTabOrder(credit.code, credit.lookup);
  setTabOrder(credit.lookup, history);
  return box;
}

TsysDlgConfiguracaoFCont::AccountField TsysDlgConfiguracaoFCont::accountField(QWidget* parent,
                                                                              const QString& name) {
  AccountField field;
  field.code = new QLineEdit(parent);
  field.code->setObjectName(QStringLiteral("edtCodigo") + name);
  field.code->setFixedWidth(80);
  CodeEditFilter::install(field.code);
  field.lookup = new QComboBox(parent);
  field.lookup->setObjectName(QStringLiteral("cbo") + name);
  field.lookup->setMinimumWidth(340);
  for (const IdName& a : m_accounts)
    field.lookup->addItem(a.name, a.id);
  field.lookup->setCurrentIndex(-1);
  // Leaving the code edit selects its account (none for an unknown code).
  connect(field.code, &QLineEdit::editingFinished, this, [field] {
    const QString code = field.code->text();
    field.lookup->setCurrentIndex(code.isEmpty() ? -1 : field.lookup->findData(code.toInt()));
  });
  // A choice in the lookup shows its id in the code edit.
  connect(field.lookup, &QComboBox::activated, this, [field](int index) {
    field.code->setText(QString::number(field.lookup->itemData(index).toInt()));
  });
  return field;
}

void TsysDlgConfiguracaoFCont::showAccount(const AccountField& field, int account) {
  const int row = account > 0 ? field.lookup->findData(account) : -1;
  field.lookup->setCurrentIndex(row);
  field.code->setText(row < 0 ? QString() : QString::number(account));
}

int TsysDlgConfiguracaoFCont::accountOf(const AccountField& field) {
  return field.lookup->currentIndex() < 0 ? 0 : field.lookup->currentData().toInt();
}

void TsysDlgConfiguracaoFCont::setDate(QDateEdit* edit, const QDate& date) {
  edit->setDate(date.isValid() ? date : kNoDate);
}

QDate TsysDlgConfiguracaoFCont::dateOf(const QDateEdit* edit) {
  return edit->date() == kNoDate ? QDate() : edit->date();
}

FContValues TsysDlgConfiguracaoFCont::values() const {
  return {dateOf(edtDataF),  accountOf(debitoF),  accountOf(creditoF),  edtHistoricoF->text(),
          dateOf(edtDataEF), accountOf(debitoEF), accountOf(creditoEF), edtHistoricoEF->text()};
}

bool TsysDlgConfiguracaoFCont::Execute(fw::TsysDataModules& modules, int lastGrade, const FContSource& entry,
                                       EntryFiscalColumns& fiscal, QWidget* parent) {
  TsysDlgConfiguracaoFCont dialog(
      readLastGradeAccounts(modules.VantorServer(), modules.control().Empresa, lastGrade), FContShown(entry),
      parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  ApplyFCont(dialog.values(), fiscal);
  return true;
}

bool TsysDlgConfiguracaoFCont::Execute(fw::TsysDataModules& modules, MessagePresenter& presenter,
                                       const WorkbenchContext& context, int batch, int item,
                                       QWidget* parent) {
  return EditStoredFCont(modules, presenter, context, batch, item, parent);
}

} // namespace ld::journal
