/*
 * Searches a table by one field, lists the matching rows and returns the picked row's values to
 * the caller. ExecuteLocateDialog() fills a LocateSearch on its own stack, and the dialog works on
 * that same object by reference. A search runs into qryLocate, which the grid shows through
 * m_model; choosing a row closes the dialog, and search.ReturnValues is then written to the
 * target. The field list must be filled before the dialog opens, because the search passes the
 * combo's index rather than a field name.
 */
#include "framework/ui/record/DlgLocate.h"

#include "framework/base/Messages.h"
#include "framework/ui/data/DataSetModel.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace ld::fw {

TDlgLocateFile::TDlgLocateFile(TsysDataModules& modules, LocateSearch& search, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), qryLocate(modules),
      m_search(search) {
  setObjectName(QStringLiteral("DlgLocateFile"));
  setWindowTitle(QStringLiteral("Pesquisa"));
  setFixedSize(559, 351);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QWidget(this);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  auto* image = new QLabel(top);
  image->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
  auto* titles = new QVBoxLayout;
  Label3 = new QLabel(QStringLiteral("Pesquisa de Registros"), top);
  QFont bold = Label3->font();
  bold.setBold(true);
  Label3->setFont(bold);
  Label4 = new QLabel(
      QStringLiteral("Selecione abaixo o registro desejado a ser retornado à Janela anterior."), top);
  titles->addWidget(Label3);
  titles->addWidget(Label4);
  topLayout->addWidget(image);
  topLayout->addLayout(titles, 1);
  layout->addWidget(top);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Campos para Pesquisa"), this), 0, 0);
  ComboBoxLocate = new QComboBox(this);
  fields->addWidget(ComboBoxLocate, 1, 0);
  fields->addWidget(new QLabel(QStringLiteral("Texto para Pesquisa"), this), 0, 1);
  // "*" lists every row: the first search needs nothing typed; typing
  // replaces it.
  EditLocate = new QLineEdit(QStringLiteral("*"), this);
  EditLocate->selectAll();
  fields->addWidget(EditLocate, 1, 1);
  btnExecutar = new QToolButton(this);
  btnExecutar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  btnExecutar->setToolTip(QStringLiteral("Executar Pesquisa"));
  btnExecutar->setAutoRaise(true);
  fields->addWidget(btnExecutar, 1, 2);
  auto* kind = new QGroupBox(QStringLiteral("Tipo pesquisa: "), this);
  auto* kindLayout = new QHBoxLayout(kind);
  rbExata = new QRadioButton(QStringLiteral("Exata"), kind);
  rbParcial = new QRadioButton(QStringLiteral("Parcial"), kind);
  rbExata->setChecked(true);
  kindLayout->addWidget(rbExata);
  kindLayout->addWidget(rbParcial);
  fields->addWidget(kind, 0, 3, 2, 1);
  fields->setColumnStretch(1, 1);
  layout->addLayout(fields);

  DbGridLocate = new QTableView(this);
  // The model gets the query before any search has run; btnExecutarClick() hands it over again
  // once the result's columns are known.
  m_model = new DataSetModel(&qryLocate, this);
  DbGridLocate->setModel(m_model);
  DbGridLocate->setSelectionBehavior(QAbstractItemView::SelectRows);
  DbGridLocate->setSelectionMode(QAbstractItemView::SingleSelection);
  DbGridLocate->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DbGridLocate->setAlternatingRowColors(true);
  QPalette palette = DbGridLocate->palette();
  palette.setColor(QPalette::AlternateBase, QColor(192, 192, 192));
  DbGridLocate->setPalette(palette);
  DbGridLocate->verticalHeader()->hide();
  DbGridLocate->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(DbGridLocate, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  // Stays disabled until a search finds rows, and is set again after each search.
  btnOK->setEnabled(false);
  // Push buttons in a dialog are auto-default, so Enter could press one of them. Both are switched
  // off here, leaving Enter to eventFilter(), which searches or chooses depending on the focused
  // widget.
  btnOK->setAutoDefault(false);
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancelar->setAutoDefault(false);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancelar);
  layout->addLayout(buttons);

  connect(btnExecutar, &QToolButton::clicked, this, &TDlgLocateFile::btnExecutarClick);
  connect(btnOK, &QPushButton::clicked, this, &TDlgLocateFile::choose);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(DbGridLocate, &QTableView::doubleClicked, this, &TDlgLocateFile::choose);
  EditLocate->installEventFilter(this);
  DbGridLocate->installEventFilter(this);
}

