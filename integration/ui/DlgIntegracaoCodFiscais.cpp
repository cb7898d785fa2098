/*
 * Lets the user edit the rules of one fiscal code in a table and writes them on confirmation. The
 * model reads and changes a FiscalCodeRules object owned by the dialog, and the delegate supplies
 * the editors and turns their content into codes. An edit goes from the delegate's setModelData to
 * the model's setData, which opens the row, sets the field and posts the row; the dataChanged
 * signal then makes the dialog update its confirm button. Deleting, cancelling a row and
 * confirming act on the rules directly, so the dialog rebuilds the model with reload() afterwards.
 */
#include "integration/ui/DlgIntegracaoCodFiscais.h"

#include "integration/ui/DlgImpostos.h"
#include "ui_DlgIntegracaoCodFiscais.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace ld::integration {

using namespace ld::fw;
using FiscalSide = FiscalCodeRules::Side;

namespace {

struct GridColumn {
  const char* caption;
  const char* field;
};

// The position in this array is the grid's column number. Reordering it means changing the Column
// enum too, as well as the plain 2 and 4 used for the editor lengths and the column widths.
constexpr GridColumn kColumns[] = {
    {"Conta Débito", "ID_PLANO_DEBITO"}, {"Conta Crédito", "ID_PLANO_CREDITO"},
    {"Descrição", "IN_DESCRICAO"},       {"Pagamento", "IN_TIPO"},
    {"Detalhamento", "IN_DETALHAMENTO"}, {"Imposto", "IN_CONDICAO_2"},
    {"Espécie", "IN_CONDICAO_3"},        {"Série", "IN_CONDICAO_4"},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));
enum Column { ColDebit = 0, ColCredit = 1, ColPayment = 3, ColTax = 5 };

// The stored value comes second in each pair; data() looks up the caption by it and the drop-down
// carries it as item data.
const QList<masterdata::ValueChoice>& payments() {
  static const QList<masterdata::ValueChoice> list{{QStringLiteral("A Vista"), QStringLiteral("0")},
                                                   {QStringLiteral("A Prazo"), QStringLiteral("1")}};
  return list;
}

} // namespace

// The cache of the code's rules as a grid; the row under edit shows its
// buffer.
class FiscalCodeRulesModel : public QAbstractTableModel {
public:
  FiscalCodeRulesModel(FiscalCodeRules& rules, QObject* parent)
      : QAbstractTableModel(parent), m_rules(rules) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    // A query that is not active counts as an empty grid, so the view never asks for values before
    // the rules are open.
    return parent.isValid() || !m_rules.rows().isActive() ? 0 : m_rules.rows().recordCount();
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : kColumnCount;
  }

  db::Value value(int row, int column) const {
    const SqlQuery& q = m_rules.rows();
    const QString field = QString::fromLatin1(kColumns[column].field);
    // While a row is being edited its new values exist only in the edit buffer, so that row is
    // read through fieldByName; the other rows come from the stored records.
    if (q.isEditing() && q.currentIndex() == row) return q.fieldByName(field).value();
    return q.recordValue(row, q.fields().indexOf(field));
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const db::Value v = value(index.row(), index.column());
    // Editors get the raw code, not the caption shown in the cell, because setEditorData searches
    // the drop-downs by code. A null becomes an invalid QVariant.
    if (role == Qt::EditRole) return v.isNull() ? QVariant() : QVariant(v.toString().trimmed());
    if (role != Qt::DisplayRole) return {};
    if (v.isNull()) return {};
    if (index.column() == ColDebit || index.column() == ColCredit)
      return m_rules.accountName(static_cast<int>(v.toInt()));
    const QString text = v.toString().trimmed();
    // A payment value that matches neither entry falls through and is shown as it is stored.
    if (index.column() == ColPayment)
      for (const auto& p : payments())
        if (p.value == text) return p.caption;
    return text;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
      return {};
    return QString::fromUtf8(kColumns[section].caption);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
  }

  // A changed cell goes to the row's buffer; the row is checked and posted
  // to the cache at once (a refused row stays in edit).
  bool setData(const QModelIndex& index, const QVariant& data, int role) override {
    if (!index.isValid() || role != Qt::EditRole) return false;
    // The row has to be in edit before a field can be set; if the rules refuse that, nothing is
    // changed and no signal is sent.
    if (!m_rules.editRow(index.row())) return false;
    bool done = false;
    if (index.column() == ColDebit || index.column() == ColCredit) {
      done = m_rules.setAccount(index.column() == ColDebit ? FiscalSide::Debit : FiscalSide::Credit,
                                data.toInt());
    } else {
      const QString text = data.toString();
      // Blank text is stored as null, so clearing a cell removes its value instead of leaving an
      // empty string.
      done = m_rules.setValue(QString::fromLatin1(kColumns[index.column()].field),
                              text.trimmed().isEmpty() ? db::Value() : db::Value(text));
    }
    // Posting happens only after the field was accepted. The result of this method tells whether
    // the value was set, not whether the row could be posted.
    if (done) m_rules.postRow();
    // The signal covers the whole row, and is sent after a refused value as well, so that the
    // cells are read again and the dialog's button is brought up to date.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1));
    return done;
  }

  // A full reset is used because deleting or cancelling can change the number of rows. It also
  // clears the view's current cell.
  void reload() {
    beginResetModel();
    endResetModel();
  }

