#pragma once

#include "dialogs/ui/ProductPicture.h"
#include "framework/services/ShellLinkPolicy.h"

#include <QDialog>

class QLabel;

namespace ld::dialogs {

// The about box: the product's picture, the version of the host's executable
// and the partner firm's site and support address. A click on the picture or
// a label closes it.
class TDlgSobre : public QDialog {
  Q_OBJECT
public:
  explicit TDlgSobre(QWidget* parent = nullptr);

  // Shows exactly the picture of the system name (none for other names).
  void showPictureOf(const QString& systemName);
  // LabelVersion := "Versão: %d.%d.%d.%d" of the executable's file version.
  // Throws std::runtime_error "Can't get file version information for ..."
  // when the file has none.
  void loadVersion(const QString& executable);
  // The partner firm's site and support address (settings). A click opens
  // them when the link policy allows (https on the site's host, mailto to
  // the support address); an address that it refuses is not shown.
  void setContacts(const fw::MakerContacts& contacts);

  QLabel* picture(Product product) const;
  QLabel* labelVersion() const { return m_labelVersion; }
  QLabel* siteLink() const { return m_site; }
  QLabel* emailLink() const { return m_email; }

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  QLabel* m_pictures[4] = {};
  QLabel* m_labelVersion = nullptr;
  QLabel* m_site = nullptr;
  QLabel* m_emailCaption = nullptr;
  QLabel* m_email = nullptr;
  fw::LinkPolicy m_policy;
};

} // namespace ld::dialogs
