// Closed lists and labels that make room for their texts, in the program's
// font.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include "common/form_widgets.h"
#include "platform/colors.h"
#include "support/fixture.h"
#include "support/text_fit.h"

using namespace tv;

namespace {

// Text widths depend on the font, so each test here runs with the program's font set on the whole
// application and puts the former one back afterwards.
class FormWidgetsTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Saved before the next line replaces it, as TearDown needs the old value.
    appFont = QApplication::font();
    QApplication::setFont(programFont());
  }
  void TearDown() override {
    QApplication::setFont(appFont);
    ProgramTest::TearDown();
  }
  QFont appFont;
};

// Both ends are included: numbered(1, 12, "月") gives twelve entries, "1月" to "12月".
QStringList numbered(int from, int to, const char* unit) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << QString::number(i) + QString::fromUtf8(unit);
  return out;
}

TEST_F(FormWidgetsTest, AClosedListShowsEachEntryWholeBesideANarrowerArrowOrWider) {
  struct Case {
    const char* name;
    int widthTwips;
    QStringList entries;
    bool narrowed;   // the arrow gives up room
    bool widened;    // and the box grows
  };
  // For the month entries only the width differs: at 1800 twips nothing changes, at 735 the arrow
  // narrows, and at 450 the arrow narrows and the box grows as well.
  const Case cases[] = {
      {"month list of a download", 735, numbered(1, 12, "月"), true, false},
      {"minute list of a download", 735, numbered(0, 59, "分"), true, false},
      {"year list of a download", 975, numbered(2000, 2099, "年"), true, false},
      {"a list with room", 1800, numbered(1, 12, "月"), false, false},
      {"a list too narrow even for a narrow arrow", 450, numbered(1, 12, "月"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget form;
    auto* list = namedList(QStringLiteral("cmbList"), &form);
    list->setGeometry(twipsRect(120, 120, c.widthTwips, 300));
    list->addItems(c.entries);
    form.resize(600, 100);
    form.show();
    // Measured before fitClosedList so that the check below can show that room for text was
    // gained.
    const int before = closedListTextRoom(list);
    fitClosedList(list);
    // A widget without a style of its own returns the application's, so a differing pointer means
    // the list was given one.
    EXPECT_EQ(list->style() != QApplication::style(), c.narrowed);
    EXPECT_EQ(list->width() > twipsToPixels(c.widthTwips), c.widened);
    EXPECT_EQ(list->height(), twipsToPixels(300));
    if (c.narrowed) {
      EXPECT_GT(closedListTextRoom(list), before);
    }
    EXPECT_TRUE(tvtest::cutTexts(&form).isEmpty()) << tvtest::cutTexts(&form).join(u'\n').toStdString();
  }
}

TEST_F(FormWidgetsTest, ALabelGrowsFromTheEdgeItsTextKeeps) {
  struct Case {
    const char* name;
    Qt::Alignment align;
    QString widest;
    bool grows;
  };
  const Case cases[] = {
      {"right-aligned", Qt::AlignRight, QStringLiteral("100.00%"), true},
      {"left-aligned", Qt::AlignLeft, QStringLiteral("100.00%"), true},
      {"centred", Qt::AlignHCenter, QStringLiteral("100.00%"), true},
      {"with room", Qt::AlignRight, QStringLiteral("0.00%"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget form;
    form.resize(300, 100);
    QLabel* l = formLabel(&form, QStringLiteral("lblHindo"), QString(), 1500, 480, 600, 255, 9, false, c.align);
    const QRect before = l->geometry();
    // The label is still empty here, so the fit has to work from the text passed in, not from the
    // one shown.
    fitLabelTo(l, c.widest);
    l->setText(c.widest);
    const QRect after = l->geometry();
    EXPECT_EQ(after.width() > before.width(), c.grows);
    EXPECT_EQ(after.top(), before.top());
    EXPECT_EQ(after.height(), before.height());
    if (c.align == Qt::AlignRight) {
      EXPECT_EQ(after.right(), before.right());
    } else if (c.align == Qt::AlignLeft) {
      EXPECT_EQ(after.left(), before.left());
    } else if (c.align == Qt::AlignHCenter) {
      // QRect::center() works in whole pixels, so growth by an odd amount can shift it by one: a
      // span from 0 to 39 has its centre at 19, while -1 to 41, three pixels wider, has it at 20.
      EXPECT_LE(std::abs(after.center().x() - before.center().x()), 1);
    }
    EXPECT_TRUE(tvtest::cutTexts(&form).isEmpty()) << tvtest::cutTexts(&form).join(u'\n').toStdString();
  }
}

}  // namespace
