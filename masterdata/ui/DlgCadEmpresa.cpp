/*
 * Ties the company form to an EmpresaEditor: some edits are bound to company columns through the
 * base, the switches go through a FieldBinder, and the branches appear in a grid. Values the user
 * enters go to the editor, and changes in its company and switch datasets lead back to
 * refreshControls, which shows them again. A second route keeps the accountant box in step with
 * its query. The grid moves the branch dataset's cursor, and its keys and double clicks open the
 * branch dialog or delete a branch.
 */
#include "masterdata/ui/DlgCadEmpresa.h"

#include "framework/data/SysTableDataSet.h"
#include "framework/record/FieldInput.h"
#include "framework/ui/data/DataSetModel.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "framework/ui/shell/MainWindow.h"
#include "masterdata/PayrollCompanyTool.h"
#include "masterdata/ui/CadDlgFilial.h"
#include "masterdata/ui/FieldBinder.h"
#include "masterdata/ui/MonthYearDelegate.h"
#include "ui_DlgCadEmpresa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace ld::masterdata {

using namespace ld::fw;

namespace {

// The branch grid: code, name and CNPJ of each branch (with its mask), the
// head office in blue.
class BranchGridModel : public QSortFilterProxyModel {
public:
  // The source model is a child of the proxy and lives as long as it does.
  BranchGridModel(TDataSet& branches, QObject* parent)
      : QSortFilterProxyModel(parent), m_source(new DataSetModel(&branches, this)) {
    setSourceModel(m_source);
  }

  DataSetModel* source() const { return m_source; }

  // Titles go by position among the visible columns, so they fit only while the dataset has its
  // code, name and CNPJ columns in this order. Section 2 is "CNPJ", and section 3 would get an
  // empty title.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
      static const QStringList titles = {QStringLiteral("Código"), QStringLiteral("Nome"),
                                         QStringLiteral("CNPJ")};
      return section >= 0 && section < titles.size() ? titles[section] : QVariant();
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.isValid()) {
      // The index counts visible columns only, so it is mapped back to find the dataset's field.
      const TField* f = m_source->fieldAt(mapToSource(index).column());
      if (f && f->fieldName() == QLatin1String("FL_CGC"))
        return registrationNumberText(QSortFilterProxyModel::data(index, role).toString());
    }
    if (role == Qt::ForegroundRole) {
      // FL_MATRIZ is hidden from the grid, so it is read from the source model at the same row.
      // Trimming lets a padded "S " count as well.
      const int column = sourceColumn(QStringLiteral("FL_MATRIZ"));
      if (column >= 0) {
        const QModelIndex s = m_source->index(mapToSource(index).row(), column);
        if (m_source->data(s).toString().trimmed() == QLatin1String("S")) return QColor(Qt::blue);
      }
    }
    return QSortFilterProxyModel::data(index, role);
  }

protected:
  // A column without a field is hidden, as its name cannot be checked.
  bool filterAcceptsColumn(int column, const QModelIndex&) const override {
    const TField* f = m_source->fieldAt(column);
    if (!f) return false;
    const QString& name = f->fieldName();
    return name == QLatin1String("ID_FILIAL") || name == QLatin1String("FL_NOME") ||
           name == QLatin1String("FL_CGC");
  }

private:
  // Gives -1 when the dataset has no such column, and the caller then leaves the row in its normal
  // colour.
  int sourceColumn(const QString& name) const {
    for (int c = 0; c < m_source->columnCount(); ++c)
      if (const TField* f = m_source->fieldAt(c); f && f->fieldName() == name) return c;
    return -1;
  }

  DataSetModel* m_source;
};

} // namespace

TDlgCadEmpresa::TDlgCadEmpresa(const SecuredItem* menuItem, QWidget* parent)
    : TDlgCadEmpresa(
          std::make_unique<EmpresaEditor>(sysDataModules(), sysControl(), currentMessagePresenter()),
          menuItem, parent) {}

