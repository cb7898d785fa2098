/*
 * Writes rows straight into DEMONSTRATIVO, DEMONSTRATIVO_ITEM and DEMONSTRATIVO_EXP, so a test can
 * set up a state without going through the editor. The rows hang together by the company,
 * statement and item numbers the caller passes, which the helpers take as given. openStatement
 * then loads one of these statements into an editor and child walks its tree, while rowsOf reads
 * tables back as plain text for comparison.
 */
#pragma once

// User-defined statements on a fresh database: company 1 (working month
// 05/2024) and company 2, helpers that write statements, lines and
// formulas directly, and the editor opened with the rights given.

#include "statements/StatementEditor.h"
#include "tests/masterdata/db/ChartFixture.h"
#include "tests/support/QStringPrinter.h"

#include <QStringList>

#include <ostream>

// Readable texts in failure messages.

namespace ld::test {

class StatementFixture : public ChartFixture {
protected:
  void SetUp() override {
    ChartFixture::SetUp();
    addCompany(2, QStringLiteral("OUTRA EMPRESA"));
  }

  // The template is rbPersonalizado.rtm whatever tipo says. A parent left out is written as null,
  // which makes a top-level statement.
  void addStatement(int company, int code, const QString& name, const QString& tipo = QStringLiteral("00"),
                    const db::Value& parent = db::Value()) {
    exec(QStringLiteral(
             "insert into DEMONSTRATIVO (ID_EMPRESA, ID_DEMONSTRATIVO, ID_PARENT, DE_NOME, DE_TIPO, "
             "DE_RELATORIO, ID_USUARIO, DT_UPDATE) values (:E, :D, :P, :N, :T, 'rbPersonalizado.rtm', "
             "1, current_timestamp)"),
         {{"E", company}, {"D", code}, {"P", parent}, {"N", name}, {"T", tipo}});
  }

  // DI_GRAU and DI_TOTALIZAR are not written, so they keep what the table gives a new row.
  void addLine(int company, int statement, int item, const db::Value& parent, const QString& ordem,
               const QString& name, const QString& analitico = QStringLiteral("0")) {
    exec(QStringLiteral(
             "insert into DEMONSTRATIVO_ITEM (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_PARENT, "
             "DI_ORDEM, DI_NOME, DI_ANALITICO, ID_USUARIO, DT_UPDATE) values (:E, :D, :I, :P, :O, :N, "
             ":A, 1, current_timestamp)"),
         {{"E", company},
          {"D", statement},
          {"I", item},
          {"P", parent},
          {"O", ordem},
          {"N", name},
          {"A", analitico}});
  }

  // number goes to ID_EXPRESSAO and tells apart several formulas of one line. An end left out is
  // stored as null.
  void addFormula(int company, int statement, int item, int number, const QString& text, const QDate& start,
                  const db::Value& end = db::Value()) {
    exec(QStringLiteral(
             "insert into DEMONSTRATIVO_EXP (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_EXPRESSAO, "
             "DE_EXPRESSAO, DE_EXERCICIO, DE_EXERCICIO_FIM, ID_USUARIO, DT_UPDATE) values (:E, :D, :I, "
             ":X, :T, :S, :F, 1, current_timestamp)"),
         {{"E", company},
          {"D", statement},
          {"I", item},
          {"X", number},
          {"T", text},
          {"S", start},
          {"F", end}});
  }

  // One column of a query's rows, joined by "|" per row.
  QStringList rowsOf(const QString& sql, const Params& params = {}) {
    QStringList out;
    // Declared before the statement, so the statement is destroyed first, while its transaction
    // still exists.
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.open(*tx);
    while (s.fetch()) {
      QStringList cols;
      for (int i = 0; i < s.columnCount(); ++i)
        cols << s.value(i).toString();
      out << cols.join(QLatin1Char('|'));
    }
    return out;
  }

  std::unique_ptr<ld::statements::StatementEditor>
  openStatement(int code,
                fw::TSecurityOptions options = {fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete}) {
    auto e = open<ld::statements::StatementEditor>(options);
    load(*e, QStringLiteral("ID_DEMONSTRATIVO"), code);
    // Must follow load, since the tree shows the statement just loaded.
    e->rebuildTree();
    return e;
  }

  // The node stays owned by its parent, so the pointer is good only until the tree is rebuilt. An
  // index past the end throws, and so does a negative one, which the cast turns into a huge
  // number.
  static ld::statements::TTreeDemo* child(ld::statements::TTreeDemo* node, int index) {
    return node->children.at(static_cast<size_t>(index)).get();
  }
};

} // namespace ld::test
