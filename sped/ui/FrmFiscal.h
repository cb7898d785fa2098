#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FrmFiscal;
}

namespace ld::sped {

// A form of the library without controls or behaviour; made with the
// generator window for each call and never shown.
class TFrmFiscal : public QDialog {
  Q_OBJECT

public:
  explicit TFrmFiscal(QWidget* parent = nullptr);
  ~TFrmFiscal() override;

private:
  std::unique_ptr<Ui::FrmFiscal> m_ui;
};

} // namespace ld::sped
