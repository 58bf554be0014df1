// SPDX-License-Identifier: MIT
// What assistive technology is told of the window, and how the keyboard alone drives it: names and
// descriptions through QAccessible (each control's from the table in controls.h), the option message as an
// alert and at the head of its field's name, the canvas's description at most once a second, Return and
// Enter on the buttons, where the focus goes after each change of the panel, the arrows on a focused
// control, the zoom buttons at their bounds, and the lines said after a start, a zoom press and a pan.
#include "ui/accessibility.h"

#include "accessible_events.h"
#include "controls.h"
#include "ui/announcer.h"
#include "ui/canvas.h"
#include "ui/downscaler.h"
#include "ui/key_input.h"
#include "ui/main_window.h"
#include "ui/push_button.h"
#include "window_driver.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

QAccessibleInterface* accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

std::string description_of(QWidget* widget)
{
    return accessible(widget)->text(QAccessible::Description).toStdString();
}

/// The names of the controls that receive the keyboard focus while it lives, in order.
class FocusLog : public QObject {
  public:
    FocusLog() { QCoreApplication::instance()->installEventFilter(this); }
    ~FocusLog() override { QCoreApplication::instance()->removeEventFilter(this); }
    FocusLog(const FocusLog&) = delete;
    FocusLog& operator=(const FocusLog&) = delete;

    std::vector<std::string> received;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            received.push_back(watched->objectName().toStdString());
        }
        return false;
    }
};

/// A key pressed and released on the window, as the platform delivers it to the focused control.
void key_click(WindowDriver& driver, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(driver.window().windowHandle(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(driver.window().windowHandle(), &release);
}

void wait_first_frame(WindowDriver& driver)
{
    driver.wait_until([&] { return driver.frames() >= 1; });
}

/// The rows of CONTROLS with something of their own to tell.
std::vector<Control> told_controls()
{
    std::vector<Control> told;
    for (const Control& control : CONTROLS) {
        if (control.told.has_value()) {
            told.push_back(control);
        }
    }
    return told;
}

class Names : public ::testing::TestWithParam<Control> {};

TEST_P(Names, EachControlIsNamedAndDescribedInItalian)
{
    const Control control = GetParam();
    if (!control.told.has_value()) {
        FAIL() << control.name << " has nothing told of it";
    }
    const Told& expected = *control.told;
    platform::ManualClock clock;
    KeyInput keys;
    MainWindow window(clock, keys);
    window.show();
    auto* widget = window.findChild<QWidget*>(QLatin1String(control.name));
    ASSERT_NE(widget, nullptr);
    QAccessibleInterface* iface = accessible(widget);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), expected.role);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), expected.name);
    EXPECT_EQ(iface->text(QAccessible::Description).toStdString(), expected.description);
}

INSTANTIATE_TEST_SUITE_P(Window, Names, ::testing::ValuesIn(told_controls()),
                         [](const ::testing::TestParamInfo<Control>& info) {
                             return std::string(info.param.name);
                         });

TEST(Names, TheWindowIsAFrameNamedByItsCaptionAsSaid)
{
    platform::ManualClock clock;
    KeyInput keys;
    MainWindow window(clock, keys);
    EXPECT_EQ(accessible(&window)->role(), QAccessible::Window);
    EXPECT_EQ(accessible(&window)->text(QAccessible::Name).toStdString(),
              "Attrazione, versione 4. Usa le frecce direzionali per muovere la visuale, ora con zoom");
}

