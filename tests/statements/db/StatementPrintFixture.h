#pragma once

// Printed statements on a fresh database: statements, lines and formulas
// written directly, account values C(n) from a fixed table (n is the
// account's number; the earlier year has its own value), the templates of
// the source tree, and the texts a run printed, component by component.

#include "platform/report/PageDrawing.h"
#include "statements/StatementFormulaEngine.h"
#include "statements/StatementPrintReport.h"
#include "tests/statements/db/StatementFixture.h"

#include <QGuiApplication>
#include <QMap>

#include <map>
#include <memory>
#include <utility>

namespace ld::test {

// Current and year-earlier balances by account number.
class FixedAccounts : public ld::statements::StatementAccountSource {
public:
  explicit FixedAccounts(std::map<int, std::pair<Money, Money>> values) : m_values(std::move(values)) {}
  std::optional<ld::statements::AccountValues> lookup(int account, const QDate&, const QDate& end) override {
    const auto it = m_values.find(account);
    if (it == m_values.end()) return std::nullopt;
    // The balance before the period is the same figure: a ratio's divisor
    // is then never 0 in one kind only.
    const Money value = end.year() == 2024 ? it->second.first : it->second.second;
    return ld::statements::AccountValues{value, value};
  }

private:
  std::map<int, std::pair<Money, Money>> m_values;
};

class TestPrintReport : public ld::statements::StatementPrintReport {
public:
  using StatementPrintReport::StatementPrintReport;
  std::map<int, std::pair<Money, Money>> accounts;

protected:
  std::unique_ptr<ld::statements::StatementAccountSource> accountSource() override {
    return std::make_unique<FixedAccounts>(accounts);
  }
};

struct PrintedText {
  QString component;
  QString text;
  report::HAlign alignment = report::HAlign::Left;
  bool bold = false;
};

class StatementPrintFixture : public StatementFixture {
protected:
  // Word-wrapped memos measure their fonts, which needs a GUI application.
  static void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "statements_db_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
  }

  void SetUp() override {
    ensureGuiApplication();
    StatementFixture::SetUp();
    control.Reports = QStringLiteral(LD_TEST_SOURCE_DIR "/statements/reports/");
  }

  static Money m(const char* text) { return *Money::parse(QString::fromLatin1(text), u'.'); }

  void statement(int code, const char* tipo, const char* relatorio, const db::Value& parent = db::Value(),
                 const char* name = "DEMONSTRATIVO", const char* legenda = nullptr) {
    exec(QStringLiteral(
             "insert into DEMONSTRATIVO (ID_EMPRESA, ID_DEMONSTRATIVO, ID_PARENT, DE_NOME, DE_TIPO, "
             "DE_RELATORIO, DE_LEGENDA, ID_USUARIO, DT_UPDATE) values (1, :D, :P, :N, :T, :R, :L, 1, "
             "current_timestamp)"),
         {{"D", code},
          {"P", parent},
          {"N", QString::fromUtf8(name)},
          {"T", QString::fromLatin1(tipo)},
          {"R", QString::fromLatin1(relatorio)},
          {"L", legenda ? db::Value(QString::fromUtf8(legenda)) : db::Value()}});
  }

  struct Line {
    int item;
    const char* ordem;
    const char* name;
    const char* analitico = "1"; // "0": a group line
    int parent = 0;              // 0: top level
    const char* totalizar = "0";
    const char* comentario = nullptr;
  };

  // The line's grade follows its code; each formula starts with the exercise.
  void line(int statementCode, const Line& l, std::initializer_list<const char*> formulas = {}) {
    const QString ordem = QString::fromLatin1(l.ordem);
    exec(QStringLiteral(
             "insert into DEMONSTRATIVO_ITEM (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_PARENT, DI_ORDEM, "
             "DI_NOME, DI_ANALITICO, DI_GRAU, DI_TOTALIZAR, DI_COMENTARIO, ID_USUARIO, DT_UPDATE) values "
             "(1, :D, :I, :P, :O, :N, :A, :G, :T, :C, 1, current_timestamp)"),
         {{"D", statementCode},
          {"I", l.item},
          {"P", l.parent ? db::Value(l.parent) : db::Value()},
          {"O", ordem},
          {"N", QString::fromUtf8(l.name)},
          {"A", QString::fromLatin1(l.analitico)},
          {"G", static_cast<int>(ordem.count(QLatin1Char('.')) + 1)},
          {"T", QString::fromLatin1(l.totalizar)},
          {"C", l.comentario ? db::Value(QString::fromUtf8(l.comentario)) : db::Value()}});
    int number = 0;
    for (const char* f : formulas)
      addFormula(1, statementCode, l.item, ++number, QString::fromLatin1(f), QDate(2024, 1, 1));
  }

  std::unique_ptr<TestPrintReport> openReport() {
    auto r = std::make_unique<TestPrintReport>(control, modules);
    r->FormCreate();
    r->accounts = accounts;
    return r;
  }

  // Validates, builds and runs the statement's template; the texts printed.
  std::vector<PrintedText> print(TestPrintReport& r, int statementCode) {
    EXPECT_TRUE(r.selectStatement(statementCode));
    if (!r.ValidateParameters() || !r.BuildData()) {
      ADD_FAILURE() << presenter.texts().join(u'|').toStdString();
      return {};
    }
    r.LoadTemplate();
    report::Report& rep = r.report();
    rep.setFormatSettings(report::FormatSettings{}); // Brazilian separators
    std::vector<PrintedText> out;
    fills.clear();
    const auto producer = rep.start();
    report::PageDrawing page;
    while (producer->nextPage(page))
      for (const report::DrawOp& op : page.ops)
        if (const auto* t = std::get_if<report::DrawText>(&op))
          out.push_back({t->component, t->text, t->alignment, t->font.bold});
        else if (const auto* b = std::get_if<report::DrawBox>(&op); b && b->fillColor.isValid())
          fills << b->fillColor.name();
    return out;
  }

  static QStringList textsOf(const std::vector<PrintedText>& printed, const char* component) {
    QStringList out;
    for (const PrintedText& p : printed)
      if (p.component == QLatin1String(component)) out << p.text;
    return out;
  }

  // "component=text" of the listed components, in print order.
  static QStringList sequence(const std::vector<PrintedText>& printed,
                              std::initializer_list<const char*> names) {
    QStringList out;
    for (const PrintedText& p : printed)
      for (const char* n : names)
        if (p.component == QLatin1String(n)) out << p.component + QLatin1Char('=') + p.text;
    return out;
  }

  std::map<int, std::pair<Money, Money>> accounts;
  QStringList fills; // the filled boxes of the last print, "#rrggbb"
};

} // namespace ld::test
