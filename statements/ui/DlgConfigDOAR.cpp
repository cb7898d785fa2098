/*
 * Configures the lines of the D.O.A.R. statement, kept in one tree per group, with a panel for the
 * name, description and formula of a line. The state lives in m_editor: showEditor copies it to
 * the controls, and copyToEditor brings the typed values back just before saving. Button handlers
 * call the editor through guarded, which shows an error instead of letting it escape, and then
 * redraw. Formula buttons work differently: they read the text and cursor, let the doarformula
 * functions compute the new text, and put the result back.
 */
#include "statements/ui/DlgConfigDOAR.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/ui/DlgContaItem.h"
#include "platform/db/DbError.h"
#include "ui_DlgConfigDOAR.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTreeWidget>

#include <algorithm>

namespace ld::statements {

namespace {

// A database error of a reading step is shown; the dialog stays as it was.
template <class Work> void guarded(Work&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    ShowErrorMessage(db::errorMessage(e));
  }
}

} // namespace

TsysDlgConfigDOAR::TsysDlgConfigDOAR(QWidget* parent)
    : TsysDlgConfigDOAR(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), parent) {}

TsysDlgConfigDOAR::TsysDlgConfigDOAR(fw::TsysDataModules& modules, fw::TsysControl& session,
                                     MessagePresenter& presenter, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_ui(std::make_unique<Ui::DlgConfigDOAR>()),
      m_editor(modules, session, presenter) {
  setObjectName(QStringLiteral("sysConfigDOAR"));
  setWindowTitle(QStringLiteral("Configuração - Demonstração das Origens e Aplicações de Recursos"));
  // The dialog deletes itself when closed, so it has to be created with new, and pointers to it
  // are invalid afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  def_labComentario->setText(QStringLiteral("Demonstração das Origens e Aplicações de Recursos"));
  def_labDescComentario->setText(QStringLiteral("Selecione as contas D.O.A.R."));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));
  // The controls must exist before showEditor fills them. An error in FormCreate is shown by
  // guarded, and the dialog still opens with whatever state the editor has.
  build();
  guarded([&] { m_editor.FormCreate(); });
  showEditor();
  resize(900, 640);
}

TsysDlgConfigDOAR::~TsysDlgConfigDOAR() = default;

void TsysDlgConfigDOAR::build() {
  m_ui->setupUi(addClientPage());
  Ui::DlgConfigDOAR& ui = *m_ui;
  // The position in these three lists is the group's index. It must match the order of
  // doarGroups() and of m_editor.lines(), or a button would act on another group's tree.
  trees = {ui.TreeViewDOAR_Operacoes, ui.TreeViewDOAR_Aplicacoes, ui.TreeViewDOAR_Acionistas,
           ui.TreeViewDOAR_Terceiros};
  addButtons = {ui.btnAdicionarOperacoes, ui.btnAdicionarAplicacoes, ui.btnAdicionarAcionistas,
                ui.btnAdicionarTerceiros};
  removeButtons = {ui.btnRemoverOperacoes, ui.btnRemoverAplicacoes, ui.btnRemoverAcionistas,
                   ui.btnRemoverTerceiros};
  pnlDoar = ui.pnlDoar;
  EdNomeDoar = ui.EdNomeDoar;
  CB_TIPO = ui.CB_TIPO;
  MemoDescricao = ui.MemoDescricao;
  MemoExpressao = ui.MemoExpressao;
  btnGravarDoar = ui.btnGravarDoar;

  for (int i = 0; i < trees.size(); ++i) {
    const QString code = doarGroups().at(static_cast<size_t>(i)).code;
    connect(addButtons.at(i), &QPushButton::clicked, this, [this, code] { btnAdicionarClick(code); });
    connect(removeButtons.at(i), &QPushButton::clicked, this, [this, code] { btnRemoverClick(code); });
    connect(trees.at(i), &QTreeWidget::itemClicked, this, [this, code] { treeClick(code); });
  }
  const std::pair<QPushButton*, QChar> operators[] = {{ui.btnMais, u'+'},  {ui.btnMenos, u'-'},
                                                      {ui.btnVezes, u'*'}, {ui.btnDividir, u'/'},
                                                      {ui.btnAbre, u'('},  {ui.btnFecha, u')'}};
  for (const auto& op : operators) {
    // The character is copied because the click comes long after the local array is gone.
    const QChar c = op.second;
    connect(op.first, &QPushButton::clicked, this, [this, c] { ClickFormula(c); });
  }
  connect(ui.btnApagar, &QPushButton::clicked, this, &TsysDlgConfigDOAR::btnApagarClick);
  connect(ui.btnIncluirConta, &QPushButton::clicked, this, &TsysDlgConfigDOAR::btnIncluirContaClick);
  connect(btnGravarDoar, &QPushButton::clicked, this, &TsysDlgConfigDOAR::btnGravarDoarClick);
  connect(ui.btnCancelarDoar, &QPushButton::clicked, this, &TsysDlgConfigDOAR::btnCancelarClick);
  // The name is typed in upper case.
  connect(EdNomeDoar, &QLineEdit::textEdited, this, [this](const QString& text) {
    // setText moves the cursor to the end, so its place is restored to allow typing in the middle
    // of the name. It does not raise textEdited, so the handler does not call itself.
    const int at = EdNomeDoar->cursorPosition();
    EdNomeDoar->setText(text.toUpper());
    EdNomeDoar->setCursorPosition(at);
  });
  MemoExpressao->installEventFilter(this);
  // Otherwise Enter in an input field could press one of the buttons.
  for (QPushButton* b : findChildren<QPushButton*>())
    b->setAutoDefault(false);

  m_accounts.columns = {{QStringLiteral("Nome Conta"), QStringLiteral("PL_DESCRICAO"), 60},
                        {QStringLiteral("Classificação"), QStringLiteral("PL_COD_ORDEM"), 20},
                        {QStringLiteral("Código"), QStringLiteral("ID_PLANO"), 6}};
  // The picker takes a list of items and one of accounts. Only the account page is used here, so
  // the item list gets its columns but no rows.
  m_noItems.columns = masterdata::itemPickColumns();
}

