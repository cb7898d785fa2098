/*
 * Builds the branch dialog from two pages of controls, each tied to a column name through
 * FieldBinder, while FilialEditor holds the rows and the rules. What the user enters goes through
 * the editor's setValue; the editor's changed signal and the data set's fieldChanged bring the
 * controls up to date again. The binder has to exist before the pages are built, and the actions
 * before the menu. Toolbar and menu share the same actions, so updateActions governs both.
 */
#include "masterdata/ui/CadDlgFilial.h"

#include "masterdata/ui/FieldBinder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace ld::masterdata {

using namespace ld::fw;

TsysCadDlgFilial::TsysCadDlgFilial(EmpresaEditor& company, MessagePresenter& presenter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_logic(company, presenter) {
  setObjectName(QStringLiteral("sysCadDlgFilial"));
  setWindowTitle(QStringLiteral("Filiais"));
  m_binder = new FieldBinder(this);
  auto* layout = new QVBoxLayout(this);
  buildActions();
  layout->setMenuBar(new QMenuBar(this));
  auto* menu = static_cast<QMenuBar*>(layout->menuBar())->addMenu(QStringLiteral("Cadastro"));
  menu->addActions({actNovo, actGravar, actExcluir, actCancelar});
  menu->addSeparator();
  menu->addAction(actFechar);
  layout->addWidget(toolbar);

  pages = new QTabWidget(this);
  // This page must stay first: focusName goes to index 0 to reach FL_NOME.
  pages->addTab(buildCadastroPage(), QStringLiteral("Cadastro"));
  pages->addTab(buildSpedPage(), QStringLiteral("Informações para o Sped Davazedu"));
  layout->addWidget(pages);

  connect(&m_logic, &FilialEditor::changed, this, [this] {
    // The municipality list comes first, so the choices for the row's state are in place when
    // refresh shows the row's municipality.
    refreshMunicipios();
    m_binder->refresh();
    updateActions();
  });
  connect(&m_logic.branches(), &TDataSet::fieldChanged, this, [this] {
    refreshMunicipios();
    m_binder->refresh();
  });
  // The signals above report only later changes, so the list and the buttons are set once by hand
  // for the row that is current now.
  refreshMunicipios();
  updateActions();
  resize(760, 520);
}

TsysCadDlgFilial::~TsysCadDlgFilial() = default;

void TsysCadDlgFilial::buildActions() {
  toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("toolbar"));
  QStyle* s = QApplication::style();
  // Creates an action, stores it in the member passed by reference and adds it to the toolbar, so
  // the order of these calls is the order of the buttons. An empty key, as for actExcluir, leaves
  // the action without a shortcut.
  auto make = [&](QAction*& target, const char* name, const char* caption, QStyle::StandardPixmap icon,
                  const QKeySequence& key, std::function<void()> run) {
    target = new QAction(s->standardIcon(icon), QString::fromUtf8(caption), this);
    target->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) target->setShortcut(key);
    connect(target, &QAction::triggered, this, [run = std::move(run)] { run(); });
    toolbar->addAction(target);
  };
  make(actNovo, "actNovo", "&Novo", QStyle::SP_FileIcon, QKeySequence(QStringLiteral("Ctrl+N")), [this] {
    if (m_logic.actNovo()) focusName();
  });
  make(actGravar, "actGravar", "&Gravar", QStyle::SP_DialogSaveButton, QKeySequence(QStringLiteral("Ctrl+S")),
       [this] {
         // A toolbar click or Ctrl+S can leave the focus where the user was typing. From the
         // registry number, for instance, this move makes the edit emit editingFinished, so
         // registryNumberLeft runs before the row is saved.
         if (QWidget* name = control(QStringLiteral("FL_NOME"))) name->setFocus();
         m_logic.actGravar();
       });
  make(actExcluir, "actExcluir", "&Excluir", QStyle::SP_TrashIcon, {}, [this] { m_logic.actExcluir(); });
  make(actCancelar, "actCancelar", "&Cancelar", QStyle::SP_DialogCancelButton,
       QKeySequence(QStringLiteral("Ctrl+C")), [this] { m_logic.actCancelar(); });
  toolbar->addSeparator();
  make(actSetaAcima, "actSetaAcima", "Anterior", QStyle::SP_ArrowUp, {}, [this] { m_logic.actSetaAcima(); });
  make(actSetaAbaixo, "actSetaAbaixo", "Próxima", QStyle::SP_ArrowDown, {},
       [this] { m_logic.actSetaAbaixo(); });
  toolbar->addSeparator();
  make(actFechar, "actFechar", "&Fechar", QStyle::SP_DialogCloseButton, {}, [this] { reject(); });
}

