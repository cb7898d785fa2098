#pragma once

#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace ld::dialogs {

// The products whose pictures the splash screen and the about box carry.
enum class Product { Rovevozo, StewardStandard, Fiscal, Zodad, Automacao };

// The picture of a product, drawn at the given size (the library ships no
// image files: each picture is painted from the product's colours).
QPixmap productPicture(Product product, QSize size);

// The object name of a product's picture in the splash and about windows
// ("def_img_rovevozo", ...).
QString pictureName(Product product);

// Gives a fixed-size window the dark background of the splash and about
// windows and one hidden full-window picture per product, in `labels`.
void addProductPictures(QWidget* window, QSize size, const Product* products, QLabel** labels, int count);

} // namespace ld::dialogs
