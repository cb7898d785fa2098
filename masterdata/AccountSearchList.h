#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace ld::masterdata {

// The two orders of the chart editor's "Pesquisar Conta" list.
enum class AccountListOrder {
  // "Lista Conta Analítica e Sintética": every account by name, with the
  // name of its parent ("Conta", "Conta Sintética"); the order the form
  // opens with.
  Alphabetical,
  // "Lista Plano de Conta": the chart's order (the tree read top-down, the
  // analytic accounts by name under their parent), one column with each
  // name indented by three blanks per grade.
  Chart,
};

struct SearchListAccount {
  int accountId = 0;
  QString code; // PL_COD_ORDEM: the list looks accounts up by it
  QString name;
  QString parentName;
  int grade = 0;
};

// The "Pesquisar Conta" list as a model for its combo: one row per account
// of the company, every grade. Qt::UserRole of any cell is the reduced code,
// kCodeRole the classified code.
class AccountSearchListModel : public QAbstractTableModel {
  Q_OBJECT

public:
  static constexpr int kCodeRole = Qt::UserRole + 1;

  explicit AccountSearchListModel(QObject* parent = nullptr);

  // Reads the company's accounts in that order (OpenAccountList with every
  // grade: by name, or in chart order down to lastGrau). Segments of the
  // classified code compare as numbers in chart order ("2" before "10").
  void load(fw::TsysDataModules& modules, int company, int lastGrau, AccountListOrder order);
  // Rows already read, in the order given (chart order: as the listing
  // procedure returns them; they are put in numeric segment order here).
  void setRows(std::vector<SearchListAccount> rows, AccountListOrder order);

  AccountListOrder order() const { return m_order; }
  const SearchListAccount& rowAt(int row) const { return m_rows.at(static_cast<size_t>(row)); }
  // The row of the account with that classified code; -1 when none.
  int rowOfCode(const QString& code) const;
  // The text a combo shows for a row (column 0).
  QString displayName(int row) const;

  // The caption of the button that switches to `order`: "Lista Plano de
  // Conta" for Chart, "Lista Conta Analítica e Sintética" for Alphabetical.
  static QString switchCaption(AccountListOrder order);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  std::vector<SearchListAccount> m_rows;
  AccountListOrder m_order = AccountListOrder::Alphabetical;
};

} // namespace ld::masterdata
