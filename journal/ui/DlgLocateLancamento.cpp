/*
 * Modal form that collects a batch and an entry number and accepts only when locateEntryProblem
 * has nothing to object to. forWorkbench finds or builds the one instance under a workbench,
 * execute puts the focus in the first edit in use and runs the dialog, and the caller then reads
 * batch() and item(). Both numbers live only in the spin boxes, so a kept instance reopens with
 * what was last entered.
 */
#include "journal/ui/DlgLocateLancamento.h"

#include "framework/base/Messages.h"
#include "journal/ChoiceLists.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace ld::journal {

namespace {

const char* const kObjectName = "sysDlgLocateLancamento";

// Builds a spin box that looks like a plain number edit. The upper bound of nine digits fits an
// int, and the spin box clamps what setNumbers gives it: -5 becomes 0.
QSpinBox* numberEdit(QWidget* parent, const char* name) {
  auto* edit = new QSpinBox(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setRange(0, 999999999);
  edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  edit->setMinimumWidth(110);
  return edit;
}

} // namespace

TsysDlgLocateLancamento::TsysDlgLocateLancamento(bool useBatches, QWidget* parent)
    : QDialog(parent), m_useBatches(useBatches) {
  setObjectName(QString::fromLatin1(kObjectName));
  setWindowTitle(QStringLiteral("Localizar Lançamento"));

  auto* layout = new QVBoxLayout(this);
  auto* numbers = new QGridLayout();
  labLote = new QLabel(QStringLiteral("Lote"), this);
  edtLote = numberEdit(this, "edtLote");
  labLote->setBuddy(edtLote);
  labLancamento = new QLabel(QStringLiteral("Lançamento"), this);
  edtLancamento = numberEdit(this, "edtLancamento");
  labLancamento->setBuddy(edtLancamento);
  if (m_useBatches) {
    numbers->addWidget(labLote, 0, 0);
    numbers->addWidget(edtLote, 1, 0);
    numbers->addWidget(labLancamento, 0, 1);
    numbers->addWidget(edtLancamento, 1, 1);
  } else {
    // Without batches "Lançamento" takes the left edge.
    labLote->hide();
    // The hidden edit still exists and keeps its value, so batch() and setNumbers work without
    // batches too.
    edtLote->hide();
    numbers->addWidget(labLancamento, 0, 0);
    numbers->addWidget(edtLancamento, 1, 0);
  }
  // The stretch goes to the first free column (2 with batches, 1 without), which keeps the edits
  // at the left.
  numbers->setColumnStretch(numbers->columnCount(), 1);
  layout->addLayout(numbers);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnLocalizar = new QPushButton(QStringLiteral("&Localizar"), this);
  btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
  // As the default button it answers Enter from the number edits.
  btnLocalizar->setDefault(true);
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnCancelar->setAutoDefault(false);
  buttons->addWidget(btnLocalizar);
  buttons->addWidget(btnCancelar);
  layout->addLayout(buttons);

  connect(btnLocalizar, &QPushButton::clicked, this, &TsysDlgLocateLancamento::btnLocalizarClick);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TsysDlgLocateLancamento* TsysDlgLocateLancamento::forWorkbench(QWidget* workbench, bool useBatches) {
  if (workbench != nullptr) {
    // The lookup relies on the object name set in the constructor. Only direct children count, so
    // a dialog below a nested widget is not taken for this one.
    auto* existing = workbench->findChild<TsysDlgLocateLancamento*>(QString::fromLatin1(kObjectName),
                                                                    Qt::FindDirectChildrenOnly);
    if (existing != nullptr) return existing;
  }
  return new TsysDlgLocateLancamento(useBatches, workbench);
}

int TsysDlgLocateLancamento::batch() const {
  return edtLote->value();
}

int TsysDlgLocateLancamento::item() const {
  return edtLancamento->value();
}

void TsysDlgLocateLancamento::setNumbers(int batch, int item) {
  edtLote->setValue(batch);
  edtLancamento->setValue(item);
}

int TsysDlgLocateLancamento::execute() {
  (m_useBatches ? edtLote : edtLancamento)->setFocus();
  (m_useBatches ? edtLote : edtLancamento)->selectAll();
  return exec();
}

void TsysDlgLocateLancamento::btnLocalizarClick() {
  // A number being typed counts as typed.
  edtLote->interpretText();
  edtLancamento->interpretText();
  // An engaged result holds the message to show; the dialog then stays open with the numbers as
  // typed.
  if (const auto problem = locateEntryProblem(m_useBatches, batch(), item())) {
    ShowInfoMessage(*problem);
    return;
  }
  accept();
}

} // namespace ld::journal
