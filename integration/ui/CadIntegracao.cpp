/*
 * Lets the user maintain the rules that give imports from other systems their debit and credit
 * accounts. The form keeps no rule data itself: its widgets read and write the current record
 * through the editor that rules() returns, by bound field edits, choice bindings and the account
 * pickers. Changes come back as signals of the editor and its table, and the form answers by
 * refilling lists, showing accounts, choosing condition pages and enabling controls. Setup order
 * matters: widgets first, then the bindings and tree models, then the first fill, which uses the
 * objects the bindings created.
 */
#include "integration/ui/CadIntegracao.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "integration/ui/DlgImpostos.h"
#include "integration/ui/DlgIntegracaoCodFiscais.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/ui/AccountPicker.h"
#include "masterdata/ui/AccountTreeView.h"
#include "masterdata/ui/FieldBinder.h"
#include "ui_CadIntegracao.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

namespace ld::integration {

using namespace ld::fw;
using masterdata::AccountPicker;
using masterdata::FieldBinder;
using masterdata::ValueChoice;
using Side = IntegrationRuleEditor::Side;

namespace {

// Each pair is the text shown, then the value stored in the field. The texts go through fromUtf8
// because some labels carry accents, such as "Retenção".
QList<ValueChoice> choices(std::initializer_list<std::pair<const char*, const char*>> items) {
  QList<ValueChoice> out;
  out.reserve(static_cast<qsizetype>(items.size()));
  for (const auto& i : items)
    out.append({QString::fromUtf8(i.first), QString::fromUtf8(i.second)});
  return out;
}

} // namespace

// Builds the editor on the running session and delegates, so that a form opened from the menu and
// one given a ready editor go through the same setup.
TsysCadIntegracao::TsysCadIntegracao(const SecuredItem* menuItem, QWidget* parent)
    : TsysCadIntegracao(
          std::make_unique<IntegrationRuleEditor>(sysDataModules(), sysControl(), currentMessagePresenter()),
          menuItem, parent) {}

TsysCadIntegracao::TsysCadIntegracao(std::unique_ptr<IntegrationRuleEditor> editor,
                                     const SecuredItem* menuItem, QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent), m_ui(std::make_unique<Ui::CadIntegracao>()) {
  setObjectName(QStringLiteral("sysDlgIntegracao"));
  setWindowTitle(QStringLiteral("Configuração para Importação"));
  m_ui->setupUi(tabMain);
  // The grid writes the screen's rules: it needs the screen's rights when it does.
  m_openGrid = [this](QWidget* owner, const QString& code) {
    // The callback asks for the edit right in both cases and for the delete right on top of it
    // when the grid is about to remove rows.
    return OpenIntegrationCodeGrid(owner, code, [this](bool deletes) {
      rules().requireRight(taEdit);
      if (deletes) rules().requireRight(taDelete);
    });
  };

  // These pointers are shortcuts to widgets that setupUi has just created under tabMain, so they
  // can be set only after that call and must not be deleted through here.
  pickerDebito = m_ui->pickerDebito;
  pickerCredito = m_ui->pickerCredito;
  pickerDebito->setUpSide(QStringLiteral("Conta Débito"), QStringLiteral("Debito"));
  pickerCredito->setUpSide(QStringLiteral("Conta Crédito"), QStringLiteral("Credito"));
  edtCodigoDebito = pickerDebito->codeEdit();
  edtCodigoCredito = pickerCredito->codeEdit();
  cboPlanoDebito = pickerDebito->nameBox();
  cboPlanoCredito = pickerCredito->nameBox();
  DBEdit3 = m_ui->DBEdit3;
  edtHistoricoDebito = m_ui->edtHistoricoDebito;
  btnAlterConfigCodFiscais = m_ui->btnAlterConfigCodFiscais;
  rdbFiscal = m_ui->rdbFiscal;
  rdgZodad = m_ui->rdgZodad;
  ntbCondicao = m_ui->ntbCondicao;
  ntbTipoFiscal = m_ui->ntbTipoFiscal;
  cboCodigoFiscal = m_ui->cboCodigoFiscal;
  cboFormaPagamento = m_ui->cboFormaPagamento;
  edtTipoImposto = m_ui->edtTipoImposto;
  edtDetalhamento = m_ui->edtDetalhamento;
  edtEspecie = m_ui->edtEspecie;
  edtSerie = m_ui->edtSerie;
  DBEdit1 = m_ui->DBEdit1;
  DBEdit7 = m_ui->DBEdit7;
  // Qt breaks a tool tip's lines at line feeds only.
  const QString hint = IntegrationHistoryHint().replace(QLatin1Char('\r'), QLatin1Char('\n'));
  edtHistoricoDebito->setToolTip(hint);
  m_ui->labHistoricoDebito->setToolTip(hint);

  IntegrationRuleEditor& e = rules();
  // The lists are read before listsChanged is connected below, so this first read does not reach
  // fillLists by signal; the constructor calls fillLists itself once the binder and pickers exist.
  e.RefreshLists();
  bindControls();
  bindPickers();

  // Only the Edit action (button or Ctrl+D) starts an edit.
  disconnect(acEdit, &QAction::triggered, this, nullptr);
  // This must come after the disconnect, which removes whatever this form had attached to the
  // action's trigger; in the other order the Edit action would lose this handler too.
  connect(acEdit, &QAction::triggered, this, [this] { rules().acEditExecute(); });
  connect(btnAlterConfigCodFiscais, &QToolButton::clicked, this, [this] {
    if (!rules().canOpenCodeGrid()) return;
    m_openGrid(this, rules().value(QStringLiteral("IN_CONDICAO")).toString().trimmed());
  });
  // F5 reads the account list again.
  auto* refresh =
      new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(refresh, &QShortcut::activated, this, [this] { rules().RefreshLists(); });

  // From here on the editor drives the display: F5, for example, only asks for a new read, and
  // listsChanged then brings the result into the pickers and the fiscal-code box.
  connect(&e, &IntegrationRuleEditor::listsChanged, this, &TsysCadIntegracao::fillLists);
  connect(&e, &IntegrationRuleEditor::detailControlsChanged, this, &TsysCadIntegracao::showDetails);
  connect(&e, &RecordEditor::recordChanged, this, &TsysCadIntegracao::showRecord);
  connect(&e, &RecordEditor::actionsChanged, this, &TsysCadIntegracao::showState);
  connect(&e.defTable, &TDataSet::fieldChanged, this, &TsysCadIntegracao::showState);

  setTabOrder();
  // The first display is made by hand because the signals above report only later changes.
  // fillLists needs m_binder from bindControls, and the two loads need the models from
  // bindPickers.
  fillLists();
  m_treeDebito->LoadTopAccounts();
  m_treeCredito->LoadTopAccounts();
  showDetails();
  showState();
}

TsysCadIntegracao::~TsysCadIntegracao() {
  // Closing the window moves the focus out of the edits after the editor
  // is gone: their handlers must not run then.
  for (QLineEdit* edit : {static_cast<QLineEdit*>(DBEdit7), static_cast<QLineEdit*>(m_ui->DBEdit8),
                          static_cast<QLineEdit*>(m_ui->DBEdit9), cboCodigoFiscal->lineEdit()})
    disconnect(edit, nullptr, this, nullptr);
}

// Several columns are bound to more than one control, because their meaning depends on the
// condition page in use. IN_CONDICAO_4, for example, belongs to both edtSerie and DBEdit8, and
// IN_CONDICAO_6 to DBEdit7 and the import-type buttons. A change to one such binding has to be
// checked against the others.
void TsysCadIntegracao::bindControls() {
  IntegrationRuleEditor& e = rules();
  bindFieldEdit(m_ui->DBEdit4, QStringLiteral("ID_INTEGRACAO"));
  bindFieldEdit(DBEdit3, QStringLiteral("IN_DESCRICAO"));
  bindFieldEdit(m_ui->DBEdit2, QStringLiteral("IN_GRAU_DEBITO"));
  bindFieldEdit(m_ui->DBEdit5, QStringLiteral("IN_GRAU_CREDITO"));
  bindFieldEdit(edtHistoricoDebito, QStringLiteral("IN_HISTORICO"));
  bindFieldEdit(edtDetalhamento, QStringLiteral("IN_DETALHAMENTO"));
  bindFieldEdit(edtEspecie, QStringLiteral("IN_CONDICAO_3"));
  bindFieldEdit(edtSerie, QStringLiteral("IN_CONDICAO_4"));
  bindFieldEdit(m_ui->DBEdit11, QStringLiteral("IN_DETALHAMENTO"));
  bindFieldEdit(DBEdit1, QStringLiteral("IN_CONDICAO_7"));
  bindFieldEdit(m_ui->DBEdit6, QStringLiteral("IN_CONDICAO_8"));
  bindFieldEdit(DBEdit7, QStringLiteral("IN_CONDICAO_6"));
  bindFieldEdit(m_ui->DBEdit8, QStringLiteral("IN_CONDICAO_4"));
  bindFieldEdit(m_ui->DBEdit9, QStringLiteral("IN_CONDICAO_5"));
  // Leaving a payroll branch or cost centre writes it as five digits.
  const std::pair<QLineEdit*, QString> payroll[] = {{DBEdit7, QStringLiteral("IN_CONDICAO_6")},
                                                    {m_ui->DBEdit8, QStringLiteral("IN_CONDICAO_4")},
                                                    {m_ui->DBEdit9, QStringLiteral("IN_CONDICAO_5")}};
  for (const auto& p : payroll) {
    // The handler outlives this loop and its array, so it captures its own copy of the field name.
    // The destructor has to cut these connections; an edit added here needs adding there as well.
    const QString field = p.second;
    connect(p.first, &QLineEdit::editingFinished, this, [this, field] { rules().PayrollCodeLeft(field); });
  }
  e.setControl(QStringLiteral("cboCodigoFiscal"), cboCodigoFiscal);
  e.setControl(QStringLiteral("DBEdit1"), DBEdit1);
  e.setControl(QStringLiteral("DBEdit6"), m_ui->DBEdit6);

  // A typed code is the field's value: Enter must not add it to the list
  // as an item without a value, which would clear the field.
  for (QComboBox* box : {cboCodigoFiscal, edtTipoImposto, m_ui->wwDBComboBox3, m_ui->wwDBComboBox1})
    box->setInsertPolicy(QComboBox::NoInsert);
  m_binder = new FieldBinder(this);
  // Ties a box to a field in both directions: the reader finds the choice to show and the writer
  // stores the value of the one picked. Picking "A Prazo", for instance, puts "1" in IN_TIPO.
  const auto bind = [this, &e](QComboBox* box, const QList<ValueChoice>& list, const QString& field) {
    m_binder->bindChoice(box, list, FieldBinder::recordReader(e, field), FieldBinder::recordWriter(e, field));
  };
  const QList<ValueChoice> payment = choices({{"A Vista", "0"}, {"A Prazo", "1"}});
  bind(cboFormaPagamento, payment, QStringLiteral("IN_TIPO"));
  bind(m_ui->wwDBComboBox4, payment, QStringLiteral("IN_TIPO"));
  // Three boxes share IN_CONDICAO_2, each with the tax types that suit its own page.
  bind(edtTipoImposto, TaxTypeChoices(TaxTypeList::Documents), QStringLiteral("IN_CONDICAO_2"));
  bind(m_ui->wwDBComboBox3, TaxTypeChoices(TaxTypeList::Apuration), QStringLiteral("IN_CONDICAO_2"));
  bind(m_ui->wwDBComboBox1, TaxTypeChoices(TaxTypeList::Services), QStringLiteral("IN_CONDICAO_2"));
  bind(m_ui->wwDBComboBox5, choices({{"Valor Apurado", "0"}, {"Saldo Credor", "1"}}),
       QStringLiteral("IN_CONDICAO_5"));
  bind(m_ui->wwDBComboBox2,
       choices({{"Receita/Despesa", "0"},
                {"Receita/Despesa - Retenção", "1"},
                {"Valor do Imposto", "2"},
                {"NOTAS SEM RETENÇÃO", "N"}}),
       QStringLiteral("IN_CONDICAO_9"));
  bind(m_ui->wwDBComboBox6, choices({{"Normal", "N"}, {"Prolabore", "P"}}), QStringLiteral("IN_CONDICAO_10"));
  // The list starts empty because the codes come from the editor; fillLists supplies them through
  // the binder now and after each new read.
  bind(cboCodigoFiscal, {}, QStringLiteral("IN_CONDICAO"));
  // Each key writes the typed code; the detail step waits for the code to
  // be confirmed: Enter, leaving the box or a choice of its list.
  e.setDetailStepOnConfirm(true);
  // One entry can raise both signals: a choice from the list emits activated, and leaving the box
  // can then emit editingFinished. ConfirmFiscalCode may therefore run again for the same code.
  connect(cboCodigoFiscal, &QComboBox::activated, this, [this] { rules().ConfirmFiscalCode(); });
  connect(cboCodigoFiscal->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { rules().ConfirmFiscalCode(); });
  // The boxes are read again when a field, the record or its state changes, so controls that share
  // a column follow each other's edits.
  connect(&e.defTable, &TDataSet::fieldChanged, m_binder, &FieldBinder::refresh);
  connect(&e, &RecordEditor::recordChanged, m_binder, &FieldBinder::refresh);
  connect(&e, &RecordEditor::actionsChanged, m_binder, &FieldBinder::refresh);

  // The exporting system and the import type.
  const std::pair<QRadioButton*, QString> systems[] = {{rdbFiscal, QStringLiteral("0")},
                                                       {rdgZodad, QStringLiteral("2")},
                                                       {m_ui->rdgSteward, QStringLiteral("3")}};
  for (const auto& s : systems) {
    const QString value = s.second;
    // A change of button emits toggled twice, once for the button going off and once for the one
    // going on; only the latter writes. m_filling keeps showState's own setChecked calls from
    // being stored as user input.
    connect(s.first, &QRadioButton::toggled, this, [this, value](bool on) {
      if (on && !m_filling) rules().setValue(QStringLiteral("IN_SISTEMA"), value);
    });
  }
  const std::pair<QRadioButton*, QString> types[] = {{m_ui->DBRadioButton4, QStringLiteral("0")},
                                                     {m_ui->DBRadioButton5, QStringLiteral("1")},
                                                     {m_ui->DBRadioButton6, QStringLiteral("2")},
                                                     {m_ui->DBRadioButton1, QStringLiteral("3")}};
  for (const auto& t : types) {
    const QString value = t.second;
    connect(t.first, &QRadioButton::toggled, this, [this, value](bool on) {
      if (on && !m_filling) rules().setValue(QStringLiteral("IN_CONDICAO_6"), value);
    });
  }
}

void TsysCadIntegracao::bindPickers() {
  IntegrationRuleEditor& e = rules();
  db::Connection& connection = e.connection();
  const int company = static_cast<int>(e.session().Empresa);
  // The switches are read once and given to both models. Each side has a tree model of its own, so
  // loading or resetting one leaves the other as it is.
  const masterdata::AccountTreeSwitches switches = masterdata::AccountTreeSwitches::read(connection, company);
  m_treeDebito = new masterdata::AccountTreeModel(connection, company, e.lastGrau(), switches, this);
  m_treeCredito = new masterdata::AccountTreeModel(connection, company, e.lastGrau(), switches, this);
  pickerDebito->setTreeModel(m_treeDebito);
  pickerCredito->setTreeModel(m_treeCredito);
  const auto side = [this](AccountPicker* picker, Side s) {
    // The picker reports only the account's id to the editor, with the side it belongs to; the
    // second argument of the signal is not used.
    connect(picker, &AccountPicker::accountChosen, this,
            [this, s](int id, int) { rules().ChooseAccount(s, id); });
    connect(picker, &AccountPicker::accountCleared, this, [this, s] { rules().ClearAccount(s); });
  };
  side(pickerDebito, Side::Debit);
  side(pickerCredito, Side::Credit);
  // Enter on the debit side moves on to the credit side.
  connect(pickerDebito, &AccountPicker::advanced, this, [this] {
    // Click-only focus on the code edit is the mark setTabOrder leaves when the company searches
    // by name, so the focus then goes to the name drop-down instead.
    if (edtCodigoCredito->focusPolicy() != Qt::ClickFocus && edtCodigoCredito->isEnabled())
      edtCodigoCredito->setFocus();
    else
      cboPlanoCredito->setFocus();
  });
}

// The code fields are tab stops when the company searches by code, the
// name drop-downs otherwise.
void TsysCadIntegracao::setTabOrder() {
  // The setting is read once, while the form is built. Click-only fields stay usable with the
  // mouse; they are just skipped by Tab.
  const bool byCode = rules().searchByCode();
  for (QLineEdit* code : {edtCodigoDebito, edtCodigoCredito})
    code->setFocusPolicy(byCode ? Qt::StrongFocus : Qt::ClickFocus);
  for (QComboBox* name : {cboPlanoDebito, cboPlanoCredito})
    name->setFocusPolicy(byCode ? Qt::ClickFocus : Qt::StrongFocus);
  (byCode ? static_cast<QWidget*>(edtCodigoDebito) : cboPlanoDebito)->setFocus();
}

void TsysCadIntegracao::fillLists() {
  const IntegrationRuleEditor& e = rules();
  QList<AccountPicker::Entry> accounts;
  accounts.reserve(e.accounts().size());
  for (const masterdata::AccountListRow& row : e.accounts())
    accounts.append({row.id, row.name, row.parentName});
  pickerDebito->setAccounts(accounts);
  pickerCredito->setAccounts(accounts);
  QList<ValueChoice> codes;
  codes.reserve(e.fiscalCodes().size());
  // Text and value are the same here, so a code picked from the list is stored just as if it had
  // been typed.
  for (const QString& code : e.fiscalCodes())
    codes.append({code, code});
  m_binder->setChoices(cboCodigoFiscal, codes);
}

void TsysCadIntegracao::showRecord() {
  const IntegrationRuleEditor& e = rules();
  // A new rule has no accounts yet: both pickers are emptied and their trees go back to the top
  // level, so nothing of the previous record stays on view.
  if (e.defTable.state() == TDataSetState::Insert) {
    for (AccountPicker* p : {pickerDebito, pickerCredito}) {
      p->clear();
      p->treeModel()->LoadTopAccounts();
    }
    // The description takes the focus only when it is on view, since a hidden widget cannot
    // receive input.
    if (DBEdit3->isVisible()) DBEdit3->setFocus();
  } else {
    pickerDebito->showAccount(e.account(Side::Debit));
    pickerCredito->showAccount(e.account(Side::Credit));
    // Account 0 means that the side has no account; its tree then returns to the top level instead
    // of staying where the previous record left it.
    for (AccountPicker* p : {pickerDebito, pickerCredito})
      if (p->account() == 0) p->treeModel()->LoadTopAccounts();
  }
  // recordChanged is connected to showRecord alone, so the pages and buttons are brought up to
  // date from here.
  showState();
}

// What the record's state and values decide: the pages shown, what may
// be changed, and the grid button.
void TsysCadIntegracao::showState() {
  const IntegrationRuleEditor& e = rules();
  const bool editing = e.defTable.isEditing();
  btnAlterConfigCodFiscais->setEnabled(e.canOpenCodeGrid());
  // Disabling the stack disables the controls on its pages together, whatever their own enabled
  // flags say, so the flags set by showDetails survive and count again once editing starts.
  ntbCondicao->setEnabled(editing);
  rdbFiscal->setEnabled(editing);
  rdgZodad->setEnabled(editing);
  pickerDebito->setChoosing(editing);
  pickerCredito->setChoosing(editing);
  bool ok = false;
  const int system = e.value(QStringLiteral("IN_SISTEMA")).toString().trimmed().toInt(&ok);
  // The system's number is the page index: "2" opens page 2. An empty or non-numeric value, or a
  // number beyond the last page, falls back to page 0.
  ntbCondicao->setCurrentIndex(ok && system >= 0 && system < ntbCondicao->count() ? system : 0);
  const QString type = e.value(QStringLiteral("IN_CONDICAO_6")).toString().trimmed();
  // Types "2" and "3" share page 2, while "0" and "1" open the page of their own number. An empty
  // type falls back to page 0.
  const int page = type == QLatin1String("3") ? 2 : type.toInt(&ok);
  ntbTipoFiscal->setCurrentIndex(ok && page >= 0 && page < ntbTipoFiscal->count() ? page : 0);

  // Checking a button emits toggled at once. Without this flag, merely showing a record would
  // write IN_SISTEMA and IN_CONDICAO_6 back to it, and the resulting field change would call this
  // method again. Button changes made from code belong between the two assignments.
  m_filling = true;
  const QString sistema = e.value(QStringLiteral("IN_SISTEMA")).toString().trimmed();
  rdbFiscal->setChecked(sistema == QLatin1String("0"));
  rdgZodad->setChecked(sistema == QLatin1String("2"));
  m_ui->rdgSteward->setChecked(sistema == QLatin1String("3"));
  m_ui->DBRadioButton4->setChecked(type == QLatin1String("0"));
  m_ui->DBRadioButton5->setChecked(type == QLatin1String("1"));
  m_ui->DBRadioButton6->setChecked(type == QLatin1String("2"));
  m_ui->DBRadioButton1->setChecked(type == QLatin1String("3"));
  m_filling = false;
}

void TsysCadIntegracao::showDetails() {
  // The editor decides which details apply; the form only copies the four flags, switching each
  // label together with its field.
  const DetailControls& d = rules().detailControls();
  m_ui->labDetalhamento->setEnabled(d.detalhamento);
  edtDetalhamento->setEnabled(d.detalhamento);
  m_ui->labTipoImposto->setEnabled(d.tipoImposto);
  edtTipoImposto->setEnabled(d.tipoImposto);
  m_ui->labEspecie->setEnabled(d.especie);
  edtEspecie->setEnabled(d.especie);
  m_ui->labSerie->setEnabled(d.serie);
  edtSerie->setEnabled(d.serie);
}

} // namespace ld::integration
