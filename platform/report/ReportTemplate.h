#pragma once

#include <QByteArray>
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ld::report {

// Geometry of templates is in millimetres from the top-left corner of the band
// (components) or of the page (margins).
struct RectMm {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  bool operator==(const RectMm&) const = default;
};

struct MarginsMm {
  double left = 10;
  double top = 10;
  double right = 10;
  double bottom = 10;
  bool operator==(const MarginsMm&) const = default;
};

struct FontSpec {
  QString family = QStringLiteral("Arial");
  double pointSize = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  QColor color = QColor(Qt::black);
  bool operator==(const FontSpec&) const = default;
};

enum class Paper { A4, Letter, Legal };
enum class Orientation { Portrait, Landscape };
enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
enum class ComponentKind { Label, Field, Variable, Line, Box, Image, SubReport };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
// What a Variable component prints.
enum class VariableKind { PageNumber, PageCount, PrintDate, PrintTime, PrintDateTime };

QSizeF paperSizeMm(Paper paper, Orientation orientation);

struct Section;

// A deep-copying owner, so that a template copied for a run (whose hooks change
// it row by row) never shares its sub-reports with the original.
template <class T> class DeepPtr {
public:
  DeepPtr() = default;
  explicit DeepPtr(std::unique_ptr<T> p) : m_p(std::move(p)) {}
  DeepPtr(const DeepPtr& o) : m_p(o.m_p ? std::make_unique<T>(*o.m_p) : nullptr) {}
  DeepPtr(DeepPtr&&) noexcept = default;
  DeepPtr& operator=(const DeepPtr& o) {
    if (this != &o) m_p = o.m_p ? std::make_unique<T>(*o.m_p) : nullptr;
    return *this;
  }
  DeepPtr& operator=(DeepPtr&&) noexcept = default;
  T* get() const { return m_p.get(); }
  T* operator->() const { return m_p.get(); }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return bool(m_p); }

private:
  std::unique_ptr<T> m_p;
};

struct Component {
  ComponentKind kind = ComponentKind::Label;
  QString name;
  RectMm rect;
  FontSpec font;
  HAlign alignment = HAlign::Left;
  VAlign verticalAlignment = VAlign::Top;
  bool wordWrap = false;      // break the text into lines inside the width
  bool stretch = false;       // with wordWrap: grow downwards (and the band) to fit
  bool blankWhenZero = false; // a numeric zero prints nothing
  bool visible = true;
  QString text;       // Label: the text
  QString field;      // Field: the data field's name
  QString dataSource; // Field: another data source (empty: the band's); SubReport: its rows
  QString format;     // Field, Variable: display format
  VariableKind variable = VariableKind::PageNumber;
  double penWidth = 0.2; // Line, Box: millimetres
  QColor penColor = QColor(Qt::black);
  QColor fillColor;     // Box: invalid = not filled
  QString imageFile;    // Image: file name, relative to the template's folder
  QByteArray imageData; // Image: embedded PNG/JPEG bytes (wins over the file)
  bool keepAspect = true;
  DeepPtr<Section> subReport; // SubReport: its bands

  bool printsText() const {
    return kind == ComponentKind::Label || kind == ComponentKind::Field || kind == ComponentKind::Variable;
  }
};

struct Band {
  BandKind kind = BandKind::Detail;
  QString name;
  double height = 5;
  bool visible = true;
  std::vector<Component> components;
};

// A group breaks when the value of `field` changes from one row to the next:
// the footer of the old group prints, then the header of the new one.
struct Group {
  QString name;
  QString field;
  bool newPage = false; // each group after the first starts on a new page
  std::optional<Band> header;
  std::optional<Band> footer;
};

// The body of a report or of a sub-report: the bands printed over the rows of
// one data source. Sub-reports use title, groups, detail and summary bands only.
struct Section {
  QString dataSource;
  std::vector<Band> bands;   // every band except group headers and footers, in print order
  std::vector<Group> groups; // outermost first

  const Band* band(BandKind kind) const;
  std::vector<const Band*> bandsOf(BandKind kind) const;
};

struct ReportTemplate {
  QString name;  // the template's own name (the file's base name by default)
  QString title; // document title: preview caption and PDF title
  Paper paper = Paper::A4;
  Orientation orientation = Orientation::Portrait;
  MarginsMm margins;
  Section body;
  QString fileName; // the file it was loaded from (not part of the text)

  QSizeF pageSizeMm() const { return paperSizeMm(paper, orientation); }
  double printableWidthMm() const { return pageSizeMm().width() - margins.left - margins.right; }

  // Walks every band (group bands and sub-report bands included) and every
  // component, depth first, in print order.
  void forEachBand(const std::function<void(Band&, Section&)>& visit);
  void forEachBand(const std::function<void(const Band&, const Section&)>& visit) const;
  void forEachComponent(const std::function<void(Component&)>& visit);
  void forEachComponent(const std::function<void(const Component&)>& visit) const;

  Component* findComponent(const QString& wanted);
  Band* findBand(const QString& wanted);
  Group* findGroup(const QString& wanted);
  // The group whose header or footer band has this name.
  Group* findGroupOfBand(const QString& bandName);

  // Problems that make a template unusable: names used twice, empty names,
  // sub-reports without bands, bands a sub-report may not hold. Empty when fine.
  QStringList validate() const;
  // Whether any component prints the page count (the whole report must then
  // be laid out before its first page is drawn).
  bool usesPageCount() const;
};

QString bandKindName(BandKind kind);
std::optional<BandKind> bandKindFromName(const QString& name);
QString componentKindName(ComponentKind kind);
std::optional<ComponentKind> componentKindFromName(const QString& name);

} // namespace ld::report
