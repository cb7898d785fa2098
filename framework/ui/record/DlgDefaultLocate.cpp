// The search page of TDlgDefault: the field list, the text and range panels,
// the result grid and their keys.
#include "framework/ui/record/DlgDefault.h"

#include "framework/ui/record/DlgDefaultGridModel.h"
#include "framework/ui/record/NumberValidator.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <limits>
#include <type_traits>

namespace ld::fw {

namespace {

// The range edits: an empty edit leaves its side of the range open.
const NumberRule kAmountRule{false, Money::Decimals, 0, 0};
// The limits are those of qint64, the type the integer bounds are held in.
const NumberRule kIntegerRule{true, 0, std::numeric_limits<qint64>::min(),
                              std::numeric_limits<qint64>::max()};

// The bound an edit gives: nullopt for an empty edit, the edit's number, or
// `unchanged` when the text is no number (yet).
template <class T>
std::optional<T> rangeBound(const QString& text, const NumberRule& rule, std::optional<T> unchanged) {
  // Two levels of emptiness are told apart here: no result means the text is not a number, a null
  // value means the edit is empty. So "" clears the bound, while a lone "-" keeps the one passed
  // in as `unchanged`.
  const std::optional<db::Value> v = numberValue(rule, text);
  if (!v) return unchanged;
  if (v->isNull()) return std::nullopt;
  if constexpr (std::is_same_v<T, Money>)
    return v->toMoney();
  else
    return v->toInt();
}

// An open bound becomes an empty text, which rangeBound reads back as an open bound.
QString amountText(std::optional<Money> bound) {
  if (!bound) return {};
  // ",0.####": thousands grouped, up to four decimals.
  QString text = bound->toString(4, QLatin1Char(','), QLatin1Char('.'));
  // Only decimals are trimmed, because the loop stops once the comma is gone: "1.234,5000" becomes
  // "1.234,5", and "100,0000" becomes "100" with its own zeros kept.
  while (text.contains(QLatin1Char(',')) &&
         (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char(','))))
    text.chop(1);
  return text;
}

// Adding the two edits to the layout makes them children of the panel, whatever parent they were
// created with, so hiding the panel hides them too.
QWidget* rangePanel(QWidget* parent, const char* name, QWidget* from, QWidget* to) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("De:"), panel));
  layout->addWidget(from, 1);
  layout->addWidget(new QLabel(QStringLiteral("Até:"), panel));
  layout->addWidget(to, 1);
  return panel;
}

} // namespace

