/*
 * Draws the rows of a chosen management statement as four charts and shows the same rows in a
 * table. A query asks for a ChartSelection, StatementChartBuilder turns it into m_rows, and
 * refreshCharts() redraws the charts from those rows and the view controls. The table model works
 * on m_rows by reference, so a supervisor's edit reaches the charts without a copy, and code that
 * replaces the rows must reset the model. The chart list, kPageKinds, the tabs and the combo box
 * share one page order. The visible chart can be saved as a bitmap.
 */
#include "statements/ui/DlgFluxoCaixa.h"

#include "framework/base/Messages.h"
#include "framework/record/FieldInput.h"
#include "framework/record/MultiClientFiles.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/report/ui/ChartView.h"
#include "statements/ui/RepSelGrafico.h"
#include "ui_DlgFluxoCaixa.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace ld::statements {

// The value table as the grid shows it: "Descrição" and "Saldo Atual"
// ("#,##0.00"); the value is editable when the form allows it.
class ChartValueModel : public QAbstractTableModel {
public:
  // Holds a reference to the form's rows, so the vector must outlive the model's use of it.
  ChartValueModel(std::vector<ChartValueRow>& rows, QObject* parent)
      : QAbstractTableModel(parent), m_rows(rows) {}

  bool editable = false;
  // Called after an accepted edit, once the new balance is in the row; the form uses it to redraw
  // the charts.
  std::function<void()> changed;

  // Only tells the views to read again: the form changes the vector itself and then calls this.
  void reset() {
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : 2;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QString::fromUtf8("Descrição") : QStringLiteral("Saldo Atual");
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const ChartValueRow& row = m_rows[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole && index.column() == 1)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (index.column() == 0) return row.description;
    // A balance of 1234.5 is displayed as "1.234,50" but opens in the editor as "1234,50". Without
    // grouping, the text has a single separator and reads back to the same amount.
    return role == Qt::EditRole ? row.balance.toString(2, QLatin1Char(','), QChar())
                                : row.balance.toString(2, QLatin1Char(','), QLatin1Char('.'));
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable && index.column() == 1) f |= Qt::ItemIsEditable;
    return f;
  }
  // The typed value is read as the other amount edits read theirs: the last
  // "," or "." written is the decimal separator, the other one groups
  // thousands, and two decimals at most ("1.234" is refused rather than
  // guessed). A text that does not read is refused with a message and the
  // cell keeps its value; a blank text leaves it as it was.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!editable || role != Qt::EditRole || index.column() != 1) return false;
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return false;
    const std::optional<db::Value> typed = fw::numberValue(amountRule(), text);
    // Unreadable text and text that gives a null value are both refused, so toMoney() below has a
    // real number to convert.
    if (!typed || typed->isNull()) {
      const QString label = QStringLiteral("Saldo Atual");
      ShowErrorMessage(fw::typedTextErrorText(label, text) + QLatin1Char('\n') +
                       fw::numberRuleHint(amountRule(), label));
      return false;
    }
    // The edit changes the row in memory, to see its effect on the charts. The next query clears
    // the rows and the typed balance with them.
    m_rows[static_cast<std::size_t>(index.row())].balance = typed->toMoney();
    emit dataChanged(index, index);
    if (changed) changed();
    return true;
  }

private:
  // The same rule is used to read the text and to word the hint, so the message cannot ask for
  // something the reader refuses.
  static fw::NumberRule amountRule() {
    fw::NumberRule rule;
    rule.integer = false;
    rule.decimals = 2;
    return rule;
  }

  std::vector<ChartValueRow>& m_rows;
};

namespace {

// The chart kind for each page, in the order of the charts list and of the tabs. Adding or moving
// a page means changing all of them together.
constexpr report::ChartKind kPageKinds[] = {report::ChartKind::Pie, report::ChartKind::Column,
                                            report::ChartKind::Points, report::ChartKind::Line};

} // namespace

TsysDlgFluxoCaixa::TsysDlgFluxoCaixa(QWidget* parent)
    : TsysDlgFluxoCaixa(fw::sysDataModules(), fw::sysControl(), parent) {}

