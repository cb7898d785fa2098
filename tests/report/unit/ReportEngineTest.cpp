/*
 * Runs whole reports from template text to finished pages and compares what was printed, line by
 * line. A test ties a MemoryDataSource to a Report by name, registers hooks, and lets runAll
 * collect the pages that pageLines turns into text. EngineListing packs a grouped listing whose
 * totals are summed in hooks, so several tests differ just in their rows and extra hooks. Data
 * sources and whatever the hooks capture by reference must outlive the run, because rows are read
 * and hooks called while pages are being produced.
 */
#include "platform/report/ReportEngine.h"
#include "platform/report/DocumentWriters.h"
#include "platform/report/TemplateIo.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::report;

namespace {

// The text must be a valid amount with '.' as decimal point, because the parse result is
// dereferenced directly.
Money money(const char* text) {
  return *Money::parse(std::string_view(text), '.');
}

// A call to start() gives a run of its own, so the same report can be printed twice. The one page
// object is reused, hence the copy into the list before nextPage fills it again.
std::vector<PageDrawing> runAll(const Report& report) {
  std::vector<PageDrawing> pages;
  auto run = report.start();
  PageDrawing page;
  while (run->nextPage(page))
    pages.push_back(page);
  return pages;
}

// Each printed line of a page: its texts left to right, joined by " | ".
QStringList pageLines(const PageDrawing& page, int pageCount = 0) {
  RenderContext context;
  // Page-count items get their text only here, because the total is unknown until the last page
  // exists. With the default 0 they read "?".
  context.pageCount = pageCount;
  QStringList lines;
  for (const TextRow& row : textRows(page)) {
    QStringList texts;
    for (const DrawText* t : row.items)
      texts << (t->isPageCount ? pageCountText(*t, context) : t->text);
    lines << texts.join(QStringLiteral(" | "));
  }
  return lines;
}

// The TPL delimiter is needed because the money format ends in a parenthesis and a quote, which
// would close a plain raw string. Both detail bands belong to the same row; the second is switched
// per row by the hook on the first.
const char* const kGroupedListing = R"TPL(
report rbLancamentos
  title = "Lançamentos por conta"
  margins = 10 10 10 10
  dataSource = "BDELanc"
  band title ppTitleBand1
    height = 8
    label ppTitulo
      rect = 0 0 190 7
      text = "Lançamentos"
      font = Arial 12 bold
    end
  end
  band pageHeader ppHeaderBand1
    height = 6
    label ppLabEmpresa
      rect = 0 0 150 5
    end
    variable def_Pagina
      rect = 170 0 20 5
      format = "00000"
      alignment = right
    end
  end
  group ppGroup1
    field = "CONTA"
    band groupHeader ppGroupHeaderBand1
      height = 6
      field ppConta
        rect = 0 0 100 5
        field = "CONTA"
        font = Arial 10 bold
      end
    end
    band groupFooter ppGroupFooterBand1
      height = 6
      label ppLabTotal
        rect = 0 0 100 5
        text = "Total"
      end
      label ppTotalConta
        rect = 150 0 40 5
        alignment = right
      end
    end
  end
  band detail ppDetailBand1
    height = 5
    field ppData
      rect = 0 0 25 5
      field = "DATA"
      format = "dd/mm/yyyy"
    end
    field ppHistorico
      rect = 30 0 100 5
      field = "HISTORICO"
    end
    field ppValor
      rect = 150 0 40 5
      field = "VALOR"
      format = "#,0.00;(#,0.00)"
      alignment = right
      blankWhenZero = true
    end
  end
  band detail ppDetailBand2
    height = 5
    label ppAviso
      rect = 30 0 100 5
      text = "(estorno)"
      font = Arial 8 italic
    end
  end
  band summary ppSummaryBand1
    height = 6
    label ppTotalGeral
      rect = 150 0 40 5
      alignment = right
    end
  end
  band pageFooter ppFooterBand1
    height = 5
    variable ppPaginas
      rect = 170 0 20 5
      variable = pageCount
      alignment = right
    end
  end
end
)TPL";

