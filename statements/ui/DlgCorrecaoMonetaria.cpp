/*
 * Edits the monetary correction indices of one year in a grid and can generate or delete the whole
 * year. The rows and rights live in CorrectionIndices; the table model keeps no copy of them, just
 * the half-typed new row. Choosing a year, changing the rights, generating, deleting or posting a
 * cell ends in a model reset, which redraws the grid and, through the modelReset signal, refreshes
 * the two buttons. Code that changes the indices must therefore call reload() afterwards, or grid
 * and buttons go stale.
 */
#include "statements/ui/DlgCorrecaoMonetaria.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/MenuSecurity.h"
#include "platform/db/DbError.h"
#include "ui_DlgCorrecaoMonetaria.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <exception>
#include <optional>

namespace ld::statements {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Reads a typed index with "," or "." as the decimal mark; there is no thousands separator, so
// "1,234" is one and 234 thousandths. In "1,0250" the point is at position 1 of 6 characters,
// leaving 6 - 1 - 1 = 4 decimals, and the text is refused, while "1,025" passes with 3. Blank text
// gives nothing.
std::optional<Money> parseIndex(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  if (t.isEmpty()) return std::nullopt;
  // The column keeps three decimals: a fourth would be rounded away unseen.
  const qsizetype point = t.lastIndexOf(QLatin1Char('.'));
  if (point >= 0 && t.size() - point - 1 > 3) return std::nullopt;
  return Money::parse(t, u'.');
}

// The day column is typed through the mask "99/99/9999".
class IndexDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The value column keeps the plain editor, as parseIndex() checks its text. A date left
    // incomplete in the mask is refused later by setData().
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.column() == 0)
      line->setInputMask(QStringLiteral("99/99/9999;_"));
    return editor;
  }
};

} // namespace

// The year's rows, then (with the insert right) one blank row to append
// through. A changed cell of a stored row is posted at once; the new row is
// posted as soon as it has a day and a value.
class CorrectionIndexModel : public QAbstractTableModel {
public:
  CorrectionIndexModel(CorrectionIndices& indices, QObject* parent)
      : QAbstractTableModel(parent), m_indices(indices) {}

  // `keepNewRow`: a refused new row keeps what was typed, to be corrected.
  void reload(bool keepNewRow = false) {
    // The rows are read straight from m_indices, so a reset is enough to show its present state.
    // By default the half-typed new row is dropped as well.
    beginResetModel();
    if (!keepNewRow) {
      m_newDay = QDate();
      m_newValue.reset();
    }
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    // The blank row comes last, so its index equals stored(). With 12 stored rows it is row 12,
    // and the other methods recognise it by row >= stored().
    return stored() + (m_indices.gridAppendable() ? 1 : 0);
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("Dia") : QStringLiteral("Valor");
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::TextAlignmentRole && index.column() == 1)
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const bool newRow = index.row() >= stored();
    const QDate day = newRow ? m_newDay : m_indices.rows().at(static_cast<size_t>(index.row())).day;
    if (index.column() == 0) return day.isValid() ? day.toString(kDateFormat) : QString();
    // An untyped value shows as blank rather than as zero.
    if (newRow && !m_newValue) return QString();
    const Money value = newRow ? *m_newValue : m_indices.rows().at(static_cast<size_t>(index.row())).value;
    return value.toString(3, QLatin1Char('.'));
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const bool newRow = index.row() >= stored();
    // The blank row follows the append right and stored rows follow the edit right, so a user may
    // have one without the other.
    if (newRow ? m_indices.gridAppendable() : m_indices.gridEditable()) f |= Qt::ItemIsEditable;
    return f;
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole) return false;
    const bool newRow = index.row() >= stored();
    QDate day;
    Money amount;
    // Both fields are loaded first because a post sends the whole row: the edited column replaces
    // its field below and the other goes along unchanged.
    if (newRow) {
      day = m_newDay;
      if (m_newValue) amount = *m_newValue;
    } else {
      const CorrectionIndex& row = m_indices.rows().at(static_cast<size_t>(index.row()));
      day = row.day;
      amount = row.value;
    }
    const QString text = value.toString();
    if (index.column() == 0) {
      day = QDate::fromString(text, kDateFormat);
      if (!day.isValid()) {
        ShowErrorMessage(m_indices.presenter(), QStringLiteral("Data inválida: ") + text);
        return false;
      }
    } else {
      const std::optional<Money> parsed = parseIndex(text);
      if (!parsed) {
        ShowErrorMessage(m_indices.presenter(), QStringLiteral("Valor inválido: ") + text);
        return false;
      }
      amount = *parsed;
    }
    bool posted = false;
    if (newRow) {
      m_newDay = day;
      // The value is stored only when its own column was edited. Otherwise typing the day would
      // turn the zero in amount into an entered value and post the row too early.
      if (index.column() == 1) m_newValue = amount;
      // Typing "05/01/2024" first leaves m_newValue empty, so the day is just kept and shown.
      // Typing "1,025" next completes the pair and the row is appended. The order of the two cells
      // does not matter.
      if (!m_newDay.isValid() || !m_newValue) {
        emit dataChanged(index, index);
        return true;
      }
      posted = m_indices.appendRow(m_newDay, *m_newValue);
    } else {
      posted = m_indices.updateRow(index.row(), day, amount);
    }
    // The grid is reset whether the post worked or not, so a refused change to a stored row goes
    // back to what m_indices holds. Only a refused new row keeps its typed text.
    reload(newRow && !posted);
    return posted;
  }