// Builds the search view without a parent; the caller has to place it. acExecuteLocate and
// m_editor must exist beforehand, since the run button, the grid model and the connections use
// them. The range edits are filled from the editor's search state at the end, when all controls
// exist.
QWidget* TDlgDefault::buildLocateView() {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("LocateView"));
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* criteria = new QGroupBox(QStringLiteral("Critérios da pesquisa"), view);
  auto* grid = new QGridLayout(criteria);
  grid->addWidget(new QLabel(QStringLiteral("Campo:"), criteria), 0, 0);
  cboFieldLocate = new QComboBox(criteria);
  cboFieldLocate->setObjectName(QStringLiteral("cboFieldLocate"));
  cboFieldLocate->setMinimumWidth(200);
  grid->addWidget(cboFieldLocate, 0, 1);

  def_panelString = new QWidget(criteria);
  def_panelString->setObjectName(QStringLiteral("def_panelString"));
  auto* text = new QHBoxLayout(def_panelString);
  text->setContentsMargins(0, 0, 0, 0);
  EditLocate = new QLineEdit(QStringLiteral("*"), def_panelString);
  EditLocate->setObjectName(QStringLiteral("EditLocate"));
  rbIniciado = new QRadioButton(QStringLiteral("Iniciado por"), def_panelString);
  rbContendo = new QRadioButton(QStringLiteral("Contendo"), def_panelString);
  rbSomente = new QRadioButton(QStringLiteral("Somente"), def_panelString);
  rbIniciado->setObjectName(QStringLiteral("rbIniciado"));
  rbContendo->setObjectName(QStringLiteral("rbContendo"));
  rbSomente->setObjectName(QStringLiteral("rbSomente"));
  rbIniciado->setChecked(true);
  auto* modes = new QButtonGroup(def_panelString);
  // The button ids are the LocateTextMode values themselves, which lets the idToggled handler
  // below cast an id straight back to a mode.
  modes->addButton(rbIniciado, static_cast<int>(LocateTextMode::Iniciado));
  modes->addButton(rbContendo, static_cast<int>(LocateTextMode::Contendo));
  modes->addButton(rbSomente, static_cast<int>(LocateTextMode::Somente));
  text->addWidget(EditLocate, 1);
  text->addWidget(rbIniciado);
  text->addWidget(rbContendo);
  text->addWidget(rbSomente);

  def_datInicial = new QDateEdit(criteria);
  def_datFinal = new QDateEdit(criteria);
  def_datInicial->setObjectName(QStringLiteral("def_datInicial"));
  def_datFinal->setObjectName(QStringLiteral("def_datFinal"));
  for (QDateEdit* d : {def_datInicial, def_datFinal}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  def_panelDate = rangePanel(criteria, "def_panelDate", def_datInicial, def_datFinal);

  def_edtValorInicial = new QLineEdit(criteria);
  def_edtValorFinal = new QLineEdit(criteria);
  def_edtValorInicial->setObjectName(QStringLiteral("def_edtValorInicial"));
  def_edtValorFinal->setObjectName(QStringLiteral("def_edtValorFinal"));
  def_panelNumeric = rangePanel(criteria, "def_panelNumeric", def_edtValorInicial, def_edtValorFinal);

  edtValorInteiroInicial = new QLineEdit(criteria);
  edtValorInteiroFinal = new QLineEdit(criteria);
  edtValorInteiroInicial->setObjectName(QStringLiteral("edtValorInteiroInicial"));
  edtValorInteiroFinal->setObjectName(QStringLiteral("edtValorInteiroFinal"));
  def_panelInteger = rangePanel(criteria, "def_panelInteger", edtValorInteiroInicial, edtValorInteiroFinal);

  for (QLineEdit* e :
       {def_edtValorInicial, def_edtValorFinal, edtValorInteiroInicial, edtValorInteiroFinal}) {
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both pairs of edits share this loop; only the rule differs, so the integer pair refuses
    // decimals that the amount pair accepts.
    const bool whole = e == edtValorInteiroInicial || e == edtValorInteiroFinal;
    e->setValidator(new NumberValidator(whole ? kIntegerRule : kAmountRule, e));
  }

  auto* panels = new QVBoxLayout;
  // The four panels share one grid cell, and showRangePanel leaves visible only the one that fits
  // the chosen field.
  for (QWidget* p : {def_panelString, def_panelDate, def_panelNumeric, def_panelInteger})
    panels->addWidget(p);
  grid->addLayout(panels, 0, 2);
  auto* run = new QToolButton(criteria);
  // The button takes its text, icon and enabled state from the action, so nothing else has to keep
  // it up to date.
  run->setDefaultAction(acExecuteLocate);
  run->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  grid->addWidget(run, 0, 3);
  grid->setColumnStretch(2, 1);
  layout->addWidget(criteria);

  gridLocate = new QTableView(view);
  gridLocate->setObjectName(QStringLiteral("gridLocate"));
  // A view does not own its model, so the form is given as the parent that frees it.
  m_gridModel = new LocateGridModel(*m_editor, this);
  gridLocate->setModel(m_gridModel);
  gridLocate->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridLocate->setSelectionMode(QAbstractItemView::SingleSelection);
  gridLocate->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridLocate->setAlternatingRowColors(true);
  QPalette palette = gridLocate->palette();
  palette.setColor(QPalette::AlternateBase, QColor(192, 192, 192));
  gridLocate->setPalette(palette);
  gridLocate->verticalHeader()->hide();
  gridLocate->horizontalHeader()->setSectionsClickable(true);
  gridLocate->horizontalHeader()->setStretchLastSection(true);
  gridLocate->installEventFilter(this);
  layout->addWidget(gridLocate, 1);

  // Enter and Down in these edits are handled in eventFilter, which treats every watched object
  // other than the grid and the message list as one of them.
  for (QWidget* w : {static_cast<QWidget*>(EditLocate), static_cast<QWidget*>(def_edtValorInicial),
                     static_cast<QWidget*>(def_edtValorFinal), static_cast<QWidget*>(edtValorInteiroInicial),
                     static_cast<QWidget*>(edtValorInteiroFinal), static_cast<QWidget*>(def_datInicial),
                     static_cast<QWidget*>(def_datFinal)})
    w->installEventFilter(this);

  RecordLocate& l = m_editor->locate();
  connect(cboFieldLocate, &QComboBox::currentIndexChanged, this, [this, &l](int index) {
    l.setChosenField(index);
    showRangePanel();
  });
  connect(EditLocate, &QLineEdit::textChanged, this, [&l](const QString& t) { l.text = t; });
  // Switching modes emits this twice, once for the button going off and once for the one going on;
  // only the second carries the new mode.
  connect(modes, &QButtonGroup::idToggled, this, [&l](int id, bool on) {
    if (on) l.mode = static_cast<LocateTextMode>(id);
  });
  connect(def_datInicial, &QDateEdit::dateChanged, this, [this] { readRangeEdits(); });
  connect(def_datFinal, &QDateEdit::dateChanged, this, [this] { readRangeEdits(); });
  // Numbers are read when editing finishes, not at each key, because readRangeEdits rewrites the
  // texts and would reformat a number while it is being typed.
  for (QLineEdit* e : {def_edtValorInicial, def_edtValorFinal, edtValorInteiroInicial, edtValorInteiroFinal})
    connect(e, &QLineEdit::editingFinished, this, [this] { readRangeEdits(); });
  // The column is turned into a field name because the search order is kept by field;
  // LocateGridModel asks for the same order when it draws the title markers.
  connect(gridLocate->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (const TField* f = m_gridModel->fieldAt(section)) m_editor->toggleLocateOrder(f->fieldName());
  });
  connect(gridLocate, &QTableView::doubleClicked, this, [this] { chooseGridRow(); });
  writeRangeEdits();
  showRangePanel();
  return view;
}

