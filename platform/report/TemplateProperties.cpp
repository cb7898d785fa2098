/*
 * Turns the properties of reports, bands, groups and components into text and back, from one table
 * of rows for each element type. A row pairs the property's description with a getter, a setter
 * and an optional test of whether it applies to a given element. The public overloads choose the
 * table by the element's type and hand it to infos, getText or setText, which walk it in order.
 * Names match without regard to case. Setters parse and check the whole text before they assign,
 * so a refused text leaves the element as it was.
 */
#include "platform/report/TemplateProperties.h"

#include <QRegularExpression>

#include <cmath>

namespace ld::report {

namespace {

// One table row for element type T. setText undoes nothing when set returns false, so a setter
// must not touch the element before it has accepted the text.
template <class T> struct PropDef {
  PropertyInfo info;
  std::function<QString(const T&)> get;
  std::function<bool(T&, const QString&)> set;
  std::function<bool(const T&)> applies; // empty: always
};

std::optional<double> readNumber(const QString& text) {
  bool ok = false;
  QString t = text.trimmed();
  t.replace(u',', u'.');
  double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Splits on white space and semicolons, but not on commas, which readNumber takes as decimal
// marks: "10,5; 10 10 10" gives four numbers. Runs of separators count as one, and a wrong number
// of parts or one bad part refuses the whole text.
std::optional<std::vector<double>> readNumbers(const QString& text, int count) {
  const QStringList parts = text.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
  if (parts.size() != count) return std::nullopt;
  std::vector<double> out;
  for (const QString& p : parts) {
    auto v = readNumber(p);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

// An unknown word gives nullopt rather than false, so that a typing error is reported instead of
// switching the property off. The words boolText writes must stay among those accepted here.
std::optional<bool> readBool(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (t == u"true" || t == u"yes" || t == u"1" || t == u"sim" || t == u"s") return true;
  if (t == u"false" || t == u"no" || t == u"0" || t == u"não" || t == u"nao" || t == u"n") return false;
  return std::nullopt;
}

QString boolText(bool v) {
  return v ? QStringLiteral("true") : QStringLiteral("false");
}

// An invalid QColor stands for no colour and is written as empty text, which readColor turns back
// into an invalid colour. The HexRgb form carries no alpha.
QString colorText(const QColor& c) {
  return c.isValid() ? c.name(QColor::HexRgb) : QString();
}

// Has two different negative results: an optional holding an invalid QColor means "no colour" and
// is a good value, while nullopt means the text could not be read. Callers must test the optional,
// not the colour.
std::optional<QColor> readColor(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.compare(u"none", Qt::CaseInsensitive) == 0) return QColor();
  QColor c = QColor::fromString(t);
  if (!c.isValid()) return std::nullopt;
  return c;
}

int choiceIndex(const QStringList& choices, const QString& text) {
  for (int i = 0; i < choices.size(); ++i)
    if (choices.at(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The position of a word in these lists is the numeric value of its enumerator, because choiceProp
// casts between the two. Keep each list in the order of its enum; a reordered list would give
// other meanings to the words in saved templates.
const QStringList kPapers = {"A4", "Letter", "Legal"};
const QStringList kOrientations = {"portrait", "landscape"};
const QStringList kHAligns = {"left", "center", "right"};
const QStringList kVAligns = {"top", "center", "bottom"};
const QStringList kVariables = {"pageNumber", "pageCount", "printDate", "printTime", "printDateTime"};

template <class T, class E>
PropDef<T> choiceProp(const QString& name, const QStringList& choices, E T::*member) {
  // The getter uses value(), which gives an empty string for an enum value beyond the list, where
  // at() would assert. The lambdas capture by value, so the row holds its own list and member
  // pointer after this function returns.
  return {{name, PropertyType::Choice, choices},
          [=](const T& t) { return choices.value(int(t.*member)); },
          [=](T& t, const QString& s) {
            int i = choiceIndex(choices, s);
            if (i < 0) return false;
            t.*member = E(i);
            return true;
          },
          {}};
}

// Accepts every text and stores it untrimmed, so leading and trailing spaces survive.
template <class T> PropDef<T> textProp(const QString& name, QString T::*member) {
  return {{name, PropertyType::Text, {}},
          [=](const T& t) { return t.*member; },
          [=](T& t, const QString& s) {
            t.*member = s;
            return true;
          },
          {}};
}

template <class T> PropDef<T> boolProp(const QString& name, bool T::*member) {
  return {{name, PropertyType::Bool, {}},
          [=](const T& t) { return boolText(t.*member); },
          [=](T& t, const QString& s) {
            auto v = readBool(s);
            if (!v) return false;
            t.*member = *v;
            return true;
          },
          {}};
}

template <class T> PropDef<T> numberProp(const QString& name, double T::*member) {
  return {{name, PropertyType::Number, {}},
          [=](const T& t) { return numberToText(t.*member); },
          [=](T& t, const QString& s) {
            auto v = readNumber(s);
            // Negative numbers are refused for every property built here, such as band heights and
            // pen widths. Zero is allowed.
            if (!v || *v < 0) return false;
            t.*member = *v;
            return true;
          },
          {}};
}

template <class T> PropDef<T> colorProp(const QString& name, QColor T::*member) {
  return {{name, PropertyType::Color, {}},
          [=](const T& t) { return colorText(t.*member); },
          [=](T& t, const QString& s) {
            auto v = readColor(s);
            if (!v) return false;
            t.*member = *v;
            return true;
          },
          {}};
}

const std::vector<PropDef<ReportTemplate>>& reportDefs() {
  static const std::vector<PropDef<ReportTemplate>> defs = {
      textProp<ReportTemplate>("name", &ReportTemplate::name),
      textProp<ReportTemplate>("title", &ReportTemplate::title),
      choiceProp<ReportTemplate, Paper>("paper", kPapers, &ReportTemplate::paper),
      choiceProp<ReportTemplate, Orientation>("orientation", kOrientations, &ReportTemplate::orientation),
      {{"margins", PropertyType::Margins, {}},
       [](const ReportTemplate& t) {
         const auto& m = t.margins;
         return QStringList{numberToText(m.left), numberToText(m.top), numberToText(m.right),
                            numberToText(m.bottom)}
             .join(u' ');
       },
       [](ReportTemplate& t, const QString& s) {
         // The order is left, top, right, bottom, unlike a rectangle, which ends in width and
         // height. All four values are checked before the assignment, so "10 10 -1 10" changes
         // none of them.
         auto v = readNumbers(s, 4);
         if (!v) return false;
         for (double x : *v)
           if (x < 0) return false;
         t.margins = {(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
         return true;
       },
       {}},
      {{"dataSource", PropertyType::Text, {}},
       [](const ReportTemplate& t) { return t.body.dataSource; },
       [](ReportTemplate& t, const QString& s) {
         // The report has no data source of its own at this level; the value lives in its body. It
         // is trimmed here, while the components' dataSource is kept as given.
         t.body.dataSource = s.trimmed();
         return true;
       },
       {}},
  };
  return defs;
}

const std::vector<PropDef<Band>>& bandDefs() {
  static const std::vector<PropDef<Band>> defs = {
      textProp<Band>("name", &Band::name),
      numberProp<Band>("height", &Band::height),
      boolProp<Band>("visible", &Band::visible),
  };
  return defs;
}

const std::vector<PropDef<Group>>& groupDefs() {
  static const std::vector<PropDef<Group>> defs = {
      textProp<Group>("name", &Group::name),
      textProp<Group>("field", &Group::field),
      boolProp<Group>("newPage", &Group::newPage),
  };
  return defs;
}

// A single table covers all component kinds, and the applies test narrows it. For a Line what
// remains is name, rect, visible, penWidth and penColor. A row without a test applies to every
// kind.
const std::vector<PropDef<Component>>& componentDefs() {
  using K = ComponentKind;
  auto only = [](std::initializer_list<ComponentKind> kinds) {
    // The kinds are copied into a vector that the lambda owns, because the array behind an
    // initializer_list does not outlive the call, whereas the table lives until the program ends.
    std::vector<ComponentKind> list(kinds);
    return std::function<bool(const Component&)>([list](const Component& c) {
      for (ComponentKind k : list)
        if (c.kind == k) return true;
      return false;
    });
  };
  // Takes the row by value and fills in the test that the row builders leave empty.
  auto withKinds = [](PropDef<Component> d, std::function<bool(const Component&)> applies) {
    d.applies = std::move(applies);
    return d;
  };
  const auto textual = only({K::Label, K::Field, K::Variable});
  static const std::vector<PropDef<Component>> defs = {
      textProp<Component>("name", &Component::name),
      {{"rect", PropertyType::Rect, {}},
       [](const Component& c) {
         return QStringList{numberToText(c.rect.left), numberToText(c.rect.top), numberToText(c.rect.width),
                            numberToText(c.rect.height)}
             .join(u' ');
       },
       [](Component& c, const QString& s) {
         auto v = readNumbers(s, 4);
         // Only width and height must not be negative. "-5 0 10 10" is accepted and puts the
         // component left of the origin; "0 0 -1 10" is refused.
         if (!v || (*v)[2] < 0 || (*v)[3] < 0) return false;
         c.rect = {(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
         return true;
       },
       {}},
      boolProp<Component>("visible", &Component::visible),
      withKinds(textProp<Component>("text", &Component::text), only({K::Label})),
      withKinds(textProp<Component>("field", &Component::field), only({K::Field})),
      withKinds(textProp<Component>("dataSource", &Component::dataSource), only({K::Field, K::SubReport})),
      withKinds(choiceProp<Component, VariableKind>("variable", kVariables, &Component::variable),
                only({K::Variable})),
      withKinds(textProp<Component>("format", &Component::format), only({K::Field, K::Variable})),
      withKinds({{"font", PropertyType::Font, {}},
                 [](const Component& c) { return fontToText(c.font); },
                 [](Component& c, const QString& s) {
                   auto f = fontFromText(s);
                   if (!f) return false;
                   c.font = *f;
                   return true;
                 },
                 {}},
                textual),
      withKinds(choiceProp<Component, HAlign>("alignment", kHAligns, &Component::alignment), textual),
      withKinds(choiceProp<Component, VAlign>("verticalAlignment", kVAligns, &Component::verticalAlignment),
                textual),
      withKinds(boolProp<Component>("wordWrap", &Component::wordWrap), textual),
      withKinds(boolProp<Component>("stretch", &Component::stretch), textual),
      withKinds(boolProp<Component>("blankWhenZero", &Component::blankWhenZero), only({K::Field})),
      withKinds(numberProp<Component>("penWidth", &Component::penWidth), only({K::Line, K::Box})),
      withKinds(colorProp<Component>("penColor", &Component::penColor), only({K::Line, K::Box})),
      withKinds(colorProp<Component>("fillColor", &Component::fillColor), only({K::Box})),
      withKinds(textProp<Component>("imageFile", &Component::imageFile), only({K::Image})),
      withKinds({{"imageData", PropertyType::Bytes, {}},
                 [](const Component& c) { return QString::fromLatin1(c.imageData.toBase64()); },
                 [](Component& c, const QString& s) {
                   // With the abort option a stray character makes decoding fail; the default
                   // would skip it and yield damaged image bytes. Trimming comes first because a
                   // surrounding space would count as such an error. Empty text decodes to empty
                   // data and so clears the image.
                   auto r = QByteArray::fromBase64Encoding(s.trimmed().toLatin1(),
                                                           QByteArray::AbortOnBase64DecodingErrors);
                   if (!r) return false;
                   c.imageData = *r;
                   return true;
                 },
                 {}},
                only({K::Image})),
      withKinds(boolProp<Component>("keepAspect", &Component::keepAspect), only({K::Image})),
  };
  return defs;
}

// A null sample lists every row. With a sample, rows whose test rejects it are left out.
template <class T> QList<PropertyInfo> infos(const std::vector<PropDef<T>>& defs, const T* sample) {
  QList<PropertyInfo> out;
  for (const auto& d : defs)
    if (!sample || !d.applies || d.applies(*sample)) out << d.info;
  return out;
}

template <class T>
QString getText(const std::vector<PropDef<T>>& defs, const T& element, const QString& name) {
  // A property that does not apply to the element reads as an empty string, just like an unknown
  // name, so the result alone cannot tell these cases from an empty value.
  for (const auto& d : defs)
    if (d.info.name.compare(name, Qt::CaseInsensitive) == 0 && (!d.applies || d.applies(element)))
      return d.get(element);
  return {};
}

template <class T>
bool setText(const std::vector<PropDef<T>>& defs, T& element, const QString& name, const QString& text,
             QString* error) {
  for (const auto& d : defs) {
    // A row that does not apply is passed over, not refused, so setting "text" on a Line ends in
    // the unknown property message below the loop.
    if (d.info.name.compare(name, Qt::CaseInsensitive) != 0 || (d.applies && !d.applies(element))) continue;
    if (d.set(element, text)) return true;
    // Names the property as the table spells it, whatever case the caller used.
    if (error) *error = QStringLiteral("Valor inválido para %1: %2").arg(d.info.name, text);
    return false;
  }
  if (error) *error = QStringLiteral("Propriedade desconhecida: %1").arg(name);
  return false;
}

} // namespace

// Rounds to three decimals and drops trailing zeros: 10.12345 gives "10.123" and 10.0 gives "10".
// A value such as -0.0004 rounds to negative zero, which the second step replaces. After rounding,
// the smallest nonzero size is 0.001, so the 'g' format does not switch to an exponent for small
// values.
QString numberToText(double value) {
  double rounded = std::round(value * 1000.0) / 1000.0;
  if (rounded == 0) rounded = 0; // no "-0"
  return QString::number(rounded, 'g', 12);
}

// Writes family, size, style words and colour in an order that fontFromText can take apart from
// the end. Black and invalid colours are left out; reading such a text back gives the default
// colour of FontSpec.
QString fontToText(const FontSpec& f) {
  QStringList parts{f.family, numberToText(f.pointSize)};
  if (f.bold) parts << "bold";
  if (f.italic) parts << "italic";
  if (f.underline) parts << "underline";
  if (f.strikeOut) parts << "strikeout";
  if (f.color.isValid() && f.color != QColor(Qt::black)) parts << f.color.name(QColor::HexRgb);
  return parts.join(u' ');
}

// Reads words from the end, because a family name may contain spaces. "Courier New 12 bold
// #ff0000" gives up the colour, bold and 12, then stops at "New", leaving "Courier New" as the
// family. Style words may stand on either side of the size.
std::optional<FontSpec> fontFromText(const QString& text) {
  QStringList words = text.split(u' ', Qt::SkipEmptyParts);
  FontSpec f;
  f.family.clear();
  bool haveSize = false;
  while (!words.isEmpty()) {
    const QString w = words.last();
    const QString lw = w.toLower();
    if (lw == u"bold")
      f.bold = true;
    else if (lw == u"italic")
      f.italic = true;
    else if (lw == u"underline")
      f.underline = true;
    else if (lw == u"strikeout")
      f.strikeOut = true;
    else if (w.startsWith(u'#')) {
      QColor c = QColor::fromString(w);
      if (!c.isValid()) return std::nullopt;
      f.color = c;
    } else if (auto n = readNumber(w); n && !haveSize) {
      // Sizes must be above 0 and at most 400. Only the last number is the size; in "Arial 12 10"
      // the size is 10 and the family "Arial 12".
      if (*n <= 0 || *n > 400) return std::nullopt;
      f.pointSize = *n;
      haveSize = true;
    } else {
      break;
    }
    words.removeLast();
  }
  // Size and family are both required: "Arial bold" lacks the first and "12 bold" the second.
  if (!haveSize || words.isEmpty()) return std::nullopt;
  f.family = words.join(u' ');
  return f;
}

QList<PropertyInfo> reportProperties() {
  return infos<ReportTemplate>(reportDefs(), nullptr);
}
QList<PropertyInfo> bandProperties() {
  return infos<Band>(bandDefs(), nullptr);
}
QList<PropertyInfo> groupProperties() {
  return infos<Group>(groupDefs(), nullptr);
}
// A default component with only its kind set is enough as a sample, since the tests in the table
// look at nothing else.
QList<PropertyInfo> componentProperties(ComponentKind kind) {
  Component sample;
  sample.kind = kind;
  return infos<Component>(componentDefs(), &sample);
}

QString propertyText(const ReportTemplate& e, const QString& n) {
  return getText(reportDefs(), e, n);
}
QString propertyText(const Band& e, const QString& n) {
  return getText(bandDefs(), e, n);
}
QString propertyText(const Group& e, const QString& n) {
  return getText(groupDefs(), e, n);
}
QString propertyText(const Component& e, const QString& n) {
  return getText(componentDefs(), e, n);
}

// The error pointer may be null, in which case only the return value tells of the failure.
bool setPropertyText(ReportTemplate& e, const QString& n, const QString& t, QString* err) {
  return setText(reportDefs(), e, n, t, err);
}
bool setPropertyText(Band& e, const QString& n, const QString& t, QString* err) {
  return setText(bandDefs(), e, n, t, err);
}
bool setPropertyText(Group& e, const QString& n, const QString& t, QString* err) {
  return setText(groupDefs(), e, n, t, err);
}
bool setPropertyText(Component& e, const QString& n, const QString& t, QString* err) {
  return setText(componentDefs(), e, n, t, err);
}

} // namespace ld::report
