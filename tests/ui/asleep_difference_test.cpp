// SPDX-License-Identifier: MIT
// The window that sleeps when nothing moves against the same window with its frames and its pan tick
// kept running every period, as the plain loop and the form's always-running timer ran: random scripts
// of input (taps and holds of each arrow, zoom presses, starts with random options, the panel opened
// and closed, time passing), on virtual time, must show the same picture (the window's backing store),
// hold the same state and say the same lines and description every 5 ms. Input comes on the
// always-running timer's beat, where both see it at the same moment.
#include "tests/support/state_hash.h"
#include "ui/announcer.h"
#include "ui/key_input.h"
#include "ui/main_window.h"
#include "virtual_time.h"

#include <QBackingStore>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <qpa/qplatformbackingstore.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int BEAT_MS = 50;    ///< the pan tick's period: every action falls on it
constexpr int SAMPLE_MS = 5;   ///< how often the two windows are compared
constexpr int SLOTS = 48;      ///< beats of random input
constexpr int TAIL_MS = 1600;  ///< then the arrows let go and time for the lines held back
constexpr int32_t START_TICK = 5000;

enum class Kind { Press, Release, Tap, ZoomOut, ZoomIn, Start, Panel };

struct Action {
    int at = 0;  ///< ms from the window's creation
    Kind kind = Kind::Press;
    int key = 0;  ///< Qt key of an arrow
    // A start's options, as typed.
    std::string asteroids, strength, stars, speed, universe;
    bool proportional = true;
};

const char* key_name(int key)
{
    switch (key) {
        case Qt::Key_Left:
            return "Left";
        case Qt::Key_Right:
            return "Right";
        case Qt::Key_Up:
            return "Up";
        default:
            return "Down";
    }
}

std::string describe(const Action& action)
{
    std::ostringstream out;
    out << "at " << action.at << " ms: ";
    switch (action.kind) {
        case Kind::Press:
            out << "press " << key_name(action.key);
            break;
        case Kind::Release:
            out << "release " << key_name(action.key);
            break;
        case Kind::Tap:
            out << "tap " << key_name(action.key);
            break;
        case Kind::ZoomOut:
            out << "Zoom -";
            break;
        case Kind::ZoomIn:
            out << "Zoom +";
            break;
        case Kind::Start:
            out << "INIZIO with Text1 " << action.asteroids << ", Text2 " << action.strength << ", Text3 "
                << action.stars << ", Text4 " << action.speed << ", Text5 " << action.universe << ", Check2 "
                << (action.proportional ? "on" : "off");
            break;
        case Kind::Panel:
            out << "OPZIONI or Chiudi Opzioni";
            break;
    }
    return out.str();
}

/// A small generator of our own, so that a seed gives the same script with every standard library.
class Draw {
  public:
    explicit Draw(uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    uint32_t below(uint32_t n)
    {
        m_state = m_state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<uint32_t>(m_state >> 33) % n;
    }

  private:
    uint64_t m_state;
};

std::vector<Action> script_for(uint32_t seed)
{
    Draw draw(seed);
    std::vector<Action> script;
    const int arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    bool held[4] = {};
    // Busy scripts and quiet ones: what waits on a sleeping timer shows where little else happens.
    const uint32_t quiet = 30 + draw.below(65);
    for (int slot = 1; slot <= SLOTS; ++slot) {
        const int at = slot * BEAT_MS;
        const uint32_t arrow = draw.below(4);
        if (draw.below(100) < quiet && slot > 1) {
            continue;  // time passes
        }
        const uint32_t roll = 35 + draw.below(65);
        Action action;
        action.at = at;
        if (roll < 60) {
            action.kind = held[arrow] ? Kind::Release : Kind::Press;
            action.key = arrows[arrow];
            held[arrow] = !held[arrow];
        } else if (roll < 72) {
            action.kind = Kind::Tap;
            action.key = arrows[arrow];
        } else if (roll < 80) {
            action.kind = Kind::ZoomOut;
        } else if (roll < 88) {
            action.kind = Kind::ZoomIn;
        } else if (roll < 95) {
            action.kind = Kind::Start;
            // Now and then a count the panel refuses, which leaves its message standing.
            action.asteroids = std::to_string(draw.below(9) == 0 ? 351 : draw.below(30));
            action.strength = std::to_string(500 + draw.below(4000));
            action.stars = std::to_string(1 + draw.below(5));
            action.speed = std::to_string(1 + draw.below(5));
            action.universe = std::to_string(1 + draw.below(2));
            action.proportional = draw.below(2) == 0;
        } else {
            action.kind = Kind::Panel;
        }
        script.push_back(action);
    }
    for (int i = 0; i < 4; ++i) {
        if (held[i]) {
            Action release;
            release.at = (SLOTS + 1) * BEAT_MS;
            release.kind = Kind::Release;
            release.key = arrows[i];
            script.push_back(release);
        }
    }
    return script;
}

/// What is seen and heard at one moment.
struct Sample {
    int at;
    size_t picture;
    uint64_t state;
    QString description;
    QString line;
    int lines;  ///< lines said so far, a line said twice counting twice
    bool operator==(const Sample& other) const
    {
        return picture == other.picture && state == other.state && description == other.description &&
               line == other.line && lines == other.lines;
    }
};

std::string to_string(const Sample& sample)
{
    std::ostringstream out;
    out << "picture " << sample.picture << ", state " << sample.state << ", description \""
        << sample.description.toStdString() << "\", line " << sample.lines << " \""
        << sample.line.toStdString() << "\"";
    return out.str();
}

/// Counts the paints of the whole application, and the announcer's appearances (one per line said).
class Watch final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        } else if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("announcer")) {
            ++lines;
        }
        return false;
    }
    long paints = 0;
    int lines = 0;
};

