/*
 * Shows the modal dialog in which the user picks a company and a period, and passes the choice to
 * a SelecaoEmpresa object that holds the rules and the result. Two combo boxes list the same
 * companies, one by code and one by name; a change in either goes through pickCompany, which
 * updates the selection, brings both boxes in line and enables Ok if the selection can be
 * accepted. The m_syncing flag stops those programmatic updates from counting as user choices.
 * SelectCompany runs the whole sequence: load, show, return the caption.
 */
#include "framework/ui/session/SelecaoEmpresaDialog.h"

#include "framework/base/Messages.h"
#include "framework/ui/base/DialogParts.h"
#include "platform/db/DbError.h"

#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace ld::fw {

namespace {

// Role under which column 0 of both models carries the company id, so a row can be mapped to its
// company whatever text it shows.
constexpr int kIdRole = Qt::UserRole + 1;

// A look-up whose drop-down shows both columns and that completes as the
// user types.
QComboBox* makeLookup(QWidget* parent, QStandardItemModel* model, const QString& name, Qt::MatchFlags match) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setModel(model);
  combo->setModelColumn(0);
  auto* view = new QTreeView(combo);
  view->setRootIsDecorated(false);
  view->setAllColumnsShowFocus(true);
  view->setUniformRowHeights(true);
  view->header()->setStretchLastSection(true);
  view->setMinimumWidth(380);
  combo->setView(view);
  // The width is set after setView, which gives the tree its model and so its columns. The first
  // column holds short codes in one look-up and names in the other.
  view->setColumnWidth(0, name == QLatin1String("cboCodEmpresa") ? 90 : 260);

  auto* completer = new QCompleter(model, combo);
  completer->setCompletionColumn(0);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(match);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  combo->setCompleter(completer);
  return combo;
}

// The two models are ordered differently, so a company is found by id, not by row. The -1 for an
// unknown id is what setCurrentIndex takes as "no selection".
int rowOf(const QStandardItemModel* model, int id) {
  for (int r = 0; r < model->rowCount(); ++r)
    if (model->item(r, 0)->data(kIdRole).toInt() == id) return r;
  return -1;
}

} // namespace