private:
  int stored() const { return static_cast<int>(m_indices.rows().size()); }

  CorrectionIndices& m_indices;
  QDate m_newDay;
  std::optional<Money> m_newValue;
};

TDlgCorrecaoMonetaria::TDlgCorrecaoMonetaria(QWidget* parent)
    : TDlgCorrecaoMonetaria(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), parent) {}

TDlgCorrecaoMonetaria::TDlgCorrecaoMonetaria(fw::TsysDataModules& modules, fw::TsysControl& session,
                                             MessagePresenter& presenter, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_ui(std::make_unique<Ui::DlgCorrecaoMonetaria>()),
      m_indices(modules, session, presenter) {
  setObjectName(QStringLiteral("DlgCorrecaoMonetaria"));
  setWindowTitle(QStringLiteral("Correção Monetária"));
  setAttribute(Qt::WA_DeleteOnClose);
  def_labComentario->setText(QStringLiteral("Correção Monetária"));
  def_labDescComentario->setText(QStringLiteral("Índices monetários por dia."));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));

  m_ui->setupUi(addClientPage());
  cboAno = m_ui->cboAno;
  dbgIndices = m_ui->dbgIndices;
  btnGerarIndices = m_ui->btnGerarIndices;
  btnExcluirIndices = m_ui->btnExcluirIndices;
  labProgresso = m_ui->labProgresso;
  prgProgresso = m_ui->prgProgresso;
  labProgresso->setVisible(false);
  prgProgresso->setVisible(false);
  // The bar counts days written, for a year of 365.
  prgProgresso->setMaximum(365);

  m_model = new CorrectionIndexModel(m_indices, this);
  dbgIndices->setModel(m_model);
  dbgIndices->setItemDelegate(new IndexDelegate(dbgIndices));
  dbgIndices->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  dbgIndices->installEventFilter(this);
  // Connected before the first LoadYear() below, whose reset gives the buttons their initial
  // state.
  connect(m_model, &QAbstractItemModel::modelReset, this, &TDlgCorrecaoMonetaria::dstIndicesDataChange);
  connect(m_model, &QAbstractItemModel::dataChanged, this, &TDlgCorrecaoMonetaria::dstIndicesDataChange);

  cboAno->addItems(CorrectionIndices::yearChoices(session.Ano, QDate::currentDate()));
  // The year is selected before the change signal is connected, so filling the list loads nothing
  // and the single first load is the call below. If the session's year is not in the list, nothing
  // is selected.
  cboAno->setCurrentIndex(cboAno->findText(QString::number(session.Ano)));
  connect(cboAno, &QComboBox::currentIndexChanged, this, &TDlgCorrecaoMonetaria::cboAnoChange);
  connect(btnGerarIndices, &QPushButton::clicked, this, &TDlgCorrecaoMonetaria::btnGerarIndicesClick);
  connect(btnExcluirIndices, &QPushButton::clicked, this, &TDlgCorrecaoMonetaria::btnExcluirIndicesClick);
  for (QPushButton* b : {btnGerarIndices, btnExcluirIndices, def_btnCancelar})
    b->setAutoDefault(false);
  LoadYear();
  resize(520, 560);
}

TDlgCorrecaoMonetaria::~TDlgCorrecaoMonetaria() = default;

void TDlgCorrecaoMonetaria::SetAccessRights(fw::TMenuSecurity* item) {
  setRightsItem(item);
}

void TDlgCorrecaoMonetaria::setRightsItem(const fw::SecuredItem* item) {
  m_indices.SetAccessRights(item);
  m_model->reload();
}

void TDlgCorrecaoMonetaria::LoadYear() {
  // With no year selected, year 0 is loaded.
  const int year = cboAno->currentIndex() < 0 ? 0 : cboAno->currentText().toInt();
  try {
    m_indices.LoadYear(year);
  } catch (const std::exception& e) {
    // After a failed load the message is shown and the model is still reset, so the grid matches
    // whatever m_indices then holds.
    ShowErrorMessage(m_indices.presenter(), db::errorMessage(e));
  }
  m_model->reload();
}

void TDlgCorrecaoMonetaria::cboAnoChange() {
  LoadYear();
}

void TDlgCorrecaoMonetaria::dstIndicesDataChange() {
  btnGerarIndices->setEnabled(m_indices.generateEnabled());
  btnExcluirIndices->setEnabled(m_indices.deleteEnabled());
}

void TDlgCorrecaoMonetaria::btnGerarIndicesClick() {
  labProgresso->setVisible(true);
  prgProgresso->setVisible(true);
  prgProgresso->setValue(0);
  // Draws the bar at once, as the generation that follows keeps control from the event loop.
  repaint();
  // A leap year can report 366 days. QProgressBar ignores a value above its maximum, so the count
  // is capped at 365 and the bar still fills.
  m_indices.GenerateYear([this](int written) { prgProgresso->setValue(std::min(written, 365)); });
  labProgresso->setVisible(false);
  prgProgresso->setVisible(false);
  prgProgresso->reset();
  m_model->reload();
}

void TDlgCorrecaoMonetaria::btnExcluirIndicesClick() {
  m_indices.DeleteYear();
  m_model->reload();
}

bool TDlgCorrecaoMonetaria::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbgIndices && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The key is consumed here, so the table never handles it; m_indices answers the request with
    // its refusal.
    if (key->key() == Qt::Key_Delete) {
      m_indices.refuseRowDelete();
      return true;
    }
  }
  return fw::TsysFormDialogo::eventFilter(watched, event);
}

} // namespace ld::statements
