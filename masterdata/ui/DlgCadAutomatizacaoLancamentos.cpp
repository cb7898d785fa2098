/*
 * Connects a form with two account pickers and a history choice to the
 * AutomatizacaoLancamentosEditor that holds the values. What the user does goes to the editor
 * through the pickers' and controls' signals, and the editor's own signals bring lists, record,
 * history choice and editing state back to the controls. The m_filling flag marks the times when
 * the code itself sets a control, so that such changes are not written back to the editor. The
 * constructor loads the lists before it connects these signals, and therefore fills the controls
 * itself at the end.
 */
#include "masterdata/ui/DlgCadAutomatizacaoLancamentos.h"

#include "masterdata/AccountTreeModel.h"
#include "masterdata/HistoryMacros.h"
#include "masterdata/ui/AccountPicker.h"
#include "masterdata/ui/AccountTreeView.h"
#include "ui_DlgCadAutomatizacaoLancamentos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace ld::masterdata {

using namespace ld::fw;
using Side = AutomatizacaoLancamentosEditor::Side;
using Choice = AutomatizacaoLancamentosEditor::HistoryChoice;

TDlgCadAutomatizacaoLancamentos::TDlgCadAutomatizacaoLancamentos(const SecuredItem* menuItem, QWidget* parent)
    : TDlgCadAutomatizacaoLancamentos(std::make_unique<AutomatizacaoLancamentosEditor>(
                                          sysDataModules(), sysControl(), currentMessagePresenter()),
                                      menuItem, parent) {}