// The combo keeps the order of m_search.Labels, so its index doubles as the index of the searched
// field. An index of -1 leaves no field selected, and Enter in the text box then does not search.
void TDlgLocateFile::setFields(int preselected) {
  ComboBoxLocate->clear();
  for (const FieldLabel& l : m_search.Labels)
    ComboBoxLocate->addItem(l.label);
  ComboBoxLocate->setCurrentIndex(preselected);
}

void TDlgLocateFile::btnExecutarClick() {
  try {
    const bool found = RunLocateSearch(m_search, qryLocate, ComboBoxLocate->currentIndex(),
                                       EditLocate->text(), rbParcial->isChecked());
    m_model->setDataSet(&qryLocate); // the columns of the new result
    // On a hit the focus moves to the first row, so a second Enter chooses it, and the text is
    // emptied for the next search. Without a hit the text and the focus stay, so the user can
    // correct what was typed. The model must already hold the new result, or selectRow(0) would
    // have no row to select.
    if (found) {
      DbGridLocate->setFocus();
      DbGridLocate->selectRow(0);
      EditLocate->clear();
    }
    btnOK->setEnabled(found);
  } catch (const db::DbError& e) {
    // A failed search also disables OK, which an earlier successful search may have left enabled.
    btnOK->setEnabled(false);
    ShowErrorMessage(LocateInvalidText(e.message()));
  } catch (const std::exception& e) {
    btnOK->setEnabled(false);
    ShowErrorMessage(LocateInvalidText(QString::fromUtf8(e.what())));
  }
}

void TDlgLocateFile::choose() {
  // Without a current cell the first row is tried. When ChooseLocateRow refuses, the dialog stays
  // open instead of closing with nothing chosen.
  const QModelIndex current = DbGridLocate->currentIndex();
  if (!ChooseLocateRow(m_search, qryLocate, current.isValid() ? current.row() : 0)) return;
  accept();
}

// Sees keys before the text box and the grid do. Returning true consumes the key, so Enter goes no
// further to the widget or the dialog; other keys follow the normal path.
bool TDlgLocateFile::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == EditLocate && enter) {
      // Enter is swallowed even when no search starts: with no field selected, or with a text such
      // as "   " that is empty once trimmed.
      if (ComboBoxLocate->currentIndex() >= 0 && !EditLocate->text().trimmed().isEmpty()) btnExecutarClick();
      return true;
    }
    if (watched == EditLocate && key->key() == Qt::Key_Down) {
      DbGridLocate->setFocus();
      return true;
    }
    if (watched == DbGridLocate && enter) {
      choose(); // nothing happens on an empty result
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool ExecuteLocateDialog(TsysDataModules& modules, TDataSet* target, TDataSet* master, const TDataSet& source,
                         const QString& tableName, bool exact, bool multiFilial, bool multiEmpresa,
                         const QStringList& targetFields, const QStringList& returnFields,
                         const QString& orderField, QWidget* parent) {
  // Declared before the dialog, which keeps a reference to it: it must outlive the dialog, and it
  // still holds the chosen values after exec() returns.
  LocateSearch search;
  search.TableName = tableName;
  search.MultiEmpresa = multiEmpresa;
  search.MultiFilial = multiFilial;
  search.OrderField = orderField;
  search.ReturnFields = returnFields;
  TDlgLocateFile dialog(modules, search, parent);
  // FillLocateFields runs first, as the argument, so the labels are in place when setFields()
  // reads them; its result is the index to preselect.
  dialog.setFields(FillLocateFields(search, source));
  // The two radio buttons exclude each other. With exact false, checking rbParcial unchecks
  // rbExata; with exact true this changes nothing, as the constructor already checked rbExata.
  dialog.rbParcial->setChecked(!exact);
  // A null target does not stop the dialog from opening, but the choice is then dropped and the
  // result is false.
  if (dialog.exec() != QDialog::Accepted || !target) return false;
  ApplyLocateResult(master, *target, targetFields, search.ReturnValues);
  return true;
}

} // namespace ld::fw