// The layer that draws the controls below a window scale of 1 covers the window: no child of it to
// assistive technology, which would list it as a nameless object, while every control stays one.
TEST(Names, TheLayerThatScalesTheControlsDownIsNoAccessibleChild)
{
    platform::ManualClock clock;
    KeyInput keys;
    MainWindow window(clock, keys);
    QAccessibleInterface* const frame = accessible(&window);
    const int before = frame->childCount();
    auto* const layer = new Downscaler(window);  // owned by the window
    layer->show();
    ASSERT_EQ(frame->childCount(), before);
    int controls = 0;
    for (int i = 0; i < frame->childCount(); ++i) {
        QAccessibleInterface* const child = frame->child(i);
        ASSERT_NE(child, nullptr) << i;
        EXPECT_NE(child->object(), layer) << i;
        EXPECT_EQ(frame->indexOfChild(child), i);
        controls += child->object()->isWidgetType() ? 1 : 0;
    }
    EXPECT_EQ(controls, before);
    EXPECT_EQ(frame->child(frame->childCount()), nullptr);
    EXPECT_EQ(frame->indexOfChild(accessible(layer)), -1);
    // Without it the window's children are Qt's own list.
    delete layer;
    EXPECT_EQ(frame->childCount(), before);
}

TEST(Names, EachFieldIsNamedByItsLabelWhichLabelsItAndIsLabelledByTheFrame)
{
    platform::ManualClock clock;
    KeyInput keys;
    MainWindow window(clock, keys);
    const std::pair<const char*, const char*> pairs[] = {{"Text1", "Label1"},
                                                         {"Text2", "Label2"},
                                                         {"Text3", "Label3"},
                                                         {"Text4", "Label5"},
                                                         {"Text5", "Label6"}};
    auto objects = [](const QList<QPair<QAccessibleInterface*, QAccessible::Relation>>& relations) {
        std::vector<std::string> names;
        for (const auto& relation : relations) {
            names.push_back(relation.first->object()->objectName().toStdString());
        }
        return names;
    };
    for (auto [fieldName, labelName] : pairs) {
        QAccessibleInterface* field = accessible(window.findChild<QWidget*>(QLatin1String(fieldName)));
        QAccessibleInterface* label = accessible(window.findChild<QWidget*>(QLatin1String(labelName)));
        // Its name is its label's, the one label a screen reader reads of it: one that kept a label it
        // read would say that before a name the message leads.
        EXPECT_EQ(field->text(QAccessible::Name), label->text(QAccessible::Name)) << fieldName;
        EXPECT_EQ(objects(field->relations(QAccessible::Label)), std::vector<std::string>{"Frame1"})
            << fieldName;
        EXPECT_EQ(objects(label->relations(QAccessible::Labelled)), std::vector<std::string>{fieldName})
            << fieldName;
    }
}

TEST(Canvas, DescriptionSaysWhatIsInPlay)
{
    EXPECT_EQ(picture_description(0, 0, 0).toStdString(), "Stelle: 0, asteroidi ancora visibili: 0, zoom: 0");
    EXPECT_EQ(picture_description(12, 287, -2).toStdString(),
              "Stelle: 12, asteroidi ancora visibili: 287, zoom: -2");
    EXPECT_EQ(picture_description(1, 1, 3).toStdString(),
              "Stelle: 1, asteroidi ancora visibili: 1, zoom: +3");
}