private:
  FiscalCodeRules& m_rules;
};

namespace {

// Drop-downs for the account, payment and tax columns; line edits for the
// others.
class FiscalCodeRulesDelegate : public QStyledItemDelegate {
public:
  FiscalCodeRulesDelegate(const FiscalCodeRules& rules, QObject* parent)
      : QStyledItemDelegate(parent), m_rules(rules) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    const int column = index.column();
    if (column == ColDebit || column == ColCredit) {
      auto* box = new QComboBox(parent);
      // The text tells accounts of the same name apart by parent and grade; the id travels as item
      // data and is what setModelData hands on.
      for (const masterdata::AccountListRow& a : m_rules.accounts())
        box->addItem(QStringLiteral("%1 (%2) - grau %3").arg(a.name, a.parentName).arg(a.grade), a.id);
      return box;
    }
    if (column == ColPayment || column == ColTax) {
      auto* box = new QComboBox(parent);
      // Only the tax box accepts free text; payment is limited to its two entries.
      box->setEditable(column == ColTax);
      // A typed tax type is kept as typed (see setModelData).
      box->setInsertPolicy(QComboBox::NoInsert);
      const QList<masterdata::ValueChoice> list =
          column == ColTax ? TaxTypeChoices(TaxTypeList::Grid) : payments();
      // Tax entries read like "05 - SIMPLES". The " - " put in here is the separator typedTaxType
      // splits on, so the two must stay the same.
      for (const auto& c : list)
        box->addItem(column == ColTax ? c.value + QStringLiteral(" - ") + c.caption : c.caption, c.value);
      return box;
    }
    auto* edit = new QLineEdit(parent);
    // Description takes 40 characters, detail 5, and the remaining text columns 20.
    edit->setMaxLength(column == 2 ? 40 : (column == 4 ? 5 : 20));
    Q_UNUSED(option)
    return edit;
  }

