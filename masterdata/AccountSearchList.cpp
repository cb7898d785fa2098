/*
 * Fills a search list with a company's accounts and presents it in one of two layouts: chart order
 * with indented names, or alphabetical with the parent's name in a second column. load copies the
 * query's records into rows, regroups them for chart order and hands them to setRows, which
 * replaces rows and order together. The stored order then decides the column count and the form of
 * the names, so it has to match the way the rows were sorted.
 */
#include "masterdata/AccountSearchList.h"

#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AccountingLib.h"

#include <algorithm>

namespace ld::masterdata {

namespace {

QString text(const fw::SqlQuery& query, int record, const QString& field) {
  // A field absent from the result gives empty text, which the numeric fields turn into 0.
  const int index = query.fields().indexOf(field);
  return index < 0 ? QString() : query.recordValue(record, index).toString().trimmed();
}

} // namespace

AccountSearchListModel::AccountSearchListModel(QObject* parent) : QAbstractTableModel(parent) {}

void AccountSearchListModel::load(fw::TsysDataModules& modules, int company, int lastGrau,
                                  AccountListOrder order) {
  fw::SqlQuery query(modules);
  const AccountingLib lib(modules, lastGrau);
  lib.OpenAccountList(query, company,
                      order == AccountListOrder::Chart ? QStringLiteral("P") : QStringLiteral("N"), QString(),
                      QString(), QString(), 0);
  std::vector<SearchListAccount> rows;
  rows.reserve(static_cast<size_t>(query.recordCount()));
  for (int r = 0; r < query.recordCount(); ++r) {
    SearchListAccount row;
    row.accountId = text(query, r, QStringLiteral("ID_PLANO")).toInt();
    row.code = text(query, r, QStringLiteral("PL_COD_ORDEM"));
    row.name = text(query, r, QStringLiteral("PL_DESCRICAO"));
    row.parentName = text(query, r, QStringLiteral("PL_DESCRICAO_PARENTE"));
    row.grade = text(query, r, QStringLiteral("PL_GRAU")).toInt();
    rows.push_back(std::move(row));
  }
  query.close();
  if (order == AccountListOrder::Chart) {
    // The listing gives the synthetic accounts by code as text ("10" before
    // "2"), each account just above the last grade followed by its analytic
    // accounts by name. Keep each such group together and put the groups in
    // numeric segment order.
    std::vector<std::vector<SearchListAccount>> groups;
    for (SearchListAccount& row : rows) {
      // A row above the last grade opens a group and last-grade rows join the current one: with
      // lastGrau 5, grades 3, 4, 5, 5, 4 make the groups (3), (4, 5, 5) and (4). The test for no
      // groups lets a listing that starts with a last-grade row open one, so back() is valid.
      if (groups.empty() || row.grade < lastGrau) groups.emplace_back();
      groups.back().push_back(std::move(row));
    }
    // Only the first row's code is compared, so the accounts inside a group keep their order by
    // name. No group is empty, so front() is valid; the stable sort keeps groups with equal codes
    // as listed.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
      return AccountCodeBefore(a.front().code, b.front().code);
    });
    rows.clear();
    for (auto& group : groups)
      for (SearchListAccount& row : group)
        rows.push_back(std::move(row));
  }
  setRows(std::move(rows), order);
}

void AccountSearchListModel::setRows(std::vector<SearchListAccount> rows, AccountListOrder order) {
  // The order belongs inside the reset with the rows, because it changes the number of columns.
  beginResetModel();
  m_rows = std::move(rows);
  m_order = order;
  endResetModel();
}

// Only the wanted code is trimmed here; load has already trimmed the stored ones. The first match
// wins, and -1 means that no row has the code.
int AccountSearchListModel::rowOfCode(const QString& code) const {
  const QString wanted = code.trimmed();
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].code == wanted) return static_cast<int>(i);
  return -1;
}

QString AccountSearchListModel::displayName(int row) const {
  const SearchListAccount& r = rowAt(row);
  if (m_order == AccountListOrder::Alphabetical) return r.name;
  // Three blanks per grade draw the tree, so a grade 2 name starts after six. The indent is part
  // of the text; a negative grade is held at 0 to keep the length valid.
  return QString(3 * std::max(r.grade, 0), QLatin1Char(' ')) + r.name;
}

QString AccountSearchListModel::switchCaption(AccountListOrder order) {
  return order == AccountListOrder::Chart ? QStringLiteral("Lista Plano de Conta")
                                          : QStringLiteral("Lista Conta Analítica e Sintética");
}

int AccountSearchListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AccountSearchListModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return m_order == AccountListOrder::Alphabetical ? 2 : 1;
}

QVariant AccountSearchListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const SearchListAccount& r = rowAt(index.row());
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    // The edit role gives the same text as the display role, so in chart order it carries the
    // leading blanks too.
    return index.column() == 0 ? displayName(index.row()) : r.parentName;
  case Qt::UserRole:
    // The number and the code do not depend on the column, so a selected cell in either column
    // identifies its account.
    return r.accountId;
  case kCodeRole:
    return r.code;
  default:
    return {};
  }
}

QVariant AccountSearchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == 0) return QStringLiteral("Conta");
  if (section == 1) return QStringLiteral("Conta Sintética");
  return {};
}

} // namespace ld::masterdata
