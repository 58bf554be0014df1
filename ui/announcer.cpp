// SPDX-License-Identifier: MIT
#include "ui/announcer.h"

#include "platform/clock.h"
#include "platform/page_live_region.h"
#include "ui/accessibility.h"

#include <QAccessible>

#include <cstdlib>

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    install_accessible_interfaces();
    setObjectName(QStringLiteral("announcer"));
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Announcer::say(const QString& line, int32_t now)
{
    if (m_saidAt.has_value() && !platform::is_due(now, *m_saidAt, GAP_MS)) {
        m_pending = line;
        return;
    }
    appear(line, now);
}

void Announcer::tick(int32_t now)
{
    if (m_pending.has_value() && m_saidAt.has_value() && platform::is_due(now, *m_saidAt, GAP_MS)) {
        const QString line = *m_pending;
        m_pending.reset();
        appear(line, now);
    }
}

void Announcer::appear(const QString& line, int32_t now)
{
    const bool renamed = line != m_line;
    m_line = line;
    m_saidAt = now;
    // Before it shows: a client that keeps the names it has read would otherwise read the new line by
    // the name it kept.
    if (renamed) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    // Hidden and shown: the bridge tells "showing" each time, which is what the screen reader speaks.
    hide();
    show();
    platform::say_in_page(line.toStdString(), platform::Urgency::News);
}

namespace {

QString counted(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : many));
}

/// A step as a person says it, the sign as a word: a bare "-3" is read "dash 3" by some voices.
QString spoken_step(int step)
{
    if (step == 0) {
        return QStringLiteral("0");
    }
    return QStringLiteral("%1 %2")
        .arg(step < 0 ? QStringLiteral("meno") : QStringLiteral("pi\u00F9"))
        .arg(std::abs(step));
}

}  // namespace

QString start_line(int stars, int asteroids)
{
    return QStringLiteral("Avviato, %1, %2")
        .arg(counted(stars, "stella", "stelle"), counted(asteroids, "asteroide", "asteroidi"));
}

QString zoom_line(int zoomStep, bool bound)
{
    QString line = QStringLiteral("Zoom, ") + spoken_step(zoomStep);
    if (bound) {
        line += QStringLiteral(". %1 non disponibile").arg(zoomStep < 0 ? zoom_out_name() : zoom_in_name());
    }
    return line;
}

QString view_line(int32_t viewX, int32_t viewY)
{
    QStringList parts;
    // 64-bit: the offsets stop at the ends of the 32-bit range, where a negation would overflow.
    const int64_t right = -static_cast<int64_t>(viewX);
    const int64_t down = -static_cast<int64_t>(viewY);
    if (right != 0) {
        parts << QStringLiteral("%1 a %2")
                     .arg(std::llabs(right))
                     .arg(right > 0 ? QStringLiteral("destra") : QStringLiteral("sinistra"));
    }
    if (down != 0) {
        parts << QStringLiteral("%1 in %2")
                     .arg(std::llabs(down))
                     .arg(down > 0 ? QStringLiteral("basso") : QStringLiteral("alto"));
    }
    if (parts.isEmpty()) {
        return QStringLiteral("Visuale al centro");
    }
    return QStringLiteral("Visuale ") + parts.join(QStringLiteral(", "));
}

QString zoom_out_name()
{
    return QStringLiteral("Zoom meno");
}

QString zoom_in_name()
{
    return QStringLiteral("Zoom pi\u00F9");
}
