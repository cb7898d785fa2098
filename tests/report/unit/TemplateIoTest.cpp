/*
 * Checks that report templates survive the trip between memory and text, and that faulty ones are
 * refused with a usable message. everyKind builds a template holding each component kind used
 * here, which the tests save, reload, copy or spoil in one spot. The last test edits single
 * properties as text, through setPropertyText and propertyText. Files are written to temporary
 * folders, so the source tree stays untouched.
 */
#include "platform/report/TemplateIo.h"
#include "platform/report/TemplateProperties.h"

#include "ReportTestSupport.h"
#include "tests/support/Golden.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ld::report;

namespace {

TEST(TemplateIo, ShippedTemplateIsAlreadyInCanonicalForm) {
  const QString path = ld::report::test::testDataRoot().filePath("data/rbCusto.rtm");
  const ReportTemplate report = loadTemplate(path);
  EXPECT_EQ(report.name, "rbCusto");
  EXPECT_EQ(report.body.dataSource, "BDECusto");
  // Compares the whole text, so the file must be kept exactly as templateToText writes it: an edit
  // by hand that only changes spacing or property order fails here.
  EXPECT_EQ(templateToText(report), ld::test::readUtf8(path)); // saving changes nothing
}

// The order of bands and components matters, since tests reach them by index: bands[0] is the page
// header with the label at 0 and the image at 3, and bands[1] is the detail band with the field at
// 0. Names must stay unique and the whole must pass validate(), or saving throws.
ReportTemplate everyKind() {
  ReportTemplate r;
  r.name = "rbTudo";
  // Quotes, a backslash and a line break are the characters that need escaping inside a quoted
  // one-line value.
  r.title = QString::fromUtf8("Título com \"aspas\", barra \\ e\nduas linhas");
  r.paper = Paper::Letter;
  r.orientation = Orientation::Landscape;
  r.margins = {12.5, 8, 7, 6.25};
  r.body.dataSource = "BDEMestre";
  Band header{BandKind::PageHeader, "ppHeaderBand1", 20, true, {}};
  Component label;
  label.kind = ComponentKind::Label;
  label.name = "ppLabel1";
  label.rect = {1, 2, 3.5, 4};
  label.text = QString::fromUtf8("Ação");
  label.font = FontSpec{"Times New Roman", 11.5, true, true, true, false, QColor("#336699")};
  label.alignment = HAlign::Center;
  label.verticalAlignment = VAlign::Bottom;
  label.visible = false;
  header.components.push_back(label);
  Component var;
  var.kind = ComponentKind::Variable;
  var.name = "def_Pagina";
  var.variable = VariableKind::PageCount;
  var.format = "0000";
  header.components.push_back(var);
  Component box;
  box.kind = ComponentKind::Box;
  box.name = "ppShape1";
  box.rect = {0, 0, 100, 10};
  box.penWidth = 0;
  box.fillColor = QColor("#eeeeee");
  header.components.push_back(box);
  Component image;
  image.kind = ComponentKind::Image;
  image.name = "ppImage1";
  // The length is passed because the data contains a zero byte, where a plain C string would end
  // after 8 of the 11 bytes.
  image.imageData = QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11);
  image.imageFile = "logo.png";
  image.keepAspect = false;
  header.components.push_back(image);
  r.body.bands.push_back(header);

  Group group;
  group.name = "ppGroup1";
  group.field = "ID_PLANO";
  group.newPage = true;
  group.header = Band{BandKind::GroupHeader, "ppGroupHeaderBand1", 6, true, {}};
  // A height of 0 is valid, whereas the parser refuses -1.
  group.footer = Band{BandKind::GroupFooter, "ppGroupFooterBand1", 0, false, {}};
  r.body.groups.push_back(group);

