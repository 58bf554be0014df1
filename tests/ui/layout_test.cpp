// SPDX-License-Identifier: MIT
// The window as it opens: every control's place, size, text and state (from the table in controls.h), the
// tab order, and texts that read whole in their boxes at the default font.
#include "controls.h"
#include "ui/default_font.h"
#include "ui/key_input.h"
#include "ui/main_window.h"
#include "ui/wrapping_check_box.h"
#include "window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A group box keeps its caption in a "title" property, so it is read apart. The rest go through
// Qt's property system, which saves a cast per widget class; a widget with no "text" property
// yields an invalid variant and so an empty string.
QString text_of(const QWidget* widget)
{
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
        return box->title();
    }
    return widget->property("text").toString();
}

// Builds and shows a fresh window for each test. clock and keys are declared before window because
// its constructor takes both, and members are built in declaration order. The window has to be
// shown first, since isVisible() is false for every child of a hidden window. No test here enters
// on_load().
class LayoutTest : public ::testing::Test {
  protected:
    LayoutTest() : window(clock, keys) { window.show(); }

    // Searches the whole widget tree, not just direct children. The result is null when no widget
    // has both this object name and type T.
    template <typename T = QWidget>
    T* control(const char* name)
    {
        return window.findChild<T*>(QLatin1String(name));
    }

    platform::ManualClock clock;
    KeyInput keys;
    MainWindow window;
};

TEST_F(LayoutTest, EveryControlHasItsPlaceSizeTextAndVisibility)
{
    for (const Control& expected : CONTROLS) {
        SCOPED_TRACE(expected.name);
        const QWidget* widget = control(expected.name);
        ASSERT_NE(widget, nullptr);
        // An empty parent name in the table means the control sits directly on the window. The
        // parent matters to the next check too, because geometry() is relative to it.
        const QWidget* parent = *expected.parent != 0 ? control(expected.parent) : &window;
        EXPECT_EQ(widget->parentWidget(), parent);
        EXPECT_EQ(widget->geometry(), expected.box);
        EXPECT_EQ(text_of(widget), QString::fromUtf8(expected.text));
        // isVisible() also needs every ancestor to be visible, so the table holds what is really
        // seen, not the control's own flag.
        EXPECT_EQ(widget->isVisible(), expected.visible);
    }
}

TEST_F(LayoutTest, WindowIsFixedBlackAndCaptioned)
{
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(CAPTION));
    EXPECT_EQ(window.size(), QSize(1000, 700));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    // The canvas covers the client area beneath every control, black where nothing is drawn.
    QWidget* canvas = control("canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->geometry(), QRect(0, 0, 1000, 700));
    EXPECT_EQ(window.childAt(500, 350), canvas);
    EXPECT_EQ(window.childAt(976, 284), control("cmdOrbit"));
    const QImage picture = canvas->grab().toImage();
    EXPECT_EQ(picture.pixel(500, 350) & 0xffffffu, 0u);
}

