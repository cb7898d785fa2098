#include "masterdata/ui/DlgCadEmpresa.h"

#include "framework/data/SysTableDataSet.h"
#include "framework/ui/base/DataSetModel.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "framework/ui/shell/MainWindow.h"
#include "masterdata/PayrollCompanyTool.h"
#include "masterdata/ui/CadDlgFilial.h"
#include "masterdata/ui/FieldBinder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace ld::masterdata {

using namespace ld::fw;

namespace {

// The branch grid: code, name and CNPJ of each branch, the head office in blue.
class BranchGridModel : public QSortFilterProxyModel {
public:
  BranchGridModel(TDataSet& branches, QObject* parent)
      : QSortFilterProxyModel(parent), m_source(new DataSetModel(&branches, this)) {
    setSourceModel(m_source);
  }

  DataSetModel* source() const { return m_source; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
      static const QStringList titles = {QStringLiteral("Código"), QStringLiteral("Nome"),
                                         QStringLiteral("CNPJ")};
      return section >= 0 && section < titles.size() ? titles[section] : QVariant();
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::ForegroundRole) {
      const int column = sourceColumn(QStringLiteral("FL_MATRIZ"));
      if (column >= 0) {
        const QModelIndex s = m_source->index(mapToSource(index).row(), column);
        if (m_source->data(s).toString().trimmed() == QLatin1String("S")) return QColor(Qt::blue);
      }
    }
    return QSortFilterProxyModel::data(index, role);
  }

protected:
  bool filterAcceptsColumn(int column, const QModelIndex&) const override {
    const TField* f = m_source->fieldAt(column);
    if (!f) return false;
    const QString& name = f->fieldName();
    return name == QLatin1String("ID_FILIAL") || name == QLatin1String("FL_NOME") ||
           name == QLatin1String("FL_CGC");
  }

private:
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
    : TDlgDefault(std::move(editor), menuItem, parent) {
  setObjectName(QStringLiteral("DlgCadEmpresa"));
  setWindowTitle(QStringLiteral("Cadastro de Empresas/Filiais"));
  setProperty("HelpContext", kHelpContext);
  m_binder = new FieldBinder(this);
  buildMainPage();

  EmpresaEditor& e = companies();
  e.setBranchGridControl(dbgFiliais);
  e.setExercicioControl(edtExercicio);
  e.setGradeControl(cboGrau);
  for (TDataSet* set : std::initializer_list<TDataSet*>{&e.defTable, &e.qryPropriedades}) {
    connect(set, &TDataSet::fieldChanged, this, &TDlgCadEmpresa::refreshControls);
    connect(set, &TDataSet::stateChanged, this, &TDlgCadEmpresa::refreshControls);
    connect(set, &TDataSet::recordsChanged, this, &TDlgCadEmpresa::refreshControls);
  }
  connect(&e.qryContador, &TDataSet::stateChanged, this, &TDlgCadEmpresa::refreshAccountants);
  // The main window reloads the working company's switches after a save.
  connect(&e, &EmpresaEditor::companySaved, this, [this](int) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
      if (auto* main = qobject_cast<Tdef_sysMain*>(w)) {
        main->CompanyChanged();
        break;
      }
  });
  refreshAccountants();
  refreshControls();
}

TDlgCadEmpresa::~TDlgCadEmpresa() = default;

