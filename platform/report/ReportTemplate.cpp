/*
 * Gives the template structures their traversal, lookups, checks and name tables. One recursive
 * walk, walkSection together with walkBand, goes through a section's bands, its groups and the
 * sub-reports nested in them; the forEach methods run on it, and the find methods, usesPageCount
 * and validate run on those. The find methods return pointers into the template itself, so a
 * result holds only until the vector around it is resized or the template goes. Names are compared
 * without regard to case, and validate reports duplicates, so a valid template has one answer to
 * each lookup.
 */
#include "platform/report/ReportTemplate.h"

#include <QSet>

namespace ld::report {

// The sizes are listed upright, so landscape only swaps the sides: A4 gives 210 x 297, or 297 x
// 210 on its side.
QSizeF paperSizeMm(Paper paper, Orientation orientation) {
  QSizeF size;
  switch (paper) {
  case Paper::A4:
    size = QSizeF(210, 297);
    break;
  case Paper::Letter:
    size = QSizeF(215.9, 279.4);
    break;
  case Paper::Legal:
    size = QSizeF(215.9, 355.6);
    break;
  }
  return orientation == Orientation::Landscape ? size.transposed() : size;
}

const Band* Section::band(BandKind kind) const {
  for (const Band& b : bands)
    if (b.kind == kind) return &b;
  return nullptr;
}

std::vector<const Band*> Section::bandsOf(BandKind kind) const {
  std::vector<const Band*> out;
  for (const Band& b : bands)
    if (b.kind == kind) out.push_back(&b);
  return out;
}

namespace {

// Declared ahead because walkBand and walkSection call each other. S, B and C are either all const
// or all plain, so one body serves both forms of the forEach methods. Callers spell them out
// because an empty {} visitor gives the compiler nothing to deduce from.
template <class S, class B, class C>
void walkSection(S& section, const std::function<void(B&, S&)>& visitBand,
                 const std::function<void(C&)>& visitComponent);

template <class S, class B, class C>
void walkBand(B& band, S& section, const std::function<void(B&, S&)>& visitBand,
              const std::function<void(C&)>& visitComponent) {
  if (visitBand) visitBand(band, section);
  for (auto& c : band.components) {
    if (visitComponent) visitComponent(c);
    if (c.kind == ComponentKind::SubReport && c.subReport)
      walkSection<S, B, C>(*c.subReport, visitBand, visitComponent);
  }
}

// Groups are stored outermost first, so headers run forwards and footers backwards: groups A and B
// give A header, B header, detail, B footer, A footer. Within one walkKinds call the bands keep
// their stored order. Visitors must not add or remove bands or groups of the section being walked,
// because the loops hold iterators into those vectors.
template <class S, class B, class C>
void walkSection(S& section, const std::function<void(B&, S&)>& visitBand,
                 const std::function<void(C&)>& visitComponent) {
  auto walkKinds = [&](std::initializer_list<BandKind> kinds) {
    for (auto& b : section.bands)
      for (BandKind k : kinds)
        if (b.kind == k) walkBand<S, B, C>(b, section, visitBand, visitComponent);
  };
  walkKinds({BandKind::Title, BandKind::PageHeader});
  for (auto& g : section.groups)
    if (g.header) walkBand<S, B, C>(*g.header, section, visitBand, visitComponent);
  walkKinds({BandKind::Detail});
  for (auto it = section.groups.rbegin(); it != section.groups.rend(); ++it)
    if (it->footer) walkBand<S, B, C>(*it->footer, section, visitBand, visitComponent);
  walkKinds({BandKind::Summary, BandKind::PageFooter});
}

} // namespace

void ReportTemplate::forEachBand(const std::function<void(Band&, Section&)>& visit) {
  walkSection<Section, Band, Component>(body, visit, {});
}
void ReportTemplate::forEachBand(const std::function<void(const Band&, const Section&)>& visit) const {
  walkSection<const Section, const Band, const Component>(body, visit, {});
}
void ReportTemplate::forEachComponent(const std::function<void(Component&)>& visit) {
  walkSection<Section, Band, Component>(body, {}, visit);
}
void ReportTemplate::forEachComponent(const std::function<void(const Component&)>& visit) const {
  walkSection<const Section, const Band, const Component>(body, {}, visit);
}

Component* ReportTemplate::findComponent(const QString& wanted) {
  Component* found = nullptr;
  // The walk has no early exit, so the !found test is what keeps the first match when a later
  // component has the same name.
  forEachComponent([&](Component& c) {
    if (!found && c.name.compare(wanted, Qt::CaseInsensitive) == 0) found = &c;
  });
  return found;
}

Band* ReportTemplate::findBand(const QString& wanted) {
  Band* found = nullptr;
  forEachBand([&](Band& b, Section&) {
    if (!found && b.name.compare(wanted, Qt::CaseInsensitive) == 0) found = &b;
  });
  return found;
}

Group* ReportTemplate::findGroup(const QString& wanted) {
  Group* found = nullptr;
  std::function<void(Section&)> walk = [&](Section& s) {
    for (Group& g : s.groups)
      if (!found && g.name.compare(wanted, Qt::CaseInsensitive) == 0) found = &g;
  };
  walk(body);
  // The body's groups were searched first, so they win over those of sub-reports. Sub-reports
  // within sub-reports are reached too, because forEachComponent descends into them.
  forEachComponent([&](Component& c) {
    if (c.subReport) walk(*c.subReport);
  });
  return found;
}

Group* ReportTemplate::findGroupOfBand(const QString& bandName) {
  Group* found = nullptr;
  auto walk = [&](Section& s) {
    for (Group& g : s.groups) {
      if (found) return;
      if ((g.header && g.header->name.compare(bandName, Qt::CaseInsensitive) == 0) ||
          (g.footer && g.footer->name.compare(bandName, Qt::CaseInsensitive) == 0))
        found = &g;
    }
  };
  walk(body);
  forEachComponent([&](Component& c) {
    if (c.subReport) walk(*c.subReport);
  });
  return found;
}

QStringList ReportTemplate::validate() const {
  QStringList problems;
  QSet<QString> names;
  // Groups, bands and components share one set of names, so a band "Total" and a field "total"
  // clash.
  auto claim = [&](const QString& claimed, const QString& what) {
    if (claimed.isEmpty()) {
      problems << QStringLiteral("%1 sem nome").arg(what);
      return;
    }
    if (names.contains(claimed.toLower())) problems << QStringLiteral("Nome repetido: %1").arg(claimed);
    names.insert(claimed.toLower());
  };
  std::function<void(const Section&, bool)> check = [&](const Section& s, bool sub) {
    for (const Group& g : s.groups) {
      claim(g.name, QStringLiteral("Grupo"));
      if (g.field.isEmpty()) problems << QStringLiteral("Grupo %1 sem campo").arg(g.name);
    }
    for (const Band& b : s.bands) {
      // Tested on s.bands directly, because walkSection passes over group bands that sit outside a
      // group.
      if (b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter)
        problems << QStringLiteral("Banda %1 fora de um grupo").arg(b.name);
      if (sub && (b.kind == BandKind::PageHeader || b.kind == BandKind::PageFooter))
        problems << QStringLiteral("Banda %1 não é permitida em sub-relatório").arg(b.name);
    }
    if (s.bandsOf(BandKind::PageHeader).size() > 1 || s.bandsOf(BandKind::PageFooter).size() > 1 ||
        s.bandsOf(BandKind::Title).size() > 1 || s.bandsOf(BandKind::Summary).size() > 1)
      problems << QStringLiteral("Bandas de título, cabeçalho, rodapé e sumário são únicas");
  };
  // check looks at a single section. The walk below finds the sub-reports at any depth and checks
  // each with sub set, which bars page headers and footers.
  check(body, false);
  forEachBand([&](const Band& b, const Section&) {
    claim(b.name, QStringLiteral("Banda"));
    for (const Component& c : b.components) {
      claim(c.name, QStringLiteral("Componente"));
      if (c.kind == ComponentKind::SubReport) {
        if (!c.subReport)
          problems << QStringLiteral("Sub-relatório %1 sem bandas").arg(c.name);
        else
          check(*c.subReport, true);
      }
    }
  });
  return problems;
}

bool ReportTemplate::usesPageCount() const {
  bool uses = false;
  forEachComponent([&](const Component& c) {
    if (c.kind == ComponentKind::Variable && c.variable == VariableKind::PageCount) uses = true;
  });
  return uses;
}

namespace {
// Indexed by the enum's value, so the order must follow BandKind, and the 7 in bandKindFromName
// must follow the length. Template files contain these words, so renaming one makes existing files
// unreadable.
const char* const kBandNames[] = {"title",       "pageHeader", "groupHeader", "detail",
                                  "groupFooter", "summary",    "pageFooter"};
const char* const kComponentNames[] = {"label", "field", "variable", "line", "box", "image", "subreport"};
} // namespace

QString bandKindName(BandKind kind) {
  return QString::fromLatin1(kBandNames[int(kind)]);
}

std::optional<BandKind> bandKindFromName(const QString& name) {
  for (int i = 0; i < 7; ++i)
    if (name.compare(QLatin1String(kBandNames[i]), Qt::CaseInsensitive) == 0) return BandKind(i);
  return std::nullopt;
}

QString componentKindName(ComponentKind kind) {
  return QString::fromLatin1(kComponentNames[int(kind)]);
}

std::optional<ComponentKind> componentKindFromName(const QString& name) {
  for (int i = 0; i < 7; ++i)
    if (name.compare(QLatin1String(kComponentNames[i]), Qt::CaseInsensitive) == 0) return ComponentKind(i);
  return std::nullopt;
}

} // namespace ld::report