TDlgCadAutomatizacaoLancamentos::TDlgCadAutomatizacaoLancamentos(
    std::unique_ptr<AutomatizacaoLancamentosEditor> editor, const SecuredItem* menuItem, QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent),
      m_ui(std::make_unique<Ui::DlgCadAutomatizacaoLancamentos>()) {
  setObjectName(QStringLiteral("DlgCadAutomatizacaoLancamentos"));
  setWindowTitle(QStringLiteral("Configuração para Automatizar Lançamentos"));

  m_ui->setupUi(tabMain);
  pickerDebito = m_ui->pickerDebito;
  pickerCredito = m_ui->pickerCredito;
  pickerDebito->setUpSide(QStringLiteral("Conta Débito"), QStringLiteral("Debito"));
  pickerCredito->setUpSide(QStringLiteral("Conta Crédito"), QStringLiteral("Credito"));
  edtCodigoDebito = pickerDebito->codeEdit();
  edtCodigoCredito = pickerCredito->codeEdit();
  cboPlanoDebito = pickerDebito->nameBox();
  cboPlanoCredito = pickerCredito->nameBox();
  rbExistente = m_ui->rbExistente;
  rbNovo = m_ui->rbNovo;
  lblHistorico = m_ui->lblHistorico;
  cboHistorico = m_ui->cboHistorico;
  edtHistorico = m_ui->edtHistorico;
  edtHistorico->setToolTip(HistoryMacroLegend());
  macroButtons = {m_ui->SpeedButton1, m_ui->SpeedButton2, m_ui->SpeedButton3, m_ui->SpeedButton4,
                  m_ui->SpeedButton5};
  // A button's caption is the macro itself, so the click passes it on unchanged.
  for (QAbstractButton* button : macroButtons)
    connect(button, &QAbstractButton::clicked, this, [this, button] { appendMacro(button->text()); });

  AutomatizacaoLancamentosEditor& e = rules();
  // This has to come before the trees are built, as they take the last grade from the editor.
  e.RefreshLists();
  db::Connection& connection = e.connection();
  const int company = static_cast<int>(e.session().Empresa);
  const AccountTreeSwitches switches = AccountTreeSwitches::read(connection, company);
  // Each side has a model of its own, so loading or reloading one tree leaves the other as it is.
  m_treeDebito = new AccountTreeModel(connection, company, e.lastGrau(), switches, this);
  m_treeCredito = new AccountTreeModel(connection, company, e.lastGrau(), switches, this);
  pickerDebito->setTreeModel(m_treeDebito);
  pickerCredito->setTreeModel(m_treeCredito);

  // The inner lambdas hold the side by value, because they outlive this helper and its arguments.
  const auto side = [this](AccountPicker* picker, Side s) {
    connect(picker, &AccountPicker::accountChosen, this,
            [this, s](int id, int) { rules().ChooseAccount(s, id); });
    connect(picker, &AccountPicker::accountCleared, this, [this, s] { rules().ClearAccount(s); });
  };
  side(pickerDebito, Side::Debit);
  side(pickerCredito, Side::Credit);
  // When a picker is done, the focus goes from debit to credit and then to the history, each time
  // to the control in use: code or name for the account, edit or drop-down for the history.
  connect(pickerDebito, &AccountPicker::advanced, this, [this] {
    (rules().searchByCode() ? static_cast<QWidget*>(edtCodigoCredito) : cboPlanoCredito)->setFocus();
  });
  connect(pickerCredito, &AccountPicker::advanced, this, [this] {
    (rules().historyChoice() == Choice::Novo ? static_cast<QWidget*>(edtHistorico) : cboHistorico)
        ->setFocus();
  });

  // The signal also comes when showChoice sets the button, and then the choice must not go back to
  // the editor. Checking rbExistente reaches this too, with on false, as it unchecks rbNovo.
  connect(rbNovo, &QRadioButton::toggled, this, [this](bool on) {
    if (!m_filling) rules().setHistoryChoice(on ? Choice::Novo : Choice::Existente);
    showChoice();
  });
  // textEdited comes for typing only, so the setText calls in this form do not write to the
  // editor.
  connect(edtHistorico, &QLineEdit::textEdited, this,
          [this](const QString& text) { rules().setNewHistoryText(text); });
  connect(cboHistorico, &QComboBox::activated, this, [this](int index) {
    if (!m_filling) rules().ChooseHistory(cboHistorico->itemData(index).toInt());
  });

  connect(&e, &AutomatizacaoLancamentosEditor::listsChanged, this,
          &TDlgCadAutomatizacaoLancamentos::fillLists);
  connect(&e, &AutomatizacaoLancamentosEditor::historyChoiceChanged, this,
          &TDlgCadAutomatizacaoLancamentos::showChoice);
  connect(&e, &RecordEditor::recordChanged, this, &TDlgCadAutomatizacaoLancamentos::showRecord);
  connect(&e, &RecordEditor::actionsChanged, this, &TDlgCadAutomatizacaoLancamentos::updateEditing);

  // F5 re-reads the account and history lists wherever the focus is, and
  // reloads the node of the tree that has it.
  auto* refresh =
      new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  // A tree with the focus reloads its current node; the lists are read again in either case and
  // reach the controls through listsChanged.
  connect(refresh, &QShortcut::activated, this, [this] {
    for (AccountPicker* p : {pickerDebito, pickerCredito})
      if (p->tree()->hasFocus()) p->tree()->reloadCurrent();
    rules().RefreshLists();
  });

  setTabOrder();
  fillLists();
  m_treeDebito->LoadTopAccounts();
  m_treeCredito->LoadTopAccounts();
  showChoice();
  updateEditing();
}

TDlgCadAutomatizacaoLancamentos::~TDlgCadAutomatizacaoLancamentos() = default;

// The code fields come first when the company searches by code, the name
// drop-downs otherwise.
void TDlgCadAutomatizacaoLancamentos::setTabOrder() {
  // With ClickFocus the code fields drop out of the Tab chain but can still be reached with the
  // mouse.
  const bool byCode = rules().searchByCode();
  for (QLineEdit* code : {edtCodigoDebito, edtCodigoCredito})
    code->setFocusPolicy(byCode ? Qt::StrongFocus : Qt::ClickFocus);
  QWidget::setTabOrder(byCode ? static_cast<QWidget*>(edtCodigoDebito) : cboPlanoDebito,
                       byCode ? static_cast<QWidget*>(edtCodigoCredito) : cboPlanoCredito);
  QWidget::setTabOrder(byCode ? static_cast<QWidget*>(edtCodigoCredito) : cboPlanoCredito, cboHistorico);
}

