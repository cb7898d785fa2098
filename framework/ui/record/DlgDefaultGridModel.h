#pragma once

#include "framework/record/RecordEditor.h"
#include "framework/ui/data/DataSetModel.h"

#include <QApplication>
#include <QStyle>

namespace ld::fw {

// The search grid of TDlgDefault: the result rows, with a marker on the
// titles of the columns that order the search.
class LocateGridModel : public DataSetModel {
public:
  LocateGridModel(RecordEditor& editor, QObject* parent)
      : DataSetModel(&editor.defQueryLocate, parent), m_editor(editor) {}

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole) {
      const TField* f = fieldAt(section);
      if (f && m_editor.locate().isOrdered(f->fieldName()))
        return QApplication::style()->standardIcon(QStyle::SP_ArrowDown);
    }
    return DataSetModel::headerData(section, orientation, role);
  }

private:
  RecordEditor& m_editor;
};

} // namespace ld::fw