// Fills the models, builds the controls, connects them and then makes the initial pick. The dialog
// keeps a reference to `selection`, which must outlive it and have its companies loaded already,
// because the lists are filled here once.
TsysDlgSelecaoEmpresa::TsysDlgSelecaoEmpresa(SelecaoEmpresa& selection, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_selection(selection) {
  setObjectName(QStringLiteral("sysDlgSelecaoEmpresa"));
  setWindowTitle(QStringLiteral("Seleção de Empresa"));
  setModal(true);

  // Comment heading and text.
  auto* heading = new QLabel(QStringLiteral("Selecionando uma Empresa"), this);
  heading->setObjectName(QStringLiteral("labTitulo"));
  QFont headingFont = heading->font();
  headingFont.setBold(true);
  headingFont.setPointSizeF(headingFont.pointSizeF() * 1.25);
  heading->setFont(headingFont);
  auto* comment = new QLabel(
      QStringLiteral("Digite o código ou selecione o nome da empresa em seguida clique em OK."), this);
  comment->setObjectName(QStringLiteral("labComentario"));
  comment->setWordWrap(true);

  // Companies, by code and by name.
  m_byCode = new QStandardItemModel(0, 2, this);
  m_byCode->setHorizontalHeaderLabels({QStringLiteral("Cód. Empresa"), QStringLiteral("Nome Empresa")});
  m_byName = new QStandardItemModel(0, 2, this);
  m_byName->setHorizontalHeaderLabels({QStringLiteral("Nome Empresa"), QStringLiteral("Cód. Empresa")});
  // A copy, so sorting by name leaves the selection's own order alone; the code list below uses
  // that order.
  std::vector<CompanyChoice> byName = m_selection.companies();
  // The stable sort keeps companies of equal name in the order the selection gave them.
  std::stable_sort(byName.begin(), byName.end(), [](const CompanyChoice& a, const CompanyChoice& b) {
    return QString::localeAwareCompare(a.Name, b.Name) < 0;
  });
  for (const auto& c : m_selection.companies()) {
    auto* code = new QStandardItem(QString::number(c.Id));
    code->setData(c.Id, kIdRole);
    m_byCode->appendRow({code, new QStandardItem(c.Name)});
  }
  for (const auto& c : byName) {
    auto* name = new QStandardItem(c.Name);
    name->setData(c.Id, kIdRole);
    m_byName->appendRow({name, new QStandardItem(QString::number(c.Id))});
  }
  // Typing "1" in the code box offers 1, 10 and 15 but not 21, while the name box finds the typed
  // text anywhere in a name.
  m_code = makeLookup(this, m_byCode, QStringLiteral("cboCodEmpresa"), Qt::MatchStartsWith);
  m_name = makeLookup(this, m_byName, QStringLiteral("cboNomeEmpresa"), Qt::MatchContains);
  m_code->setMinimumWidth(90);
  m_code->setMaximumWidth(110);

  auto* companyGroup = new QGroupBox(QStringLiteral("Descrição da Empresa"), this);
  companyGroup->setObjectName(QStringLiteral("grpEmpresa"));
  auto* companyLayout = new QHBoxLayout(companyGroup);
  companyLayout->addWidget(m_code);
  companyLayout->addWidget(m_name, 1);

  // Branches: this system does not ask for one.
  m_branchGroup = new QGroupBox(QStringLiteral("Descrição da Filial"), this);
  m_branchGroup->setObjectName(QStringLiteral("grpFilial"));
  auto* branchLayout = new QHBoxLayout(m_branchGroup);
  auto* branchCode = new QComboBox(m_branchGroup);
  branchCode->setObjectName(QStringLiteral("cboCodFilial"));
  auto* branchName = new QComboBox(m_branchGroup);
  branchName->setObjectName(QStringLiteral("cboNomeFilial"));
  branchLayout->addWidget(branchCode);
  branchLayout->addWidget(branchName, 1);
  m_branchGroup->setVisible(false);

  // Period.
  m_month = new QComboBox(this);
  m_month->setObjectName(QStringLiteral("cboMes"));
  m_month->addItems(SelecaoEmpresa::monthNames());
  // Months count from 1 and rows from 0, so March (3) is row 2; confirm adds the 1 back.
  m_month->setCurrentIndex(m_selection.initialMonth() - 1);
  m_year = new QComboBox(this);
  m_year->setObjectName(QStringLiteral("cboAno"));
  m_year->addItems(SelecaoEmpresa::yearTexts());
  // The row is the distance from kFirstYear, so yearTexts must list consecutive years from there.
  // confirm reverses this sum.
  m_year->setCurrentIndex(m_selection.initialYear() - SelecaoEmpresa::kFirstYear);
  auto* monthLabel = new QLabel(QStringLiteral("Mês"), this);
  monthLabel->setBuddy(m_month);
  auto* yearLabel = new QLabel(QStringLiteral("Ano"), this);
  yearLabel->setBuddy(m_year);
  auto* period = new QGridLayout;
  period->addWidget(monthLabel, 0, 0);
  period->addWidget(yearLabel, 0, 1);
  period->addWidget(m_month, 1, 0);
  period->addWidget(m_year, 1, 1);
  period->setColumnStretch(0, 2);
  period->setColumnStretch(1, 1);

  auto* line = sunkenLine(this);

  m_ok = new QPushButton(QStringLiteral("&Ok"), this);
  m_ok->setObjectName(QStringLiteral("btnOk"));
  // Stays off until pickCompany finds that the selection can be accepted.
  m_ok->setEnabled(false);
  m_ok->setDefault(true);
  m_cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  m_cancel->setObjectName(QStringLiteral("btnCancelar"));
  // Keeps Cancel from becoming the default button when it takes the focus.
  m_cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(comment);
  layout->addWidget(companyGroup);
  layout->addWidget(m_branchGroup);
  layout->addLayout(period);
  layout->addStretch();
  layout->addWidget(line);
  layout->addLayout(buttons);

  connect(m_ok, &QPushButton::clicked, this, &TsysDlgSelecaoEmpresa::confirm);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_code, &QComboBox::currentIndexChanged, this, [this](int row) {
    // Rows set by syncLookups are ignored here, otherwise each pick would start another one
    // through the other box. Row -1 means no selection and has no item to read.
    if (!m_syncing && row >= 0) pickCompany(m_byCode->item(row, 0)->data(kIdRole).toInt());
  });
  connect(m_name, &QComboBox::currentIndexChanged, this, [this](int row) {
    if (!m_syncing && row >= 0) pickCompany(m_byName->item(row, 0)->data(kIdRole).toInt());
  });
  // Comes on Enter and when the field loses focus, so a code typed without using the list is
  // picked up too.
  connect(m_code->lineEdit(), &QLineEdit::editingFinished, this, &TsysDlgSelecaoEmpresa::codeTyped);

  // Start on the session's company when the user may still open it.
  m_syncing = true;
  // A combo box selects its first row when it is given a filled model, so both are cleared;
  // otherwise the first company would look chosen without having been picked.
  m_code->setCurrentIndex(-1);
  m_name->setCurrentIndex(-1);
  m_syncing = false;
  m_selection.clearPick();
  if (const auto current = m_selection.initialCompany()) pickCompany(*current);

  // Without the branch look-ups the dialog closes the gap.
  setFixedSize(470, 290);
  // Centres on the area free of taskbars. This needs the final size and so follows setFixedSize.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  m_code->setFocus();
}