  Band detail{BandKind::Detail, "ppDetailBand1", 5, true, {}};
  Component field;
  field.kind = ComponentKind::Field;
  field.name = "ppDBText1";
  field.field = "IT_VALOR";
  field.dataSource = "BDEOutro";
  field.format = "#,0.00;(#,0.00)";
  field.blankWhenZero = true;
  field.wordWrap = true;
  field.stretch = true;
  detail.components.push_back(field);
  Component line;
  line.kind = ComponentKind::Line;
  line.name = "ppLine1";
  line.rect = {0, 5, 0, 10};
  line.penColor = QColor("#ff0000");
  detail.components.push_back(line);
  Component sub;
  sub.kind = ComponentKind::SubReport;
  sub.name = "ppSubReport1";
  sub.dataSource = "BDEFilial";
  // A sub-report owns a Section of its own, with bands and groups like the report body.
  sub.subReport = DeepPtr<Section>(std::make_unique<Section>());
  sub.subReport->bands.push_back(Band{BandKind::Detail, "ppDetailBand2", 4, true, {}});
  Group inner;
  inner.name = "ppGroup2";
  inner.field = "FL_UF";
  inner.header = Band{BandKind::GroupHeader, "ppGroupHeaderBand2", 5, true, {}};
  sub.subReport->groups.push_back(inner);
  detail.components.push_back(sub);
  r.body.bands.push_back(detail);
  r.body.bands.push_back(Band{BandKind::Summary, "ppSummaryBand1", 30, true, {}});
  return r;
}

TEST(TemplateIo, EveryPropertySurvivesSavingAndLoading) {
  const ReportTemplate original = everyKind();
  ASSERT_TRUE(original.validate().isEmpty()) << original.validate().join("; ").toStdString();
  QTemporaryDir dir;
  const QString file = dir.filePath("rbTudo.rtm");
  saveTemplate(original, file);
  const ReportTemplate loaded = loadTemplate(file);
  // Equal texts alone would not reveal a property that templateToText leaves out, as it would be
  // missing on both sides. The checks below therefore compare values directly.
  EXPECT_EQ(templateToText(loaded), templateToText(original));
  EXPECT_EQ(loaded.title, original.title);
  EXPECT_EQ(loaded.margins, original.margins);
  // Letter paper is 215.9 by 279.4 mm; landscape swaps the two sides.
  EXPECT_EQ(loaded.pageSizeMm(), QSizeF(279.4, 215.9));
  const ReportTemplate& l = loaded;
  // The cast only gives access to findComponent; nothing is changed through it.
  const Component* label = const_cast<ReportTemplate&>(l).findComponent("PPLABEL1"); // names ignore case
  ASSERT_TRUE(label);
  EXPECT_EQ(label->font, original.body.bands[0].components[0].font);
  EXPECT_EQ(label->text, QString::fromUtf8("Ação"));
  EXPECT_FALSE(label->visible);
  const Component* image = const_cast<ReportTemplate&>(l).findComponent("ppImage1");
  EXPECT_EQ(image->imageData, original.body.bands[0].components[3].imageData);
  ASSERT_EQ(loaded.body.groups.size(), 1u);
  EXPECT_TRUE(loaded.body.groups[0].newPage);
  EXPECT_FALSE(loaded.body.groups[0].footer->visible);
  const Component* sub = const_cast<ReportTemplate&>(l).findComponent("ppSubReport1");
  ASSERT_TRUE(sub && sub->subReport);
  EXPECT_EQ(sub->subReport->groups[0].header->name, "ppGroupHeaderBand2");
  // The search by band name also reaches groups inside a sub-report.
  EXPECT_EQ(const_cast<ReportTemplate&>(l).findGroupOfBand("ppGroupHeaderBand2")->field, "FL_UF");
  // Copies are deep: changing a copy's sub-report leaves the original alone.
  ReportTemplate copy = loaded;
  // sub still points into loaded, so a shared Section would make its height read 99 as well.
  copy.findComponent("ppSubReport1")->subReport->bands[0].height = 99;
  EXPECT_EQ(sub->subReport->bands[0].height, 4);
}