TsysDlgFluxoCaixa::TsysDlgFluxoCaixa(fw::TsysDataModules& modules, fw::TsysControl& session, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_ui(std::make_unique<Ui::DlgFluxoCaixa>()), m_modules(modules),
      m_session(session) {
  setObjectName(QStringLiteral("sysGraficoContas"));
  setWindowTitle(QString::fromUtf8("Gráfico Gerenciais"));
  def_labComentario->setText(QString::fromUtf8("Visualizar gráficos gerenciais"));
  def_labDescComentario->setText(QString::fromUtf8("Mostra em modo gráfico e em tabela um demonstrativo"));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));

  m_ui->setupUi(addClientPage());
  cboGraficos = m_ui->cboGraficos;
  pgcGraficos = m_ui->pgcGraficos;
  charts = {m_ui->chtPizza, m_ui->chtColunas, m_ui->chtPontos, m_ui->chtLinhas};
  wwdbgTabela = m_ui->wwdbgTabela;
  chk3D = m_ui->chk3D;
  scb3d = m_ui->scb3d;
  scbRotacao = m_ui->scbRotacao;
  scbElevacao = m_ui->scbElevacao;
  scbPerspectiva = m_ui->scbPerspectiva;
  chkOrtogonal = m_ui->chkOrtogonal;
  scbZoom = m_ui->scbZoom;
  chkValores = m_ui->chkValores;

  btnConsulta = addButton(QStringLiteral("&Ativar Consulta"), QStringLiteral("btnConsulta"));
  btnConsulta->setToolTip(QStringLiteral("Ativa consulta"));
  btnConsulta->setDefault(true);
  btnSalvar = addButton(QStringLiteral("&Salvar"), QStringLiteral("btnSalvar"));
  btnImprimir = addButton(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"));
  btnImprimir->setEnabled(false);

  m_model = new ChartValueModel(m_rows, this);
  // Capturing this is enough here, because the model is a child of the form and goes with it.
  m_model->changed = [this] { refreshCharts(); };
  wwdbgTabela->setModel(m_model);
  wwdbgTabela->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  wwdbgTabela->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  wwdbgTabela->verticalHeader()->hide();

  // Kept as a replaceable function that returns the chosen path, or an empty string on cancel. The
  // folder is just where the dialog opens; btnSalvarClick() checks whether the choice lies inside
  // it.
  askSaveFile = [this](const QString& folder) {
    QFileDialog dialog(this, QString::fromUtf8("Salvar grávico"));
    if (!folder.isEmpty()) dialog.setDirectory(folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("BitMap (*.bmp)"));
    dialog.setDefaultSuffix(QStringLiteral("Bmp"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
  };

  connect(cboGraficos, &QComboBox::currentIndexChanged, pgcGraficos, [this](int row) {
    // The combo box reports -1 when it has no selection; the page then stays as it is.
    if (row >= 0) pgcGraficos->setCurrentIndex(row);
  });
  connect(chk3D, &QCheckBox::toggled, this, [this](bool on) {
    // The depth bar has a meaning only with the 3D view on, so it is enabled together with it.
    scb3d->setEnabled(on);
    refreshCharts();
  });
  for (QScrollBar* bar : {scb3d, scbRotacao, scbElevacao, scbPerspectiva, scbZoom})
    connect(bar, &QScrollBar::valueChanged, this, [this] { refreshCharts(); });
  connect(chkOrtogonal, &QCheckBox::toggled, this, [this] { refreshCharts(); });
  connect(chkValores, &QCheckBox::toggled, wwdbgTabela, &QWidget::setVisible);
  connect(btnConsulta, &QPushButton::clicked, this, [this] { btnConsultaClick(); });
  connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });

  // Comes last, as it uses the model and the controls set up above.
  FormCreate();
}

TsysDlgFluxoCaixa::~TsysDlgFluxoCaixa() = default;

void TsysDlgFluxoCaixa::FormCreate() {
  // A failure here is reported but does not stop the form from opening; buildCharts() tries again
  // to create a missing builder.
  try {
    m_builder = std::make_unique<StatementChartBuilder>(m_modules, m_session);
    m_editable = m_builder->userIsSupervisor();
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromUtf8(e.what()));
  }
  m_model->editable = m_editable;
  wwdbgTabela->setEditTriggers(m_editable
                                   ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
  // The pie page first; "Mostrar Valores" cleared: the charts fill the form.
  cboGraficos->setCurrentIndex(0);
  // Set directly too, because a combo box already on row 0 sends no change signal. The table is
  // hidden explicitly below for the same reason: an unticked box does not toggle.
  pgcGraficos->setCurrentIndex(0);
  chkValores->setChecked(false);
  wwdbgTabela->setVisible(false);
  refreshCharts();
}

const report::ChartData& TsysDlgFluxoCaixa::chart(int page) const {
  // The page is an index from 0 to 3 and is not checked.
  return charts[static_cast<std::size_t>(page)]->chart();
}

void TsysDlgFluxoCaixa::refreshCharts() {
  for (std::size_t page = 0; page < charts.size(); ++page) {
    // Each chart is built anew from the rows, so edited balances and moved controls take effect
    // through this one path.
    report::ChartData drawn = chartOfRows(m_rows, kPageKinds[page], m_title);
    if (kPageKinds[page] != report::ChartKind::Pie) {
      // The pie keeps its own look; the other three follow the controls.
      drawn.view.enabled = chk3D->isChecked();
      drawn.view.percent = scb3d->value();
      drawn.view.orthogonal = chkOrtogonal->isChecked();
      drawn.view.rotation = scbRotacao->value();
      drawn.view.elevation = scbElevacao->value();
      drawn.view.perspective = scbPerspectiva->value();
      drawn.zoom = scbZoom->value();
    }
    charts[page]->setChart(std::move(drawn));
  }
}

