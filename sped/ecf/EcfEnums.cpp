/*
 * Turns a layout ordinal into four written digits, one above the ordinal: ECFVersao500, 4, gives
 * "0005".
 */
#include "sped/ecf/EcfEnums.h"

namespace ld::sped::ecf {

QString CodVerToStr(int codVer) {
  if (codVer < ECFVersao100 || codVer > ECFVersao900)
    throw SpedError(QStringLiteral("Valor informado inválido para ser convertido em TACBrECFCodVer"));
  return QStringLiteral("%1").arg(codVer + 1, 4, 10, QLatin1Char('0'));
}

} // namespace ld::sped::ecf