VirtualTimeDispatcher& dispatcher()
{
    return *static_cast<VirtualTimeDispatcher*>(QAbstractEventDispatcher::instance());
}

void perform(MainWindow& window, const Action& action)
{
    const auto button = [&](const char* name) { return window.findChild<QPushButton*>(QLatin1String(name)); };
    const auto field = [&](const char* name) { return window.findChild<QLineEdit*>(QLatin1String(name)); };
    switch (action.kind) {
        case Kind::Press:
            QTest::keyPress(window.windowHandle(), static_cast<Qt::Key>(action.key));
            break;
        case Kind::Release:
            QTest::keyRelease(window.windowHandle(), static_cast<Qt::Key>(action.key));
            break;
        case Kind::Tap:
            QTest::keyPress(window.windowHandle(), static_cast<Qt::Key>(action.key));
            QTest::keyRelease(window.windowHandle(), static_cast<Qt::Key>(action.key));
            break;
        case Kind::ZoomOut:
            button("Command1")->click();
            break;
        case Kind::ZoomIn:
            button("Command2")->click();
            break;
        case Kind::Start:
            if (button("opz")->isVisible()) {
                button("opz")->click();
            }
            field("Text1")->setText(QString::fromStdString(action.asteroids));
            field("Text2")->setText(QString::fromStdString(action.strength));
            field("Text3")->setText(QString::fromStdString(action.stars));
            field("Text4")->setText(QString::fromStdString(action.speed));
            field("Text5")->setText(QString::fromStdString(action.universe));
            window.findChild<QCheckBox*>(QStringLiteral("Check2"))->setChecked(action.proportional);
            button("cmdOrbit")->click();
            break;
        case Kind::Panel:
            button(button("opz")->isVisible() ? "opz" : "Command3")->click();
            break;
    }
}

/// The script through a new window, sampled every SAMPLE_MS; only the samples that differ from the one
/// before are kept.
std::vector<Sample> run(const std::vector<Action>& script, bool alwaysAwake)
{
    VirtualTimeDispatcher& time = dispatcher();
    // The pan tick before the frame when both are due at one moment, as an arrow pressed then runs it.
    time.set_first(QStringLiteral("tastiera"));
    const int64_t origin = time.now();
    platform::ManualClock clock(START_TICK);
    const auto at = [&](int64_t moment) { clock.set(static_cast<int32_t>(START_TICK + (moment - origin))); };
    Watch watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    std::vector<Sample> samples;
    {
        KeyInput keys;
        MainWindow window(clock, keys);
        if (alwaysAwake) {
            window.keep_timers_running();
        }
        window.on_load();
        const auto* announcer = window.findChild<Announcer*>(QStringLiteral("announcer"));
        const QWidget* canvas = window.findChild<QWidget*>(QStringLiteral("canvas"));
        long hashedPaints = -1;
        size_t picture = 0;
        const int end = script.empty() ? 0 : script.back().at;
        size_t next = 0;
        for (int ms = 0; ms <= end + TAIL_MS; ms += SAMPLE_MS) {
            time.move_to(origin + ms, at);
            for (; next < script.size() && script[next].at == ms; ++next) {
                perform(window, script[next]);
            }
            time.advance_to(origin + ms, at);
            if (watch.paints != hashedPaints) {
                const QImage screen = window.backingStore()->handle()->toImage();
                picture = qHashBits(screen.constBits(), static_cast<size_t>(screen.sizeInBytes()));
                hashedPaints = watch.paints;
            }
            // The tick recorded by a due frame before the first start or with no asteroid, which the next
            // start sets anew unread, is all the always-awake frames change there.
            WorldState world = window.world();
            if (!world.simulating || world.asteroidCount == 0) {
                world.lastTick = 0;
            }
            Sample sample{ms,
                          picture,
                          fixtures::hash_state(world, window.shapes()),
                          canvas->accessibleDescription(),
                          announcer->line(),
                          watch.lines};
            if (samples.empty() || !(samples.back() == sample)) {
                samples.push_back(sample);
            }
        }
        window.close();
        time.settle(at);
    }
    QCoreApplication::instance()->removeEventFilter(&watch);
    return samples;
}

class AsleepDifference : public ::testing::TestWithParam<uint32_t> {};

TEST_P(AsleepDifference, ShowsAndSaysWhatTheAlwaysAwakeWindowDoes)
{
    const std::vector<Action> script = script_for(GetParam());
    const std::vector<Sample> awake = run(script, true);
    const std::vector<Sample> asleep = run(script, false);
    std::ostringstream replay;
    for (const Action& action : script) {
        replay << "  " << describe(action) << "\n";
    }
    for (size_t i = 0; i < std::max(awake.size(), asleep.size()); ++i) {
        if (i < awake.size() && i < asleep.size() && awake[i].at == asleep[i].at && awake[i] == asleep[i]) {
            continue;
        }
        const auto said = [](const std::vector<Sample>& samples, size_t k) {
            return k < samples.size()
                       ? "from " + std::to_string(samples[k].at) + " ms, " + to_string(samples[k])
                       : std::string("nothing more");
        };
        FAIL() << "seed " << GetParam() << ": the windows part\n  always awake: " << said(awake, i)
               << "\n  sleeping:     " << said(asleep, i) << "\nthe script:\n"
               << replay.str();
    }
    // The scripts do something worth comparing: the picture and the lines changed along the way.
    EXPECT_GT(awake.size(), 3U) << replay.str();
}

// The seeds CI runs; a failure prints its script, which the seed replays:
//   ui_asleep_tests --gtest_filter='Seeds/AsleepDifference.*/SEED'
INSTANTIATE_TEST_SUITE_P(Seeds, AsleepDifference, ::testing::Range(1u, 33u));

}  // namespace
