/*
 * Converts integration codes between the padded text on screen and the number in the record, and
 * applies a typed code to the record editor. A typed text is parsed first, then compared with the
 * field, and only a real change puts the record into edit and sets the value. Saving is left to
 * the editor.
 */
#include "masterdata/IntegrationCodes.h"

#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/data/SysTable.h"
#include "framework/record/RecordEditor.h"

#include <limits>

namespace ld::masterdata {

QStringList IntegrationCodeFields() {
  return {QStringLiteral("ID_AUTOMACAO"), QStringLiteral("ID_FISCAL"), QStringLiteral("ID_ZODAD")};
}

QString IntegrationCodeText(const db::Value& stored) {
  if (stored.isNull()) return {};
  return PadZeros(QString::number(stored.toInt()), kIntegrationCodeWidth);
}

std::optional<db::Value> ParseIntegrationCode(const QString& typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return db::Value();
  // Only the ASCII digits pass, so a sign, an inner space or a digit of another script is refused.
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  qsizetype first = 0;
  // Zeros are dropped before the length is checked, so a padded 20-character text can be typed
  // back. The last character is kept, which makes "000" the number 0 and not an empty text.
  while (first < text.size() - 1 && text.at(first) == QLatin1Char('0'))
    ++first;
  const QString digits = text.mid(first);
  // Ten digits at most: the INTEGER column's largest value has ten.
  if (digits.size() > 10) return std::nullopt;
  // Ten digits fit a 64-bit integer, so the conversion cannot overflow; 9999999999 is converted
  // and then refused by the range check.
  const qint64 number = digits.toLongLong();
  if (number > std::numeric_limits<qint32>::max()) return std::nullopt;
  return db::Value(number);
}

QString IntegrationCodeRefusal() {
  return QStringLiteral("Código de integração inválido! Informe apenas números, de 0 a 2147483647.");
}

QString IntegrationCodesEditor::text(const QString& field) const {
  const fw::TField* f = m_editor.defTable.findField(field);
  return f ? IntegrationCodeText(f->value()) : QString();
}

bool IntegrationCodesEditor::beginTyping() {
  fw::TSysTable& record = m_editor.defTable;
  // A record already being inserted or edited is left in that state; isEditing then tells whether
  // acEdit took effect.
  if (record.state() == fw::TDataSetState::Browse) m_editor.acEdit();
  return record.isEditing();
}

bool IntegrationCodesEditor::type(const QString& field, const QString& typed) {
  const std::optional<db::Value> value = ParseIntegrationCode(typed);
  if (!value) {
    ShowErrorMessage(m_editor.presenter(), IntegrationCodeRefusal());
    return false;
  }
  fw::TField& target = m_editor.defTable.fieldByName(field);
  if (target.value() == *value) return true; // nothing changed: no edit starts
  if (!beginTyping()) return false;
  target.setValue(*value);
  return true;
}

} // namespace ld::masterdata
