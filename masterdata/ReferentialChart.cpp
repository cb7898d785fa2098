/*
 * Turns a company's referential plan code into a file name, reads that file into rows, and lists
 * the rows in a table model that can be filtered by description. The free functions share no state
 * and can be called one after another, each taking what the one before returns. The model keeps
 * the full list apart from the positions it shows, so changing the filter needs no second read of
 * the file.
 */
#include "masterdata/ReferentialChart.h"

#include "framework/data/SysTable.h"
#include "framework/record/RecordEditor.h"
#include "platform/Win1252.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QStringDecoder>

namespace ld::masterdata {

namespace {

constexpr qsizetype kCodeSize = 80;
constexpr qsizetype kNameSize = 100;
constexpr qsizetype kTypeSize = 1;

QString decodeFile(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  // The decoder converts only when its result becomes a QString, so the error test has to follow
  // this line. One invalid sequence, such as a lone byte E7 ("ç" in Windows-1252) before a plain
  // letter, sends the whole file through the other decoding.
  const QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return win1252::decode(bytes);
}

} // namespace

std::optional<QString> ReadReferentialPlanCode(db::Connection& connection, int company) {
  db::TransactionGuard tx(connection);
  db::Statement s(
      connection, *tx,
      QStringLiteral("select PR_COD_ENT_REF_PLANO from PROPRIEDADE_EMPRESA where ID_EMPRESA = :E"));
  s.setParam(QStringLiteral("E"), company);
  s.open(*tx);
  if (!s.fetch()) return std::nullopt;
  const db::Value code = s.value(0);
  // A null column gives an empty string, which callers can tell from the nullopt of a missing row;
  // ReferentialFileName() then gives no file for it.
  return code.isNull() ? QString() : code.toString().trimmed();
}

QString ReferentialFileName(const QString& folder, const QString& planCode) {
  const QString code = planCode.trimmed();
  if (code.isEmpty() || code.size() > 2) return {};
  // Compares with the ASCII digits only, so no separator or dot from the database gets into the
  // path: "07" gives 07.txt, while "100" and "1a" give an empty name.
  for (const QChar c : code)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
  QString dir = folder;
  if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir + code + QStringLiteral(".txt");
}

QList<ReferentialRow> LoadReferentialFile(const QString& path) {
  QList<ReferentialRow> rows;
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return rows;
  const QString text = decodeFile(file.readAll());
  const QStringList lines = text.split(QLatin1Char('\n'));
  rows.reserve(lines.size());
  for (const QString& raw : lines) {
    QString line = raw;
    // The file is opened without text translation, so a CRLF line still ends in a carriage return,
    // which would otherwise stay in the last piece.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    const QStringList pieces = line.split(QLatin1Char('|'));
    const auto piece = [&pieces](qsizetype i, qsizetype size) {
      return i < pieces.size() ? pieces.at(i).left(size) : QString();
    };
    rows.append({piece(0, kCodeSize), piece(1, kNameSize), piece(5, kTypeSize)});
  }
  return rows;
}

bool ApplyReferentialCode(fw::RecordEditor& editor, const QString& code) {
  fw::TSysTable& record = editor.defTable;
  if (record.state() == fw::TDataSetState::Browse) editor.acEdit();
  // Tested again because acEdit() may leave the record browsing; the field is then not touched.
  if (!record.isEditing()) return false;
  record.fieldByName(QStringLiteral("PL_COD_REFERENCIAL")).setValue(code);
  return true;
}

// --- The panel's rows ------------------------------------------------------------------------

ReferentialChartModel::ReferentialChartModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReferentialChartModel::setRows(QList<ReferentialRow> rows) {
  beginResetModel();
  m_rows = std::move(rows);
  rebuild();
  endResetModel();
}

void ReferentialChartModel::setFilter(const QString& text) {
  beginResetModel();
  m_filter = text.trimmed();
  rebuild();
  endResetModel();
}

// Must run between beginResetModel() and endResetModel(), since it replaces the positions that
// rowAt() and rowCount() use.
void ReferentialChartModel::rebuild() {
  m_shown.clear();
  m_shown.reserve(m_rows.size());
  for (int i = 0; i < m_rows.size(); ++i)
    if (m_filter.isEmpty() || m_rows.at(i).name.contains(m_filter, Qt::CaseInsensitive)) m_shown.append(i);
}

const ReferentialRow& ReferentialChartModel::rowAt(int row) const {
  // Goes from shown position to stored row: if the filter leaves stored rows 2 and 5, position 1
  // gives row 5. The position must be below rowCount().
  return m_rows.at(m_shown.at(row));
}

int ReferentialChartModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int ReferentialChartModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant ReferentialChartModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
  const ReferentialRow& r = rowAt(index.row());
  switch (index.column()) {
  case 0:
    return r.code;
  case 1:
    return r.name;
  case 2:
    return r.type;
  default:
    return {};
  }
}

QVariant ReferentialChartModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
  case 0:
    return QStringLiteral("Cód. Referencial");
  case 1:
    return QStringLiteral("Descrição");
  case 2:
    return QStringLiteral("Tipo");
  default:
    return {};
  }
}

} // namespace ld::masterdata
