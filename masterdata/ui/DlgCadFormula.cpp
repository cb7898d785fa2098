/*
 * Lets the user build a formula as plain text in a modal dialog and hands it back as a string. The
 * memo screens typed keys, input-method commits and pastes, and beeps when it refuses one. The
 * dialog's buttons go round that screening: they take the memo's text and selection as a
 * FormulaText, have a helper compute the next one and write it back. References come from a modal
 * picker over the lists in m_lists, whose accounts are read on construction and whose items
 * EditFormula opens before the dialog runs.
 */
#include "masterdata/ui/DlgCadFormula.h"

#include "masterdata/ui/DlgContaItem.h"

#include <QApplication>
#include <QBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>

namespace ld::masterdata {

// --- The formula field -------------------------------------------------------------

TFormulaMemo::TFormulaMemo(QWidget* parent) : QPlainTextEdit(parent) {
  // Tab leaves the field instead of writing a tab character, which is why keyPressEvent can let
  // Tab through unchecked.
  setTabChangesFocus(true);
  setToolTip(QStringLiteral("Digitação: apenas números"));
}

void TFormulaMemo::beep() const {
  if (m_beep)
    m_beep();
  else
    QApplication::beep();
}

// Decides before the base class sees the key, so refused text never enters the document or its
// undo history. The text is tested both as a single key and as a whole, because one key event can
// carry several characters.
void TFormulaMemo::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Keys that write no character (moving, Delete, Escape, Tab) and the
  // shortcuts keep their usual meaning; pastes are filtered below.
  const bool passes = text.isEmpty() ||
                      event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::MetaModifier) ||
                      event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab ||
                      event->key() == Qt::Key_Backtab || event->key() == Qt::Key_Delete;
  if (passes || (text.size() == 1 && isFormulaKey(text.front())) || isFormulaText(text)) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  beep();
  // Accepting the event ends it here, so the refused key does not travel on to the dialog.
  event->accept();
}

// Only committed text is checked. An event with an empty commit string is still composing, so it
// goes to the base class and the composition stays visible.
void TFormulaMemo::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() && !isFormulaText(event->commitString())) {
    beep();
    event->accept();
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

// Accepts any text, even text that is no formula, so that a bad paste reaches insertFromMimeData
// and is answered with a beep.
bool TFormulaMemo::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText();
}

// A paste is taken whole or not at all: one unacceptable character refuses the entire text, and
// the current selection then stays as it was.
void TFormulaMemo::insertFromMimeData(const QMimeData* source) {
  const QString text = source->text();
  if (isFormulaText(text))
    insertPlainText(text);
  else
    beep();
}

// Without a selection, selStart is the cursor position and selLength is 0. In "12+C(5)" with
// "C(5)" selected, selStart is 3 and selLength is 4.
FormulaText TFormulaMemo::formulaText() const {
  const QTextCursor cursor = textCursor();
  FormulaText formula;
  formula.text = toPlainText();
  formula.selStart = cursor.hasSelection() ? cursor.selectionStart() : cursor.position();
  formula.selLength = cursor.selectionEnd() - cursor.selectionStart();
  return formula;
}

void TFormulaMemo::setFormulaText(const FormulaText& formula) {
  QTextCursor cursor(document());
  // The edit block joins the removal and the insertion into one undo step. Replacing through the
  // document cursor also keeps the earlier undo steps, which setPlainText would discard.
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(formula.text);
  cursor.endEditBlock();
  // The positions refer to the new text, so they are set only after the insertion. With selStart 3
  // and selLength 4 the anchor stays at 3 and the cursor moves to 7.
  cursor.setPosition(formula.selStart);
  if (formula.selLength > 0)
    cursor.setPosition(formula.selStart + formula.selLength, QTextCursor::KeepAnchor);
  // The work so far was on a separate cursor; this makes its position and selection the visible
  // ones.
  setTextCursor(cursor);
}

// --- The editor ----------------------------------------------------------------------

namespace {

QPushButton* addButton(QBoxLayout& row, QWidget* parent, const QString& caption, const char* name,
                       int width = 0) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  // An auto-default button would become the one Enter presses while it has the focus. Switching
  // that off leaves the role to the button set as default, OK.
  button->setAutoDefault(false);
  if (width > 0) button->setFixedWidth(width);
  row.addWidget(button);
  return button;
}

} // namespace

