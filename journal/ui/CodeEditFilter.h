#pragma once

#include <QObject>

class QLineEdit;

namespace ld::journal {

// Makes a line edit a code edit: typed characters other than digits are
// dropped (Backspace, Enter and the keys that type nothing pass), and a
// pasted text that is not all digits is refused.
class CodeEditFilter : public QObject {
  Q_OBJECT

public:
  static void install(QLineEdit* edit);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  using QObject::QObject;
};

} // namespace ld::journal
