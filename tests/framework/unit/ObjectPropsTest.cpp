/*
 * Checks finding, reading and writing object properties by name through Qt's meta-object system.
 * In the cases tested, a name or type that does not fit gives an empty text or null when read and
 * changes nothing when written, so callers get no error to notice.
 */
#include "framework/base/ObjectProps.h"

#include <gtest/gtest.h>

#include <QVariant>

namespace ld {
namespace {

// Offers one property for each kind the functions tell apart: text, number, flag, enumeration,
// object and read-only. As a Q_OBJECT class in a source file it needs the generated moc file
// included at the end, or it would not link.
class Control : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString caption MEMBER m_caption)
  Q_PROPERTY(int maxLength MEMBER m_maxLength)
  Q_PROPERTY(bool readOnly MEMBER m_readOnly)
  Q_PROPERTY(Alignment alignment MEMBER m_alignment)
  Q_PROPERTY(QObject* dataSource MEMBER m_dataSource)
  Q_PROPERTY(int tag READ tag CONSTANT)

public:
  enum Alignment { Left, Right, Center };
  Q_ENUM(Alignment)

  int tag() const { return 90; }

  QString m_caption = "Código";
  int m_maxLength = 10;
  bool m_readOnly = false;
  Alignment m_alignment = Left;
  QObject* m_dataSource = nullptr;
};

TEST(ObjectPropsTest, DeclaredPropertiesAreFoundByName) {
  Control control;
  EXPECT_TRUE(HasProperty(&control, "caption"));
  EXPECT_TRUE(HasProperty(&control, "objectName")); // inherited
  EXPECT_FALSE(HasProperty(&control, "Caption"));
  EXPECT_FALSE(HasProperty(&control, "missing"));
  control.setProperty("dynamic", 1);
  // A dynamic property belongs to the one object, not to its class's meta-object, so it does not
  // count as declared.
  EXPECT_FALSE(HasProperty(&control, "dynamic"));
  EXPECT_FALSE(HasProperty(nullptr, "caption"));
}

TEST(ObjectPropsTest, ReadsTextAndObjectProperties) {
  Control control;
  QObject source;
  control.m_dataSource = &source;
  EXPECT_EQ(GetStrPropByName(&control, "caption"), "Código");
  EXPECT_EQ(GetStrPropByName(&control, "maxLength"), ""); // not text
  EXPECT_EQ(GetStrPropByName(&control, "missing"), "");
  EXPECT_EQ(GetObjectPropByName(&control, "dataSource"), &source);
  EXPECT_EQ(GetObjectPropByName(&control, "caption"), nullptr);
  EXPECT_EQ(GetObjectPropByName(&control, "missing"), nullptr);
}

TEST(ObjectPropsTest, SetsOrdinalPropertiesOnly) {
  Control control;
  SetOrdPropByName(&control, "maxLength", 25);
  SetOrdPropByName(&control, "readOnly", 1);
  // The enumeration is written through its number: Center is 2.
  SetOrdPropByName(&control, "alignment", Control::Center);
  SetOrdPropByName(&control, "caption", 5); // not ordinal: untouched
  SetOrdPropByName(&control, "tag", 1);     // read-only: untouched
  SetOrdPropByName(&control, "missing", 1); // nothing happens
  EXPECT_EQ(control.m_maxLength, 25);
  EXPECT_TRUE(control.m_readOnly);
  EXPECT_EQ(control.m_alignment, Control::Center);
  EXPECT_EQ(control.m_caption, "Código");
  EXPECT_EQ(control.tag(), 90);
}

} // namespace
} // namespace ld

#include "ObjectPropsTest.moc"
