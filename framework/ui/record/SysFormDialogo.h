#pragma once

#include <QDialog>
#include <QLineEdit>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace ld::fw {

// A file-name edit: a line edit with a button that opens the file chooser.
class TFilenameEdit : public QWidget {
  Q_OBJECT

public:
  explicit TFilenameEdit(QWidget* parent = nullptr);
  QString text() const { return m_edit->text(); }
  void setText(const QString& text) { m_edit->setText(text); }
  QLineEdit* lineEdit() const { return m_edit; }

private:
  QLineEdit* m_edit;
  QToolButton* m_browse;
};

// The base of the parameter dialogs: a gradient header with a title and an
// explanation that each dialog sets, its own controls in the client area,
// and "&Cancelar". In multi-client mode, shown, it fixes the client's file
// folder: file-name edits are disabled, the edits named "edtArquivo" and
// "edtArquivoDirf" start with the folder, a "gbFile" box asks for the file
// name only, and CheckFileName refuses a name that would leave the folder.
class TsysFormDialogo : public QDialog {
  Q_OBJECT

public:
  explicit TsysFormDialogo(QWidget* parent = nullptr);

  QWidget* def_Shape = nullptr;
  QLabel* def_labComentario = nullptr;
  QLabel* def_labDescComentario = nullptr;
  QPushButton* def_btnCancelar = nullptr;
  // Where a dialog puts its controls.
  QWidget* clientArea() const { return m_client; }
  // A page filling the client area with the usual margins, for a dialog
  // whose controls come from a Designer file (setupUi on the page).
  QWidget* addClientPage();
  // The row of buttons, "&Cancelar" last.
  QWidget* buttonRow() const { return m_buttons; }
  // A button of the dialog's own, put in the row before "&Cancelar" (after
  // the ones added earlier).
  QPushButton* addButton(const QString& text, const QString& objectName);

  // The client's file folder in multi-client mode; empty otherwise.
  QString multiClientFolder() const { return m_folder; }
  // The file a dialog's edit names: as typed outside multi-client mode; in
  // it, the name inside the client's folder, or nullopt (after showing why)
  // when the name would leave it.
  std::optional<QString> CheckFileName(const QString& typed) const;

  // The multi-client set-up of the controls (run when the dialog is shown).
  void FormShow();

protected:
  void showEvent(QShowEvent* event) override;

private:
  QWidget* m_client = nullptr;
  QWidget* m_buttons = nullptr;
  QString m_folder;
  QString m_clientError;
};

} // namespace ld::fw