TEST(Canvas, DescriptionChangesAtMostOnceASecondAndCatchesUp)
{
    WindowDriver driver;
    AccessibleEvents heard(&driver.clock());
    auto* canvas = driver.control("canvas");
    auto told_of_canvas = [&] {
        std::vector<AccessibleEvents::Event> told;
        for (const auto& event : heard.of(QAccessible::DescriptionChanged)) {
            if (event.object == "canvas") {
                told.push_back(event);
            }
        }
        return told;
    };
    auto changes = [&] { return told_of_canvas().size(); };
    size_t before = 0;
    wait_first_frame(driver);
    driver.then([&] {
        EXPECT_EQ(description_of(canvas), "Stelle: 0, asteroidi ancora visibili: 0, zoom: 0");
        before = changes();
        // Zoomed out within the second: nothing is said yet. (The pan tick is where the canvas's
        // description is looked at.)
        driver.click("Command1");
        driver.pan_tick();
        driver.clock().advance(Canvas::DESCRIBE_MS - 1);
        driver.pan_tick();
        EXPECT_EQ(changes(), before);
        EXPECT_EQ(description_of(canvas), "Stelle: 0, asteroidi ancora visibili: 0, zoom: 0");
        // A second after the last description, the next tick tells.
        driver.clock().advance(1);
        driver.pan_tick();
        ASSERT_EQ(changes(), before + 1);
        EXPECT_EQ(description_of(canvas), "Stelle: 0, asteroidi ancora visibili: 0, zoom: -1");
        // Nothing changed: a later tick says nothing again.
        driver.clock().advance(5000);
        driver.pan_tick();
        EXPECT_EQ(changes(), before + 1);
        // 360 asteroids and 35 stars, started a few seconds on: told at once.
        driver.control<QLineEdit>("Text1")->setText(QStringLiteral("360"));
        driver.control<QLineEdit>("Text3")->setText(QStringLiteral("35"));
        driver.click("cmdOrbit");
        driver.pan_tick();
        ASSERT_EQ(changes(), before + 2);
        EXPECT_EQ(description_of(canvas), "Stelle: 35, asteroidi ancora visibili: 360, zoom: -1");
    });
    // Five seconds of frames with a tick of the panning timer after each: asteroids are captured all
    // along, yet the description changes at most once a second, and it ends on the last count.
    for (int frame = 0; frame < 200; ++frame) {
        driver.next_frame();
        driver.then([&] { driver.pan_tick(); });
    }
    driver.then([&] {
        const auto told = told_of_canvas();
        ASSERT_GT(told.size(), before + 3) << "the captures were never told";
        for (size_t i = before + 1; i < told.size(); ++i) {
            EXPECT_GE(told[i].tick - told[i - 1].tick, Canvas::DESCRIBE_MS) << "change " << i;
        }
        driver.clock().advance(Canvas::DESCRIBE_MS);
        driver.pan_tick();
        int visible = 0;
        for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
            visible += driver.window().shapes().asteroid[a].visible ? 1 : 0;
        }
        EXPECT_LT(visible, 360);
        EXPECT_EQ(description_of(canvas), picture_description(35, visible, -1).toStdString());
    });
    driver.run();
}

struct BadField {
    const char* field;
    const char* text;
    const char* rest;  ///< its description, message or not
    const char* label;
    const char* labelName;  ///< the label's accessible name, and the field's while no message stands
};

std::string name_of(QWidget* widget)
{
    return accessible(widget)->text(QAccessible::Name).toStdString();
}

void PrintTo(const BadField& c, std::ostream* out)
{
    *out << c.field << " = \"" << c.text << "\"";
}

class OptionAlert : public ::testing::TestWithParam<BadField> {};