TDlgCadFormula::TDlgCadFormula(fw::TsysDataModules& modules, QWidget* parent)
    : QDialog(parent), m_lists(modules) {
  setObjectName(QStringLiteral("DlgCadFormula"));
  setWindowTitle(QStringLiteral("Cadastro de Fórmulas para Demonstrativo"));

  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Fórmula"), this);
  memFormula = new TFormulaMemo(this);
  memFormula->setObjectName(QStringLiteral("memFormula"));
  label->setBuddy(memFormula);
  layout->addWidget(label);
  layout->addWidget(memFormula, 1);

  auto* tools = new QHBoxLayout;
  // One shared width keeps the six sign buttons equal although their captions differ; it follows
  // the dialog's font.
  const int signWidth = fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 16;
  btnMais = addButton(*tools, this, QStringLiteral("+"), "btnMais", signWidth);
  btnMenos = addButton(*tools, this, QStringLiteral("-"), "btnMenos", signWidth);
  btnMultiplicar = addButton(*tools, this, QStringLiteral("*"), "btnMultiplicar", signWidth);
  btnDividir = addButton(*tools, this, QStringLiteral("/"), "btnDividir", signWidth);
  btnAbreParentese = addButton(*tools, this, QStringLiteral("("), "btnAbreParentese", signWidth);
  btnFechaParentese = addButton(*tools, this, QStringLiteral(")"), "btnFechaParentese", signWidth);
  tools->addSpacing(12);
  btnInserirConta = addButton(*tools, this, QStringLiteral("Inserir &Conta"), "btnInserirConta");
  btnInserirItem = addButton(*tools, this, QStringLiteral("&Inserir Item"), "btnInserirItem");
  btnApagar = addButton(*tools, this, QStringLiteral("&Apagar"), "btnApagar");
  tools->addStretch();
  layout->addLayout(tools);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  btnOk = addButton(*bottom, this, QStringLiteral("OK"), "btnOk");
  btnOk->setDefault(true);
  btnCancelar = addButton(*bottom, this, QStringLiteral("Cancelar"), "btnCancelar");
  layout->addLayout(bottom);

  const std::pair<QPushButton*, QChar> signs[] = {
      {btnMais, QLatin1Char('+')},          {btnMenos, QLatin1Char('-')},
      {btnMultiplicar, QLatin1Char('*')},   {btnDividir, QLatin1Char('/')},
      {btnAbreParentese, QLatin1Char('(')}, {btnFechaParentese, QLatin1Char(')')}};
  for (const auto& entry : signs) {
    // Copied because the lambda outlives both the loop and the local array that entry refers to.
    const QChar sign = entry.second;
    connect(entry.first, &QPushButton::clicked, this, [this, sign] { operatorClick(sign); });
  }
  connect(btnInserirConta, &QPushButton::clicked, this, [this] { insertClick(true); });
  connect(btnInserirItem, &QPushButton::clicked, this, [this] { insertClick(false); });
  connect(btnApagar, &QPushButton::clicked, this, &TDlgCadFormula::apagarClick);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

  // Only the accounts can be read here; the item list also needs a company and a statement, which
  // the constructor is not given.
  m_lists.OpenAccountList();
  resize(620, 260);
  memFormula->setFocus();
}

TDlgCadFormula::~TDlgCadFormula() = default;

QString TDlgCadFormula::formula() const {
  return memFormula->toPlainText();
}

// setPlainText clears the undo history, so undo cannot go back past the loaded formula. It also
// leaves the cursor at the start, hence the move to the end, where typing and the buttons then
// continue.
void TDlgCadFormula::setFormula(const QString& formula) {
  memFormula->setPlainText(formula);
  memFormula->moveCursor(QTextCursor::End);
}

void TDlgCadFormula::setBeeper(std::function<void()> beeper) {
  memFormula->setBeeper(std::move(beeper));
}

void TDlgCadFormula::showEvent(QShowEvent* event) {
  // Centred on the screen the first time it is shown.
  if (!m_centred) {
    // Set once and never reset, so a dialog that is hidden and shown again stays where the user
    // moved it.
    m_centred = true;
    if (const QScreen* screen = this->screen()) {
      QRect frame = frameGeometry();
      // The available area leaves out taskbars and docks. For an area of 1920 by 1040 at the
      // origin and a frame of 640 by 300, the top left corner lands at (640, 370).
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QDialog::showEvent(event);
}

void TDlgCadFormula::operatorClick(QChar sign) {
  // The click took the focus, but the memo keeps its selection, so the sign is applied where the
  // user left the cursor.
  memFormula->setFormulaText(applyOperator(memFormula->formulaText(), sign));
  memFormula->setFocus();
}

// On cancel the text and selection stay untouched, and the focus still returns to the memo so that
// typing can go on.
void TDlgCadFormula::insertClick(bool account) {
  QString token;
  if (account ? PickAccountToken(token) : PickItemToken(token))
    memFormula->setFormulaText(insertReference(memFormula->formulaText(), token));
  memFormula->setFocus();
}

void TDlgCadFormula::apagarClick() {
  // Goes through setFormulaText like the other buttons, so one undo brings the deleted text back.
  memFormula->setFormulaText(deleteSelection(memFormula->formulaText()));
  memFormula->setFocus();
}

// The token is written only on OK, so the caller's string is unchanged on cancel. The key is read
// while the picker, a local object, still exists.
bool TDlgCadFormula::PickAccountToken(QString& token) {
  TDlgContaItem picker(m_lists.items(), m_lists.accounts(), this);
  picker.showPage(TDlgContaItem::Page::Conta, QStringLiteral("Seleção de conta"),
                  QStringLiteral("Selecione uma conta e tecle ENTER ou clique no botão Ok."));
  if (picker.exec() != QDialog::Accepted) return false;
  token = accountReference(picker.chosenKey());
  return true;
}

bool TDlgCadFormula::PickItemToken(QString& token) {
  TDlgContaItem picker(m_lists.items(), m_lists.accounts(), this);
  picker.showPage(TDlgContaItem::Page::Item, QStringLiteral("Seleção de item"),
                  QStringLiteral("Selecione um item e tecle ENTER ou clique no botão Ok."));
  if (picker.exec() != QDialog::Accepted) return false;
  token = itemReference(picker.chosenKey());
  return true;
}

// The items must be opened before exec, since the picker shows what the lists hold at that time.
// An empty formula confirmed with OK comes back as an empty string, which callers must tell apart
// from nullopt.
std::optional<QString> EditFormula(fw::TsysDataModules& modules, const QString& formula, int company,
                                   int statement, const QList<int>& leftOut, QWidget* parent) {
  TDlgCadFormula editor(modules, parent);
  editor.setFormula(formula);
  // The accounts were read when the editor was created.
  editor.lists().OpenItemList(company, statement, leftOut);
  if (editor.exec() != QDialog::Accepted) return std::nullopt;
  return editor.formula();
}

} // namespace ld::masterdata
