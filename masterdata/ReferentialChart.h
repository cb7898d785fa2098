#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <optional>

namespace ld::db {
class Connection;
} // namespace ld::db

namespace ld::fw {
class RecordEditor;
} // namespace ld::fw

// The official referential chart (ECD) that the chart editor lists beside
// an account, read from a text file of "|"-separated lines published by the
// tax authority: piece 0 the referential code, piece 1 its description,
// piece 5 its type.
namespace ld::masterdata {

struct ReferentialRow {
  QString code; // COD_PLANO, at most 80 characters
  QString name; // PLANO, at most 100
  QString type; // TIPO, at most 1

  bool operator==(const ReferentialRow&) const = default;
};

// The company's referential plan code (PR_COD_ENT_REF_PLANO of its
// PROPRIEDADE_EMPRESA row); nullopt when the company has no such row.
std::optional<QString> ReadReferentialPlanCode(db::Connection& connection, int company);

// The file of a plan code: `folder` + "/" + code + ".txt" when the trimmed
// code is one or two digits ("10" -> 10.txt); empty otherwise (nothing is
// loaded then).
QString ReferentialFileName(const QString& folder, const QString& planCode);

// The rows of a file: one per line that is not blank; a line with fewer
// than six pieces takes the missing ones as empty; longer values are cut to
// the field sizes. UTF-8 when the file is valid UTF-8, else Windows-1252. A
// file that cannot be read gives no rows.
QList<ReferentialRow> LoadReferentialFile(const QString& path);

// Double click on a row: starts the editor's edit when it is browsing and
// sets PL_COD_REFERENCIAL. False when the edit could not start.
bool ApplyReferentialCode(fw::RecordEditor& editor, const QString& code);

// The panel's rows: "Cód. Referencial", "Descrição", "Tipo", filtered by a
// text that the description must contain (literally, ignoring case).
class ReferentialChartModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit ReferentialChartModel(QObject* parent = nullptr);

  // Replaces the rows (the filter stays).
  void setRows(QList<ReferentialRow> rows);
  const QList<ReferentialRow>& allRows() const { return m_rows; }
  // Trimmed text: empty removes the filter.
  void setFilter(const QString& text);
  QString filter() const { return m_filter; }

  // The row shown at that position.
  const ReferentialRow& rowAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  void rebuild();

  QList<ReferentialRow> m_rows;
  QList<int> m_shown; // indexes into m_rows
  QString m_filter;
};

} // namespace ld::masterdata