TDlgCadEmpresa::TDlgCadEmpresa(std::unique_ptr<EmpresaEditor> editor, const SecuredItem* menuItem,
                               QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent), m_ui(std::make_unique<Ui::DlgCadEmpresa>()) {
  setObjectName(QStringLiteral("DlgCadEmpresa"));
  setWindowTitle(QStringLiteral("Cadastro de Empresas/Filiais"));
  setProperty("HelpContext", kHelpContext);
  // The binder must exist before the page is built, because the page binds its controls to it.
  m_binder = new FieldBinder(this);
  buildMainPage();

  EmpresaEditor& e = companies();
  // These controls are set by buildMainPage, so the editor can get them only now.
  e.setBranchGridControl(dbgFiliais);
  e.setExercicioControl(edtExercicio);
  e.setGradeControl(cboGrau);
  // Either dataset may change what is shown, so a changed field, state or row set in each of them
  // refreshes all controls.
  for (TDataSet* set : std::initializer_list<TDataSet*>{&e.defTable, &e.qryPropriedades}) {
    connect(set, &TDataSet::fieldChanged, this, &TDlgCadEmpresa::refreshControls);
    connect(set, &TDataSet::stateChanged, this, &TDlgCadEmpresa::refreshControls);
    connect(set, &TDataSet::recordsChanged, this, &TDlgCadEmpresa::refreshControls);
  }
  connect(&e.qryContador, &TDataSet::stateChanged, this, &TDlgCadEmpresa::refreshAccountants);
  // The main window reloads the working company's switches after a save.
  connect(&e, &EmpresaEditor::companySaved, this, [this](int) {
    // Goes up the parents to the nearest main window; a form opened without one just skips this
    // step.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
      if (auto* main = qobject_cast<Tdef_sysMain*>(w)) {
        main->CompanyChanged();
        break;
      }
  });
  // "Mês/Ano Exercício" in the search grid: the month and year, as typed.
  gridLocate->setItemDelegate(new MonthYearDelegate(QStringLiteral("EM_EXERCICIO"), gridLocate));
  // The accountant choices go in first, so the refresh that follows finds them in the box.
  refreshAccountants();
  refreshControls();
}

TDlgCadEmpresa::~TDlgCadEmpresa() = default;

void TDlgCadEmpresa::buildMainPage() {
  EmpresaEditor& e = companies();
  m_ui->setupUi(tabMain);
  edtCodigo = bindFieldEdit(m_ui->edtID_EMPRESA, QStringLiteral("ID_EMPRESA"));
  edtNome = bindFieldEdit(m_ui->edtEM_NOMERAZAO, QStringLiteral("EM_NOMERAZAO"));
  edtFantasia = bindFieldEdit(m_ui->edtEM_FANTASIA, QStringLiteral("EM_FANTASIA"));
  edtExercicio = m_ui->edtExercicio;
  btnZodad = m_ui->btnZodad;
  btnZodad->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton));
  connect(btnZodad, &QToolButton::clicked, this, &TDlgCadEmpresa::startPayrollTool);
  // Only typing comes here, not the setText of refreshControls, so showing the value does not
  // write it back.
  connect(edtExercicio, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (companies().exercicioEditable()) companies().setExercicioText(text);
  });

  // The switches of PROPRIEDADE_EMPRESA.
  auto reader = [&e](const char* field) {
    // The closure keeps its own copy of the column name, since the binder calls it long after this
    // method has ended.
    return [&e, name = QString::fromLatin1(field)] { return e.switchValue(name); };
  };
  auto writer = [&e](const char* field) {
    return [&e, name = QString::fromLatin1(field)](const db::Value& v) {
      // The record must be in edit before a switch can be set. False tells the binder that the
      // value was not taken.
      if (!FieldBinder::ensureEditing(e)) return false;
      e.setSwitch(name, v);
      return true;
    };
  };
  auto check = [&](QCheckBox*& target, QCheckBox* control, const char* field) {
    target = control;
    m_binder->bindCheck(target, reader(field), writer(field));
  };
  auto choice = [&](QComboBox*& target, QComboBox* control, const char* field,
                    const QList<ValueChoice>& choices) {
    target = control;
    m_binder->bindChoice(target, choices, reader(field), writer(field));
  };
  auto text = [&](QLineEdit*& target, QLineEdit* control, const char* field) {
    target = control;
    m_binder->bindText(target, reader(field), writer(field), true);
  };
  check(chkFiliais, m_ui->chkFiliais, "PR_FILIAL");
  check(chkCentroCusto, m_ui->chkCentroCusto, "PR_CENTRO_CUSTO");
  check(chkAutomatizar, m_ui->chkAutomatizar, "PR_CP_AUTOMATICA");
  check(chkLote, m_ui->chkLote, "PR_USAR_LOTE");
  check(chkAssinatura, m_ui->chkAssinatura, "PR_ASSINATURA");
  choice(cboPesquisa, m_ui->cboPesquisa, "PR_PESQ_CODIGO", EmpresaEditor::pesquisaChoices());
  // A grade serves as both parts of its choice, so the text shown is also the value stored.
  QList<ValueChoice> grades;
  for (const QString& g : EmpresaEditor::grades())
    grades << ValueChoice{g, g};
  choice(cboGrau, m_ui->cboGrau, "PR_GRAU", grades);
  text(edtMascara, m_ui->edtMascara, "PR_MASCARA_CODIGO");
  text(edtMoeda, m_ui->edtMoeda, "PR_MOEDA");
  choice(cboSinalMoeda, m_ui->cboSinalMoeda, "PR_SINAL_MOEDA",
         {{QStringLiteral("*"), QStringLiteral("*")}, {QStringLiteral("/"), QStringLiteral("/")}});
  // The currency value: a decimal typed with "," or ".".
  edtValorMoeda = m_ui->edtValorMoeda;
  m_binder->bindNumber(edtValorMoeda, NumberRule{false, 3, 0, 0}, reader("PR_VALOR_MOEDA"),
                       writer("PR_VALOR_MOEDA"), e, QStringLiteral("PR_VALOR_MOEDA"));
  edtDataAbertura = m_ui->edtDataAbertura;
  m_binder->bindDate(edtDataAbertura, reader("PR_DATA_ABERTURA"), writer("PR_DATA_ABERTURA"));
  // The box starts without choices; refreshAccountants fills it from the accountants' query.
  choice(cboContador, m_ui->cboContador, "ID_CONTADOR", {});
  choice(cboEntidade, m_ui->cboEntidade, "PR_COD_ENT_REF_PLANO", EmpresaEditor::entidadeReferencialChoices());
  choice(cboSituacao, m_ui->cboSituacao, "PR_IND_SIT_ESPECIAL", EmpresaEditor::situacaoEspecialChoices());

  dbgFiliais = m_ui->dbgFiliais;
  auto* model = new BranchGridModel(e.qryFilias, dbgFiliais);
  dbgFiliais->setModel(model);
  // Key presses arrive at the view itself but mouse events at its viewport, so the filter is
  // needed on both.
  dbgFiliais->installEventFilter(this);
  // A double click opens the branch box, on a row or on the empty grid.
  dbgFiliais->viewport()->installEventFilter(this);
  connect(dbgFiliais->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, model](const QModelIndex& current) {
            // The dataset follows the selected row, so that commands act on the branch the user
            // sees. During an edit it stays put, because moving would take it off the row being
            // edited.
            if (current.isValid() && !companies().qryFilias.isEditing())
              model->source()->setCurrentRow(model->mapToSource(current).row());
          });
  // Code narrow, name wide, CNPJ its width (the columns come with the rows).
  auto sizeColumns = [this, model] {
    // Before the dataset has its columns there are no three sections to size; the signals
    // connected below run this again when they appear.
    if (model->columnCount() < 3) return;
    QHeaderView* header = dbgFiliais->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, 70);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->resizeSection(2, 160);
  };
  connect(model, &QAbstractItemModel::modelReset, this, sizeColumns);
  connect(model, &QAbstractItemModel::columnsInserted, this, sizeColumns);
  // Covers the case where the columns are already there and no signal will come.
  sizeColumns();
}

