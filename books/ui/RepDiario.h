#pragma once

#include "books/JournalBookReport.h"
#include "framework/report/ui/SysFormReport.h"

#include <QFont>

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace Ui {
class RepDiario;
}

namespace ld::books {

// "Livro Diário": the journal book's dialog. Its controls are copied into
// the editor (JournalBookReport) before every run; the entries font and
// "Não usar quebra de linha no histórico" are stored when it closes.
class TsysRepDiario : public fw::TsysFormReport {
  Q_OBJECT

public:
  explicit TsysRepDiario(QWidget* parent = nullptr);
  TsysRepDiario(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysRepDiario() override;

  JournalBookReport& journal() const { return static_cast<JournalBookReport&>(editor()); }
  // True when the company has no head office (the form is closing).
  bool closedOnCreate() const { return m_closedOnCreate; }

  void copyToEditor();
  // "Imprimir" / "Visualizar" with the controls copied first.
  void printClicked();
  // "[Alterar Fonte Lançamentos]": the font dialog preset with the entries
  // font; its family, size and style replace the font's.
  void labFonteLancamentosClick();
  // The font dialog (tests answer it).
  std::function<std::optional<QFont>(const QFont&)> askFont;

  QDateEdit* def_datInicial = nullptr;
  QDateEdit* def_datFinal = nullptr;
  QSpinBox* def_edtZodadInicial = nullptr;
  QButtonGroup* RGImpressao = nullptr;
  QCheckBox* chkValorZero = nullptr;
  QCheckBox* def_cheSaldosEncerrados = nullptr;
  QCheckBox* def_cheImpSaldosCorrigidosDep = nullptr;
  QCheckBox* CkDataAbertura = nullptr;
  QCheckBox* chkNaoUsarQuebra = nullptr;
  QLineEdit* def_edtcodFilialInicial = nullptr;
  QLineEdit* def_codFilialFinal = nullptr;
  QLineEdit* def_edtCodCustoInicial = nullptr;
  QLineEdit* def_edtCodCustoFinal = nullptr;
  QLineEdit* def_edtNomeFilialInicial = nullptr;
  QLineEdit* def_edtNomeFilialFinal = nullptr;
  QLineEdit* def_edtNomeCustoInicial = nullptr;
  QLineEdit* def_edtNomeCustoFinal = nullptr;
  QLabel* labFonteLancamentos = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLineEdit* rangeNameEdit(RangeEdit which) const;

  std::unique_ptr<Ui::RepDiario> m_ui;
  bool m_closedOnCreate = false;
};

} // namespace ld::books