void TsysCadDlgFilial::updateActions() {
  const FilialActions a = m_logic.actions();
  actNovo->setEnabled(a.novo);
  actGravar->setEnabled(a.gravar);
  actExcluir->setEnabled(a.excluir);
  actCancelar->setEnabled(a.cancelar);
  actSetaAcima->setEnabled(a.setas);
  actSetaAbaixo->setEnabled(a.setas);
}

void TsysCadDlgFilial::refreshMunicipios() {
  const QString uf = m_logic.value(QStringLiteral("FL_UF")).toString().trimmed();
  // Field changes of any kind lead here, so the list is fetched only when the state differs from
  // the last one: "BA" after "SP" reloads, "SP" after "SP " does not. Before the first call
  // m_municipioUf holds nothing, so the list is filled then even when the state is blank.
  if (m_municipioUf && *m_municipioUf == uf) return;
  m_municipioUf = uf;
  m_binder->setChoices(m_municipio, m_logic.municipioChoices(uf));
}

void TsysCadDlgFilial::startIfEmpty() {
  if (m_logic.branches().recordCount() > 0 || m_logic.branches().isEditing()) return;
  if (m_logic.actNovo()) focusName();
}

void TsysCadDlgFilial::focusName() {
  // The page is turned before the focus is set, because FL_NOME cannot take typing while its page
  // is hidden.
  pages->setCurrentIndex(0);
  if (QWidget* name = control(QStringLiteral("FL_NOME"))) name->setFocus();
}

// The toolbar's close action, Esc and the window's own close button pass through here, so the
// editor's actFechar runs for each of them before the dialog goes away.
void TsysCadDlgFilial::reject() {
  m_logic.actFechar();
  QDialog::reject();
}

// Makes an edit for one column. The two lambdas keep the column name and ask the editor each time,
// so they hold no copy of the value. A maxLength of 0 or less keeps QLineEdit's own limit, and the
// edit is filed in m_controls under the column name.
QLineEdit* TsysCadDlgFilial::text(QWidget* parent, const char* field, int maxLength, bool upper) {
  auto* edit = new QLineEdit(parent);
  const QString name = QString::fromLatin1(field);
  edit->setObjectName(QStringLiteral("edt") + name);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  m_binder->bindText(
      edit, [this, name] { return m_logic.value(name); },
      [this, name](const db::Value& v) { return m_logic.setValue(name, v); }, upper);
  m_controls.insert(name, edit);
  return edit;
}

// An integer column: the edit takes digits only, so no typed text is lost
// when it is written to the row.
QLineEdit* TsysCadDlgFilial::digits(QLineEdit* edit) {
  // Empty text matches too, so the field can be blanked. That matters because QLineEdit withholds
  // editingFinished while its text is not acceptable.
  static const QRegularExpression digitsOnly(QStringLiteral("[0-9]*"));
  edit->setValidator(new QRegularExpressionValidator(digitsOnly, edit));
  return edit;
}

// A CPF or CNPJ: typed or pasted with or without its points, slash and
// hyphen, up to the 14 characters of a CNPJ (letters for the alphanumeric
// one); the row keeps the characters without the punctuation.
QLineEdit* TsysCadDlgFilial::registrationNumber(QWidget* parent, const char* field) {
  // Thirty characters leave room for punctuation: a CNPJ written 00.000.000/0000-00 takes 18, of
  // which the pattern below counts 14.
  QLineEdit* edit = text(parent, field, 30, true);
  // Each repetition takes one letter or digit and the punctuation after it; the leading class
  // covers punctuation before the first. A fifteenth letter or digit is refused, however the
  // number is spaced.
  static const QRegularExpression allowed(QStringLiteral("[ ./-]*([0-9A-Za-z][ ./-]*){0,14}"));
  edit->setValidator(new QRegularExpressionValidator(allowed, edit));
  return edit;
}

