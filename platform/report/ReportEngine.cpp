/*
 * Runs a banded report template over its data sources and yields finished pages one at a time.
 * nextPage() fills a page with laid-out pieces, nextPiece() supplies them, and step() advances the
 * section on top of a stack, queueing the bands its current row prints. A queued band is laid out
 * only when its turn comes, so its hooks run in print order. A sub-report pushes its own section,
 * which runs to its end before the parent goes on. Hooks and field lookups share m_contextRow,
 * which is set before a band is laid out.
 */
#include "platform/report/ReportEngine.h"

#include "platform/report/Fonts.h"
#include "platform/report/TemplateIo.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>
#include <variant>

namespace ld::report {

ReportContext::~ReportContext() = default;
PageProducer::~PageProducer() = default;

bool PageListProducer::nextPage(PageDrawing& page) {
  if (m_next >= m_pages.size()) return false;
  page = m_pages[m_next++];
  return true;
}

Report::Report() = default;
Report::~Report() = default;

void Report::loadTemplate() {
  // The qualified name picks the free function; the plain name would find this method again.
  m_template = ld::report::loadTemplate(m_fileName);
}

// Names are lowered here and in dataSource(), so lookups ignore case. Only the pointer is kept:
// the source must outlive the runs that read it. Null removes the name.
void Report::setDataSource(const QString& name, DataSource* source) {
  if (source)
    m_sources.insert(name.toLower(), source);
  else
    m_sources.remove(name.toLower());
}

DataSource* Report::dataSource(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  return m_sources.value(name.toLower(), nullptr);
}

namespace {

// Tolerance in millimetres, so that rounding in summed heights does not push a band that just fits
// onto the next page.
constexpr double kEpsilon = 0.001;

// A field the row does not have gives a default value, not an error.
db::Value fieldValue(const db::Row& row, const QString& field) {
  const int i = row.indexOf(field);
  return i < 0 ? db::Value() : row.value(i);
}

// A band (or the part of a band between sub-reports) laid out, ready to be
// placed on a page: operations relative to its top-left corner.
struct Piece {
  std::vector<DrawOp> ops;
  double height = 0;
  double x = 0; // offset of the section (sub-reports) from the left margin
  bool newPageBefore = false;
};

// The row travels with the band because group footers are printed after the source has moved on
// and still need the row before.
struct BandWork {
  Band* band = nullptr;
  db::Row row;
  bool newPageBefore = false;
};

struct SubReportWork {
  Component* component = nullptr;
  db::Row row;
  // Offset from the left margin, with the offsets of the enclosing sections already added.
  double x = 0;
};

using Work = std::variant<BandWork, Piece, SubReportWork>;

// Where a section stands in its data. It goes from Start to Rows, then alternates Rows and
// AfterRow for each row until Rows finds none left, and goes on through End to Done. `row` is the
// current row and `prevRow` the last one printed, used by group footers and the summary.
// `groupValues` holds the value each open group started with, and `work` what is queued but not
// yet printed.
struct SectionState {
  enum class Phase { Start, Rows, AfterRow, End, Done };
  Section* section = nullptr;
  DataSource* source = nullptr; // none: one pass over the parent's row
  db::Row parentRow;
  double x = 0;
  Phase phase = Phase::Start;
  bool rowValid = false;
  bool anyRow = false;
  db::Row row;
  db::Row prevRow;
  std::vector<db::Value> groupValues;
  std::deque<Work> work;
};

// Each kind of operation needs its branch here: one without it would stay at its place within the
// band instead of moving to its place on the page.
void translate(DrawOp& op, double dx, double dy) {
  if (auto t = std::get_if<DrawText>(&op)) {
    t->rect.left += dx;
    t->rect.top += dy;
  } else if (auto l = std::get_if<DrawLine>(&op)) {
    l->from += QPointF(dx, dy);
    l->to += QPointF(dx, dy);
  } else if (auto b = std::get_if<DrawBox>(&op)) {
    b->rect.left += dx;
    b->rect.top += dy;
  } else if (auto im = std::get_if<DrawImage>(&op)) {
    im->rect.left += dx;
    im->rect.top += dy;
  }
}

class ReportRun final : public PageProducer, public ReportContext {
public:
  ReportRun(const Report& report, const ReportTemplate& tpl);

