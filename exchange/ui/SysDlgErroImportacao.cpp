/*
 * Lists the lines of one validation summary and writes them to a text file on request. The
 * constructor builds the list, the save button and the default file question, then fills the list
 * through reload(). The summary is held by reference, so it must outlive the dialog, and lines
 * added later show only after another reload().
 */
#include "exchange/ui/SysDlgErroImportacao.h"

#include "exchange/ValidationSummary.h"
#include "framework/base/Messages.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace ld::exchange {

TsysDlgErroImportacao::TsysDlgErroImportacao(const ValidationSummary& summary, QWidget* parent,
                                             MessagePresenter* presenter)
    : fw::TsysFormDialogo(parent), m_summary(summary), m_presenter(presenter) {
  setObjectName(QStringLiteral("sysDlgErroImportacao"));
  setWindowTitle(QString::fromUtf8("Resumo da validação"));
  def_labComentario->setText(QStringLiteral("Listagem dos eventos"));
  def_labDescComentario->setText(
      QString::fromUtf8("Descrição dos eventos erros ocorridos durante a operação de exportação/importação"));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));

  QWidget* page = addClientPage();
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  lstErros = new QTreeWidget(page);
  lstErros->setObjectName(QStringLiteral("lstErros"));
  lstErros->setColumnCount(1);
  lstErros->setHeaderLabels({QString()});
  lstErros->header()->setStretchLastSection(true);
  lstErros->setHeaderHidden(true);
  lstErros->setRootIsDecorated(false);
  lstErros->setFrameShape(QFrame::NoFrame);
  lstErros->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(lstErros);

  btnSalvar = addButton(QStringLiteral("&Salvar"), QStringLiteral("btnSalvar"));
  btnSalvar->setToolTip(QStringLiteral("Gravar arquivo texto"));
  connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });

  // The default question, which a caller may replace after construction. An empty text stands for
  // a cancelled dialog, and btnSalvarClick() then writes nothing.
  askSaveFile = [this] {
    QFileDialog dialog(this, QStringLiteral("Gravar arquivo de erros"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("TXT (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QStringLiteral("Erros.txt"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
  };

  resize(560, 420);
  reload();
}

void TsysDlgErroImportacao::reload() {
  lstErros->clear();
  const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
  const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  for (const ValidationSummary::Line& line : m_summary.lines()) {
    // Creating the item with the list as parent appends it and gives it to the list, whose clear()
    // deletes it on the next reload.
    auto* item = new QTreeWidgetItem(lstErros, {line.text});
    // The kind stays with the row as data; a kind other than error or warning gets no picture.
    item->setData(0, Qt::UserRole, line.kind);
    if (line.kind == ValidationSummary::kError) item->setIcon(0, error);
    if (line.kind == ValidationSummary::kWarning) item->setIcon(0, warning);
  }
}

void TsysDlgErroImportacao::btnSalvarClick() {
  const QString chosen = askSaveFile ? askSaveFile() : QString();
  if (chosen.isEmpty()) return;
  try {
    m_summary.save(chosen);
  } catch (const std::exception&) {
    // Whatever the cause, the user sees the same text with the chosen path; the exception's own
    // message is not shown.
    const QString text = ValidationSummary::saveFailedText(chosen);
    if (m_presenter)
      ShowErrorMessage(*m_presenter, text);
    else
      ShowErrorMessage(text);
  }
}

} // namespace ld::exchange
