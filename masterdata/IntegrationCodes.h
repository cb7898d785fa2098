#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ld::fw {
class RecordEditor;
} // namespace ld::fw

// The codes by which the fiscal, automation and payroll systems know an
// account (ID_FISCAL, ID_AUTOMACAO, ID_ZODAD of PLANO_CONTA, INTEGER
// columns). Screens show them left-padded with "0" to 20 characters; the
// table stores the number.
namespace ld::masterdata {

inline constexpr int kIntegrationCodeWidth = 20;

// The fields, in the order the dialog shows them.
QStringList IntegrationCodeFields(); // ID_AUTOMACAO, ID_FISCAL, ID_ZODAD

// The stored code as shown: 12 -> "00000000000000000012"; empty for null.
QString IntegrationCodeText(const db::Value& stored);

// The typed text as a stored value: blank -> null; digits (leading zeros
// allowed) up to 2147483647 -> the number. Anything else (letters, a sign,
// a number beyond the INTEGER column) -> nullopt.
std::optional<db::Value> ParseIntegrationCode(const QString& typed);

// The refusal of a code that is not such a number.
QString IntegrationCodeRefusal();

// The dialog's work on the chart editor's record: the text of each code,
// and typing one (the editor's edit starts when it is browsing; the value
// goes into the record and is written by the editor's save).
class IntegrationCodesEditor {
public:
  explicit IntegrationCodesEditor(fw::RecordEditor& editor) : m_editor(editor) {}

  // The field's current value, padded.
  QString text(const QString& field) const;
  // Starts the editor's edit when it is browsing; false when it cannot.
  bool beginTyping();
  // Writes a typed code. A text that is no code shows IntegrationCodeRefusal
  // in an error box through the editor's presenter and leaves the field as
  // it was (false). True when the field holds the typed number.
  bool type(const QString& field, const QString& typed);

private:
  fw::RecordEditor& m_editor;
};

} // namespace ld::masterdata