// The report keeps the address of rows and the hooks capture this, so an object must stay where it
// was built: the hooks of a copy would still write into the original.
struct EngineListing {
  Report report;
  MemoryDataSource rows{{"CONTA", "DATA", "HISTORICO", "VALOR"}};
  Money groupTotal;
  Money total;

  EngineListing() {
    report.setTemplate(parseTemplate(QString::fromUtf8(kGroupedListing), "inline"));
    report.setDataSource("BDELanc", &rows);
    auto& hooks = report.hooks();
    // Both sums restart with the run; otherwise printing the report a second time would add to the
    // first run's totals.
    hooks.onReportBeforePrint([this](ReportContext&) { groupTotal = total = Money(); });
    hooks.onBandBeforePrint("ppHeaderBand1", [](ReportContext& c) {
      c.component("ppLabEmpresa").setText(QString::fromUtf8("0001 - Comércio São João"));
      c.component("ppNaoExiste").setText("ignored"); // names the template lacks do nothing
    });
    // The header prints before its group's rows, so the sum starts at zero there: Caixa gives
    // 1500.5 + 0 - 200 = 1300.5, and Bancos does not inherit it.
    hooks.onBandBeforePrint("ppGroupHeaderBand1", [this](ReportContext&) { groupTotal = Money(); });
    // Adding happens before the row prints, so the group footer and the summary find complete
    // sums. Visibility is set both ways on each row: -200 shows the second band, and the next
    // positive row hides it again.
    hooks.onBandBeforePrint("ppDetailBand1", [this](ReportContext& c) {
      const Money v = c.value("VALOR").toMoney();
      groupTotal += v;
      total += v;
      // Negative rows show the reversal line under them.
      c.band("ppDetailBand2").setVisible(v < Money());
    });
    hooks.onBandBeforePrint("ppGroupFooterBand1", [this](ReportContext& c) {
      c.component("ppTotalConta").setText(formatMoney(groupTotal, "#,0.00;(#,0.00)", c.formatSettings()));
    });
    hooks.onBandBeforePrint("ppSummaryBand1", [this](ReportContext& c) {
      c.component("ppTotalGeral").setText(formatMoney(total, "#,0.00;(#,0.00)", c.formatSettings()));
    });
    // Changes the printed text through the reference; the row in the data source keeps its own
    // spelling.
    hooks.onComponentGetText("ppHistorico", [](ReportContext&, QString& text) { text = text.toUpper(); });
    // A hook may name a band that the template lacks; it must then stay silent. FAIL() returns
    // from its function, which compiles here because the lambda returns void.
    hooks.onBandBeforePrint("ppBandaQueNaoExiste", [](ReportContext&) { FAIL() << "never called"; });
  }

  // Values must follow the column order given to rows. Texts are UTF-8, and the amount uses '.'
  // whatever the report prints.
  void add(const char* account, QDate date, const char* history, const char* value) {
    rows.addRow({QString::fromUtf8(account), date, QString::fromUtf8(history), money(value)});
  }
};

TEST(ReportEngine, GroupsHooksSwitchedBandsAndBlankWhenZero) {
  EngineListing l;
  l.add("Caixa", QDate(2024, 1, 2), "Venda à vista", "1500.5");
  l.add("Caixa", QDate(2024, 1, 3), "Tarifa", "0");
  l.add("Caixa", QDate(2024, 1, 4), "Devolução", "-200");
  l.add("Bancos", QDate(2024, 1, 5), "Depósito", "1234567.891");
  // The grand total is 1300.5 + 1234567.891 = 1235868.391, rounded to 1.235.868,39 only when it is
  // formatted.
  const auto pages = runAll(l.report);
  ASSERT_EQ(pages.size(), 1u);
  const QStringList expected = {
      QString::fromUtf8("0001 - Comércio São João | 00001"),
      QString::fromUtf8("Lançamentos"),
      "Caixa",
      "02/01/2024 | VENDA À VISTA | 1.500,50",
      "03/01/2024 | TARIFA", // zero printed blank
      QString::fromUtf8("04/01/2024 | DEVOLUÇÃO | (200,00)"),
      "(estorno)",
      "Total | 1.300,50",
      "Bancos",
      QString::fromUtf8("05/01/2024 | DEPÓSITO | 1.234.567,89"),
      "Total | 1.234.567,89",
      "1.235.868,39",
      "1", // page count in the footer
  };
  EXPECT_EQ(pageLines(pages[0], 1), expected);
}