TEST_P(OptionAlert, TheMessageIsAnnouncedAndLeadsItsFieldsNameUntilAGoodStart)
{
    const BadField bad = GetParam();
    WindowDriver driver;
    AccessibleEvents heard(&driver.clock());
    auto* field = driver.control<QLineEdit>(bad.field);
    auto* label = driver.control<QLabel>(bad.label);
    auto* message = driver.control<QLabel>("optionError");
    wait_first_frame(driver);
    driver.then([&] {
        EXPECT_EQ(name_of(label), bad.labelName);
        EXPECT_EQ(name_of(field), bad.labelName);
        field->setText(QString::fromUtf8(bad.text));
        heard.events.clear();
        driver.click("cmdOrbit");
        const QString shown = message->text();
        const std::string text = shown.toStdString();
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(shown.startsWith(QChar(0x00AB))) << text;
        const std::string spoken = spoken_message(shown).toStdString();

        // An alert, spoken by its text without the quotes.
        QAccessibleInterface* alert = accessible(message);
        EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
        EXPECT_EQ(alert->text(QAccessible::Name).toStdString(), spoken);
        EXPECT_EQ(heard.objects(QAccessible::Alert), std::vector<std::string>{"optionError"});
        EXPECT_EQ(heard.objects(QAccessible::ObjectShow), std::vector<std::string>{"optionError"});
        // The field's name, which a screen reader reads before its role and value, leads with the message
        // by the time the field gets the focus; the label and the description stay, so the message is
        // read once.
        EXPECT_EQ(name_of(field), spoken + " " + bad.labelName);
        EXPECT_EQ(name_of(label), bad.labelName);
        EXPECT_EQ(description_of(field), bad.rest);
        const auto focus = heard.of(QAccessible::Focus);
        ASSERT_FALSE(focus.empty());
        EXPECT_EQ(focus.back().object, bad.field);
        // So named by the time the focus lands, which is when a screen reader reads the field, and told.
        EXPECT_EQ(focus.back().name, spoken + " " + bad.labelName);
        const auto renamed = heard.objects(QAccessible::NameChanged);
        EXPECT_NE(std::ranges::find(renamed, bad.field), renamed.end());
        EXPECT_TRUE(heard.of(QAccessible::DescriptionChanged).empty());

        // Asked again: announced again.
        driver.click("cmdOrbit");
        EXPECT_EQ(heard.objects(QAccessible::Alert).size(), 2U);

        // Asked again: the name is not led twice.
        EXPECT_EQ(name_of(field), spoken + " " + bad.labelName);

        // Put right, a good start clears it.
        field->setText(QStringLiteral("1"));
        driver.click("cmdOrbit");
        EXPECT_FALSE(message->isVisible());
        EXPECT_EQ(description_of(field), bad.rest);
        EXPECT_EQ(name_of(label), bad.labelName);
        EXPECT_EQ(name_of(field), bad.labelName);
        EXPECT_TRUE(driver.window().world().simulating);
    });
    driver.run();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, OptionAlert,
    ::testing::Values(BadField{"Text1", "361", "max 350", "Label1", "Quanti asteroidi"},
                      BadField{"Text2", "forte", "", "Label2", "Gravita' stelle"},
                      BadField{"Text3", "36", "max 30", "Label3", "Numero di stelle"},
                      BadField{"Text4", "veloce", "", "Label5", "Velocita' minima asteroidi"},
                      BadField{"Text5", "40", "", "Label6", "Grandezza universo"}),
    [](const ::testing::TestParamInfo<BadField>& info) { return std::string(info.param.field); });

TEST(OptionAlert, AnotherWrongFieldOrClosingThePanelGivesTheFirstItsNameBack)
{
    WindowDriver driver;
    auto* text1 = driver.control<QLineEdit>("Text1");
    auto* text3 = driver.control<QLineEdit>("Text3");
    auto* label3 = driver.control<QLabel>("Label3");
    wait_first_frame(driver);
    driver.then([&] {
        driver.click("cmdOrbit");
        driver.click("opz");
        text1->setText(QStringLiteral("400"));
        driver.click("cmdOrbit");
        EXPECT_NE(name_of(text1), "Quanti asteroidi");
        text1->setText(QStringLiteral("300"));
        text3->setText(QStringLiteral("99"));
        driver.click("cmdOrbit");
        EXPECT_EQ(name_of(text1), "Quanti asteroidi");
        EXPECT_EQ(name_of(text3),
                  spoken_message(driver.control<QLabel>("optionError")->text()).toStdString() +
                      " Numero di stelle");
        EXPECT_EQ(name_of(label3), "Numero di stelle");
        EXPECT_EQ(description_of(text3), "max 30");
        driver.click("Command3");
        EXPECT_FALSE(driver.control("optionError")->isVisible());
        EXPECT_EQ(name_of(text3), "Numero di stelle");
    });
    driver.run();
}

/// A step of the keyboard alone: what brings the window there, the key pressed on the control that then
/// has the focus, and what must follow.
struct KeyPress {
    const char* name;
    std::function<void(WindowDriver&)> setup;
    const char* focused;  ///< the control given the focus before the key
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(WindowDriver&)> check;
    const char* focusAfter;
    std::vector<std::string> focusEvents;  ///< every control that received the focus on the way
};

void PrintTo(const KeyPress& c, std::ostream* out)
{
    *out << c.name;
}

void started(WindowDriver& d)
{
    d.click("cmdOrbit");
}

