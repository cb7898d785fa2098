#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace ld::journal {

// "Localizar Lançamento": asks for a batch and an entry number. One lives
// per workbench: made at its first use (with that use's batch switch, which
// stays for the workbench's life) and freed with the workbench, so that it
// shows the numbers typed last. Without batches the "Lote" edit and its
// label are hidden. "&Localizar" (or Enter) checks the numbers and closes
// with OK; "&Cancelar" (or Esc) cancels.
class TsysDlgLocateLancamento : public QDialog {
  Q_OBJECT

public:
  TsysDlgLocateLancamento(bool useBatches, QWidget* parent = nullptr);

  // The workbench's dialog: created as a child of `workbench` at the first
  // call (with `useBatches`), the same one afterwards (the switch given then
  // is ignored). It is freed with the workbench.
  static TsysDlgLocateLancamento* forWorkbench(QWidget* workbench, bool useBatches);

  bool useBatches() const { return m_useBatches; }
  int batch() const;
  int item() const;
  void setNumbers(int batch, int item);

  // Shows it modally; QDialog::Accepted when the numbers may be searched.
  int execute();

  // "&Localizar": shows what is wrong, or accepts.
  void btnLocalizarClick();

  QLabel* labLote = nullptr;
  QSpinBox* edtLote = nullptr;
  QLabel* labLancamento = nullptr;
  QSpinBox* edtLancamento = nullptr;
  QPushButton* btnLocalizar = nullptr;
  QPushButton* btnCancelar = nullptr;

private:
  bool m_useBatches;
};

} // namespace ld::journal
