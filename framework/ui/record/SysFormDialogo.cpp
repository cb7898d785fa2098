/*
 * Builds the common frame of the parameter dialogs and ties their file names to one folder where
 * the session asks for it. Each showing runs FormShow, which asks MultiClientFileFolder for the
 * folder and keeps either the folder or an error text. CheckFileName decides by these two members,
 * so a dialog calls it after it has been shown. Both empty means ordinary mode, where names pass
 * as typed.
 */
#include "framework/ui/record/SysFormDialogo.h"

#include "framework/base/Messages.h"
#include "framework/record/MultiClientFiles.h"
#include "framework/session/SysControl.h"
#include "framework/ui/base/DialogParts.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace ld::fw {

TFilenameEdit::TFilenameEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_edit = new QLineEdit(this);
  m_browse = new QToolButton(this);
  m_browse->setText(QStringLiteral("..."));
  layout->addWidget(m_edit, 1);
  layout->addWidget(m_browse);
  // The save chooser is used, so a file that does not exist yet can be named. It starts from the
  // current text, and cancelling gives an empty string, which leaves the edit as it was.
  connect(m_browse, &QToolButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), m_edit->text());
    if (!chosen.isEmpty()) m_edit->setText(chosen);
  });
}

TsysFormDialogo::TsysFormDialogo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("sysFormDialogo"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);

  def_Shape = new GradientShape(this);
  def_Shape->setObjectName(QStringLiteral("def_Shape"));
  auto* header = new QVBoxLayout(def_Shape);
  def_labComentario = new QLabel(QStringLiteral("Comentário"), def_Shape);
  def_labComentario->setObjectName(QStringLiteral("def_labComentario"));
  QFont title = def_labComentario->font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.3);
  def_labComentario->setFont(title);
  def_labDescComentario = new QLabel(QStringLiteral("Descrição do comentário"), def_Shape);
  def_labDescComentario->setObjectName(QStringLiteral("def_labDescComentario"));
  def_labDescComentario->setWordWrap(true);
  for (QLabel* l : {def_labComentario, def_labDescComentario})
    l->setStyleSheet(QStringLiteral("color: white;"));
  header->addWidget(def_labComentario);
  header->addWidget(def_labDescComentario);
  layout->addWidget(def_Shape);
  layout->addWidget(sunkenLine(this));

  m_client = new QWidget(this);
  layout->addWidget(m_client, 1);
  layout->addWidget(sunkenLine(this));

  m_buttons = new QWidget(this);
  auto* buttons = new QHBoxLayout(m_buttons);
  buttons->setContentsMargins(8, 0, 8, 0);
  buttons->addStretch();
  def_btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), m_buttons);
  def_btnCancelar->setObjectName(QStringLiteral("def_btnCancelar"));
  buttons->addWidget(def_btnCancelar);
  layout->addWidget(m_buttons);
  connect(def_btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The set-up runs before the base class handles the event, on every showing, so a dialog shown
// again gets the folder put back into its edits.
void TsysFormDialogo::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TsysFormDialogo::FormShow() {
  if (!hasSysControl()) return;
  m_clientError.clear();
  try {
    m_folder = MultiClientFileFolder(sysControl());
  } catch (const std::invalid_argument& e) {
    // A client code that is no valid folder name: no file may be written.
    m_folder.clear();
    m_clientError = QString::fromUtf8(e.what());
  }
  // With an error but no folder the set-up goes on: the file-name edits are disabled and the named
  // edits are emptied, because m_folder is empty then.
  if (m_folder.isEmpty() && m_clientError.isEmpty()) return;
  for (TFilenameEdit* e : findChildren<TFilenameEdit*>())
    e->setEnabled(false);
  for (QLineEdit* e : findChildren<QLineEdit*>()) {
    // Names are compared in upper case, so "edtArquivo" and "EdtArquivo" both match.
    const QString name = e->objectName().toUpper();
    if (name == QLatin1String("EDTARQUIVO") || name == QLatin1String("EDTARQUIVODIRF")) e->setText(m_folder);
  }
  for (QWidget* w : findChildren<QWidget*>(QStringLiteral("gbFile"))) {
    if (auto* box = qobject_cast<QGroupBox*>(w))
      box->setTitle(QStringLiteral("Informe Somente o Nome do Arquivo"));
    else
      w->setProperty("text", QStringLiteral("Informe Somente o Nome do Arquivo"));
  }
}

// To be called once per dialog, on a client area without a layout, since a widget takes only one.
QWidget* TsysFormDialogo::addClientPage() {
  auto* layout = new QVBoxLayout(m_client);
  layout->setContentsMargins(8, 8, 8, 8);
  auto* page = new QWidget(m_client);
  layout->addWidget(page);
  return page;
}

QPushButton* TsysFormDialogo::addButton(const QString& text, const QString& objectName) {
  auto* button = new QPushButton(text, m_buttons);
  button->setObjectName(objectName);
  auto* buttons = qobject_cast<QHBoxLayout*>(m_buttons->layout());
  // The place is looked up each time because it moves: the stretch is at 0 and "&Cancelar" at 1,
  // so a first button goes in at 1 and a second at 2.
  buttons->insertWidget(buttons->indexOf(def_btnCancelar), button);
  return button;
}

std::optional<QString> TsysFormDialogo::CheckFileName(const QString& typed) const {
  // The error is tested before the folder. An invalid client code leaves m_folder empty too, and
  // testing that first would let the name pass as in ordinary mode.
  if (!m_clientError.isEmpty()) {
    ShowErrorMessage(m_clientError);
    return std::nullopt;
  }
  if (m_folder.isEmpty()) return typed;
  if (auto path = ConfinedFileName(m_folder, typed)) return path;
  ShowErrorMessage(FileOutsideFolderText(m_folder, typed));
  return std::nullopt;
}

} // namespace ld::fw
