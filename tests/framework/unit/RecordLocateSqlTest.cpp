// The search statement of the record-maintenance screens: every typed value
// is a parameter, the text modes, the ranges, the screens' own filters and
// the order.

#include "framework/record/RecordEditorLocate.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::fw;

namespace {

// The query the tests start from, for company 12 and branch 1. The tests change their own copy, so
// nothing carries over.
RecordLocateQuery costCentres() {
  RecordLocateQuery r;
  r.tableName = QStringLiteral("CENTRO_CUSTO");
  // Adds the company condition and puts Id_Empresa at the head of the order. The branch of the
  // session stays unused until multiFilial is set.
  r.multiEmpresa = true;
  r.session = SessionFilter{12, 1};
  r.selectFields = {"cu_descricao", "id_custo"};
  r.field = QStringLiteral("cu_descricao");
  r.fieldType = TFieldType::String;
  return r;
}

TEST(RecordLocateSql, TextModesPassTheTypedTextAsAParameter) {
  struct Case {
    LocateTextMode mode;
    QString text;
    QString condition; // the last line before the order
    db::Value param;
  };
  // Holds a quote, which would end an SQL literal, and both wildcards of LIKE, "%" and "_".
  const QString quoted = QStringLiteral("D'ÁGUA 5%_x");
  // The typed text has 11 characters, hence varchar(11). For Contendo the "%" and "_" each gain a
  // backslash, making 13, and the enclosing "%" signs make 15. "Starting with" knows no wildcards,
  // so its text goes in unescaped. A lone "*" means no text condition: the company's line then
  // comes last and TEXTO has no value.
  const QList<Case> cases = {
      // The parameter is as long as its own value (the column's length
      // would not hold a pattern made from a text as long as the column).
      {LocateTextMode::Somente, quoted, "and cu_descricao = cast(:TEXTO as varchar(11))", db::Value(quoted)},
      {LocateTextMode::Iniciado, quoted, "and cu_descricao starting with cast(:TEXTO as varchar(11))",
       db::Value(quoted)},
      {LocateTextMode::Contendo, quoted, "and cu_descricao like cast(:TEXTO as varchar(15)) escape '\\'",
       db::Value(QStringLiteral("%D'ÁGUA 5\\%\\_x%"))},
      {LocateTextMode::Contendo, QStringLiteral(" * "), "where Id_Empresa = :ID_EMPRESA_SESSAO", db::Value()},
  };
  for (const Case& c : cases) {
    RecordLocateQuery r = costCentres();
    r.mode = c.mode;
    r.text = c.text;
    r.orderFields = {"cu_descricao"};
    const SqlCommand cmd = buildRecordLocateSQL(r);
    EXPECT_FALSE(cmd.text().contains(QStringLiteral("ÁGUA"))) << cmd.text().toStdString();
    // The order is the last line, so the condition under test is the one before it.
    EXPECT_EQ(cmd.lines.at(cmd.lines.size() - 2), c.condition) << cmd.text().toStdString();
    EXPECT_EQ(cmd.param("TEXTO"), c.param);
    EXPECT_EQ(cmd.lines.last(), QStringLiteral("order by Id_Empresa,cu_descricao"));
    EXPECT_EQ(cmd.param("ID_EMPRESA_SESSAO"), db::Value(12));
  }
}

TEST(RecordLocateSql, RangesFiltersAndExtraText) {
  RecordLocateQuery r = costCentres();
  r.multiFilial = true;
  r.field = QStringLiteral("DT_UPDATE");
  r.fieldType = TFieldType::DateTime;
  r.rangeStart = db::Value(QDate(2024, 5, 1));
  // The last day becomes an exclusive limit at 1 June 00:00. A record of 31 May 15:00 is thus
  // found, while a limit of "up to 31 May 00:00" would lose it.
  r.rangeEnd = db::Value(QDate(2024, 5, 31));
  r.notFields = {"ID_CUSTO"};
  r.notValues = {db::Value(1)};
  r.keyFields = {"ID_CUSTO_ZODAD"};
  r.keyValues = {db::Value(7)};
  // The same field twice is allowed: its alternatives are joined by "or" in brackets, so they
  // cannot loosen the other conditions.
  r.orFields = {"ID_USUARIO", "ID_USUARIO"};
  r.orValues = {db::Value(1), db::Value(2)};
  r.extraSql = QStringLiteral("and CU_OBSERVACAO is not null");
  const SqlCommand cmd = buildRecordLocateSQL(r);
  // One counter runs through the not, key and or lists, giving the suffixes 1 to 4. That keeps the
  // two ID_USUARIO parameters apart. The extra text goes last and unchanged, after a blank.
  EXPECT_EQ(cmd.lines.mid(cmd.lines.indexOf("from CENTRO_CUSTO")),
            (QStringList{"from CENTRO_CUSTO", "where Id_Empresa = :ID_EMPRESA_SESSAO",
                         "and Id_Filial = :ID_FILIAL_SESSAO", "and ID_CUSTO <> :__ID_CUSTO1",
                         "and ID_CUSTO_ZODAD = :_ID_CUSTO_ZODAD2",
                         "and (ID_USUARIO = :ID_USUARIO3 or ID_USUARIO = :ID_USUARIO4)",
                         "and DT_UPDATE >= :valorInicial", "and DT_UPDATE < :valorFinal",
                         " and CU_OBSERVACAO is not null"}));
  // The whole last day counts for a date-and-time field.
  EXPECT_EQ(cmd.param("valorFinal"), db::Value(QDateTime(QDate(2024, 6, 1), QTime(0, 0))));

  // keyFields still has one name, so fields and values no longer pair up, and the builder refuses
  // instead of dropping the condition.
  r.keyValues.clear();
  EXPECT_THROW(
      {
        try {
          buildRecordLocateSQL(r);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "CreateSQLSelect : parametros invalidos");
          // Thrown on so that the surrounding EXPECT_THROW sees it; the inner catch is there only
          // to check the text.
          throw;
        }
      },
      std::runtime_error);
}