// Both pickers get the same accounts. The history box is rebuilt from nothing, so its selection
// has to be found again by id.
void TDlgCadAutomatizacaoLancamentos::fillLists() {
  const AutomatizacaoLancamentosEditor& e = rules();
  QList<AccountPicker::Entry> accounts;
  accounts.reserve(e.accounts().size());
  for (const AccountListRow& row : e.accounts())
    accounts.append({row.id, row.name, row.parentName});
  pickerDebito->setAccounts(accounts);
  pickerCredito->setAccounts(accounts);

  m_filling = true;
  cboHistorico->clear();
  for (const THistorico& h : e.histories())
    cboHistorico->addItem(h.text, h.id);
  // The row is found by the id stored with each item: with ids 4, 9 and 12, history 9 selects row
  // 1, while 7 gives -1 and leaves the box without a selection.
  cboHistorico->setCurrentIndex(cboHistorico->findData(e.historyId()));
  m_filling = false;
}

// A new record starts with empty pickers, both trees at the top accounts and the focus on the
// first debit field. Any other state shows the record's accounts, and a side whose account is 0
// has nothing to show, so its tree goes back to the top accounts.
void TDlgCadAutomatizacaoLancamentos::showRecord() {
  const AutomatizacaoLancamentosEditor& e = rules();
  if (e.defTable.state() == TDataSetState::Insert) {
    for (AccountPicker* p : {pickerDebito, pickerCredito}) {
      p->clear();
      p->treeModel()->LoadTopAccounts();
    }
    (e.searchByCode() ? static_cast<QWidget*>(edtCodigoDebito) : cboPlanoDebito)->setFocus();
  } else {
    pickerDebito->showAccount(e.account(Side::Debit));
    pickerCredito->showAccount(e.account(Side::Credit));
    for (AccountPicker* p : {pickerDebito, pickerCredito})
      if (p->account() == 0) p->treeModel()->LoadTopAccounts();
  }
  m_filling = true;
  cboHistorico->setCurrentIndex(cboHistorico->findData(e.historyId()));
  m_filling = false;
}

// Checking a button here makes the toggled handler call this method again. The nested call finds
// the button already checked, so it goes no deeper.
void TDlgCadAutomatizacaoLancamentos::showChoice() {
  const bool novo = rules().historyChoice() == Choice::Novo;
  m_filling = true;
  (novo ? rbNovo : rbExistente)->setChecked(true);
  m_filling = false;
  if (novo) {
    const QString text = rules().newHistoryText();
    edtHistorico->setText(text);
  }
  edtHistorico->setVisible(novo);
  cboHistorico->setVisible(!novo);
  for (QAbstractButton* b : macroButtons)
    b->setEnabled(novo);
  lblHistorico->setText(novo ? QStringLiteral("Digite o histórico") : QStringLiteral("Selecionar Histórico"));
  lblHistorico->setBuddy(novo ? static_cast<QWidget*>(edtHistorico) : cboHistorico);
  // Only the new text takes the focus; showing the existing choice leaves it where it was.
  if (novo) edtHistorico->setFocus();
}

// Outside an edit or insert the history group is disabled and the pickers are told that no account
// may be chosen.
void TDlgCadAutomatizacaoLancamentos::updateEditing() {
  const bool editing = rules().defTable.isEditing();
  pickerDebito->setChoosing(editing);
  pickerCredito->setChoosing(editing);
  m_ui->rgpHistorico->setEnabled(editing);
}

void TDlgCadAutomatizacaoLancamentos::appendMacro(const QString& macro) {
  // The editor first gets the text as it stands in the box, so the macro is added to what the user
  // sees. If the editor refuses the macro, the box keeps its text.
  rules().setNewHistoryText(edtHistorico->text());
  if (!rules().AppendMacro(macro)) return;
  edtHistorico->setText(rules().newHistoryText());
  edtHistorico->setFocus();
  // Puts the cursor behind the text without selecting it, so further typing does not replace it.
  edtHistorico->end(false);
}

} // namespace ld::masterdata
