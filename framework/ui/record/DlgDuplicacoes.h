#pragma once

#include "framework/base/Messages.h"
#include "framework/data/DefFile.h"

#include <QDialog>

#include <functional>
#include <optional>

class QTreeWidget;
class QPushButton;

namespace ld::fw {

// "Duplicações": the fields of a table that may be carried over into the
// next new record, each with a tick and an optional fixed value. The list
// is built on first use and kept: after Cancel the dialog shows what the
// user left in it the next time.
class TDuplicateDlg : public QDialog {
  Q_OBJECT

public:
  explicit TDuplicateDlg(TSysTable& table, QWidget* parent = nullptr);

  QTreeWidget* FieldView = nullptr;
  QPushButton* BitBtn1 = nullptr; // "&OK"
  QPushButton* BitBtn2 = nullptr; // "&Cancelar"

  // Asks for a field's fixed value ("Padronização", "Digite o Valor
  // Padrão"); nullopt when cancelled. Tests replace it.
  std::function<std::optional<QString>(const QString& current)> askValue;

  // Builds the list (first time only), shows the dialog and, on OK,
  // applies it. A value that does not convert shows its error through the
  // presenter. True on OK.
  bool execute(MessagePresenter& presenter);
  // The first-use list building and the OK step, for the screen's tests.
  void buildList();
  void applyList();
  // The double click: asks for the selected line's value.
  void FieldViewDblClick();

private:
  TSysTable& m_table;
  QList<DuplicateItem> m_items;
  bool m_built = false;
};

} // namespace ld::fw
