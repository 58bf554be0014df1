// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

/// Speaks short lines through a screen reader: an object of role Notification, named by the line, that
/// appears anew for each. Orca 43 speaks a notification as it appears ("notification" and its name) and
/// keeps it in its list of messages; it speaks neither a changed name or description (Qt 6.4's bridge
/// sends the object where the text belongs) nor an alert inside a window. Each new line still comes
/// with a name change before the object shows: a client that keeps the names it has read (as AT-SPI's
/// library does inside its main loop) then asks again. Nothing is drawn: it has no size and takes
/// neither the focus nor the mouse.
///
/// Throttled: a line comes at most every GAP_MS; one asked for sooner waits and is replaced by any
/// newer one, so a held key or a burst of presses is told once, by its outcome.
class Announcer final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int32_t GAP_MS = 500;

    explicit Announcer(QWidget* parent);

    /// Says `line` now, or once GAP_MS have passed since the last one (see tick()).
    /// `now`: the millisecond tick count.
    void say(const QString& line, int32_t now);
    /// Says the line held back, if one is and it is due. Cheap: call it on every tick of a timer.
    void tick(int32_t now);

    /// The line said last, which is the object's accessible name.
    const QString& line() const { return m_line; }
    bool holding_back() const { return m_pending.has_value(); }

  private:
    void appear(const QString& line, int32_t now);

    QString m_line;
    std::optional<QString> m_pending;
    std::optional<int32_t> m_saidAt;
};

/// What is in play after a start: "Avviato, 1 stella, 300 asteroidi".
QString start_line(int stars, int asteroids);
/// The zoom step after a press, with the bound when reached: "Zoom, meno 3"; at the last step out,
/// "Zoom, meno 10. Zoom meno non disponibile".
/// `zoomStep`: "Zoom +" clicks less "Zoom -" clicks; `bound`: the step is the last one either way.
QString zoom_line(int zoomStep, bool bound);
/// Where the view is after a pan, from its offsets (world units; negative when the view has travelled
/// right or down): "Visuale 300 a destra, 100 in basso", "Visuale al centro".
QString view_line(int32_t viewX, int32_t viewY);
/// The spoken names of the zoom buttons, which keep the visible word: "Zoom meno", "Zoom più".
QString zoom_out_name();
QString zoom_in_name();