TsysRepSelGrafico& TsysDlgFluxoCaixa::selectionDialog() {
  // The dialog is built at the first query and reused afterwards. The holder owns the form inside
  // it, so deleting the holder deletes both.
  if (!m_selectionHolder) {
    auto* holder = new QDialog(this);
    holder->setWindowTitle(QString::fromUtf8("Seleção de gráfico"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    m_selectionForm = new TsysRepSelGrafico(m_session, m_modules, holder);
    layout->addWidget(m_selectionForm);
    // A form that finishes inside its own constructor does so before this connection exists, which
    // is why btnConsultaClick() asks closedOnCreate() before running the dialog.
    connect(m_selectionForm, &TsysRepSelGrafico::finished, holder,
            [holder](bool ok) { holder->done(ok ? QDialog::Accepted : QDialog::Rejected); });
    m_selectionHolder = holder;
  }
  return *m_selectionForm;
}

void TsysDlgFluxoCaixa::btnConsultaClick() {
  TsysRepSelGrafico& dialog = selectionDialog();
  if (dialog.closedOnCreate()) {
    // No head office: the dialog said so and closed; asked again next time.
    m_selection = ChartSelection{};
    m_selectionHolder->deleteLater();
    // Both pointers are cleared together, since the form is deleted with its holder; the next
    // click then builds a fresh pair.
    m_selectionHolder = nullptr;
    m_selectionForm = nullptr;
    return;
  }
  // runSelection, when set, takes the place of the modal dialog and decides whether the choice
  // counts as confirmed.
  const bool ok = runSelection ? runSelection(dialog) : m_selectionHolder->exec() == QDialog::Accepted;
  // Closing without OK clears the remembered selection. The charts are rebuilt only for a
  // statement number above 0.
  m_selection = ok ? dialog.selection() : ChartSelection{};
  if (m_selection.statement > 0) buildCharts(m_selection);
}

void TsysDlgFluxoCaixa::buildCharts(const ChartSelection& selection) {
  // Hides the moment when the table is empty. Painting is turned on again after the handlers, so
  // it also returns when the build fails.
  wwdbgTabela->setUpdatesEnabled(false);
  try {
    if (!m_builder) m_builder = std::make_unique<StatementChartBuilder>(m_modules, m_session);
    m_rows.clear();
    // The view must drop the old rows before the builder fills the vector; the second reset below
    // shows the new ones.
    m_model->reset();
    // The charts carry the chosen statement's name even when a line fails:
    // the rows computed before it stay in the table and are drawn.
    m_title = selection.name;
    // The vector is also passed in because an exception skips the assignment. If the third line of
    // five fails, the two rows already written through the pointer are still there.
    m_rows = m_builder->build(selection, &m_rows);
  } catch (const StatementFormulaError& e) {
    ShowErrorMessage(chartErrorText(e.message()));
  } catch (const std::exception& e) {
    ShowErrorMessage(chartErrorText(QString::fromUtf8(e.what())));
  }
  // Runs after success and failure alike, so table and charts show the same rows.
  m_model->reset();
  refreshCharts();
  wwdbgTabela->setUpdatesEnabled(true);
}

void TsysDlgFluxoCaixa::btnSalvarClick() {
  // In multi-client mode the bitmap goes to the client's folder and nowhere
  // else: the name chosen must be a file of that folder.
  QString folder;
  try {
    // An empty folder means the user may save anywhere. If the folder cannot be determined,
    // nothing is saved.
    folder = fw::MultiClientFileFolder(m_session);
  } catch (const std::invalid_argument& e) {
    ShowErrorMessage(QString::fromUtf8(e.what()));
    return;
  }
  const QString chosen = askSaveFile ? askSaveFile(folder) : QString();
  if (chosen.isEmpty()) return;
  if (folder.isEmpty()) {
    saveVisibleChart(chosen);
    return;
  }
  // Separators are unified before the comparison with the folder. The file is written under the
  // name this check returns, not under the text that was chosen.
  if (const auto file = fw::ConfinedFileName(folder, QDir::fromNativeSeparators(chosen))) {
    saveVisibleChart(*file);
    return;
  }
  ShowErrorMessage(fw::FileOutsideFolderText(folder, chosen));
}

bool TsysDlgFluxoCaixa::saveVisibleChart(const QString& fileName) {
  const report::ui::ChartView* view = charts[static_cast<std::size_t>(pgcGraficos->currentIndex())];
  // Each side is raised on its own: a view of 200 by 500 is saved as 320 by 500, so a small window
  // still gives a readable picture.
  const QSize size = view->size().expandedTo(QSize(320, 240));
  // The format is given explicitly, so the file is a bitmap whatever suffix the name has.
  if (report::saveChart(view->chart(), size, fileName, QByteArrayLiteral("bmp"))) return true;
  ShowErrorMessage(QString::fromUtf8("Não foi possível gravar o arquivo: ") + fileName);
  return false;
}

} // namespace ld::statements