void panel_reopened(WindowDriver& d)
{
    d.click("cmdOrbit");
    d.click("opz");
}

void expect_running(WindowDriver& d)
{
    EXPECT_TRUE(d.window().world().simulating);
    expect_panel_closed(d);
}

std::function<void(WindowDriver&)> expect_scale(float width)
{
    return [width](WindowDriver& d) { EXPECT_EQ(d.window().scale().width, width); };
}

void zoomed_out_to_the_bound(WindowDriver& d)
{
    for (int click = 0; click < MainWindow::MAX_ZOOM_STEPS; ++click) {
        d.click("Command1");
    }
}

void zoomed_in_to_the_bound(WindowDriver& d)
{
    for (int click = 0; click < MainWindow::MAX_ZOOM_STEPS; ++click) {
        d.click("Command2");
    }
}

class Keyboard : public ::testing::TestWithParam<KeyPress> {};

TEST_P(Keyboard, TheKeyPressesTheFocusedButtonAndTheFocusLandsWhereItCanGoOn)
{
    const KeyPress step = GetParam();
    WindowDriver driver;
    AccessibleEvents heard(&driver.clock());
    std::unique_ptr<FocusLog> focus;
    wait_first_frame(driver);
    driver.then([&] {
        step.setup(driver);
        driver.control(step.focused)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(driver.window().focusWidget(), driver.control(step.focused));
        heard.events.clear();
        focus = std::make_unique<FocusLog>();
        key_click(driver, step.key, step.modifiers);
        step.check(driver);
        EXPECT_EQ(driver.window().focusWidget()->objectName().toStdString(), step.focusAfter);
        EXPECT_EQ(focus->received, step.focusEvents);
        // A screen reader is told of the same moves of the focus, and of no other.
        EXPECT_EQ(heard.objects(QAccessible::Focus), step.focusEvents);
    });
    driver.run();
}

