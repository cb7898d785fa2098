#pragma once

#include "books/IntegrationListing.h"
#include "framework/report/ui/SysFormReport.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace Ui {
class RepListaIntegracao;
}

namespace ld::books {

// "Listagem de Configuração de Integração": the system, a rule of its list
// (or none) and a fiscal code or payroll event, then the listing.
class TRepListaIntegracao : public fw::TsysFormReport {
  Q_OBJECT

public:
  // Over the running session and data module.
  explicit TRepListaIntegracao(QWidget* parent = nullptr);
  TRepListaIntegracao(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TRepListaIntegracao() override;

  IntegrationListing& listing() const { return static_cast<IntegrationListing&>(editor()); }

  QLabel* Label10 = nullptr;
  QComboBox* rxlkpIntegracao = nullptr;
  QLineEdit* ed_codFiscal_CodEvento = nullptr;
  QRadioButton* rdbFiscal = nullptr;
  QRadioButton* rdbZodad = nullptr;

  // "Sistema" changed: the filters are cleared and the rule list read again.
  void RadioGroup1Click();

private:
  void fillRules();
  void copyToEditor();

  std::unique_ptr<Ui::RepListaIntegracao> m_ui;
};

} // namespace ld::books
