#pragma once

#include "masterdata/CadEmpresa.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QListWidget;
class QPushButton;

namespace Ui {
class DlgImpostos;
} // namespace Ui

// The tax type codes of the fiscal rules and the list dialog that picks
// one by name.
namespace ld::integration {

// The lists of tax types the screens offer: the document page ("00" to
// "14" and "99" as "Outro"), the apuration page (all twenty, "99" "OUTROS",
// "NN" "NENHUM"), the service page (the same twenty by name) and the
// fiscal-code grid ("14" shown as "INSS - PREVIDÊNCIA").
enum class TaxTypeList { Documents, Apuration, Services, Grid };
QList<masterdata::ValueChoice> TaxTypeChoices(TaxTypeList list);

// "Descrição dos Impostos": fifteen names whose position is the code.
class TsysDlgImpostos : public QDialog {
  Q_OBJECT

public:
  // Selects the entry of the code: "00" to "12" by position, "99" the
  // entry "Outro", anything else the first.
  explicit TsysDlgImpostos(const QString& code, QWidget* parent = nullptr);
  ~TsysDlgImpostos() override;

  // The code of the chosen entry: "00" to "12", "99" for "Outro", "NN" for
  // "Nenhum ".
  QString chosenCode() const;

  QListWidget* lstImposto = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancelar = nullptr;

private:
  std::unique_ptr<Ui::DlgImpostos> m_ui;
};

// Shows the list for a code; the chosen code on OK, the code unchanged on
// Cancel.
QString PickTaxType(QWidget* parent, const QString& code);

} // namespace ld::integration
