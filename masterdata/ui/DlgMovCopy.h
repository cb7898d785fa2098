#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace ld::masterdata {

// What a drop of an account onto another account does.
enum class MoveCopyChoice {
  Nothing = 0, // "Não fazer nada.", "&Cancelar" or closing
  Copy = 1,    // "COPIAR contas e subcontas para o grupo selecionado"
  Move = 2,    // "MOVER contas e subcontas para o grupo selecionado"
};

// "O que você deseja fazer ?": the question every drag and drop of an
// account in the chart asks.
class TDlgMovCopy : public QDialog {
  Q_OBJECT

public:
  explicit TDlgMovCopy(QWidget* parent = nullptr);

  QRadioButton* rbNada = nullptr;
  QRadioButton* rbCopiar = nullptr;
  QRadioButton* rbMover = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancelar = nullptr;

  // The item chosen when "&Ok" closed the dialog; Nothing otherwise.
  MoveCopyChoice choice() const { return m_choice; }

  // Asks modally, centred on the main window (the parent's window).
  static MoveCopyChoice Execute(QWidget* parent = nullptr);

  void accept() override;

private:
  MoveCopyChoice m_choice = MoveCopyChoice::Nothing;
};

} // namespace ld::masterdata