  const DocumentInfo& info() const override { return m_info; }
  bool nextPage(PageDrawing& page) override;

  ComponentRef component(const QString& name) override {
    return ComponentRef(m_components.value(name.toLower()));
  }
  BandRef band(const QString& name) override { return BandRef(m_bands.value(name.toLower())); }
  GroupRef group(const QString& name) override { return GroupRef(m_groups.value(name.toLower())); }
  ComponentRef self() override { return ComponentRef(m_self); }
  db::Value value(const QString& field) const override { return fieldValue(m_contextRow, field); }
  db::Value value(const QString& source, const QString& field) const override;
  DataSource* dataSource(const QString& name) const override { return m_report.dataSource(name); }
  int pageNumber() const override { return m_pageNumber; }
  QDateTime printDateTime() const override { return m_now; }
  const FormatSettings& formatSettings() const override { return m_info.settings; }
  ReportTemplate& runningTemplate() override { return m_tpl; }

private:
  void startRun();
  bool nextPiece(Piece& out);
  void step(SectionState& s);
  void queueGroupFooters(SectionState& s, std::size_t fromInner, std::size_t toOuter);
  void expandBand(SectionState& s, const BandWork& w);
  void startSubReport(const SubReportWork& w);
  // The components of a band that start in [yFrom, selectTo), as a piece of
  // `height` (more when a component stretches).
  Piece layoutBand(Band& band, double yFrom, double selectTo, double height);
  void layoutComponent(Component& c, double dy, Piece& piece, double& bottom);
  QString componentText(Component& c, QString& number, bool& isPageCount);
  int imageId(const Component& c);
  void runHook(const ReportHook* hook, Component* self = nullptr);
  void beginPage(PageDrawing& page);
  void endPage(PageDrawing& page);
  void place(PageDrawing& page, Piece piece);
  db::Row mainRow() const;
  void collectStops(const Section& section, double x, std::vector<double>& stops, bool detailOnly) const;

  // Hooks and data sources are looked up here throughout the run, so the report must outlive it.
  const Report& m_report;
  ReportTemplate m_tpl;
  DocumentInfo m_info;
  std::shared_ptr<ImageStore> m_images = std::make_shared<ImageStore>();
  // Image ids by content or path, with -1 for an image that could not be loaded.
  QHash<QString, int> m_imageIds;
  TextMeasurer m_measure;
  // These three tables point into m_tpl, so bands, groups and components must not be added or
  // removed during the run.
  QHash<QString, Component*> m_components;
  QHash<QString, Band*> m_bands;
  QHash<QString, Group*> m_groups;
  // The main section is at the front, the innermost running sub-report at the back.
  std::deque<SectionState> m_stack;
  QDateTime m_now;
  db::Row m_contextRow;
  Component* m_self = nullptr;