void TDlgCadEmpresa::buildMainPage() {
  EmpresaEditor& e = companies();
  auto* page = new QVBoxLayout(tabMain);

  auto* company = new QGroupBox(QStringLiteral("Empresa"), tabMain);
  auto* cg = new QGridLayout(company);
  cg->setColumnStretch(3, 1);
  edtCodigo = addFieldEdit(QStringLiteral("ID_EMPRESA"));
  edtNome = addFieldEdit(QStringLiteral("EM_NOMERAZAO"));
  edtFantasia = addFieldEdit(QStringLiteral("EM_FANTASIA"));
  edtCodigo->setFixedWidth(90);
  edtExercicio = new QLineEdit(company);
  edtExercicio->setObjectName(QStringLiteral("edtExercicio"));
  edtExercicio->setInputMask(QStringLiteral("99/9999;_"));
  edtExercicio->setFixedWidth(90);
  auto label = [](const char* text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setBuddy(buddy);
    return l;
  };
  cg->addWidget(label("Cód. Empresa", edtCodigo, company), 0, 0);
  cg->addWidget(edtCodigo, 0, 1);
  cg->addWidget(label("Mês/Ano Exercício", edtExercicio, company), 0, 2, Qt::AlignRight);
  cg->addWidget(edtExercicio, 0, 3, Qt::AlignLeft);
  cg->addWidget(label("Nome Empresa", edtNome, company), 1, 0);
  cg->addWidget(edtNome, 1, 1, 1, 3);
  cg->addWidget(label("Nome Fantasia", edtFantasia, company), 2, 0);
  cg->addWidget(edtFantasia, 2, 1, 1, 3);
  btnZodad = new QToolButton(company);
  btnZodad->setObjectName(QStringLiteral("btnZodad"));
  btnZodad->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton));
  btnZodad->setToolTip(QStringLiteral("Importar Empresa do Vantor Zodad"));
  cg->addWidget(btnZodad, 0, 4);
  connect(btnZodad, &QToolButton::clicked, this, &TDlgCadEmpresa::startPayrollTool);
  connect(edtExercicio, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (companies().exercicioEditable()) companies().setExercicioText(text);
  });
  page->addWidget(company);

  // The switches of PROPRIEDADE_EMPRESA.
  auto* box = new QGroupBox(QStringLiteral("Parâmetros"), tabMain);
  auto* sg = new QGridLayout(box);
  sg->setColumnStretch(1, 1);
  sg->setColumnStretch(3, 1);
  auto reader = [&e](const char* field) {
    return [&e, name = QString::fromLatin1(field)] { return e.switchValue(name); };
  };
  auto writer = [&e](const char* field) {
    return [&e, name = QString::fromLatin1(field)](const db::Value& v) {
      if (!FieldBinder::ensureEditing(e)) return false;
      e.setSwitch(name, v);
      return true;
    };
  };
  auto check = [&](QCheckBox*& target, const char* name, const char* caption, const char* field, int row,
                   int col) {
    target = new QCheckBox(QString::fromUtf8(caption), box);
    target->setObjectName(QString::fromLatin1(name));
    m_binder->bindCheck(target, reader(field), writer(field));
    sg->addWidget(target, row, col);
  };
  auto choice = [&](QComboBox*& target, const char* name, const char* caption, const char* field,
                    const QList<ValueChoice>& choices, int row, int col) {
    target = new QComboBox(box);
    target->setObjectName(QString::fromLatin1(name));
    m_binder->bindChoice(target, choices, reader(field), writer(field));
    sg->addWidget(label(caption, target, box), row, col);
    sg->addWidget(target, row, col + 1);
  };
  auto text = [&](QLineEdit*& target, const char* name, const char* caption, const char* field, int row,
                  int col) {
    target = new QLineEdit(box);
    target->setObjectName(QString::fromLatin1(name));
    m_binder->bindText(target, reader(field), writer(field), true);
    sg->addWidget(label(caption, target, box), row, col);
    sg->addWidget(target, row, col + 1);
  };
  check(chkFiliais, "chkFiliais", "Filiais", "PR_FILIAL", 0, 0);
  check(chkCentroCusto, "chkCentroCusto", "Centro de custo", "PR_CENTRO_CUSTO", 0, 1);
  check(chkAutomatizar, "chkAutomatizar", "Automatizar lançamento", "PR_CP_AUTOMATICA", 0, 2);
  check(chkLote, "chkLote", "Controle de lote", "PR_USAR_LOTE", 0, 3);
  check(chkAssinatura, "chkAssinatura", "Imprimir assinatura", "PR_ASSINATURA", 1, 0);
  choice(cboPesquisa, "cboPesquisa", "Pesquisar por", "PR_PESQ_CODIGO", EmpresaEditor::pesquisaChoices(), 2,
         0);
  QList<ValueChoice> grades;
  for (const QString& g : EmpresaEditor::grades())
    grades << ValueChoice{g, g};
  choice(cboGrau, "cboGrau", "Graus", "PR_GRAU", grades, 2, 2);
  cboGrau->setToolTip(QStringLiteral("Número de graus do plano de contas"));
  text(edtMascara, "edtMascara", "Máscara para o código ordenado", "PR_MASCARA_CODIGO", 3, 0);
  text(edtMoeda, "edtMoeda", "Descrição moeda", "PR_MOEDA", 4, 0);
  choice(cboSinalMoeda, "cboSinalMoeda", "Oper. conversão", "PR_SINAL_MOEDA",
         {{QStringLiteral("*"), QStringLiteral("*")}, {QStringLiteral("/"), QStringLiteral("/")}}, 4, 2);
  // The currency value: a decimal typed with "," or ".".
  edtValorMoeda = new QLineEdit(box);
  edtValorMoeda->setObjectName(QStringLiteral("edtValorMoeda"));
  edtValorMoeda->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_binder->bindText(
      edtValorMoeda,
      [&e] {
        const db::Value v = e.switchValue(QStringLiteral("PR_VALOR_MOEDA"));
        return v.isNull() ? v : db::Value(v.toMoney().toString(3, QLatin1Char(',')));
      },
      [&e, write = writer("PR_VALOR_MOEDA")](const db::Value& v) {
        if (v.isNull()) return write(v);
        const auto m =
            Money::parse(v.toString().replace(QLatin1Char(','), QLatin1Char('.')), QLatin1Char('.'));
        return m ? write(db::Value(*m)) : true; // a number still being typed
      });
  sg->addWidget(label("Valor moeda", edtValorMoeda, box), 5, 0);
  sg->addWidget(edtValorMoeda, 5, 1);
  edtDataAbertura = new QLineEdit(box);
  edtDataAbertura->setObjectName(QStringLiteral("edtDataAbertura"));
  m_binder->bindDate(edtDataAbertura, reader("PR_DATA_ABERTURA"), writer("PR_DATA_ABERTURA"));
  sg->addWidget(label("Data Abertura", edtDataAbertura, box), 5, 2);
  sg->addWidget(edtDataAbertura, 5, 3);
  choice(cboContador, "cboContador", "Nome contador", "ID_CONTADOR", {}, 6, 0);
  choice(cboEntidade, "cboEntidade", "Cód. da Instituição Responável Plano Contas", "PR_COD_ENT_REF_PLANO",
         EmpresaEditor::entidadeReferencialChoices(), 7, 0);
  choice(cboSituacao, "cboSituacao", "Ind. Sit. Especial", "PR_IND_SIT_ESPECIAL",
         EmpresaEditor::situacaoEspecialChoices(), 8, 0);
  sg->addWidget(cboEntidade, 7, 1, 1, 3);
  sg->addWidget(cboSituacao, 8, 1, 1, 3);
  page->addWidget(box);

  auto* branches = new QGroupBox(QStringLiteral("&Filiais"), tabMain);
  auto* bl = new QVBoxLayout(branches);
  dbgFiliais = new QTableView(branches);
  dbgFiliais->setObjectName(QStringLiteral("dbgFiliais"));
  dbgFiliais->setToolTip(QStringLiteral("Duplo clique para adicionar/alterar/excluir"));
  dbgFiliais->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgFiliais->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgFiliais->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgFiliais->horizontalHeader()->setStretchLastSection(false);
  dbgFiliais->verticalHeader()->hide();
  dbgFiliais->setMinimumHeight(110);
  auto* model = new BranchGridModel(e.qryFilias, dbgFiliais);
  dbgFiliais->setModel(model);
  dbgFiliais->installEventFilter(this);
  connect(dbgFiliais, &QTableView::doubleClicked, this, [this] { openBranchDialog(); });
  connect(dbgFiliais->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, model](const QModelIndex& current) {
            if (current.isValid() && !companies().qryFilias.isEditing())
              model->source()->setCurrentRow(model->mapToSource(current).row());
          });
  // Code narrow, name wide, CNPJ its width (the columns come with the rows).
  auto sizeColumns = [this, model] {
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
  sizeColumns();
  bl->addWidget(dbgFiliais);
  page->addWidget(branches, 1);
}

void TDlgCadEmpresa::refreshAccountants() {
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
  if (edtExercicio->text() != exercise && !(e.exercicioEditable() && edtExercicio->hasFocus()))
    edtExercicio->setText(exercise);
  edtExercicio->setEnabled(e.exercicioEditable());
}

bool TDlgCadEmpresa::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbgFiliais && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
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

TsysCadDlgFilial* TDlgCadEmpresa::openBranchDialog(bool show) {
  if (!companies().canEditBranches()) return nullptr;
  auto* dialog = new TsysCadDlgFilial(companies(), companies().presenter(), this);
  if (!show) return dialog;
  dialog->exec();
  delete dialog;
  return nullptr;
}

void TDlgCadEmpresa::startPayrollTool() {
  const TsysControl& session = companies().session();
  const PayrollToolResult result = StartPayrollCompanyTool(session, m_starter);
  if (result != PayrollToolResult::Started)
    ShowErrorMessage(companies().presenter(), PayrollToolMessage(result, PayrollCompanyToolPath(session)));
}

} // namespace ld::masterdata