// Keeps the selected position, not the selected label, across the refill. With no selection yet it
// starts at the first field.
void TDlgDefault::FillLocateFields() {
  int index = cboFieldLocate->currentIndex();
  if (cboFieldLocate->count() == 0 || index < 0) index = 0;
  // clear and addItems change the current index, and the connected handler would store those
  // passing values as the chosen field. With the signals blocked, the field and its panel have to
  // be set by hand below.
  const QSignalBlocker block(cboFieldLocate);
  cboFieldLocate->clear();
  cboFieldLocate->addItems(m_editor->locate().fieldLabels());
  // A shorter list moves the choice to its last entry: position 4 with three labels becomes 2.
  // With no labels the index is -1, which is also what setChosenField receives.
  if (index >= cboFieldLocate->count()) index = cboFieldLocate->count() - 1;
  cboFieldLocate->setCurrentIndex(index);
  m_editor->locate().setChosenField(index);
  showRangePanel();
}

void TDlgDefault::showRangePanel() {
  const LocateRangeKind kind = m_editor->locate().rangeKind();
  def_panelString->setVisible(kind == LocateRangeKind::Text);
  def_panelDate->setVisible(kind == LocateRangeKind::Date);
  def_panelNumeric->setVisible(kind == LocateRangeKind::Numeric);
  def_panelInteger->setVisible(kind == LocateRangeKind::Integer);
}

// Copies all six range edits into the search state, whichever of them changed, then writes the
// state back. The edits therefore show what the search really holds, in its usual form: "1234,50"
// comes back as "1.234,5".
void TDlgDefault::readRangeEdits() {
  if (m_syncingRanges) return;
  RecordLocate& l = m_editor->locate();
  l.setDateEnd(def_datFinal->date());
  l.setDateStart(def_datInicial->date());
  // The current bound is passed as the fallback, so a text that is no number leaves it as it was.
  l.setNumericEnd(rangeBound(def_edtValorFinal->text(), kAmountRule, l.numericEnd()));
  l.setNumericStart(rangeBound(def_edtValorInicial->text(), kAmountRule, l.numericStart()));
  l.setIntegerEnd(rangeBound(edtValorInteiroFinal->text(), kIntegerRule, l.integerEnd()));
  l.setIntegerStart(rangeBound(edtValorInteiroInicial->text(), kIntegerRule, l.integerStart()));
  writeRangeEdits();
}