TEST(TemplateIo, BrokenTemplatesAreRefusedWithTheLine) {
  // Lines count from 1. A line of 0 means the number is not checked, as for an 'end' missing at
  // the close of the text; the message is compared in each case.
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"report r\n  colour = red\nend\n", 2, "Propriedade desconhecida: colour"},
      {"report r\n  paper = A3\nend\n", 2, "Valor inválido para paper: A3"},
      {"report r\n  band detail d\n    height = -1\n  end\nend\n", 3, "Valor inválido para height: -1"},
      {"report r\n  band detail d\n    label l\n      text = \"open\n", 4, "texto entre aspas inválido"},
      {"report r\n  band detail d\n", 0, "falta 'end' da banda d"},
      {"report r\n  band groupHeader g\n  end\nend\n", 2, "bandas de grupo ficam dentro de 'group'"},
      {"report r\n  band detail d\n    widget w\n    end\n  end\nend\n", 3,
       "esperado '<componente> <nome>' ou 'end'"},
      {"report r\nend\nband detail x\n", 3, "texto após o fim do relatório"},
  };
  for (const auto& c : cases) {
    try {
      parseTemplate(QString::fromUtf8(c.text), "t.rtm");
      // ADD_FAILURE records the error and goes on, so one wrongly accepted template does not hide
      // the remaining cases.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const TemplateError& e) {
      if (c.line > 0) {
        EXPECT_EQ(e.line(), c.line) << c.text;
      }
      EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.text;
    }
  }
}

TEST(TemplateIo, InvalidTemplatesAreNotSavedAndMissingFilesAreReported) {
  ReportTemplate r = everyKind();
  // Index 0 of the detail band is the data field, so the clash spans two bands: names must be
  // unique across the report, not just within a band.
  r.body.bands[1].components[0].name = "ppLabel1"; // same name as the header's label
  QTemporaryDir dir;
  const QString file = dir.filePath("x.rtm");
  EXPECT_THROW(saveTemplate(r, file), TemplateError);
  // A refused save must leave no file behind, not even an empty one.
  EXPECT_FALSE(QFile::exists(file));
  try {
    loadTemplate(dir.filePath("rbNaoExiste.rtm"));
    ADD_FAILURE();
  } catch (const TemplateError& e) {
    EXPECT_TRUE(e.fileName().endsWith("rbNaoExiste.rtm"));
    EXPECT_EQ(e.message(), QString::fromUtf8("arquivo de relatório não encontrado"));
  }
  // Starts from a fresh template, so the misplaced page footer is its sole problem and validate()
  // returns exactly one message.
  ReportTemplate sub = everyKind();
  sub.findComponent("ppSubReport1")
      ->subReport->bands.push_back(Band{BandKind::PageFooter, "ppRodape", 5, true, {}});
  EXPECT_EQ(sub.validate(),
            QStringList{QString::fromUtf8("Banda ppRodape não é permitida em sub-relatório")});
}

TEST(TemplateProperties, GridEditsAreCheckedAndReadBack) {
  Component c;
  c.kind = ComponentKind::Field;
  QString error;
  // The family name may contain spaces; the size ends it, and style and colour follow.
  EXPECT_TRUE(setPropertyText(c, "font", "Courier New 8 bold #ff0000", &error));
  EXPECT_EQ(c.font.family, "Courier New");
  EXPECT_EQ(propertyText(c, "font"), "Courier New 8 bold #ff0000");
  // A decimal comma is accepted on input, but the value reads back with a point.
  EXPECT_TRUE(setPropertyText(c, "rect", "10 20,5 30 4"));
  EXPECT_EQ(propertyText(c, "rect"), "10 20.5 30 4");
  // A rect needs four numbers. When the text is refused the old value stays whole, as the check of
  // top shows below.
  EXPECT_FALSE(setPropertyText(c, "rect", "10 20 30", &error));
  EXPECT_EQ(error, QString::fromUtf8("Valor inválido para rect: 10 20 30"));
  EXPECT_EQ(c.rect.top, 20.5);
  // The error pointer may be left out when the message is not wanted.
  EXPECT_FALSE(setPropertyText(c, "text", "labels only")); // not a property of data fields
  EXPECT_FALSE(setPropertyText(c, "font", "bold"));
  QStringList names;
  for (const PropertyInfo& p : componentProperties(ComponentKind::Line))
    names << p.name;
  // The comparison includes the order, so moving a property within the list also fails here.
  EXPECT_EQ(names, (QStringList{"name", "rect", "visible", "penWidth", "penColor"}));
}

} // namespace
