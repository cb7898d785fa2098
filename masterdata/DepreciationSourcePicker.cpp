/*
 * Builds and runs a search by name over one company's accounts of one grade, and keeps the rows
 * open for reading by row number. Each search replaces the SQL, the parameters and the rows
 * together. Row numbers taken before a new search therefore no longer point at the same accounts.
 */
#include "masterdata/DepreciationSourcePicker.h"

#include "framework/data/SqlBuilder.h"

namespace ld::masterdata {

namespace {

// The text for LIKE ... ESCAPE '\': its own "%", "_" and "\" match literally.
QString likeLiteral(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    // The escape sign is itself escaped, or a backslash typed by the user would change the meaning
    // of the next character. "10%_A" becomes "10\%\_A".
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

} // namespace

DepreciationSourcePicker::DepreciationSourcePicker(fw::TsysDataModules& modules, int company, int grade)
    : m_result(modules), m_company(company), m_grade(grade) {}

bool DepreciationSourcePicker::search(const QString& text, bool contains) {
  const QString trimmed = text.trimmed();
  // Trimming serves only to recognise the lone "*"; the search below uses the text as typed, so
  // blanks around it count.
  const bool all = trimmed == QLatin1String("*");
  QString pattern;
  QString condition;
  if (!all) {
    // STARTING WITH knows no wildcards, so its text goes unescaped; only the LIKE pattern needs
    // likeLiteral.
    pattern = contains ? QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%') : text;
    condition = contains ? QStringLiteral("  and P.PL_DESCRICAO like %1 escape '\\'")
                               .arg(fw::sizedTextParam(QStringLiteral("TEXTO"), pattern))
                         : QStringLiteral("  and P.PL_DESCRICAO starting with %1")
                               .arg(fw::sizedTextParam(QStringLiteral("TEXTO"), pattern));
  }
  m_result.close();
  // The table is joined to itself to fetch the parent's name. The left join keeps an account whose
  // parent row is absent, with a null PL_DESCRICAO_PAI.
  m_result.SQL = QStringList{
      QStringLiteral("select P.PL_DESCRICAO, S.PL_DESCRICAO as PL_DESCRICAO_PAI, P.ID_EMPRESA, P.ID_PLANO,"),
      QStringLiteral("       P.PL_COD_ORDEM, P.PL_COD_ORDEM_PARENTE, P.PL_GRAU, P.PL_DEPRECIACAO"),
      QStringLiteral("from PLANO_CONTA P"),
      QStringLiteral("left join PLANO_CONTA S"),
      QStringLiteral("  on S.ID_EMPRESA = P.ID_EMPRESA and S.PL_COD_ORDEM = P.PL_COD_ORDEM_PARENTE"),
      QStringLiteral("where P.ID_EMPRESA = :EMPRESA and P.PL_GRAU = :GRAU"),
  };
  if (!condition.isEmpty()) m_result.SQL << condition;
  m_result.SQL << QStringLiteral("order by P.PL_DESCRICAO");
  m_result.setParam(QStringLiteral("EMPRESA"), m_company);
  m_result.setParam(QStringLiteral("GRAU"), QString::number(m_grade));
  // TEXTO stands in the SQL only when a condition was added, so it is bound under the same test.
  if (!all) m_result.setParam(QStringLiteral("TEXTO"), pattern);
  m_result.open();
  for (fw::TField* field : {&m_result.fieldByName(QStringLiteral("ID_EMPRESA")),
                            &m_result.fieldByName(QStringLiteral("ID_PLANO")),
                            &m_result.fieldByName(QStringLiteral("PL_COD_ORDEM")),
                            &m_result.fieldByName(QStringLiteral("PL_COD_ORDEM_PARENTE")),
                            &m_result.fieldByName(QStringLiteral("PL_GRAU")),
                            &m_result.fieldByName(QStringLiteral("PL_DEPRECIACAO"))})
    field->setVisible(false);
  m_result.fieldByName(QStringLiteral("PL_DESCRICAO")).setDisplayLabel(QStringLiteral("Nome Conta"));
  m_result.fieldByName(QStringLiteral("PL_DESCRICAO_PAI")).setDisplayLabel(QStringLiteral("Conta Pai"));
  return !m_result.isEmpty();
}

int DepreciationSourcePicker::accountAt(int row) const {
  if (!m_result.isActive() || row < 0 || row >= m_result.recordCount()) return 0;
  // The column is found by its name, so the order of the select list may change without touching
  // this.
  return static_cast<int>(
      m_result.recordValue(row, m_result.fields().indexOf(QStringLiteral("ID_PLANO"))).toInt());
}

QString DepreciationSourcePicker::nameAt(int row) const {
  if (!m_result.isActive() || row < 0 || row >= m_result.recordCount()) return {};
  return m_result.recordValue(row, m_result.fields().indexOf(QStringLiteral("PL_DESCRICAO")))
      .toString()
      .trimmed();
}

} // namespace ld::masterdata
