/*
 * Builds the form's widgets; unique_ptr needs the complete Ui::FrmFiscal to destroy it.
 */
#include "sped/ui/FrmFiscal.h"

#include "ui_FrmFiscal.h"

namespace ld::sped {

TFrmFiscal::TFrmFiscal(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::FrmFiscal>()) {
  m_ui->setupUi(this);
}

TFrmFiscal::~TFrmFiscal() = default;

} // namespace ld::sped