void TsysDlgSelecaoEmpresa::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, QColor(0xff, 0xff, 0xff));
  gradient.setColorAt(1, QColor(0xc9, 0xdc, 0xf0));
  // The gradient is painted before the base class and the child widgets draw over it.
  painter.fillRect(rect(), gradient);
  QDialog::paintEvent(event);
}

void TsysDlgSelecaoEmpresa::pickCompany(int id) {
  // Ok is switched off first, so an exception in the steps below cannot leave it enabled for a
  // company that was not picked.
  m_ok->setEnabled(false);
  m_selection.pickCompany(id);
  syncLookups();
  m_ok->setEnabled(m_selection.canAccept());
}

void TsysDlgSelecaoEmpresa::codeTyped() {
  const QString typed = m_code->currentText().trimmed();
  const CompanyChoice* picked = m_selection.pickedCompany();
  // The signal also comes when the field is left unchanged, and then there is nothing to pick
  // again. The comparison is by text: "007" differs from "7", so it is parsed and picked anew.
  if (picked && typed == QString::number(picked->Id)) return;
  bool ok = false;
  const int id = typed.toInt(&ok);
  // Empty text, letters or a number too large for int are passed on as id 0.
  pickCompany(ok ? id : 0);
}

void TsysDlgSelecaoEmpresa::syncLookups() {
  m_syncing = true;
  const CompanyChoice* picked = m_selection.pickedCompany();
  if (picked) {
    m_code->setCurrentIndex(rowOf(m_byCode, picked->Id));
    m_name->setCurrentIndex(rowOf(m_byName, picked->Id));
  } else {
    // Without a picked company just the name is cleared; the code box keeps the typed text so the
    // user can correct it.
    m_name->setCurrentIndex(-1);
    m_name->setEditText(QString());
  }
  m_syncing = false;
}

void TsysDlgSelecaoEmpresa::confirm() {
  // Checked here as well, so accepting does not depend on the button's state alone.
  if (!m_selection.canAccept()) return;
  try {
    // Turns the rows back into a month from 1 to 12 and a calendar year. If this throws, the
    // message is shown and the dialog stays open for another try.
    m_selection.accept(m_month->currentIndex() + 1, SelecaoEmpresa::kFirstYear + m_year->currentIndex());
  } catch (const db::DbError& e) {
    ShowErrorMessage(e.message());
    return;
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromStdString(e.what()));
    return;
  }
  // QDialog's own accept, which closes the dialog; reached after the selection has taken the
  // company and period without an error.
  accept();
}

QString SelectCompany(QWidget* mainWindow, TsysDataModules& dataModules, TsysControl& control) {
  // Declared before the dialog, so it is destroyed after it; the dialog holds a reference to it.
  SelecaoEmpresa selection(dataModules, control);
  // Must run before the dialog is built. An exception from it is not caught here and reaches the
  // caller.
  selection.loadCompanies();
  TsysDlgSelecaoEmpresa dialog(selection, mainWindow);
  // An empty string tells the caller that the user cancelled.
  if (dialog.exec() != QDialog::Accepted) return QString();
  if (mainWindow) {
    // Clears the minimized bit and adds the maximized one, leaving the other window state flags as
    // they are.
    mainWindow->setWindowState((mainWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  }
  return selection.resultCaption();
}

} // namespace ld::fw
