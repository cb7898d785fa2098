#pragma once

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

} // namespace ld::dialogs