const float START_WIDTH = 1000;
const auto NOTHING = [](WindowDriver&) {};
using NameList = std::vector<std::string>;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Buttons, Keyboard, ::testing::Values(
    KeyPress{"ReturnOnInizioStarts", NOTHING, "cmdOrbit", Qt::Key_Return, Qt::NoModifier,
             expect_running, "opz", NameList{"opz"}},
    KeyPress{"EnterOnInizioStarts", NOTHING, "cmdOrbit", Qt::Key_Enter, Qt::KeypadModifier,
             expect_running, "opz", NameList{"opz"}},
    KeyPress{"SpaceOnInizioStarts", NOTHING, "cmdOrbit", Qt::Key_Space, Qt::NoModifier,
             expect_running, "opz", NameList{"opz"}},
    KeyPress{"ReturnOnInizioAgainRestarts", panel_reopened, "cmdOrbit", Qt::Key_Return, Qt::NoModifier,
             expect_running, "opz", NameList{"opz"}},
    KeyPress{"ReturnOnOpzioniOpensThePanel", started, "opz", Qt::Key_Return, Qt::NoModifier,
             expect_panel_open, "cmdOrbit", NameList{"cmdOrbit"}},
    KeyPress{"EnterOnOpzioniOpensThePanel", started, "opz", Qt::Key_Enter, Qt::KeypadModifier,
             expect_panel_open, "cmdOrbit", NameList{"cmdOrbit"}},
    KeyPress{"ReturnOnChiudiOpzioniClosesIt", panel_reopened, "Command3", Qt::Key_Return, Qt::NoModifier,
             expect_panel_closed, "opz", NameList{"opz"}},
    KeyPress{"SpaceOnChiudiOpzioniClosesIt", panel_reopened, "Command3", Qt::Key_Space, Qt::NoModifier,
             expect_panel_closed, "opz", NameList{"opz"}},
    KeyPress{"ReturnOnZoomMinus", NOTHING, "Command1", Qt::Key_Return, Qt::NoModifier,
             expect_scale(2 * START_WIDTH), "Command1", NameList{}},
    KeyPress{"EnterOnZoomPlus", NOTHING, "Command2", Qt::Key_Enter, Qt::KeypadModifier,
             expect_scale(START_WIDTH / 2), "Command2", NameList{}},
    // At a bound the focus stays, and the key does nothing: never the other way.
    KeyPress{"SpaceOnZoomMinusAtItsBound", zoomed_out_to_the_bound, "Command1", Qt::Key_Space, Qt::NoModifier,
             expect_scale(1024 * START_WIDTH), "Command1", NameList{}},
    KeyPress{"ReturnOnZoomPlusAtItsBound", zoomed_in_to_the_bound, "Command2", Qt::Key_Return, Qt::NoModifier,
             expect_scale(START_WIDTH / 1024), "Command2", NameList{}},
    // A rejected start: the focus goes to the wrong field only.
    KeyPress{"ReturnOnInizioWithAWrongField",
             [](WindowDriver& d) { d.control<QLineEdit>("Text2")->setText(QStringLiteral("x")); },
             "cmdOrbit", Qt::Key_Return, Qt::NoModifier,
             [](WindowDriver& d) {
                 EXPECT_FALSE(d.window().world().simulating);
                 EXPECT_TRUE(d.control("Frame1")->isVisible());
                 EXPECT_TRUE(d.control("cmdOrbit")->isVisible());
             },
             "Text2", NameList{"Text2"}},
    // Return with a modifier is not a press.
    KeyPress{"CtrlReturnOnInizioDoesNothing", NOTHING, "cmdOrbit", Qt::Key_Return, Qt::ControlModifier,
             [](WindowDriver& d) { EXPECT_FALSE(d.window().world().simulating); },
             "cmdOrbit", NameList{}}),
    [](const ::testing::TestParamInfo<KeyPress>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Keyboard, MouseClicksMoveTheFocusAsTheKeysDo)
{
    WindowDriver driver;
    wait_first_frame(driver);
    driver.then([&] {
        FocusLog focus;
        driver.click("cmdOrbit");
        EXPECT_EQ(driver.window().focusWidget()->objectName(), QStringLiteral("opz"));
        driver.click("opz");
        EXPECT_EQ(driver.window().focusWidget()->objectName(), QStringLiteral("cmdOrbit"));
        driver.click("Command3");
        EXPECT_EQ(driver.window().focusWidget()->objectName(), QStringLiteral("opz"));
        // Hidden controls never had it on the way.
        for (const std::string& name : focus.received) {
            EXPECT_TRUE(name == "opz" || name == "cmdOrbit" || name == "Command3") << name;
        }
    });
    driver.run();
}

struct Arrow {
    const char* focused;
    Qt::Key key;
    int viewX;  ///< after one tick
    int viewY;
};

void PrintTo(const Arrow& c, std::ostream* out)
{
    *out << c.focused << " " << c.key;
}

class Arrows : public ::testing::TestWithParam<Arrow> {};

TEST_P(Arrows, OnAButtonOrCheckBoxTheyPanAndTheFocusStays)
{
    const Arrow arrow = GetParam();
    WindowDriver driver;
    wait_first_frame(driver);
    driver.then([&] {
        driver.click("cmdOrbit");
        driver.click("opz");
        driver.control(arrow.focused)->setFocus(Qt::TabFocusReason);
        key_click(driver, arrow.key);
        driver.pan_tick();
        EXPECT_EQ(driver.window().focusWidget()->objectName().toStdString(), arrow.focused);
        EXPECT_EQ(driver.window().world().viewX, arrow.viewX);
        EXPECT_EQ(driver.window().world().viewY, arrow.viewY);
    });
    driver.run();
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Arrows,
    ::testing::Values(Arrow{"cmdOrbit", Qt::Key_Right, -100, 0}, Arrow{"cmdOrbit", Qt::Key_Up, 0, 100},
                      Arrow{"Command3", Qt::Key_Left, 100, 0}, Arrow{"Command1", Qt::Key_Down, 0, -100},
                      Arrow{"Command2", Qt::Key_Up, 0, 100}, Arrow{"Check2", Qt::Key_Right, -100, 0},
                      Arrow{"Check2", Qt::Key_Down, 0, -100}),
    [](const ::testing::TestParamInfo<Arrow>& info) {
        return std::string(info.param.focused) + "_" + std::to_string(info.index);
    });

