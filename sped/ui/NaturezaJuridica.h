#pragma once

#include <QString>
#include <QStringList>

namespace ld::sped {

// The legal natures offered in the 0030 page, in list order: the code is the
// item's value, the text "<code> - <DESCRIPTION>" (the code alone when no
// description is known).
QStringList naturezaJuridicaCodes();
QStringList naturezaJuridicaItems();

// The published description of a code (as published, mixed case); empty when
// the table does not know it.
QString naturezaJuridicaDescription(const QString& code);

} // namespace ld::sped
