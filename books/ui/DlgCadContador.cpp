/*
 * Builds the accountant form by tying its edits and combos to the fields of the AccountantEditor's
 * record. A FieldBinder carries the values both ways, with small writers in between that normalise
 * text before it is stored. Dataset signals make the binder show the record again, and the field
 * rules are told which control belongs to them. Picking a person type only switches document edits
 * on or off. The controls must exist before they are bound, and the bindings before the first
 * refresh.
 */
#include "books/ui/DlgCadContador.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "masterdata/CadFilial.h"
#include "masterdata/ui/FieldBinder.h"
#include "ui_DlgCadContador.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace ld::books {

using namespace ld::fw;
using masterdata::FieldBinder;
using masterdata::ValueChoice;

TDlgCadContador::TDlgCadContador(const SecuredItem* menuItem, QWidget* parent)
    : TDlgCadContador(
          std::make_unique<AccountantEditor>(sysDataModules(), sysControl(), currentMessagePresenter()),
          menuItem, parent) {}

// The editor is moved into the base first, so the parameter is empty in the body and the code goes
// through accountants() instead. The downcast there holds because only an AccountantEditor can be
// passed in.
TDlgCadContador::TDlgCadContador(std::unique_ptr<AccountantEditor> editor, const SecuredItem* menuItem,
                                 QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent), m_ui(std::make_unique<Ui::DlgCadContador>()) {
  setObjectName(QStringLiteral("DlgCadContador"));
  setWindowTitle(QStringLiteral("Contador"));
  // Creates the controls inside the base form's tabMain; the pointers copied from m_ui below are
  // not usable before this call.
  m_ui->setupUi(tabMain);
  m_binder = new FieldBinder(this);
  AccountantEditor& e = accountants();

  // The code field goes through the base's bindFieldEdit, which yields a TDBEdit, and not through
  // the binder.
  DBEdit1 = bindFieldEdit(m_ui->DBEdit1, QStringLiteral("ID_CONTADOR"));
  DBEdit2 = m_ui->DBEdit2;
  cboTipoPessoa = m_ui->cboTipoPessoa;
  DBEdit4 = m_ui->DBEdit4;
  DBEdit11 = m_ui->DBEdit11;
  DBEdit12 = m_ui->DBEdit12;
  lblCPF = m_ui->lblCPF;
  lblCNPJ = m_ui->lblCNPJ;
  lblCEI = m_ui->lblCEI;
  wwDBLookupCombo2 = m_ui->wwDBLookupCombo2;
  DBEdit8 = m_ui->DBEdit8;
  dt_validade_crc = m_ui->dt_validade_crc;
  edt_email = m_ui->edt_email;

  const auto read = [&e](const char* field) {
    return FieldBinder::recordReader(e, QString::fromLatin1(field));
  };
  const auto write = [&e](const char* field) {
    return FieldBinder::recordWriter(e, QString::fromLatin1(field));
  };
  // Reader and writer are both made from the one field name in a row, so they cannot point at
  // different columns.
  const std::pair<QLineEdit*, const char*> upper[] = {{DBEdit2, "CO_NOME"},
                                                      {m_ui->DBEdit3, "CO_CRC"},
                                                      {DBEdit12, "CO_CEI"},
                                                      {m_ui->DBEdit5, "CO_ENDERECO"},
                                                      {m_ui->DBEdit9, "CO_NUMERO"},
                                                      {m_ui->DBEdit7, "CO_COMPLEMENTO"},
                                                      {m_ui->DBEdit6, "CO_BAIRRO"},
                                                      {m_ui->edt_uf_crc, "CO_UF_CRC"},
                                                      {m_ui->edt_num_seq_crc, "CO_NUM_SEQ_CRC"}};
  for (const auto& binding : upper)
    m_binder->bindText(binding.first, read(binding.second), write(binding.second), true);

  // Documents and CEP: typed with their punctuation, kept as digits.
  const std::pair<QLineEdit*, const char*> documents[] = {
      {DBEdit4, "CO_CPF"}, {DBEdit11, "CO_CNPJ"}, {m_ui->DBEdit10, "CO_CEP"}};
  for (const auto& binding : documents) {
    // Captured by value below, because the lambda runs long after this loop variable is gone. A
    // CPF typed as 123.456.789-09 is stored as 12345678909, and a text with nothing left is stored
    // as an empty Value, not as empty text.
    const FieldBinder::Writer store = write(binding.second);
    m_binder->bindText(
        binding.first, read(binding.second),
        [store](const db::Value& v) {
          const QString kept = masterdata::registrationNumberOf(v.toString());
          return store(kept.isEmpty() ? db::Value() : db::Value(kept));
        },
        true);
  }
  // The telephone takes digits and its punctuation only.
  DBEdit8->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9() -]*")), DBEdit8));
  // A validator limits typing but not text set by code, and telephoneText is applied to whatever
  // reaches the writer.
  const FieldBinder::Writer storePhone = write("CO_TELEFONE");
  m_binder->bindText(DBEdit8, read("CO_TELEFONE"), [storePhone](const db::Value& v) {
    const QString kept = AccountantEditor::telephoneText(v.toString());
    return storePhone(kept.isEmpty() ? db::Value() : db::Value(kept));
  });
  const FieldBinder::Writer storeEmail = write("CO_EMAIL");
  m_binder->bindText(edt_email, read("CO_EMAIL"), [storeEmail](const db::Value& v) {
    const QString kept = v.toString().toLower();
    return storeEmail(kept.isEmpty() ? db::Value() : db::Value(kept));
  });
  // A two-digit year is completed when the edit is left (before the
  // binder shows the stored date again).
  const FieldBinder::Writer storeValidity = write("CO_DT_CRC");
  // Qt runs slots in the order they were connected, so this must stay above bindDate. A text that
  // gives no valid date stores nothing here.
  connect(dt_validade_crc, &QLineEdit::editingFinished, this, [this, storeValidity] {
    const QDate d = AccountantEditor::validityDate(dt_validade_crc->text());
    if (d.isValid()) storeValidity(db::Value(d));
  });
  m_binder->bindDate(dt_validade_crc, read("CO_DT_CRC"), storeValidity);

  QList<ValueChoice> types;
  for (const PersonTypeChoice& t : AccountantEditor::personTypes())
    types << ValueChoice{t.caption, t.value};
  m_binder->bindChoice(cboTipoPessoa, types, read("CO_TIPO_PESSOA"), write("CO_TIPO_PESSOA"));
  // The activated signal comes from a user's pick, not from a refresh that sets the index.
  connect(cboTipoPessoa, &QComboBox::activated, this, &TDlgCadContador::defTableCO_TIPO_PESSOASetText);

  // A town named Campinas with uf SP and id 12 is listed as "Campinas / SP" with the value "12".
  // The list is read once, when the form is built.
  QList<ValueChoice> towns;
  towns.reserve(e.municipalities().size());
  for (const AccountantEditor::Municipality& m : e.municipalities())
    towns << ValueChoice{m.name + QStringLiteral(" / ") + m.uf, QString::number(m.id)};
  m_binder->bindChoice(wwDBLookupCombo2, towns, read("ID_MUNICIPIO"), write("ID_MUNICIPIO"));

  bindRuleControl("CO_NOME", DBEdit2);
  bindRuleControl("CO_CRC", m_ui->DBEdit3);
  bindRuleControl("CO_CPF", DBEdit4);
  bindRuleControl("ID_MUNICIPIO", wwDBLookupCombo2);
  bindRuleControl("CO_TIPO_PESSOA", cboTipoPessoa);
  e.setDocumentControls(DBEdit4, DBEdit11);

  // Both signals share one pointer type, which the braced list requires.
  for (auto signal : {&TDataSet::stateChanged, &TDataSet::recordsChanged})
    connect(&e.defTable, signal, m_binder, &FieldBinder::refresh);
  connect(&e.defTable, &TDataSet::fieldChanged, m_binder, &FieldBinder::refresh);
  // Signals sent before the connections above were missed, so the controls are filled once by
  // hand.
  m_binder->refresh();
}

