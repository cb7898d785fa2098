/*
 * Builds the form's widgets; its destructor stands where Ui::FrmECD is complete.
 */
#include "sped/ui/FrmECD.h"

#include "ui_FrmECD.h"

namespace ld::sped {

TFrmECD::TFrmECD(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::FrmECD>()) {
  m_ui->setupUi(this);
}

TFrmECD::~TFrmECD() = default;

} // namespace ld::sped