  // Account boxes hold numeric ids and the others hold text codes, so the value is searched both
  // ways and the column decides which result counts. A value that is not found gives index -1, an
  // empty selection; in the tax box its text is then put back, so a code outside the list survives
  // opening the editor.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QVariant v = index.data(Qt::EditRole);
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      const int at = box->findData(v.toString());
      const int account = box->findData(v.toInt());
      box->setCurrentIndex(index.column() <= ColCredit ? account : at);
      if (box->isEditable() && at < 0) box->setEditText(v.toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      // With nothing selected this is an invalid QVariant, which setData reads as account 0 in the
      // account columns and as null in the payment column.
      QVariant v = box->currentData();
      if (box->isEditable()) v = typedTaxType(box);
      model->setData(index, v, Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

private:
  // The code of a typed tax type. The box completes "05" to the whole text
  // of its entry ("05 - SIMPLES"): an entry's text, or one that starts
  // like an entry's text, gives the code before " - "; anything else is
  // taken as typed.
  static QVariant typedTaxType(const QComboBox* box) {
    const QString typed = box->currentText().trimmed();
    // MatchFixedString compares the whole text without regard to case, so "05 - simples" finds the
    // entry and gives "05". A bare "05" matches no entry and has no dash, so it is returned as
    // typed.
    const int at = box->findText(typed, Qt::MatchFixedString);
    if (at >= 0) return box->itemData(at);
    const qsizetype dash = typed.indexOf(QStringLiteral(" - "));
    return dash > 0 ? typed.left(dash).trimmed() : typed;
  }

  const FiscalCodeRules& m_rules;
};

} // namespace

TsysDlgIntegracaoCodFiscais::TsysDlgIntegracaoCodFiscais(TsysDataModules& modules, TsysControl& session,
                                                         MessagePresenter& presenter,
                                                         const QString& fiscalCode, QWidget* parent)
    : TsysFormDialogo(parent), m_ui(std::make_unique<Ui::DlgIntegracaoCodFiscais>()),
      m_rules(modules, session, presenter, fiscalCode) {
  setObjectName(QStringLiteral("sysIntegracaoCodFiscais"));
  setWindowTitle(QStringLiteral("Alterar configurações para código fiscal"));
  def_labComentario->setText(QStringLiteral("Alterar configurações para código fiscal"));
  def_labDescComentario->setText(QStringLiteral("Contas e condições das configurações do código fiscal"));
  m_ui->setupUi(addClientPage());
  edtCodigo = m_ui->edtCodigo;
  wwDBGrid1 = m_ui->wwDBGrid1;
  edtCodigo->setText(fiscalCode);
  btnGravar = addButton(QStringLiteral("&Confirmar"), QStringLiteral("btnGravar"));
  connect(btnGravar, &QPushButton::clicked, this, &TsysDlgIntegracaoCodFiscais::btnGravarClick);
  // An auto-default button would be pressed by Enter anywhere in the dialog, which would confirm
  // or cancel while the user is working in the grid.
  for (QPushButton* b : {btnGravar, def_btnCancelar})
    b->setAutoDefault(false);

  // The result is kept because refresh() leaves the confirm button disabled when opening failed.
  m_opened = m_rules.open();
  m_model = new FiscalCodeRulesModel(m_rules, this);
  wwDBGrid1->setModel(m_model);
  wwDBGrid1->setItemDelegate(new FiscalCodeRulesDelegate(m_rules, this));
  wwDBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  // The filter sees the grid's keys before the view does. Keys typed into an open cell editor go
  // to that editor and do not pass through here.
  wwDBGrid1->installEventFilter(this);
  wwDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  wwDBGrid1->setColumnWidth(ColDebit, 170);
  wwDBGrid1->setColumnWidth(ColCredit, 170);
  wwDBGrid1->setColumnWidth(2, 170);
  for (int column = 3; column < kColumnCount; ++column)
    wwDBGrid1->setColumnWidth(column, 90);
  connect(m_model, &QAbstractItemModel::dataChanged, this, &TsysDlgIntegracaoCodFiscais::refresh);
  resize(1040, 420);
  refresh();
}

TsysDlgIntegracaoCodFiscais::~TsysDlgIntegracaoCodFiscais() = default;

// Only the button is touched here; callers that change the set of rows call reload() first.
void TsysDlgIntegracaoCodFiscais::refresh() {
  btnGravar->setEnabled(m_opened && m_rules.canConfirm());
}

bool TsysDlgIntegracaoCodFiscais::eventFilter(QObject* watched, QEvent* event) {
  if (watched == wwDBGrid1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int row = wwDBGrid1->currentIndex().row();
    // The row is -1 when no cell is current, and the key is then passed on.
    if (key == Qt::Key_Delete && row >= 0) {
      m_rules.deleteRow(row);
      m_model->reload();
      refresh();
      return true;
    }
    // Escape is taken only while a row is in edit, where it drops that row's changes. Otherwise it
    // goes on to the dialog, where Qt's default is to reject.
    if (key == Qt::Key_Escape && m_rules.rows().isEditing()) {
      m_rules.cancelRow();
      m_model->reload();
      refresh();
      return true;
    }
  }
  return TsysFormDialogo::eventFilter(watched, event);
}

void TsysDlgIntegracaoCodFiscais::btnGravarClick() {
  const bool done = m_rules.confirm();
  // The grid is rebuilt whether or not confirming worked, so a dialog that stays open shows the
  // present state of the rules.
  m_model->reload();
  refresh();
  if (done) accept();
}

void TsysDlgIntegracaoCodFiscais::reject() {
  m_rules.cancel();
  TsysFormDialogo::reject();
}

bool OpenIntegrationCodeGrid(QWidget* parent, const QString& fiscalCode,
                             const std::function<void(bool deletes)>& rightsCheck) {
  TsysDlgIntegracaoCodFiscais dialog(sysDataModules(), sysControl(), currentMessagePresenter(), fiscalCode,
                                     parent);
  // The check is set after the constructor has read the rules but before exec(), so it is in place
  // when the user can first confirm.
  dialog.rules().setRightsCheck(rightsCheck);
  return dialog.exec() == QDialog::Accepted;
}

} // namespace ld::integration
