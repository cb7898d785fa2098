#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ld::fw {

// Shown when the program and the client database are of different versions:
// the warning band, the database's version and the program's version. Any
// way of closing it ends the program (the caller's part).
class TfrmSobreVersion : public QDialog {
  Q_OBJECT
public:
  TfrmSobreVersion(const QString& databaseVersion, const QString& programVersion, QWidget* parent = nullptr);

  static QString bannerText();

  QLabel* banner() const { return m_banner; }
  QLabel* databaseVersionLabel() const { return m_databaseVersion; }
  QLabel* programVersionLabel() const { return m_programVersion; }
  QPushButton* okButton() const { return m_ok; }

private:
  QLabel* m_banner = nullptr;
  QLabel* m_databaseVersion = nullptr;
  QLabel* m_programVersion = nullptr;
  QPushButton* m_ok = nullptr;
};

} // namespace ld::fw
