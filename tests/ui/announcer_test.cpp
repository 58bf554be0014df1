// SPDX-License-Identifier: MIT
// The short lines said to a screen reader after the user's actions: their texts, and the announcer that
// shows them as notifications, at most one every Announcer::GAP_MS.
#include "ui/announcer.h"

#include "accessible_events.h"
#include "ui/accessibility.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct Line {
    QString said;
    const char* expected;
};

TEST(SpokenLines, SayWhatChangedInWordsAVoiceReadsRight)
{
    const Line lines[] = {
        {start_line(1, 300), "Avviato, 1 stella, 300 asteroidi"},
        {start_line(35, 1), "Avviato, 35 stelle, 1 asteroide"},
        {start_line(0, 0), "Avviato, 0 stelle, 0 asteroidi"},
        {zoom_line(0, false), "Zoom, 0"},
        {zoom_line(-3, false), "Zoom, meno 3"},
        {zoom_line(2, false), "Zoom, pi\u00F9 2"},
        {zoom_line(-10, true), "Zoom, meno 10. Zoom meno non disponibile"},
        {zoom_line(10, true), "Zoom, pi\u00F9 10. Zoom pi\u00F9 non disponibile"},
        {view_line(0, 0), "Visuale al centro"},
        {view_line(-100, 0), "Visuale 100 a destra"},
        {view_line(300, 0), "Visuale 300 a sinistra"},
        {view_line(0, 200), "Visuale 200 in alto"},
        {view_line(-200, -100), "Visuale 200 a destra, 100 in basso"},
        // The offsets stop at the ends of the 32-bit range: no overflow in the negation.
        {view_line(INT32_MIN, INT32_MAX), "Visuale 2147483648 a destra, 2147483647 in alto"},
        {spoken_message(
             QStringLiteral("\u00ABQuanti asteroidi\u00BB: inserire un numero intero da 0 a 360.")),
         "Quanti asteroidi, inserire un numero intero da 0 a 360."},
        {zoom_out_name(), "Zoom meno"},
        {zoom_in_name(), "Zoom pi\u00F9"},
    };
    for (const Line& line : lines) {
        EXPECT_EQ(line.said.toStdString(), line.expected);
    }
}

/// The announcer's renames in order, checking on the way that each showing came after a rename to the
/// line it shows: a client that keeps names would otherwise read the showing by an older one.
std::vector<std::string> renames_before_showings(const AccessibleEvents& heard)
{
    std::vector<std::string> renames;
    for (const AccessibleEvents::Event& event : heard.events) {
        if (event.role != QAccessible::Notification) {
            continue;
        }
        if (event.type == QAccessible::NameChanged) {
            renames.push_back(event.name);
        } else if (event.type == QAccessible::ObjectShow) {
            EXPECT_FALSE(renames.empty() || renames.back() != event.name)
                << "shown as '" << event.name << "' without a rename to it first";
        }
    }
    return renames;
}

TEST(Announcer, SaysAtOnceThenHoldsBackTheNewestLineUntilTheGapHasPassed)
{
    QWidget window;
    window.show();
    Announcer announcer(&window);
    AccessibleEvents heard;
    using Lines = std::vector<std::string>;

    announcer.say(QStringLiteral("uno"), 1000);
    EXPECT_EQ(heard.said(), Lines{"uno"});
    EXPECT_TRUE(announcer.isVisible());
    EXPECT_TRUE(announcer.size().isEmpty()) << "it must draw nothing";
    EXPECT_EQ(announcer.focusPolicy(), Qt::NoFocus);

    // Two more within the gap: held back, the newer replacing the older.
    announcer.say(QStringLiteral("due"), 1100);
    announcer.say(QStringLiteral("tre"), 1200);
    EXPECT_TRUE(announcer.holding_back());
    announcer.tick(1000 + Announcer::GAP_MS - 1);
    EXPECT_EQ(heard.said(), Lines{"uno"});
    announcer.tick(1000 + Announcer::GAP_MS);
    EXPECT_EQ(heard.said(), (Lines{"uno", "tre"}));
    EXPECT_EQ(announcer.line().toStdString(), "tre");
    EXPECT_FALSE(announcer.holding_back());
    announcer.tick(5000);
    EXPECT_EQ(heard.said().size(), 2U);

    // Long after: at once again, the same line too, since it says something happened again.
    announcer.say(QStringLiteral("tre"), 9000);
    EXPECT_EQ(heard.said(), (Lines{"uno", "tre", "tre"}));
    EXPECT_EQ(renames_before_showings(heard), (Lines{"uno", "tre"})) << "renamed to the name it had";
    // Across the wrap of the tick count.
    announcer.say(QStringLiteral("quattro"), INT32_MAX - 100);
    announcer.say(QStringLiteral("cinque"), INT32_MIN + 100);
    EXPECT_EQ(heard.said().back(), "quattro");
    announcer.tick(INT32_MIN + 400);
    EXPECT_EQ(heard.said().back(), "cinque");
    renames_before_showings(heard);
}

}  // namespace
