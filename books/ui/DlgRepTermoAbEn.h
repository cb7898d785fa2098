#pragma once

#include "books/BookTerms.h"
#include "framework/report/ui/SysFormReport.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace Ui {
class DlgRepTermoAbEn;
}

namespace ld::books {

// "Termo": the opening and closing terms' dialog. The texts start from the
// company's data and stay editable; printing copies the controls into the
// editor (BookTerms) first. Text mode is not available.
class TsysDlgRepTermoAbEn : public fw::TsysFormReport {
  Q_OBJECT

public:
  explicit TsysDlgRepTermoAbEn(QWidget* parent = nullptr);
  TsysDlgRepTermoAbEn(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysDlgRepTermoAbEn() override;

  BookTerms& terms() const { return static_cast<BookTerms&>(editor()); }

  void copyToEditor();
  void printClicked();

  QComboBox* cboLivro = nullptr;
  QDateEdit* datInicial = nullptr;
  QDateEdit* datFinal = nullptr;
  QSpinBox* edtZodadInicial = nullptr;
  QLineEdit* edtLocal = nullptr;
  QPlainTextEdit* edtMensagemTermoAbertura = nullptr;
  QPlainTextEdit* edtMensagemTermoEncerramento = nullptr;
  QPlainTextEdit* edtRegistro = nullptr;
  QLineEdit* edtNome = nullptr;
  QLineEdit* edtCPF = nullptr;
  QLineEdit* edtCRC = nullptr;

private:
  std::unique_ptr<Ui::DlgRepTermoAbEn> m_ui;
};

} // namespace ld::books
