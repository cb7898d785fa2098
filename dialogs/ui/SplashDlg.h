#pragma once

#include "dialogs/ui/ProductPicture.h"

#include <QWidget>

class QLabel;

namespace ld::dialogs {

// The splash screen shown while the program starts: the product's picture,
// its title and "aguarde...". Closing it frees it.
class TSplashDlg : public QWidget {
  Q_OBJECT
public:
  explicit TSplashDlg(QWidget* parent = nullptr);

  // Shows the pictures that belong to the system name and the title (all are
  // hidden at first) and puts the title into LabelApp.
  void configure(const QString& systemName, const QString& title);

  QLabel* picture(Product product) const;
  QLabel* labelApp() const { return m_labelApp; }

private:
  QLabel* m_pictures[5] = {};
  QLabel* m_labelApp = nullptr;
};

} // namespace ld::dialogs