// An unknown group gives null, which the callers test before asking for the current item.
QTreeWidget* TsysDlgConfigDOAR::groupTree(const QString& group) const {
  const int i = doarGroupIndex(group);
  return i < 0 ? nullptr : trees.at(i);
}

// The editor's state onto the controls.
void TsysDlgConfigDOAR::showEditor() {
  for (int i = 0; i < trees.size(); ++i) {
    QTreeWidget* tree = trees.at(i);
    const QStringList& names = m_editor.lines().at(static_cast<size_t>(i));
    // A tree that already shows the right names is left alone. Rebuilding it would lose the
    // current item, which treeClick and btnRemoverClick depend on.
    if (tree->topLevelItemCount() == names.size()) {
      bool same = true;
      for (int row = 0; same && row < names.size(); ++row)
        same = tree->topLevelItem(row)->text(0) == names.at(row);
      if (same) continue;
    }
    tree->clear();
    for (const QString& name : names)
      new QTreeWidgetItem(tree, {name});
  }
  pnlDoar->setEnabled(m_editor.panelEnabled);
  EdNomeDoar->setText(m_editor.EdNomeDoar);
  MemoDescricao->setPlainText(m_editor.MemoDescricao);
  MemoExpressao->setPlainText(m_editor.MemoExpressao);
  CB_TIPO->setChecked(m_editor.CB_TIPO);
  btnGravarDoar->setText(m_editor.saveCaption);
  // The request for focus is used once and then cleared, so later redraws do not pull the cursor
  // back to the name.
  if (m_editor.focusName) {
    m_editor.focusName = false;
    EdNomeDoar->setFocus();
  }
}

// Typed values stay in the controls until this runs, and only saving calls it. A showEditor before
// that replaces them with the editor's values.
void TsysDlgConfigDOAR::copyToEditor() {
  m_editor.EdNomeDoar = EdNomeDoar->text();
  m_editor.MemoDescricao = MemoDescricao->toPlainText();
  m_editor.MemoExpressao = MemoExpressao->toPlainText();
  m_editor.CB_TIPO = CB_TIPO->isChecked();
}

void TsysDlgConfigDOAR::btnAdicionarClick(const QString& group) {
  guarded([&] { m_editor.btnAdicionarClick(group); });
  // Redrawn even after an error, so that the controls match whatever state the editor was left in.
  showEditor();
}

void TsysDlgConfigDOAR::treeClick(const QString& group) {
  QTreeWidget* tree = groupTree(group);
  QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
  if (!item) return;
  // Stays false when selectLine throws or declines, and then the panel keeps its present contents.
  bool loaded = false;
  guarded([&] { loaded = m_editor.selectLine(group, item->text(0)); });
  if (loaded) showEditor();
}