TEST(RecordLocateSql, ANumberRangeLeftEmptyIsOpenOnThatSide) {
  struct Case {
    db::Value start, end;
    QStringList conditions; // after the company's
  };
  // Each side adds its condition only when it has a value. Both limits are inclusive here, unlike
  // the upper one for date-and-time fields.
  const QList<Case> cases = {
      {{}, {}, {}},
      {db::Value(3), {}, {"and ID_CUSTO >= :valorInicial"}},
      {{}, db::Value(5), {"and ID_CUSTO <= :valorFinal"}},
      {db::Value(3), db::Value(5), {"and ID_CUSTO >= :valorInicial", "and ID_CUSTO <= :valorFinal"}},
  };
  for (const TFieldType type : {TFieldType::Integer, TFieldType::BCD})
    for (const Case& c : cases) {
      RecordLocateQuery r = costCentres();
      r.field = QStringLiteral("ID_CUSTO");
      r.fieldType = type;
      r.rangeStart = c.start;
      r.rangeEnd = c.end;
      const SqlCommand cmd = buildRecordLocateSQL(r);
      // No order fields are set, so everything after the company's line is a range condition and
      // can be compared as a whole.
      EXPECT_EQ(cmd.lines.mid(cmd.lines.indexOf("where Id_Empresa = :ID_EMPRESA_SESSAO") + 1), c.conditions)
          << cmd.text().toStdString();
      // For a side left empty this compares against an empty value, so no stray parameter may
      // carry one.
      EXPECT_EQ(cmd.param("valorInicial"), c.start);
      EXPECT_EQ(cmd.param("valorFinal"), c.end);
    }
}

TEST(RecordLocateSql, NamesMustBePlainIdentifiers) {
  RecordLocateQuery r = costCentres();
  // A name cannot be passed as a parameter and goes into the statement as text, so anything beyond
  // an identifier is rejected with an exception.
  r.orderFields = {"cu_descricao; drop table X"};
  EXPECT_THROW(buildRecordLocateSQL(r), std::invalid_argument);
}

TEST(RecordLocateSql, RangeKindFollowsTheFieldType) {
  EXPECT_EQ(locateKindOf(TFieldType::FixedChar), LocateRangeKind::Text);
  EXPECT_EQ(locateKindOf(TFieldType::DateTime), LocateRangeKind::Date);
  // BCD and integer fields differ in kind, though the range test above expects the same conditions
  // for both.
  EXPECT_EQ(locateKindOf(TFieldType::BCD), LocateRangeKind::Numeric);
  EXPECT_EQ(locateKindOf(TFieldType::LargeInt), LocateRangeKind::Integer);
  // These types offer no range search at all.
  for (TFieldType none :
       {TFieldType::Time, TFieldType::Boolean, TFieldType::Word, TFieldType::AutoInc, TFieldType::Blob})
    EXPECT_EQ(locateKindOf(none), LocateRangeKind::None);
}

} // namespace
