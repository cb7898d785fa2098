#pragma once

#include "framework/record/RecordEditor.h"

#include <QStringList>

#include <string>

namespace ld::test {

// What a user does to a record screen, for editor tests.
struct EditorSteps {
  // Brings a stored record into the editor as the search view does.
  static void load(fw::RecordEditor& e, const QString& keyField, const db::Value& key) {
    e.LocateRecord({keyField}, {key});
    e.LoadRecordFromQuery(true, true);
  }

  static void type(fw::RecordEditor& e, const QString& field, const db::Value& value) {
    e.defTable.fieldByName(field).setValue(value);
  }

  // The messages the screen lists.
  static QStringList pending(const fw::RecordEditor& e) {
    QStringList out;
    for (const auto& item : e.errorViewItems())
      out << item.message;
    return out;
  }
  static std::string pendingText(const fw::RecordEditor& e) { return pending(e).join('\n').toStdString(); }
};

} // namespace ld::test