// Defined here because the header only declares Ui::DlgCadContador, and unique_ptr needs the
// complete type to delete it.
TDlgCadContador::~TDlgCadContador() = default;

// A field without a rule gives a negative index and is skipped silently, so a misspelt name goes
// unnoticed.
void TDlgCadContador::bindRuleControl(const char* field, QObject* control) {
  AccountantEditor& e = accountants();
  const int rule = e.defTable.Commands.IndexOfField(&e.defTable, QString::fromLatin1(field));
  if (rule >= 0) e.defTable.Commands.at(rule).SetControl(control);
}

// Only sets the enabled state; storing the type is left to the writer given to bindChoice. It
// relies on the item data holding the type's value.
void TDlgCadContador::defTableCO_TIPO_PESSOASetText(int index) {
  applyDocumentEdits(cboTipoPessoa->itemData(index).toString());
}

// Each edit is switched together with its label, and the text already in it is left as it is.
void TDlgCadContador::applyDocumentEdits(const QString& personType) {
  const DocumentEdits on = AccountantEditor::documentEditsFor(personType);
  DBEdit11->setEnabled(on.cnpj);
  lblCNPJ->setEnabled(on.cnpj);
  DBEdit12->setEnabled(on.cei);
  lblCEI->setEnabled(on.cei);
  DBEdit4->setEnabled(on.cpf);
  lblCPF->setEnabled(on.cpf);
}

} // namespace ld::books