TEST(ReportEngine, PagesBreakWithHeadersFootersAndGroupNewPage) {
  EngineListing l;
  // Gives 100 rows to Caixa and 20 to Bancos; i % 28 keeps the dates within January.
  for (int i = 0; i < 120; ++i)
    l.add(i < 100 ? "Caixa" : "Bancos", QDate(2024, 1, 1).addDays(i % 28), "Linha", "10");
  l.report.hooks().onReportBeforePrint([&](ReportContext& c) {
    // Clears the sums here as well, so they are right whether this hook replaces or joins the one
    // set in the constructor.
    l.groupTotal = l.total = Money();
    c.group("ppGroupHeaderBand1").setNewPage(true); // the group found by its header band's name
  });
  // On page one the title (8) and group header (6) leave 252 mm, room for 50 rows of 5 mm. The
  // other 50 Caixa rows and their 6 mm total need 256 mm and fit on page two.
  const auto pages = runAll(l.report);
  // A4 with 10 mm margins leaves 277 mm: header 6 + footer 5 -> 266 mm of body:
  // 50 rows after the title and the group header, then 53 rows a page.
  ASSERT_EQ(pages.size(), 3u);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const QStringList lines = pageLines(pages[i], int(pages.size()));
    EXPECT_EQ(lines.first(),
              QString::fromUtf8("0001 - Comércio São João | %1").arg(i + 1, 5, 10, QChar(u'0')));
    EXPECT_EQ(lines.last(), "3");
    for (const DrawOp& op : pages[i].ops)
      if (auto t = std::get_if<DrawText>(&op)) {
        // The A4 height of 297 mm less the 10 mm bottom margin gives 287; the 0.001 absorbs
        // floating-point error.
        EXPECT_LE(t->rect.bottom(), 287.0 + 0.001) << t->text.toStdString();
      }
  }
  // "Bancos" starts a page of its own.
  EXPECT_EQ(pageLines(pages[0]).size(), 1 + 1 + 1 + 50 + 1);
  // The page footer is the last line, so the total is the one before it. It covers all 100 rows of
  // 10, which shows that a page break inside a group does not reset the sum.
  EXPECT_EQ(pageLines(pages[1]).last(2).first(), "Total | 1.000,00");
  EXPECT_EQ(pageLines(pages[2])[1], "Bancos");
}

// Without rows no group or detail band prints, yet the summary shows 0,00 from the sums cleared
// before the run.
TEST(ReportEngine, EmptyDataStillPrintsHeaderTitleAndSummary) {
  EngineListing l;
  const auto pages = runAll(l.report);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pageLines(pages[0]), (QStringList{QString::fromUtf8("0001 - Comércio São João | 00001"),
                                              QString::fromUtf8("Lançamentos"), "0,00", "?"}));
}

TEST(ReportEngine, EachRunStartsFromTheTemplateAsWritten) {
  EngineListing l;
  l.add("Caixa", QDate(2024, 1, 2), "Um", "1");
  // This check runs in both runs: had the first one's change been kept, the second would find
  // "Alterado" here and fail.
  l.report.hooks().onComponentPrint("ppTitulo", [](ReportContext& c) {
    EXPECT_EQ(c.self().text(), QString::fromUtf8("Lançamentos"));
    c.self().setText("Alterado");
  });
  runAll(l.report);
  const auto pages = runAll(l.report); // the second run sees the original text again
  EXPECT_EQ(pageLines(pages[0])[1], "Alterado");
  EXPECT_EQ(l.report.reportTemplate().findComponent("ppTitulo")->text, QString::fromUtf8("Lançamentos"));
}