TEST_F(LayoutTest, FieldsBoxesAndButtonsTakeTheClicksOverTheirWholeBox)
{
    // Labels reach under some fields ("N\u00B0 stelle" under Text3): the field must be the one on top.
    for (const Control& laidOut : CONTROLS) {
        QWidget* widget = control(laidOut.name);
        // Labels, the frame and the canvas lie beneath.
        const bool clickable =
            qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QAbstractButton*>(widget) != nullptr;
        if (!clickable || !laidOut.visible) {
            continue;
        }
        SCOPED_TRACE(laidOut.name);
        // Table boxes are relative to the parent, while childAt() wants window coordinates;
        // mapTo() converts for controls nested in a frame.
        const QRect inWindow(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        // The centre and two opposite corners stand for the whole box. QRect's bottomRight() is
        // the last pixel inside, so a 100 x 20 box at (10, 10) is probed at (59, 19), (12, 12) and
        // (107, 27).
        for (const QPoint point :
             {inWindow.center(), inWindow.topLeft() + QPoint(2, 2), inWindow.bottomRight() - QPoint(2, 2)}) {
            EXPECT_EQ(window.childAt(point), widget) << "at " << point.x() << "," << point.y();
        }
    }
}

TEST_F(LayoutTest, CheckBoxesAndTimerStartAsLaidOut)
{
    auto* check1 = control<QCheckBox>("Check1");
    auto* check2 = control<QCheckBox>("Check2");
    EXPECT_FALSE(check1->isChecked());
    EXPECT_FALSE(check1->isEnabled());
    EXPECT_TRUE(check2->isChecked());
    EXPECT_TRUE(check2->isEnabled());

    // Nobody can tick the respawn box.
    QTest::mouseClick(check1, Qt::LeftButton);
    EXPECT_FALSE(check1->isChecked());
    // The other toggles on a click on its second line too, not only on the indicator.
    QTest::mouseClick(check2, Qt::LeftButton, {}, QPoint(80, 30));
    EXPECT_FALSE(check2->isChecked());

    const auto* tastiera = window.findChild<QTimer*>(QStringLiteral("tastiera"));
    ASSERT_NE(tastiera, nullptr);
    EXPECT_EQ(tastiera->interval(), 50);
    // Asleep: the key events tell of an arrow going down.
    EXPECT_FALSE(tastiera->isActive());
}

TEST_F(LayoutTest, InizioHasTheFocusAndTabFollowsTheOrder)
{
    window.activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the key clicks below would
    // have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), control("cmdOrbit"));

    // Hidden controls (OPZIONI, Chiudi Opzioni) and the disabled respawn box are passed over.
    const char* const expected[] = {"Text1",  "Text2",    "Text3",    "Text4",   "Text5",
                                    "Check2", "Command1", "Command2", "cmdOrbit"};
    for (const char* name : expected) {
        // Each Tab goes to whichever widget holds the focus now, so one wrong stop shifts all the
        // later ones. The final cmdOrbit shows that the order wraps round.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), control(name)) << "after Tab, expected " << name;
    }
}

TEST_F(LayoutTest, FocusChainHasTheWholeTabOrder)
{
    const char* const order[] = {"cmdOrbit", "Text1",  "Text2",  "Text3",    "Text4",    "opz",
                                 "Text5",    "Check1", "Check2", "Command1", "Command2", "Command3"};
    std::vector<QWidget*> named;
    for (const char* name : order) {
        named.push_back(control(name));
    }
    std::vector<QWidget*> chain;
    QWidget* widget = control("cmdOrbit");
    do {
        if (std::ranges::find(named, widget) != named.end()) {
            chain.push_back(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget != control("cmdOrbit") && chain.size() <= named.size());
    EXPECT_EQ(chain, named);
}

// The boxes are measured for DejaVu Sans: the controls keep it whatever the desktop's sans (the
// ui_desktop_font_* runs of this suite give it Noto Sans and Cantarell).
TEST_F(LayoutTest, TextsAreDrawnInTheFontTheirBoxesAreMeasuredFor)
{
    for (const Control& laidOut : CONTROLS) {
        if (*laidOut.text == 0) {
            continue;
        }
        SCOPED_TRACE(laidOut.name);
        const QFontInfo drawn(control(laidOut.name)->font());
        EXPECT_EQ(drawn.family().toStdString(), "DejaVu Sans");
        EXPECT_EQ(drawn.pixelSize(), DEFAULT_FONT_PIXELS);
    }
}

TEST_F(LayoutTest, TextsReadWholeInTheirBoxes)
{
    for (const Control& laidOut : CONTROLS) {
        if (*laidOut.text == 0) {
            continue;  // the canvas and the announcer write nothing
        }
        SCOPED_TRACE(laidOut.name);
        QWidget* widget = control(laidOut.name);
        const QFontMetrics metrics = widget->fontMetrics();
        const QString text = QString::fromUtf8(laidOut.text);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Wraps the text at the label's width and lets the height grow. Too many lines
            // overflow downwards and a single overlong word sideways; contains() catches both.
            const QRect needed = metrics.boundingRect(label->contentsRect(), Qt::TextWordWrap, text);
            EXPECT_TRUE(label->contentsRect().contains(needed))
                << "needs " << needed.width() << "x" << needed.height();
        } else if (auto* check = qobject_cast<WrappingCheckBox*>(widget)) {
            const QRect area = check->caption_rect();
            const QRect needed = metrics.boundingRect(area, WrappingCheckBox::CAPTION_FLAGS, text);
            EXPECT_TRUE(area.contains(needed)) << "needs " << needed.width() << "x" << needed.height();
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // Two pixels of bevel each side.
            EXPECT_LE(metrics.horizontalAdvance(text), button->width() - 4);
            EXPECT_LE(metrics.height(), button->height() - 4);
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            QStyleOptionFrame option;
            option.initFrom(field);
            // initFrom() leaves the line width at zero, so it is taken from the style; otherwise
            // the contents rectangle would not allow for the frame.
            option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
            const QRect inside = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
            EXPECT_LE(metrics.horizontalAdvance(text), inside.width());
            EXPECT_LE(metrics.height(), inside.height());
        } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_LE(metrics.horizontalAdvance(text), frame->width());
        } else {
            // A new kind of control with text fails here until it gets a measuring rule, instead
            // of passing unmeasured.
            ADD_FAILURE() << "no rule for this kind of control";
        }
    }
}

struct Placed {
    QRect available;
    QSize size;
    QPoint topLeft;
};

// Each axis is settled by itself: half the spare room, or none if the window is larger, plus the
// area's own origin. For 1280 x 1024 that is (1280 - 1000) / 2 = 140 and (1024 - 700) / 2 = 162;
// at 853 wide the difference is negative, so x stays at the left edge.
TEST(Placement, CentredWhereTheWindowFitsElseAtTheAreasEdge)
{
    const Placed cases[] = {
        {{0, 0, 1280, 1024}, {1000, 700}, {140, 162}},
        // 1280 x 1024 at a scale of 1.5.
        {{0, 0, 853, 682}, {1000, 700}, {0, 0}},
        // A panel at the top and at the left of the screen.
        {{64, 32, 1856, 1048}, {1000, 700}, {64 + 428, 32 + 174}},
        {{64, 32, 853, 650}, {1000, 700}, {64, 32}},
        // Too short only, too narrow only: still centred the other way.
        {{0, 0, 1920, 600}, {1000, 700}, {460, 0}},
        {{0, 0, 800, 1000}, {1000, 700}, {0, 150}},
        {{0, 0, 1000, 700}, {1000, 700}, {0, 0}},
    };
    for (const Placed& c : cases) {
        EXPECT_EQ(MainWindow::placement(c.available, c.size), c.topLeft)
            << c.available.width() << " x " << c.available.height() << " at " << c.available.x() << ","
            << c.available.y();
    }
}

}  // namespace