  bool m_started = false;
  bool m_finished = false;
  int m_pageNumber = 0;
  // Top of the next piece, in mm from the top of the page.
  double m_y = 0;
  double m_bodyBottom = 0;
  // Whether a body piece is on the current page already; the page header does not count.
  bool m_pageHasBody = false;
  // A piece that did not fit. It is placed first on the next page as it is, without running its
  // hooks again.
  std::optional<Piece> m_pending;
};

ReportRun::ReportRun(const Report& report, const ReportTemplate& tpl) : m_report(report), m_tpl(tpl) {
  // The time is taken once, so all pages of a run print the same date and time.
  m_now = report.printDateTime().isValid() ? report.printDateTime() : QDateTime::currentDateTime();
  m_info.title = m_tpl.title.isEmpty() ? m_tpl.name : m_tpl.title;
  m_info.pageSizeMm = m_tpl.pageSizeMm();
  m_info.margins = m_tpl.margins;
  m_info.needsPageCount = m_tpl.usesPageCount();
  m_info.settings = report.formatSettings();
  // The info shares the store that layout keeps adding to, so a render context made before the
  // first page also finds images met later.
  m_info.images = m_images;
  m_tpl.forEachComponent([&](Component& c) {
    // With duplicate names the first component is the one found.
    if (!c.name.isEmpty() && !m_components.contains(c.name.toLower()))
      m_components.insert(c.name.toLower(), &c);
  });
  m_tpl.forEachBand([&](Band& b, Section& s) {
    if (!b.name.isEmpty() && !m_bands.contains(b.name.toLower())) m_bands.insert(b.name.toLower(), &b);
    for (Group& g : s.groups) {
      // A group answers to its own name and to those of its header and footer bands. Here an
      // insert replaces an earlier entry, so with duplicates the last group is found.
      m_groups.insert(g.name.toLower(), &g);
      if (g.header) m_groups.insert(g.header->name.toLower(), &g);
      if (g.footer) m_groups.insert(g.footer->name.toLower(), &g);
    }
  });
  std::vector<double> stops;
  collectStops(m_tpl.body, m_tpl.margins.left, stops, true);
  // A report without texts in detail bands takes its columns from the texts of all its bands.
  if (stops.empty()) collectStops(m_tpl.body, m_tpl.margins.left, stops, false);
  std::sort(stops.begin(), stops.end());
  // Edges less than 1 mm after the last kept one join its column: 10, 10.5 and 12 give the stops
  // 10 and 12.
  for (double s : stops)
    if (m_info.columnStopsMm.empty() || s - m_info.columnStopsMm.back() >= 1.0)
      m_info.columnStopsMm.push_back(s);
}

// The columns of table-like files are those of the detail bands (of the report
// and its sub-reports); other texts fall into the column on their left.
void ReportRun::collectStops(const Section& section, double x, std::vector<double>& stops,
                             bool detailOnly) const {
  auto fromBand = [&](const Band& b) {
    for (const Component& c : b.components) {
      if (c.kind == ComponentKind::SubReport && c.subReport)
        collectStops(*c.subReport, x + c.rect.left, stops, detailOnly);
      else if (c.printsText() && (!detailOnly || b.kind == BandKind::Detail))
        stops.push_back(std::round((x + c.rect.left) * 2) / 2);
    }
  };
  for (const Band& b : section.bands)
    fromBand(b);
  for (const Group& g : section.groups) {
    if (g.header) fromBand(*g.header);
    if (g.footer) fromBand(*g.footer);
  }
}

db::Value ReportRun::value(const QString& source, const QString& field) const {
  // Reads the row the source stands on now, which can be a later one than the row being printed,
  // as in a group footer.
  DataSource* ds = m_report.dataSource(source);
  return ds ? fieldValue(ds->row(), field) : db::Value();
}

void ReportRun::runHook(const ReportHook* hook, Component* self) {
  if (!hook) return;
  Component* saved = m_self;
  // self() names the component only during its own hook; the former one is put back afterwards.
  m_self = self;
  (*hook)(*this);
  m_self = saved;
}

void ReportRun::startRun() {
  m_started = true;
  // The hook runs before the body's source is looked up and opened, so a source name it changes in
  // the running template still counts.
  runHook(m_report.hooks().reportBeforePrint());
  SectionState main;
  main.section = &m_tpl.body;
  main.source = m_report.dataSource(m_tpl.body.dataSource);
  m_stack.push_back(std::move(main));
  step(m_stack.back()); // reads the first row, so the first page header sees it
}

// Taken from the front of the stack, so page headers and footers show the main report's row even
// while a sub-report is printing. Past the last row it falls back to the last printed one, and
// once all sections are done to the row last used.
db::Row ReportRun::mainRow() const {
  if (m_stack.empty()) return m_contextRow;
  const SectionState& s = m_stack.front();
  return s.rowValid ? s.row : s.prevRow;
}

void ReportRun::queueGroupFooters(SectionState& s, std::size_t fromInner, std::size_t toOuter) {
  // Goes from the innermost group outwards: (3, 1) queues the footers of groups 2 and 1. Testing
  // before decrementing lets the unsigned index reach 0 without wrapping into the loop.
  for (std::size_t i = fromInner; i-- > toOuter;) {
    Group& g = s.section->groups[i];
    if (g.footer) s.work.emplace_back(BandWork{&*g.footer, s.prevRow, false});
  }
}

// Advances a section by one step, queueing the bands it prints.
void ReportRun::step(SectionState& s) {
  using Phase = SectionState::Phase;
  std::vector<Group>& groups = s.section->groups;
  switch (s.phase) {
  case Phase::Start:
    if (s.source) {
      s.rowValid = s.source->first();
      if (s.rowValid) s.row = s.source->row();
    } else {
      // Without a source the section prints once, over the row of the band that holds it.
      s.rowValid = true;
      s.row = s.parentRow;
    }
    s.groupValues.assign(groups.size(), db::Value());
    // Titles print even when there are no rows, then with the parent's row.
    for (Band& b : s.section->bands)
      if (b.kind == BandKind::Title)
        s.work.emplace_back(BandWork{&b, s.rowValid ? s.row : s.parentRow, false});
    s.phase = Phase::Rows;
    break;
  case Phase::Rows: {
    if (!s.rowValid) {
      s.phase = Phase::End;
      break;
    }
    // Finds the outermost group whose value changed; all groups inside it restart as well. With
    // groups region and city going from (A, X) to (B, X) the break is at 0: the footers of city
    // and region print, then the headers of region and city, although the city is the same. The
    // first row opens all groups and closes none.
    std::size_t breakAt = groups.size();
    for (std::size_t i = 0; i < groups.size(); ++i) {
      if (!s.anyRow || !(fieldValue(s.row, groups[i].field) == s.groupValues[i])) {
        breakAt = i;
        break;
      }
    }
    if (s.anyRow) queueGroupFooters(s, groups.size(), breakAt);
    for (std::size_t i = breakAt; i < groups.size(); ++i) {
      s.groupValues[i] = fieldValue(s.row, groups[i].field);
      // The very first group header does not ask for a new page, which would separate it from the
      // title.
      if (groups[i].header)
        s.work.emplace_back(BandWork{&*groups[i].header, s.row, groups[i].newPage && s.anyRow});
    }
    for (Band& b : s.section->bands)
      if (b.kind == BandKind::Detail) s.work.emplace_back(BandWork{&b, s.row, false});
    s.anyRow = true;
    s.prevRow = s.row;
    s.phase = Phase::AfterRow;
    break;
  }
  // Advancing is a step of its own: nextPiece() takes it only when the row's queue is empty, so
  // the source stays on this row while its details and their sub-reports print.
  case Phase::AfterRow:
    if (s.source) {
      s.rowValid = s.source->next();
      if (s.rowValid) s.row = s.source->row();
    } else {
      s.rowValid = false;
    }
    s.phase = Phase::Rows;
    break;
  case Phase::End:
    // Closes all open groups. A section without rows opened none, and its summary prints with the
    // parent's row.
    if (s.anyRow) queueGroupFooters(s, groups.size(), 0);
    for (Band& b : s.section->bands)
      if (b.kind == BandKind::Summary)
        s.work.emplace_back(BandWork{&b, s.anyRow ? s.prevRow : s.parentRow, false});
    s.phase = Phase::Done;
    break;
  case Phase::Done:
    break;
  }
}

// Works on the top section until a laid-out piece comes up: an empty queue is refilled by step(),
// and a finished section is popped so that its parent's queue goes on where it stopped.
bool ReportRun::nextPiece(Piece& out) {
  while (!m_stack.empty()) {
    SectionState& s = m_stack.back();
    if (s.work.empty()) {
      if (s.phase == SectionState::Phase::Done) {
        m_stack.pop_back();
        continue;
      }
      step(s);
      continue;
    }
    Work work = std::move(s.work.front());
    // Removed before it is expanded, because expandBand() puts the band's parts at the front of
    // this same queue.
    s.work.pop_front();
    if (auto piece = std::get_if<Piece>(&work)) {
      out = std::move(*piece);
      return true;
    }
    if (auto band = std::get_if<BandWork>(&work))
      expandBand(s, *band);
    else
      startSubReport(std::get<SubReportWork>(work)); // may push onto m_stack: `s` is not used after
  }
  return false;
}

// Splits a band at its sub-reports into piece, sub-report, piece and so on. In a band 50 high with
// a sub-report from 20 to 30, the first part is 20 high and takes the components starting above
// 30, and the last part covers 30 to 50. The parts go to the front of the queue, in order, to
// print before the bands already waiting.
void ReportRun::expandBand(SectionState& s, const BandWork& w) {
  Band& band = *w.band;
  m_contextRow = w.row;
  runHook(m_report.hooks().bandBeforePrint(band.name));
  // Checked after the hook, which may show or hide the band.
  if (!band.visible) return;
  std::vector<Component*> subs;
  for (Component& c : band.components)
    if (c.kind == ComponentKind::SubReport) subs.push_back(&c);
  std::stable_sort(subs.begin(), subs.end(),
                   [](const Component* a, const Component* b) { return a->rect.top < b->rect.top; });
  std::vector<Work> items;
  double from = 0;
  for (Component* sub : subs) {
    // Components that start beside the sub-report print with the part above
    // it, at their place, next to the sub-report's first lines.
    Piece part = layoutBand(band, from, sub->rect.bottom(), sub->rect.top - from);
    part.x = s.x;
    items.emplace_back(std::move(part));
    items.emplace_back(SubReportWork{sub, w.row, s.x + sub->rect.left});
    // Never goes back, so a sub-report overlapping a longer one does not make components print
    // twice.
    from = std::max(from, sub->rect.bottom());
  }
  Piece last = layoutBand(band, from, std::numeric_limits<double>::max(), band.height - from);
  last.x = s.x;
  items.emplace_back(std::move(last));
  // Parts without height or drawing take no place on the page.
  std::vector<Work> kept;
  for (Work& item : items) {
    if (auto p = std::get_if<Piece>(&item); p && p->height <= kEpsilon && p->ops.empty()) continue;
    kept.push_back(std::move(item));
  }
  // Only the first piece carries the page break; on every part it would start a page for each.
  if (w.newPageBefore) {
    for (Work& item : kept)
      if (auto p = std::get_if<Piece>(&item)) {
        p->newPageBefore = true;
        break;
      }
  }
  // NOLINTNEXTLINE(modernize-loop-convert): clang-tidy 14 cannot parse libstdc++ 12's reverse_view
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    s.work.push_front(std::move(*it));
}

void ReportRun::startSubReport(const SubReportWork& w) {
  Component* c = w.component;
  // Set again because a sub-report printed earlier in the same band leaves its own last row here.
  m_contextRow = w.row;
  runHook(m_report.hooks().componentPrint(c->name), c);
  if (!c->visible || !c->subReport) return;
  // The child's source is looked up after this hook and read only in the child's first step, so
  // the hook can still prepare it for the parent's row.
  runHook(m_report.hooks().subReportStart(c->name), c);
  SectionState child;
  child.section = c->subReport.get();
  // A source named on the component takes precedence over the one named in the sub-report.
  child.source = m_report.dataSource(c->dataSource.isEmpty() ? c->subReport->dataSource : c->dataSource);
  child.parentRow = w.row;
  child.x = w.x;
  m_stack.push_back(std::move(child));
}

Piece ReportRun::layoutBand(Band& band, double yFrom, double selectTo, double height) {
  Piece piece;
  // The height can be negative when sub-reports overlap; such a part starts from 0 and grows only
  // by stretching texts.
  double bottom = std::max(0.0, height);
  for (Component& c : band.components) {
    if (c.kind == ComponentKind::SubReport) continue;
    // Components are chosen by their top edge alone, and the end is exclusive: with a limit of 30,
    // one starting at 30 is left to the next part, which begins there.
    if (c.rect.top < yFrom - kEpsilon || c.rect.top >= selectTo - kEpsilon) continue;
    layoutComponent(c, -yFrom, piece, bottom);
  }
  piece.height = bottom;
  return piece;
}

QString ReportRun::componentText(Component& c, QString& number, bool& isPageCount) {
  QString text;
  const FormatSettings& fs = m_info.settings;
  switch (c.kind) {
  case ComponentKind::Label:
    text = c.text;
    break;
  case ComponentKind::Field: {
    const db::Value v =
        c.dataSource.isEmpty() ? fieldValue(m_contextRow, c.field) : value(c.dataSource, c.field);
    text = formatValue(v, c.format, fs, c.blankWhenZero);
    // A value printed as blank has no number either, so a spreadsheet cell stays empty as on
    // paper.
    if (!text.isEmpty())
      if (auto d = toDecimal(v)) number = d->toPlainString();
    break;
  }
  case ComponentKind::Variable:
    switch (c.variable) {
    case VariableKind::PageNumber:
      text = formatInt(m_pageNumber, c.format, fs);
      number = QString::number(m_pageNumber);
      break;
    case VariableKind::PageCount:
      // The count is not known during layout: the text stays empty, the operation is marked, and
      // the text hook below is not run for it.
      isPageCount = true;
      return {};
    case VariableKind::PrintDate:
      text = formatDate(m_now.date(), c.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : c.format, fs);
      break;
    case VariableKind::PrintTime:
      text = formatDateTime(m_now, c.format.isEmpty() ? QStringLiteral("hh:nn:ss") : c.format, fs);
      break;
    case VariableKind::PrintDateTime:
      text = formatDateTime(m_now, c.format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : c.format, fs);
      break;
    }
    break;
  default:
    break;
  }
  if (const TextHook* hook = m_report.hooks().componentGetText(c.name)) {
    const QString before = text;
    Component* saved = m_self;
    m_self = &c;
    (*hook)(*this, text);
    m_self = saved;
    // Once a hook has changed the text, the number no longer stands for what is printed.
    if (text != before) number.clear();
  }
  return text;
}

int ReportRun::imageId(const Component& c) {
  QString key;
  QImage image;
  if (!c.imageData.isEmpty()) {
    key = QStringLiteral("d:%1:%2").arg(qHash(c.imageData)).arg(c.imageData.size());
    if (auto it = m_imageIds.constFind(key); it != m_imageIds.constEnd()) return *it;
    image = QImage::fromData(c.imageData);
  } else if (!c.imageFile.isEmpty()) {
    QString path = c.imageFile;
    // Relative paths start from the template's folder; a template without a file name leaves them
    // to the working directory.
    if (QFileInfo(path).isRelative() && !m_tpl.fileName.isEmpty())
      path = QFileInfo(m_tpl.fileName).absoluteDir().filePath(path);
    key = QStringLiteral("f:") + path;
    if (auto it = m_imageIds.constFind(key); it != m_imageIds.constEnd()) return *it;
    image.load(path);
  } else {
    return -1;
  }
  const int id = image.isNull() ? -1 : m_images->add(image);
  // Failures are remembered as well, so a missing file is tried once and not for every row.
  m_imageIds.insert(key, id);
  return id;
}

void ReportRun::layoutComponent(Component& c, double dy, Piece& piece, double& bottom) {
  // The hook comes before visibility and position are read, so its changes apply to this printing.
  runHook(m_report.hooks().componentPrint(c.name), &c);
  if (!c.visible) return;
  RectMm r = c.rect;
  r.top += dy;
  switch (c.kind) {
  case ComponentKind::Label:
  case ComponentKind::Field:
  case ComponentKind::Variable: {
    QString number;
    bool isPageCount = false;
    const QString text = componentText(c, number, isPageCount);
    // An empty text draws nothing and does not stretch the band; an empty page count goes on, as
    // its text comes later.
    if (text.isEmpty() && !isPageCount) break;
    // A page count is never wrapped, because its final text is not known here.
    if (!c.wordWrap || isPageCount) {
      DrawText t{r, c.font, c.alignment, c.verticalAlignment, text, number, isPageCount, c.format, c.name};
      piece.ops.emplace_back(std::move(t));
      break;
    }
    const QStringList lines = m_measure.wrap(c.font, text, r.width);
    const double lineHeight = m_measure.lineHeightMm(c.font);
    int count = int(lines.size());
    if (c.stretch) {
      // Stretching only grows the piece: three lines of 4 mm from 5 mm down in a field 4 mm high
      // move the bottom to 17.
      bottom = std::max(bottom, r.top + std::max(r.height, count * lineHeight));
    } else {
      // A fixed field shows the whole lines that fit, but at least one: a height of 10 with lines
      // of 4 gives two.
      count = std::min(count, std::max(1, int((r.height + kEpsilon) / lineHeight)));
    }
    for (int i = 0; i < count; ++i) {
      RectMm lr{r.left, r.top + i * lineHeight, r.width, lineHeight};
      // The number goes along only with a single line; on several it would be repeated.
      piece.ops.emplace_back(DrawText{lr, c.font, c.alignment, VAlign::Top, lines.at(i),
                                      count == 1 ? number : QString(), false, QString(), c.name});
    }
    break;
  }
  case ComponentKind::Line:
    piece.ops.emplace_back(
        DrawLine{QPointF(r.left, r.top), QPointF(r.right(), r.bottom()), c.penWidth, c.penColor});
    break;
  case ComponentKind::Box:
    piece.ops.emplace_back(DrawBox{r, c.penWidth, c.penColor, c.fillColor});
    break;
  case ComponentKind::Image: {
    const int id = imageId(c);
    if (id >= 0) piece.ops.emplace_back(DrawImage{r, id, c.keepAspect});
    break;
  }
  case ComponentKind::SubReport:
    break;
  }
}

void ReportRun::place(PageDrawing& page, Piece piece) {
  // A piece starts at its section's offset from the left margin and at the current height, and
  // moves that height down. Whether it fits is for nextPage() to decide beforehand.
  const double dx = m_tpl.margins.left + piece.x;
  for (DrawOp& op : piece.ops) {
    translate(op, dx, m_y);
    page.ops.push_back(std::move(op));
  }
  m_y += piece.height;
}

void ReportRun::beginPage(PageDrawing& page) {
  ++m_pageNumber;
  page.number = m_pageNumber;
  page.sizeMm = m_info.pageSizeMm;
  page.ops.clear();
  m_y = m_tpl.margins.top;
  m_pageHasBody = false;
  // The footer's room is kept free before the body starts: on a page of 297 with a bottom margin
  // of 10 and a footer of 15, the body ends at 272.
  double footer = 0;
  for (Band& b : m_tpl.body.bands)
    if (b.kind == BandKind::PageFooter && b.visible) footer = b.height;
  m_bodyBottom = m_info.pageSizeMm.height() - m_tpl.margins.bottom - footer;
  for (Band& b : m_tpl.body.bands) {
    if (b.kind != BandKind::PageHeader) continue;
    m_contextRow = mainRow();
    runHook(m_report.hooks().bandBeforePrint(b.name));
    if (b.visible) place(page, layoutBand(b, 0, std::numeric_limits<double>::max(), b.height));
  }
}

void ReportRun::endPage(PageDrawing& page) {
  for (Band& b : m_tpl.body.bands) {
    if (b.kind != BandKind::PageFooter) continue;
    m_contextRow = mainRow();
    runHook(m_report.hooks().bandBeforePrint(b.name));
    if (!b.visible) continue;
    Piece piece = layoutBand(b, 0, std::numeric_limits<double>::max(), b.height);
    // The footer is set upwards from the bottom margin by the height it was laid out with,
    // wherever the body ended.
    m_y = m_info.pageSizeMm.height() - m_tpl.margins.bottom - piece.height;
    place(page, std::move(piece));
  }
}

// Fills one page and leaves the piece that no longer fits in m_pending for the next call. A report
// that prints no bands still gives one page, with its header and footer.
bool ReportRun::nextPage(PageDrawing& page) {
  if (m_finished) return false;
  if (!m_started) startRun();
  beginPage(page);
  while (true) {
    Piece piece;
    if (m_pending) {
      piece = std::move(*m_pending);
      m_pending.reset();
    } else if (!nextPiece(piece)) {
      // The page in hand still counts, so this call returns true and the next one false.
      endPage(page);
      m_finished = true;
      return true;
    }
    // At 260 with the body ending at 272, a piece of 15 would reach 275 and has to wait. On a page
    // without body it is placed regardless: a piece taller than any page would otherwise be put
    // off forever.
    if (m_pageHasBody && (piece.newPageBefore || m_y + piece.height > m_bodyBottom + kEpsilon)) {
      // The break is used up by this page change.
      piece.newPageBefore = false;
      m_pending = std::move(piece);
      endPage(page);
      return true;
    }
    place(page, std::move(piece));
    m_pageHasBody = true;
  }
}

} // namespace

std::unique_ptr<PageProducer> Report::start() const {
  return std::make_unique<ReportRun>(*this, m_template);
}

std::unique_ptr<PageProducer> Report::start(const ReportTemplate& other) const {
  return std::make_unique<ReportRun>(*this, other);
}

} // namespace ld::report