// The sub-report starts at 5 mm and ppFim at 10 mm. For Alfa the sub-report needs three 5 mm
// lines, down to 20 mm, so ppFim has to move below it, or "--" would share a line with the first
// branch.
const char* const kMasterDetail = R"TPL(
report rbEmpresa
  dataSource = "BDEEmpresa"
  band detail ppDetailBand1
    height = 15
    field ppNome
      rect = 0 0 100 5
      field = "NOME"
      font = Arial 10 bold
    end
    subreport ppSubReport1
      rect = 10 5 180 5
      dataSource = "BDEFilial"
      band title ppSubTitulo
        height = 5
        label ppLabFiliais
          rect = 0 0 50 5
          text = "Filiais:"
        end
      end
      band detail ppDetailBand2
        height = 5
        field ppFilial
          rect = 0 0 80 5
          field = "FILIAL"
        end
      end
    end
    label ppFim
      rect = 0 10 100 5
      text = "--"
    end
  end
end
)TPL";

TEST(ReportEngine, SubReportsFollowTheMasterRowThroughTheStartHook) {
  Report report;
  report.setTemplate(parseTemplate(QString::fromUtf8(kMasterDetail)));
  MemoryDataSource companies({"ID", "NOME"});
  companies.addRow({1, "Alfa"});
  companies.addRow({2, "Beta"});
  companies.addRow({3, "Gama"});
  const std::vector<std::pair<int, const char*>> branches = {
      {1, "Alfa Matriz"}, {1, "Alfa Filial"}, {3, "Gama Única"}};
  MemoryDataSource branchRows({"FILIAL"});
  report.setDataSource("BDEEmpresa", &companies);
  report.setDataSource("BDEFilial", &branchRows);
  // The master row is still current here, so ID is that of the company being printed. One shared
  // source is refilled per company: two rows for 1, one for 3.
  report.hooks().onSubReportStart("ppSubReport1", [&](ReportContext& c) {
    branchRows.clear();
    for (const auto& [company, name] : branches)
      if (company == c.value("ID").toInt()) branchRows.addRow({QString::fromUtf8(name)});
  });
  report.hooks().onComponentPrint("ppSubReport1", [](ReportContext& c) {
    // Set on each row, so hiding it for Beta does not carry over to Gama.
    c.self().setVisible(c.value("NOME").toString() != "Beta"); // hidden sub-reports take no room
  });
  const auto pages = runAll(report);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pageLines(pages[0]),
            (QStringList{"Alfa", "Filiais:", "Alfa Matriz", "Alfa Filial", "--", "Beta", "--", "Gama",
                         "Filiais:", QString::fromUtf8("Gama Única"), "--"}));
}

TEST(ReportEngine, WordWrapStretchesTheBandAndGeometryChangesPerRow) {
  Report report;
  report.setTemplate(loadTemplate(ld::report::test::testDataRoot().filePath("data/rbCusto.rtm")));
  MemoryDataSource rows({"ID_CUSTO", "CU_DESCRICAO", "CU_OBSERVACAO"});
  // Forty words make 319 characters, far too long for one line, while the second row has no
  // observation at all.
  rows.addRow({1, "Administração", QString("palavra ").repeated(40).trimmed()});
  rows.addRow({2, "Produção", QString()});
  report.setDataSource("BDECusto", &rows);
  report.hooks().onComponentPrint(
      "ppDBText2", [](ReportContext& c) { c.self().setBold(c.value("ID_CUSTO").toInt() == 2); });
  const auto pages = runAll(report);
  ASSERT_EQ(pages.size(), 1u);
  double observationBottom = 0;
  double secondRowTop = 0;
  bool secondBold = false;
  for (const DrawOp& op : pages[0].ops) {
    auto t = std::get_if<DrawText>(&op);
    if (!t) continue;
    // Taking the largest bottom works whether the wrapped text is drawn as one item or as one per
    // line.
    if (t->component == "ppDBText3") observationBottom = std::max(observationBottom, t->rect.bottom());
    if (t->text == QString::fromUtf8("Produção")) {
      secondRowTop = t->rect.top;
      secondBold = t->font.bold;
    }
  }
  EXPECT_GT(observationBottom, 10 + 31 + 8.0); // several lines
  // The second row must start below the stretched text of the first, not at the band's designed
  // height.
  EXPECT_GE(secondRowTop + 0.001, observationBottom);
  EXPECT_TRUE(secondBold);
}

} // namespace
