// SPDX-License-Identifier: MIT
#include "window_driver.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
constexpr int POLL_MS = 5;
constexpr int WAIT_LIMIT_MS = 8000;
}  // namespace

WindowDriver::WindowDriver(int32_t startTick) : WindowDriver(nullptr, startTick) {}

WindowDriver::WindowDriver(platform::KeyState& keys, int32_t startTick) : WindowDriver(&keys, startTick) {}

WindowDriver::WindowDriver(platform::KeyState* keys, int32_t startTick)
    : m_clock(startTick),
      m_keyInput(keys == nullptr ? std::make_unique<KeyInput>() : nullptr),
      m_window(std::make_unique<MainWindow>(m_clock, keys == nullptr ? *m_keyInput : *keys))
{
    QObject::connect(m_window.get(), &MainWindow::frame_began, this, [this] { ++m_frames; });
    m_poll.setInterval(POLL_MS);
    QObject::connect(&m_poll, &QTimer::timeout, this, &WindowDriver::poll);
}

void WindowDriver::then(std::function<void()> action)
{
    m_steps.emplace_back([action = std::move(action)] {
        action();
        return true;
    });
}

void WindowDriver::wait_until(std::function<bool()> condition)
{
    m_steps.push_back(std::move(condition));
}

void WindowDriver::wait_real_ms(int ms)
{
    auto since = std::make_shared<QElapsedTimer>();
    wait_until([since, ms] {
        if (!since->isValid()) {
            since->start();
        }
        return since->elapsed() >= ms;
    });
}

void WindowDriver::next_frame()
{
    auto target = std::make_shared<int>(0);
    then([this, target] {
        *target = m_frames + 1;
        m_clock.advance(FRAME_MS);
    });
    wait_until([this, target] { return m_frames >= *target; });
}

void WindowDriver::run()
{
    m_poll.start();
    m_window->run();
    m_poll.stop();
    EXPECT_EQ(m_next, m_steps.size()) << "the loop ended before the script did";
}

void WindowDriver::poll()
{
    if (m_next >= m_steps.size()) {
        m_window->close();
        return;
    }
    if (m_steps[m_next]()) {
        ++m_next;
        m_waited = 0;
        return;
    }
    m_waited += POLL_MS;
    if (m_waited > WAIT_LIMIT_MS) {
        ADD_FAILURE() << "step " << m_next << " never came true";
        m_next = m_steps.size();
        m_window->close();
    }
}

void WindowDriver::click(const char* buttonName)
{
    auto* button = control<QPushButton>(buttonName);
    ASSERT_NE(button, nullptr) << buttonName;
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowDriver::pan_tick()
{
    auto* tastiera = m_window->findChild<QTimer*>(QStringLiteral("tastiera"));
    ASSERT_NE(tastiera, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(tastiera, "timeout", Qt::DirectConnection));
}

void expect_panel_open(WindowDriver& driver)
{
    EXPECT_TRUE(driver.control("Frame1")->isVisible());
    EXPECT_TRUE(driver.control("cmdOrbit")->isVisible());
    EXPECT_TRUE(driver.control("Command3")->isVisible());
    EXPECT_FALSE(driver.control("opz")->isVisible());
}

void expect_panel_closed(WindowDriver& driver)
{
    EXPECT_FALSE(driver.control("Frame1")->isVisible());
    EXPECT_FALSE(driver.control("cmdOrbit")->isVisible());
    EXPECT_FALSE(driver.control("Command3")->isVisible());
    EXPECT_TRUE(driver.control("opz")->isVisible());
}

QImage WindowDriver::grab_canvas()
{
    return control("canvas")->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int count_colour(const QImage& image, QRgb colour, QRect area)
{
    const QRect box = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if ((image.pixel(x, y) & 0xffffffu) == (colour & 0xffffffu)) {
                ++count;
            }
        }
    }
    return count;
}
