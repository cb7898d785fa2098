#pragma once

#include <QFrame>
#include <QWidget>

namespace ld::fw {

// The band under a dialog's title: a horizontal gradient from dark to light blue.
class GradientShape : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent* event) override;
};

// A sunken horizontal rule between a dialog's parts.
QFrame* sunkenLine(QWidget* parent);

} // namespace ld::fw
