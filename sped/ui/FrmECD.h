#pragma once

#include "framework/session/LibrarySession.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FrmECD;
}

namespace ld::sped {

// The ECD form of the library: it holds the connection of the ECD mode
// (FB_Connect); nothing shows it.
class TFrmECD : public QDialog {
  Q_OBJECT

public:
  explicit TFrmECD(QWidget* parent = nullptr);
  ~TFrmECD() override;

  // Open while the call runs; empty before the ECD mode connects it.
  std::unique_ptr<fw::LibrarySession> FB_Connect;

private:
  std::unique_ptr<Ui::FrmECD> m_ui;
};

} // namespace ld::sped