TEST(Arrows, InATextFieldTheyMoveTheCaret)
{
    WindowDriver driver;
    wait_first_frame(driver);
    driver.then([&] {
        auto* field = driver.control<QLineEdit>("Text2");
        field->setFocus(Qt::TabFocusReason);
        field->setCursorPosition(4);
        key_click(driver, Qt::Key_Left);
        key_click(driver, Qt::Key_Left);
        EXPECT_EQ(field->cursorPosition(), 2);
        key_click(driver, Qt::Key_Right);
        EXPECT_EQ(field->cursorPosition(), 3);
        EXPECT_EQ(driver.window().focusWidget(), field);
    });
    driver.run();
}

TEST(ZoomBound, TheButtonLooksAndIsReportedDisabledYetKeepsTheFocus)
{
    WindowDriver driver;
    AccessibleEvents heard(&driver.clock());
    wait_first_frame(driver);
    driver.then([&] {
        auto* zoomOut = driver.control<PushButton>("Command1");
        zoomOut->setFocus(Qt::TabFocusReason);
        for (int press = 0; press < MainWindow::MAX_ZOOM_STEPS + 2; ++press) {
            key_click(driver, Qt::Key_Space);
        }
        EXPECT_EQ(driver.window().scale().width, 1024 * START_WIDTH);
        EXPECT_EQ(driver.window().focusWidget(), zoomOut);
        const QAccessible::State state = accessible(zoomOut)->state();
        EXPECT_TRUE(state.disabled);
        EXPECT_TRUE(state.focusable);
        EXPECT_TRUE(state.focused);
        // Why, without "unavailable", which the screen reader says itself; read when asked, as no change
        // of a focused control's description is sent (Orca 43 cannot read Qt 6.4's).
        EXPECT_EQ(description_of(zoomOut), "L'immagine \u00E8 gi\u00E0 la pi\u00F9 piccola");
        const auto described = heard.objects(QAccessible::DescriptionChanged);
        EXPECT_EQ(std::count(described.begin(), described.end(), "Command1"), 0);
        EXPECT_FALSE(accessible(driver.control("Command2"))->state().disabled);

        // Drawn as Qt draws a disabled button, once the focus has gone.
        driver.control("Command2")->setFocus(Qt::TabFocusReason);
        QPushButton disabled(zoomOut->text(), &driver.window());
        disabled.setGeometry(zoomOut->geometry());
        disabled.setAutoFillBackground(true);
        disabled.setEnabled(false);
        disabled.show();
        EXPECT_EQ(zoomOut->grab().toImage(), disabled.grab().toImage());

        // One step back: available again, and drawn so.
        key_click(driver, Qt::Key_Space);
        zoomOut->setFocus(Qt::TabFocusReason);
        driver.control("Command2")->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(zoomOut->is_available());
        EXPECT_FALSE(accessible(zoomOut)->state().disabled);
        EXPECT_EQ(description_of(zoomOut), "Dimezza l'immagine");
        EXPECT_NE(zoomOut->grab().toImage(), disabled.grab().toImage());
    });
    driver.run();
}