QLineEdit* TsysCadDlgFilial::date(QWidget* parent, const char* field) {
  auto* edit = new QLineEdit(parent);
  const QString name = QString::fromLatin1(field);
  edit->setObjectName(QStringLiteral("edt") + name);
  edit->setFixedWidth(100);
  m_binder->bindDate(
      edit, [this, name] { return m_logic.value(name); },
      [this, name](const db::Value& v) {
        if (!m_logic.setValue(name, v)) return false;
        // The registry rule runs after the value is in the row, and not when setValue refused it.
        // The choice for FL_CART_JUCEB keeps the same order.
        if (name == QLatin1String("FL_DT_JUCEB")) m_logic.registryDateChanged();
        return true;
      });
  m_controls.insert(name, edit);
  return edit;
}

QComboBox* TsysCadDlgFilial::choice(QWidget* parent, const char* field, const QList<ValueChoice>& choices,
                                    bool editable) {
  auto* box = new QComboBox(parent);
  const QString name = QString::fromLatin1(field);
  box->setObjectName(QStringLiteral("cbo") + name);
  box->setEditable(editable);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(18);
  m_binder->bindChoice(
      box, choices, [this, name] { return m_logic.value(name); },
      [this, name](const db::Value& v) {
        if (!m_logic.setValue(name, v)) return false;
        if (name == QLatin1String("FL_CART_JUCEB")) m_logic.registryKindChanged();
        return true;
      });
  m_controls.insert(name, box);
  return box;
}

