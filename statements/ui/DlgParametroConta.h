#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "statements/ParametroContaEditor.h"

#include <QHash>
#include <QList>

#include <memory>

class QComboBox;

namespace Ui {
class DlgParametroConta;
}

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::statements {

// "Configuração para Depreciação, Correção e Encerramento": the company's
// one row of special accounts and texts. Each account row is the reduced
// code beside a lookup of the account's name ("Conta Analítica", with its
// parent as "Conta Sintética"), both on the same column; the funds
// statement's rows list every account, the others the last-grade ones. The
// search is off: the screen always shows the company's row.
class TsysDlgParametroConta : public fw::TDlgDefault {
  Q_OBJECT

public:
  // On the process-wide data module, session and message presenter.
  explicit TsysDlgParametroConta(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  // On given ones (tests).
  TsysDlgParametroConta(std::unique_ptr<ParametroContaEditor> editor, const fw::SecuredItem* menuItem,
                        QWidget* parent = nullptr);
  ~TsysDlgParametroConta() override;

  ParametroContaEditor& parameters() const { return static_cast<ParametroContaEditor&>(editor()); }

  // Called by the command after creating the form: shows the company's row
  // (an empty form without one).
  Q_INVOKABLE void LoadCompanyRow();

  // One account row: the code edit and its lookup.
  struct AccountRow {
    QString field;
    bool allAccounts = false;
    fw::TDBEdit* code = nullptr;
    QComboBox* lookup = nullptr;
  };
  QList<AccountRow> accountRows;
  QList<fw::TDBEdit*> textEdits; // the four text rows
  fw::TDBEdit* edtID_EMPRESA = nullptr;

  // The row of a column (nullptr when it is none).
  const AccountRow* accountRow(const QString& field) const;

protected:
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  void fillLookups();
  void fillLookup(const AccountRow& row);
  void showLookups();
  void showLookup(const AccountRow& row);
  void chooseFromLookup(const AccountRow& row, int index);

  std::unique_ptr<Ui::DlgParametroConta> m_ui;
  bool m_showing = false;
  // The row of each account in the lookups, by account id: every field
  // change shows all fifteen lookups again, without scanning the lists.
  QHash<int, int> m_lastGradeRow;
  QHash<int, int> m_allRow;
};

} // namespace ld::statements