TEST(SpokenFeedback, AStartSaysWhatIsInPlayOnceTheFocusIsOnOpzioni)
{
    WindowDriver driver;
    AccessibleEvents heard(&driver.clock());
    wait_first_frame(driver);
    driver.then([&] {
        driver.control<QLineEdit>("Text1")->setText(QStringLiteral("360"));
        driver.control<QLineEdit>("Text3")->setText(QStringLiteral("35"));
        heard.events.clear();
        driver.click("cmdOrbit");
        EXPECT_EQ(heard.said(), std::vector<std::string>{"Avviato, 35 stelle, 360 asteroidi"});
        size_t focus = heard.events.size();
        size_t shown = heard.events.size();
        for (size_t i = 0; i < heard.events.size(); ++i) {
            const auto& event = heard.events[i];
            if (event.type == QAccessible::Focus && event.object == "opz") {
                focus = std::min(focus, i);
            }
            if (event.type == QAccessible::ObjectShow && event.object == "announcer") {
                shown = i;
            }
        }
        ASSERT_LT(focus, heard.events.size()) << "no focus on OPZIONI";
        ASSERT_LT(shown, heard.events.size()) << "nothing said";
        EXPECT_LT(focus, shown) << "said before the focus landed, so the screen reader would cut it";

        // A rejected option says nothing through the announcer: the field's label says it.
        driver.click("opz");
        driver.control<QLineEdit>("Text1")->setText(QStringLiteral("400"));
        driver.clock().advance(Announcer::GAP_MS);
        driver.click("cmdOrbit");
        driver.pan_tick();
        EXPECT_EQ(heard.said().size(), 1U);
    });
    driver.run();
}

TEST(SpokenFeedback, EachZoomPressSaysTheStepABurstOnlyItsOutcomeWithTheBound)
{
    WindowDriver driver;
    AccessibleEvents heard(&driver.clock());
    using Lines = std::vector<std::string>;
    wait_first_frame(driver);
    driver.then([&] {
        auto* zoomOut = driver.control<PushButton>("Command1");
        zoomOut->setFocus(Qt::TabFocusReason);
        key_click(driver, Qt::Key_Space);
        EXPECT_EQ(heard.said(), Lines{"Zoom, meno 1"});
        // Nine more at once, and one past the bound: held back until the gap has passed, then the last.
        for (int press = 0; press < MainWindow::MAX_ZOOM_STEPS; ++press) {
            key_click(driver, Qt::Key_Space);
        }
        driver.pan_tick();
        EXPECT_EQ(heard.said().size(), 1U);
        driver.clock().advance(Announcer::GAP_MS);
        driver.pan_tick();
        EXPECT_EQ(heard.said(), (Lines{"Zoom, meno 1", "Zoom, meno 10. Zoom meno non disponibile"}));
        EXPECT_EQ(driver.window().focusWidget(), zoomOut);
        // Back in by one: the other way, at once after the gap.
        driver.clock().advance(Announcer::GAP_MS);
        driver.click("Command2");
        EXPECT_EQ(heard.said().back(), "Zoom, meno 9");
    });
    driver.run();
}

TEST(SpokenFeedback, PanningSaysNothingWhileAnArrowIsHeldThenWhereTheViewIs)
{
    WindowDriver driver;
    AccessibleEvents heard(&driver.clock());
    using Lines = std::vector<std::string>;
    wait_first_frame(driver);
    driver.then([&] {
        driver.control("cmdOrbit")->setFocus(Qt::TabFocusReason);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(driver.window().windowHandle(), &press);
        for (int t = 0; t < 30; ++t) {
            driver.pan_tick();
            driver.clock().advance(50);
        }
        EXPECT_EQ(driver.window().world().viewX, -3000);
        EXPECT_TRUE(heard.said().empty());
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(driver.window().windowHandle(), &release);
        driver.pan_tick();
        EXPECT_EQ(heard.said(), Lines{"Visuale 3000 a destra"});
        for (int t = 0; t < 30; ++t) {
            driver.clock().advance(50);
            driver.pan_tick();
        }
        EXPECT_EQ(heard.said().size(), 1U) << "said again with no arrow down";
        // A tap down and one up: back level, and the view said after each.
        key_click(driver, Qt::Key_Down);
        driver.pan_tick();
        driver.pan_tick();
        driver.clock().advance(Announcer::GAP_MS);
        key_click(driver, Qt::Key_Up);
        driver.pan_tick();
        driver.pan_tick();
        EXPECT_EQ(heard.said(), (Lines{"Visuale 3000 a destra", "Visuale 3000 a destra, 100 in basso",
                                       "Visuale 3000 a destra"}));
    });
    driver.run();
}

}  // namespace