QWidget* TsysCadDlgFilial::buildCadastroPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  int row = 0;
  // Puts a caption in column col and its control in the next one, so the pairs start at 0 and 2; a
  // span of 3 stretches the control over columns 1 to 3. row is captured by reference, so each
  // call uses its value at that moment and the caller steps it on.
  auto put = [&](const char* caption, QWidget* w, int col, int span = 1) {
    auto* l = new QLabel(QString::fromUtf8(caption), page);
    l->setBuddy(w);
    grid->addWidget(l, row, col);
    grid->addWidget(w, row, col + 1, 1, span);
  };

  QLineEdit* code = digits(text(page, "ID_FILIAL", 6, false));
  code->setFixedWidth(70);
  put("Código", code, 0);
  auto* matriz = new QCheckBox(QStringLiteral("Matriz?"), page);
  matriz->setObjectName(QStringLiteral("chkFL_MATRIZ"));
  m_binder->bindCheck(
      matriz, [this] { return m_logic.value(QStringLiteral("FL_MATRIZ")); },
      [this](const db::Value& v) { return m_logic.setValue(QStringLiteral("FL_MATRIZ"), v); });
  m_controls.insert(QStringLiteral("FL_MATRIZ"), matriz);
  grid->addWidget(matriz, row++, 3);
  put("Nome *", text(page, "FL_NOME", 60), 0, 3);
  ++row;
  put("CNPJ", registrationNumber(page, "FL_CGC"), 0);
  put("Ins. Estadual", text(page, "FL_INSCRICAOESTADUAL", 15), 2);
  ++row;
  put("Insc. Municipal", text(page, "FL_INSCRICAOMUNICIPAL", 20), 0);
  put("Contato", text(page, "FL_CONTATO", 60), 2);
  ++row;
  put("Nome Responsável", text(page, "FL_RESPONSAVEL", 60), 0);
  put("CPF/CNPJ Responsável", registrationNumber(page, "FL_RESPONSAVEL_CPF"), 2);
  ++row;
  put("Função Responsável (Sped)", choice(page, "FL_RESPONSAVEL_FUNCAO", FilialEditor::funcaoChoices(), true),
      0);
  put("Função Responsável (Relatórios)", text(page, "FL_RESPONSAVEL_FUNCAO_DESC", 60), 2);
  ++row;
  put("Endereço", text(page, "FL_ENDERECO", 60), 0, 3);
  ++row;
  put("Complemento", text(page, "FL_COMPLEMENTO", 60), 0);
  put("Bairro", text(page, "FL_BAIRRO", 60), 2);
  ++row;
  // The municipality beside its state: it lists the state's municipalities.
  put("UF", choice(page, "FL_UF", m_logic.ufChoices()), 0);
  // Starts without choices; the constructor's refreshMunicipios call fills it for the state of the
  // current row.
  m_municipio = choice(page, "ID_MUNICIPIO", {});
  put("Município", m_municipio, 2);
  ++row;
  put("CEP", text(page, "FL_CEP", 8, false), 0);
  // The blank first entry lets the country be left out. A row holding 1, A and B is listed as "A
  // (B)" and stands for the value 1.
  QList<ValueChoice> paises{{QString(), QString()}};
  // The countries are read once, here, so the query must be open before the dialog is built; when
  // it is not, only the blank entry is offered.
  const SqlQuery& pa = m_logic.company().qryPaises;
  for (int r = 0; pa.isActive() && r < pa.recordCount(); ++r)
    paises << ValueChoice{pa.recordValue(r, 1).toString() + QStringLiteral(" (") +
                              pa.recordValue(r, 2).toString() + QLatin1Char(')'),
                          pa.recordValue(r, 0).toString()};
  put("Pais", choice(page, "ID_PAIS", paises), 2);
  ++row;
  put("Telefone 1", text(page, "FL_TEL1", 14, false), 0);
  put("Telefone 2", text(page, "FL_TEL2", 14, false), 2);
  ++row;
  put("Fax", text(page, "FL_FAX", 14, false), 0);
  ++row;
  put("Tipo Inscrição", choice(page, "FL_CART_JUCEB", FilialEditor::registroChoices()), 0);
  QLineEdit* number = text(page, "FL_NUMERO_JUCEB", 15);
  // The rule runs when the edit is left or Enter is pressed, not at each keystroke.
  connect(number, &QLineEdit::editingFinished, this, [this] { m_logic.registryNumberLeft(); });
  put("Número Inscrição", number, 2);
  ++row;
  put("Data Inscrição", date(page, "FL_DT_JUCEB"), 0);
  put("Livro Diário", text(page, "FL_LIVRO_DIARIO", 4, false), 2);
  ++row;
  put("Livro Razão", text(page, "FL_LIVRO_RAZAO", 4, false), 0);
  put("Livro Caixa", text(page, "FL_LIVRO_CAIXA", 4, false), 2);
  ++row;
  // row is now 15, the first unused one; it takes the spare height and keeps the fields together
  // at the top.
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TsysCadDlgFilial::buildSpedPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  form->addRow(QStringLiteral("NIRE"), text(page, "FL_NIRE", 11, false));
  form->addRow(QStringLiteral("Ind. Existência de NIRE"),
               choice(page, "FL_IND_NIRE", FilialEditor::nireChoices()));
  form->addRow(QStringLiteral("Código Relacionamento"),
               choice(page, "FL_COD_RELACIONAMENTO", FilialEditor::relacionamentoChoices()));
  form->addRow(QStringLiteral("Data Inicio Relacionamento"), date(page, "FL_DT_INI_RELACIONAMENTO"));
  form->addRow(QStringLiteral("Data Fim Relacionamento"), date(page, "FL_DT_FIM_RELACIONAMENTO"));
  // Nine digits reach at most 999999999, which fits a 32-bit integer; ten might not.
  form->addRow(QStringLiteral("Número de Ordem ECD"), digits(text(page, "FL_NUMERO_ORDEM", 9, false)));
  form->addRow(QStringLiteral("Número de Ordem FCont"),
               digits(text(page, "FL_NUMERO_ORDEM_FCONT", 9, false)));
  form->addRow(QStringLiteral("Data Arquivamento"), date(page, "FL_DT_ARQUIVAMENTO"));
  form->addRow(QStringLiteral("Data Arquivamento Conversão"), date(page, "FL_DT_ARQUIVAMENTO_CONV"));
  form->addRow(QStringLiteral("Cód. da Inst. Responável pelo Cad. Empresa"),
               choice(page, "FL_COD_ENT_REF_EMPRESA", FilialEditor::entidadeChoices()));
  form->addRow(QStringLiteral("Situação no Início do Período"),
               choice(page, "FL_IND_SIT_INI_PER", FilialEditor::situacaoInicialChoices()));
  form->addRow(QStringLiteral("Finalidade da Escrituração"),
               choice(page, "FL_IND_FIN_ESC", FilialEditor::finalidadeChoices()));
  form->addRow(QStringLiteral("Empresa de Grande Porte"),
               choice(page, "FL_EMP_GRD_PRT", FilialEditor::grandePorteChoices()));
  form->addRow(QStringLiteral("Hash da Escrituração Substituída"), text(page, "FL_COD_HASH_SUB", 40, false));
  form->addRow(QStringLiteral("NIRE da Escrituração Substituída"), text(page, "FL_NIRE_SUBST", 11, false));
  return page;
}

} // namespace ld::masterdata