void TDlgDefault::writeRangeEdits() {
  // setDate emits dateChanged, which calls readRangeEdits. Without this flag, setting the first
  // date would store the old text of the other edits over bounds not yet shown.
  m_syncingRanges = true;
  const RecordLocate& l = m_editor->locate();
  def_datInicial->setDate(l.dateStart());
  def_datFinal->setDate(l.dateEnd());
  def_edtValorInicial->setText(amountText(l.numericStart()));
  def_edtValorFinal->setText(amountText(l.numericEnd()));
  const auto integerText = [](std::optional<qint64> bound) {
    return bound ? QString::number(*bound) : QString();
  };
  edtValorInteiroInicial->setText(integerText(l.integerStart()));
  edtValorInteiroFinal->setText(integerText(l.integerEnd()));
  m_syncingRanges = false;
}

// Opens or closes the search page. While it is open it is the only visible tab; closing it brings
// back all the others and goes to the main page.
void TDlgDefault::showLocate(bool open) {
  // The check mark only has to follow the state here; the action's own signals must not ask for
  // the change again.
  const QSignalBlocker block(acLocate);
  acLocate->setChecked(open);
  // The entry is found by position, so the order in which m_twins is filled has to agree with this
  // index.
  m_twins[5]->setChecked(open);
  const int locateIndex = PageControl->indexOf(tabLocate);
  if (open) {
    writeRangeEdits();
    // The search tab is shown and made current before the others are hidden, so the tab widget
    // never has to pick another current page by itself.
    PageControl->setTabVisible(locateIndex, true);
    PageControl->setCurrentWidget(tabLocate);
    for (int i = 0; i < PageControl->count(); ++i)
      if (i != locateIndex) PageControl->setTabVisible(i, false);
    // While a result is open, the field list and the chosen field stay as they were for that
    // search.
    if (!m_editor->defQueryLocate.isActive()) FillLocateFields();
    EditLocate->setFocus();
    // With the old text selected, the first key typed replaces it.
    EditLocate->selectAll();
  } else {
    for (int i = 0; i < PageControl->count(); ++i)
      PageControl->setTabVisible(i, i != locateIndex);
    PageControl->setCurrentWidget(tabMain);
    if (LocateView->isWindow()) {
      // A floating search view comes back to its page.
      LocateView->setParent(m_locateHolder, Qt::Widget);
      m_locateHolder->layout()->addWidget(LocateView);
      // Changing a widget's parent hides it, so it has to be shown again explicitly.
      LocateView->show();
    }
  }
  updateActions();
}

void TDlgDefault::chooseGridRow() {
  const QModelIndex current = gridLocate->currentIndex();
  // Without a current row the first one is taken, so Enter works right after a search.
  const int row = current.isValid() ? current.row() : 0;
  m_editor->chooseLocateRow(row);
}

// Handles the keys of the result grid, the message list and the search edits. Returning true stops
// the key there; returning false lets the control act on it as usual, which keeps the arrow keys
// working in the grid and the list.
bool TDlgDefault::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (watched == gridLocate) {
    if (enter) {
      chooseGridRow();
      return true;
    }
    if (key->key() == Qt::Key_F6) {
      detach(LocateView, LocateView->windowTitle());
      // Detaching moves the view to another parent, so the focus is given back to the grid for the
      // keyboard to go on working there.
      gridLocate->setFocus();
      return true;
    }
    return false;
  }
  if (watched == ListViewErrors) {
    if (enter) {
      focusSelectedError();
      return true;
    }
    if (key->key() == Qt::Key_F6) {
      detach(ErrorView, ErrorView->windowTitle());
      return true;
    }
    return false;
  }
  // The search's text, value and date edits.
  if (enter) {
    // A text search needs more than blanks, so Enter on "  " does nothing. The value and date
    // edits have no such condition, as an empty side leaves the range open.
    if (watched != EditLocate || !EditLocate->text().trimmed().isEmpty()) acExecuteLocate->trigger();
    return true;
  }
  // The cast leaves the date edits out: there, Down must go on stepping the day, month or year.
  if (key->key() == Qt::Key_Down && qobject_cast<QLineEdit*>(watched)) {
    gridLocate->setFocus();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace ld::fw