void TDlgCadEmpresa::refreshAccountants() {
  // The blank entry comes first, so a company without an accountant has a choice too. While the
  // query is closed it is the only entry.
  QList<ValueChoice> choices{{QString(), QString()}};
  const SqlQuery& q = companies().qryContador;
  for (int row = 0; q.isActive() && row < q.recordCount(); ++row)
    choices << ValueChoice{q.recordValue(row, 1).toString(), q.recordValue(row, 0).toString()};
  m_binder->setChoices(cboContador, choices);
}

void TDlgCadEmpresa::refreshControls() {
  m_binder->refresh();
  EmpresaEditor& e = companies();
  const QString exercise = e.exercicioText();
  // While the user types in an editable exercise the text is left alone, since rewriting it could
  // move the cursor or change a half-typed value. Once the focus leaves, the next refresh shows
  // the editor's text.
  if (edtExercicio->text() != exercise && !(e.exercicioEditable() && edtExercicio->hasFocus()))
    edtExercicio->setText(exercise);
  edtExercicio->setEnabled(e.exercicioEditable());
}

// Returning true stops the grid from handling the event as well; other keys and mouse events go on
// to the base.
bool TDlgCadEmpresa::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbgFiliais->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    openBranchDialog();
    return true;
  }
  if (watched == dbgFiliais && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Qt reports the main Enter key and the one on the keypad as different keys, so both are
    // tested.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F11) {
      openBranchDialog();
      return true;
    }
    if (key == Qt::Key_Delete) {
      companies().deleteSelectedBranch();
      return true;
    }
  }
  return TDlgDefault::eventFilter(watched, event);
}

// Returns null when branches may not be edited and also after the dialog has been shown and
// closed. With show false the caller gets the prepared dialog, still a child of this form.
TsysCadDlgFilial* TDlgCadEmpresa::openBranchDialog(bool show) {
  if (!companies().canEditBranches()) return nullptr;
  auto* dialog = new TsysCadDlgFilial(companies(), companies().presenter(), this);
  dialog->startIfEmpty();
  if (!show) return dialog;
  dialog->exec();
  // The form is the dialog's parent, so without this each opening would leave a closed dialog
  // behind until the form itself goes.
  delete dialog;
  return nullptr;
}

// Only a failed start gives a message, made from the result and the tool's path; a successful one
// stays silent.
void TDlgCadEmpresa::startPayrollTool() {
  const TsysControl& session = companies().session();
  const PayrollToolResult result = StartPayrollCompanyTool(session, m_starter);
  if (result != PayrollToolResult::Started)
    ShowErrorMessage(companies().presenter(), PayrollToolMessage(result, PayrollCompanyToolPath(session)));
}

} // namespace ld::masterdata