void TsysDlgConfigDOAR::btnRemoverClick(const QString& group) {
  QTreeWidget* tree = groupTree(group);
  QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
  // With no line selected the editor is called with an empty name, so that case is left to it.
  const QString name = item ? item->text(0) : QString();
  guarded([&] { m_editor.btnRemoverClick(group, name); });
  showEditor();
}

void TsysDlgConfigDOAR::btnGravarDoarClick() {
  // Must come before the save, which works on the editor's copy of the fields.
  copyToEditor();
  bool saved = false;
  guarded([&] { saved = m_editor.btnGravarDoarClick(); });
  if (saved) {
    showEditor();
  } else if (m_editor.focusName) {
    m_editor.focusName = false;
    EdNomeDoar->setFocus();
  }
}

void TsysDlgConfigDOAR::btnCancelarClick() {
  guarded([&] { m_editor.btnCancelarClick(); });
  showEditor();
}

// --- The formula -----------------------------------------------------------------------------------

DoarFormulaText TsysDlgConfigDOAR::formulaText() const {
  // The selection start is the lower end whichever way the text was selected, while the caret may
  // be at either end. In "12+34" with "34" selected from left to right, the start is 3, the length
  // 2 and the caret 5.
  const QTextCursor c = MemoExpressao->textCursor();
  DoarFormulaText f;
  f.text = MemoExpressao->toPlainText();
  f.selectionStart = c.selectionStart();
  f.selectionLength = c.selectionEnd() - c.selectionStart();
  f.caret = c.position();
  return f;
}

void TsysDlgConfigDOAR::setFormulaText(const DoarFormulaText& f) {
  MemoExpressao->setPlainText(f.text);
  QTextCursor c = MemoExpressao->textCursor();
  // Replacing the text resets the cursor, so the caret is placed again, kept between 0 and the
  // length of the text because a position outside it is not valid. The selection is not restored.
  c.setPosition(std::clamp(f.caret, 0, static_cast<int>(f.text.size())));
  MemoExpressao->setTextCursor(c);
  MemoExpressao->setFocus();
}

void TsysDlgConfigDOAR::ClickFormula(QChar op) {
  setFormulaText(doarformula::insertOperator(formulaText(), op));
}

void TsysDlgConfigDOAR::btnApagarClick() {
  setFormulaText(doarformula::eraseSelection(formulaText()));
}

// Returns the chosen account id, or nullopt when the dialog is cancelled. If m_picker is set, it
// answers in place of the dialog.
std::optional<int> TsysDlgConfigDOAR::pickAccount() {
  if (m_picker) return m_picker();
  m_accounts.clear();
  guarded([&] {
    for (const DoarAccount& a : m_editor.accounts()) {
      // Rows and keys are filled in step, so the key at an index belongs to the row at that index.
      // The cells follow the order of the columns set in build: name, classification, code.
      m_accounts.rows.push_back({a.name, a.code, QString::number(a.id)});
      m_accounts.keys.push_back(a.id);
    }
  });
  masterdata::TDlgContaItem picker(m_noItems, m_accounts, this);
  picker.showPage(masterdata::TDlgContaItem::Page::Conta, QStringLiteral("Seleção de conta"),
                  QStringLiteral("Selecione uma conta e tecle ENTER ou clique no botão Ok."));
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return picker.chosenKey();
}

void TsysDlgConfigDOAR::btnIncluirContaClick() {
  // The text, selection and caret are taken before the picker opens, so the account goes in where
  // the user was working.
  const DoarFormulaText before = formulaText();
  if (const std::optional<int> account = pickAccount())
    setFormulaText(doarformula::insertAccount(before, *account));
  else
    MemoExpressao->setFocus();
}

bool TsysDlgConfigDOAR::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MemoExpressao && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // Keys without a character (arrows, delete, shortcuts) pass; Delete
    // carries the character 127 on some platforms. Tab and Shift+Tab move
    // the focus on (the field changes focus on Tab) instead of beeping.
    const bool focusKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!focusKey && typed.size() == 1 && typed.front() != QChar(0x7f) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      bool beep = false;
      // The filter returns the character to use and sets beep for one that is refused. A refused
      // key is swallowed here and never reaches the field.
      const QChar c = doarformula::filterKey(typed.front(), beep);
      if (beep) {
        QApplication::beep();
        return true;
      }
      // When the filter gives a different character, that one is inserted and the original key
      // dropped. An unchanged character goes on to the base class and is typed as usual.
      if (c != typed.front()) {
        MemoExpressao->insertPlainText(QString(c));
        return true;
      }
    }
  }
  return fw::TsysFormDialogo::eventFilter(watched, event);
}

} // namespace ld::statements
