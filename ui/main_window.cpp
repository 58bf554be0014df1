// SPDX-License-Identifier: MIT
#include "ui/main_window.h"

#include "sim/simulation.h"
#include "sim/view.h"
#include "ui/accessibility.h"
#include "ui/alert_label.h"
#include "ui/announcer.h"
#include "ui/canvas.h"
#include "ui/close_after_last_frame.h"
#include "ui/downscaler.h"
#include "ui/drag_pan.h"
#include "ui/fixed_size_keeper.h"
#include "ui/key_input.h"
#include "ui/push_button.h"
#include "ui/window_scale.h"
#include "ui/wrapping_check_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <variant>

namespace {

constexpr int CLIENT_WIDTH = 1000;
constexpr int CLIENT_HEIGHT = 700;
constexpr int PAN_INTERVAL_MS = 50;

QLineEdit* make_field(const char* name, const char* text, QRect box, QWidget* parent)
{
    auto* field = new QLineEdit(QString::fromUtf8(text), parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(box);
    // The boxes are narrow: give the text all the room inside the frame.
    field->setTextMargins(0, 0, 0, 0);
    return field;
}

QLabel* make_label(const char* name, const char* text, QRect box, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(box);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

/// The panel's text field for `field`, found by its object name from the options table.
QLineEdit* text_field(const QWidget& panel, OptionField field)
{
    return panel.findChild<QLineEdit*>(QLatin1String(option_field(field).name), Qt::FindDirectChildrenOnly);
}

PushButton* make_button(const char* name, const char* text, QRect box, QWidget* parent)
{
    auto* button = new PushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(box);
    button->setAutoDefault(false);
    // Opaque, corners included: the canvas beneath need not be repainted where a button covers it.
    button->setAutoFillBackground(true);
    return button;
}

}  // namespace

MainWindow::MainWindow(platform::Clock& clock, platform::KeyState& keys, QWidget* parent)
    // The last hint is Windows' own: a border that does not offer to resize (other systems ignore it).
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_clock(clock),
      m_keys(keys)
{
    install_accessible_interfaces();
    setWindowTitle(caption());
    // The caption's symbols and capitals, as a screen reader would read them on every activation, are
    // left to the eye.
    setAccessibleName(spoken_caption());
    setFixedSize(CLIENT_WIDTH, CLIENT_HEIGHT);
    lay_out_controls();
    set_tab_order();

    m_lastTickAt = m_clock.tick_count();
    m_tastiera = new QTimer(this);
    m_tastiera->setObjectName(QStringLiteral("tastiera"));
    m_tastiera->setInterval(PAN_INTERVAL_MS);
    connect(m_tastiera, &QTimer::timeout, this, &MainWindow::on_tastiera_timeout);
    // Where the key state tells of each arrow going down, the pan tick runs only while it has work;
    // elsewhere (an X server without XInput 2, a Windows that refuses raw input) it must ask, so it runs
    // all along.
    auto* input = dynamic_cast<KeyInput*>(&keys);
    m_pollKeys = input == nullptr || !input->tells_of_presses();
    if (input != nullptr) {
        connect(input, &KeyInput::arrow_pressed, this, &MainWindow::on_arrow_pressed);
    }
    if (m_pollKeys) {
        m_tastiera->start();
    }

    m_frameDue = new QTimer(this);
    m_frameDue->setObjectName(QStringLiteral("frameDue"));
    m_frameDue->setSingleShot(true);
    m_frameDue->setTimerType(Qt::PreciseTimer);
    connect(m_frameDue, &QTimer::timeout, this, &MainWindow::on_frame_due);

    connect(m_cmdOrbit, &QPushButton::clicked, this, &MainWindow::on_cmdOrbit_clicked);
    connect(m_opz, &QPushButton::clicked, this, &MainWindow::on_opz_clicked);
    connect(m_command3, &QPushButton::clicked, this, &MainWindow::on_Command3_clicked);
    connect(m_command1, &QPushButton::clicked, this, &MainWindow::on_Command1_clicked);
    connect(m_command2, &QPushButton::clicked, this, &MainWindow::on_Command2_clicked);
}

MainWindow::~MainWindow() = default;

QString MainWindow::caption()
{
    return QStringLiteral(
        "Attrazione >>>>>> Versione  4 - USA LE FRECCIE DIREZIONALI PER MUOVERE LA VISUALE ;) ORA CON ZOOM "
        "!!!");
}

QString MainWindow::spoken_caption()
{
    return QStringLiteral(
        "Attrazione, versione 4. Usa le frecce direzionali per muovere la visuale, ora con zoom");
}

void MainWindow::lay_out_controls()
{
    // Created first, so every control lies above it.
    m_canvas = new Canvas(m_shapes, m_scale, this);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    m_canvas->setGeometry(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT);
    // A finger dragged across it pans as the arrows do; once it is lifted, where the view now is.
    auto* drag = new DragPan(*m_canvas, m_scale);
    connect(drag, &DragPan::stepped, this, &MainWindow::pan_view);
    connect(drag, &DragPan::finished, this, [this] { announce(view_line(m_world.viewX, m_world.viewY)); });

    m_frame1 = new QGroupBox(QStringLiteral("Opzioni"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(856, 0, 145, 273);
    m_frame1->setAutoFillBackground(true);

    // Name, label and starting text from the options table. Each label is its field's buddy, so
    // assistive technology names the field by the label's text rather than by the frame's title; the
    // limits beside two of them are their descriptions.
    const OptionTexts defaults;
    const auto add_field = [&](OptionField id, QRect box, const char* labelName, QRect labelBox) {
        const OptionFieldInfo& info = option_field(id);
        QLineEdit* field = make_field(info.name, (defaults.*info.text).c_str(), box, m_frame1);
        make_label(labelName, info.label, labelBox, m_frame1)->setBuddy(field);
        return field;
    };
    m_text1 = add_field(OptionField::Text1, {56, 24, 25, 19}, "Label1", {8, 24, 49, 25});
    m_label4 = make_label("Label4", "max 350", {88, 24, 49, 17}, m_frame1);
    m_text2 = add_field(OptionField::Text2, {88, 56, 49, 19}, "Label2", {8, 56, 81, 25});
    m_text3 = add_field(OptionField::Text3, {56, 88, 25, 19}, "Label3", {8, 88, 81, 25});
    set_spoken_name(m_text3, QStringLiteral("Numero di stelle"));
    m_label7 = make_label("Label7", "max 30", {88, 88, 49, 17}, m_frame1);
    m_text4 = add_field(OptionField::Text4, {88, 120, 25, 19}, "Label5", {8, 120, 81, 25});
    m_text5 = add_field(OptionField::Text5, {88, 160, 25, 19}, "Label6", {8, 160, 73, 25});
    m_text1->setAccessibleDescription(resting_description(m_text1));
    m_text3->setAccessibleDescription(resting_description(m_text3));

    m_check1 = new WrappingCheckBox(QStringLiteral("Rinascita asteroidi "), m_frame1);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setGeometry(16, 200, 121, 17);
    m_check1->setChecked(false);
    m_check1->setEnabled(false);
    m_check1->setAccessibleDescription(QStringLiteral("Opzione non disponibile"));
    m_check2 =
        new WrappingCheckBox(QStringLiteral("Gravita' proporzianale alla massa delle stelle"), m_frame1);
    m_check2->setObjectName(QStringLiteral("Check2"));
    m_check2->setGeometry(16, 224, 121, 41);
    m_check2->setChecked(true);
    // Labels lie beneath the fields and boxes, whatever their order: "N° stelle" reaches under Text3.
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_text1, m_text2, m_text3, m_text4, m_text5, m_check1, m_check2}) {
        control->raise();
    }

    m_cmdOrbit = make_button("cmdOrbit", "INIZIO", {952, 272, 49, 25}, this);
    m_command3 = make_button("Command3", "Chiudi Opzioni", {856, 272, 97, 25}, this);
    m_command3->hide();
    m_opz = make_button("opz", "OPZIONI", {944, 0, 57, 25}, this);
    m_opz->hide();
    m_command1 = make_button("Command1", "Zoom -", {912, 328, 49, 25}, this);
    m_command2 = make_button("Command2", "Zoom +", {912, 352, 49, 25}, this);
    // Named as said, with the visible word, which speech input users say. A screen reader tells the
    // unavailable state itself: the description only says why.
    m_command1->setAccessibleName(zoom_out_name());
    m_command2->setAccessibleName(zoom_in_name());
    m_command1->set_descriptions(QStringLiteral("Dimezza l'immagine"),
                                 QStringLiteral("L'immagine \u00E8 gi\u00E0 la pi\u00F9 piccola"));
    m_command2->set_descriptions(QStringLiteral("Raddoppia l'immagine"),
                                 QStringLiteral("L'immagine \u00E8 gi\u00E0 la pi\u00F9 grande"));

    m_optionError = new AlertLabel(this);
    m_optionError->setObjectName(QStringLiteral("optionError"));
    m_optionError->setWordWrap(true);
    m_optionError->setFrameShape(QFrame::Box);
    m_optionError->setMargin(4);
    m_optionError->setAutoFillBackground(true);
    m_optionError->hide();

    m_announcer = new Announcer(this);
}

void MainWindow::set_tab_order()
{
    QWidget* const order[] = {m_cmdOrbit, m_text1,  m_text2,  m_text3,    m_text4,    m_opz,
                              m_text5,    m_check1, m_check2, m_command1, m_command2, m_command3};
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
    m_cmdOrbit->setFocus(Qt::OtherFocusReason);
}

void MainWindow::centre_on_screen()
{
    // Done by hand: a bare X server has no window manager to place us. move() places the frame, whose
    // size is only known once a window manager has framed us (until then it is the client's).
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    move(placement(screen->availableGeometry(), frameGeometry().size()));
}

void MainWindow::fit_to_page()
{
    QWindow* window = windowHandle();
    if (window == nullptr || window->screen() == nullptr) {
        return;
    }
    fit_window_to_screen(*this);
    QScreen* screen = window->screen();
    // Qt 6.8 maps a click or a tap into a window at a scale other than 1 by the window's place on the
    // page as if unscaled: the two agree only at the page's top-left, so the client area goes there.
    // Its plugin keeps a title bar within the page, below the page's top edge, which would push the
    // area down by the bar's height: below scale 1 the window goes without one (fit_window_to_screen
    // leaves it no room either).
    const bool scaled = QHighDpiScaling::factor(screen) != 1;
    window->setFlags(scaled ? windowFlags() | Qt::FramelessWindowHint : windowFlags());
    const QRect area = screen->availableGeometry();
    QPoint at = area.topLeft();
    if (!scaled) {
        const QMargins frame = window->frameMargins();
        at = placement(area, size().grownBy(frame)) + QPoint(frame.left(), frame.top());
    }
    // Straight to the platform: the same logical geometry at a new scale or pixel ratio is no change to
    // the widget or the QWindow, while the page's canvas must take the new number of device pixels.
    window->handle()->setGeometry(QHighDpi::toNativeWindowGeometry(QRect(at, size()), window));
}

bool MainWindow::event(QEvent* event)
{
    // Told as the page repaints the window after the change (the plugin has no event for it); queued,
    // since the fit changes the ratio too, and the next fit finds it done.
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (event->type() == QEvent::DevicePixelRatioChange && isVisible() &&
        QGuiApplication::platformName() == QLatin1String("wasm")) {
        QMetaObject::invokeMethod(this, &MainWindow::fit_to_page, Qt::QueuedConnection);
    }
#endif
    return QWidget::event(event);
}

QPoint MainWindow::placement(const QRect& available, QSize size)
{
    // Centred would put the top-left, and the title bar with it, off the area.
    return {available.x() + std::max(0, (available.width() - size.width()) / 2),
            available.y() + std::max(0, (available.height() - size.height()) / 2)};
}

void MainWindow::keep_timers_running()
{
    m_alwaysAwake = true;
    m_pollKeys = true;
    if (!m_tastiera->isActive()) {
        m_tastiera->start(PAN_INTERVAL_MS);
    }
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    // Only X11 lets a window place itself; the first move that shows a frame is the manager's framing.
    if (!m_centredWithFrame && isVisible() && frameGeometry().size() != size() &&
        QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_centredWithFrame = true;
        centre_on_screen();
    }
    QWidget::moveEvent(event);
}

void MainWindow::on_load()
{
    m_world.running = true;
    m_world.simulating = false;
    const bool inPage = QGuiApplication::platformName() == QLatin1String("wasm");
    if (!inPage) {
        centre_on_screen();
    }
    if (devicePixelRatioF() < 1) {
        new Downscaler(*this);  // owned by the window
    }
    // Not show(), which is full screen where the platform says windows show so (in a web page): the
    // window keeps its fixed size, its place and its title bar everywhere (in a web page below scale 1
    // it has none: fit_to_page).
    showNormal();
    if (inPage) {
        fit_to_page();
        // Queued: the fit itself changes the screen's logical size, and the next fit finds it done.
        connect(windowHandle()->screen(), &QScreen::geometryChanged, this, &MainWindow::fit_to_page,
                Qt::QueuedConnection);
    }
    // Again now that it shows: in a web page Qt 6.8 hands the focus to the first field in the chain as
    // it activates the window.
    m_cmdOrbit->setFocus(Qt::OtherFocusReason);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        new FixedSizeKeeper(*this);  // owned by the window
        if (CloseAfterLastFrame::needed()) {
            m_closeAfterLastFrame = new CloseAfterLastFrame(*this);
        }
    }
    hide_bodies(m_shapes);
    m_canvas->refresh();
    describe_picture();

    // One interval back, so the first check is due at once whatever the count: left at 0, a negative
    // count (uptime past 2^31 ms) would look 24 days early to the wrap-safe test.
    m_world.lastTick = static_cast<int32_t>(static_cast<uint32_t>(m_clock.tick_count()) - FRAME_MS);
    m_frameDue->start(0);
}

int MainWindow::run()
{
    // Explicitly: a window closed while hidden (minimised from outside, say) is no "last window closed".
    connect(this, &MainWindow::unloaded, qApp, &QCoreApplication::quit);
    on_load();
    return QApplication::exec();
}

void MainWindow::on_frame_due()
{
    if (!m_world.running) {
        return;
    }
    if (platform::is_due(m_clock.tick_count(), m_world.lastTick, FRAME_MS)) {
        run_due_frame();
    }
    arm_frame_timer();
}

void MainWindow::run_due_frame()
{
    m_world.lastTick = m_clock.tick_count();
    if (m_world.simulating) {
        run_frame(m_world, m_shapes, RespawnRule{m_check1->isChecked(), m_minSpeed, &m_random});
        m_canvas->refresh();
        // At the tick the frame began with: the clock is read once a frame, before the passes.
        describe_picture(m_world.lastTick);
    }
    emit frame_began();
}

void MainWindow::arm_frame_timer()
{
    // Before the first start a due frame only records the tick, which nothing reads before the start
    // sets it anew: nothing to wake for then. Nor with no asteroid, where both passes do nothing. (Once
    // every asteroid is captured the frames go on: the hidden ones still move and pass on the bearing
    // of their last pair, which the next scenario's first pair reads where its offset is exactly 0.)
    // A description that waits for its second is written by a frame as soon as one is due, as by the
    // tick: the frames keep to their beat until then.
    if (!m_world.running) {
        return;
    }
    if (!m_alwaysAwake &&
        (!m_world.simulating || (m_world.asteroidCount == 0 && !m_canvas->description_waits()))) {
        return;
    }
    // Late (a long frame): a zero timer, which lets the pending events run first and then goes
    // straight on to the next frame, never two to catch up. The clock may also read a millisecond
    // short of the timer's own: the check then comes again a little later.
    const int32_t untilDue = FRAME_MS - platform::ticks_between(m_world.lastTick, m_clock.tick_count());
    m_frameDue->start(std::clamp<int32_t>(untilDue, 0, FRAME_MS));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    m_world.running = false;
    m_frameDue->stop();
    m_tastiera->stop();  // no pan draws a frame while the close waits
    if (m_closeAfterLastFrame != nullptr && m_closeAfterLastFrame->holds_close()) {
        event->ignore();
        return;
    }
    event->accept();
    emit unloaded();
}

void MainWindow::on_cmdOrbit_clicked()
{
    OptionTexts texts;
    for (const OptionFieldInfo& info : OPTION_FIELDS) {
        texts.*info.text = text_field(*m_frame1, info.field)->text().toStdString();
    }
    texts.proportional = m_check2->isChecked();
    const auto checked = validate_options(texts);
    if (const auto* error = std::get_if<OptionError>(&checked)) {
        show_option_error(*error);
        return;
    }
    const auto& options = std::get<Options>(checked);
    close_panel();
    m_minSpeed = options.minSpeed;
    start_scenario(m_world, m_shapes, options, m_clock.tick_count(), m_random);
    m_canvas->refresh();
    describe_picture();
    arm_frame_timer();  // the start set lastTick: the first frame is 25 ms from now
    // After the focus has landed on OPZIONI, which a screen reader says first.
    announce(start_line(m_world.starCount, m_world.asteroidCount));
}

void MainWindow::show_option_error(const OptionError& error)
{
    QLineEdit* field = text_field(*m_frame1, error.field);
    clear_option_error();
    // Beside the panel, level with the field; never a modal box, which would stop the frame loop.
    constexpr int WIDTH = 240;
    const QString message = QString::fromStdString(error.message);
    m_optionError->setText(message);
    const int height = m_optionError->heightForWidth(WIDTH);
    const QPoint fieldTop = field->mapTo(this, QPoint(0, 0));
    m_optionError->setGeometry(m_frame1->x() - 8 - WIDTH, fieldTop.y(), WIDTH, height);
    // Named before it takes the focus, so that a screen reader reads the message with the field, first
    // and once: through the field's name, not its description, which comes after the value.
    m_errorField = field;
    lead_name_with(field, message);
    m_optionError->announce();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void MainWindow::clear_option_error()
{
    m_optionError->hide();
    if (m_errorField != nullptr) {
        lead_name_with(m_errorField, {});
        m_errorField = nullptr;
    }
}

QString MainWindow::resting_description(const QLineEdit* field) const
{
    if (field == m_text1) {
        return m_label4->text();
    }
    if (field == m_text3) {
        return m_label7->text();
    }
    return {};
}

// Opening and closing, the control that keeps the focus is shown and focused before the others go, so
// no control on its way out receives it.
void MainWindow::on_opz_clicked()
{
    m_command3->show();
    m_cmdOrbit->show();
    m_frame1->show();
    m_cmdOrbit->setFocus(Qt::OtherFocusReason);
    m_opz->hide();
}

void MainWindow::on_Command3_clicked()
{
    close_panel();
}

void MainWindow::close_panel()
{
    clear_option_error();
    m_opz->show();
    m_opz->setFocus(Qt::OtherFocusReason);
    m_command3->hide();
    m_cmdOrbit->hide();
    m_frame1->hide();
}

void MainWindow::on_Command1_clicked()
{
    if (m_zoomStep <= -MAX_ZOOM_STEPS) {
        return;
    }
    zoom(m_world, m_shapes, m_scale, Zoom::Out);
    --m_zoomStep;
    update_zoom_buttons();
    m_canvas->refresh();
    describe_picture();
    announce(zoom_line(m_zoomStep, m_zoomStep <= -MAX_ZOOM_STEPS));
}

void MainWindow::on_Command2_clicked()
{
    if (m_zoomStep >= MAX_ZOOM_STEPS) {
        return;
    }
    zoom(m_world, m_shapes, m_scale, Zoom::In);
    ++m_zoomStep;
    update_zoom_buttons();
    m_canvas->refresh();
    describe_picture();
    announce(zoom_line(m_zoomStep, m_zoomStep >= MAX_ZOOM_STEPS));
}

void MainWindow::update_zoom_buttons()
{
    // Unavailable rather than disabled: a disabled button would hand the focus to its partner, and the
    // next Space would zoom back the other way.
    m_command1->set_available(m_zoomStep > -MAX_ZOOM_STEPS);
    m_command2->set_available(m_zoomStep < MAX_ZOOM_STEPS);
}

void MainWindow::on_tastiera_timeout()
{
    m_tickQueued = false;
    m_lastTickAt = m_clock.tick_count();
    if (m_tastiera->interval() != PAN_INTERVAL_MS) {
        m_tastiera->start(PAN_INTERVAL_MS);  // the first tick of keep_ticking(), on the beat: back to 50 ms
    }
    const bool described = m_canvas->describe(m_clock.tick_count(), m_zoomStep);
    PanKeys keys;
    keys.right = m_keys.query(platform::VK_RIGHT) != 0;
    keys.left = m_keys.query(platform::VK_LEFT) != 0;
    keys.down = m_keys.query(platform::VK_DOWN) != 0;
    keys.up = m_keys.query(platform::VK_UP) != 0;
    const bool panning = keys.right || keys.left || keys.down || keys.up;
    if (panning) {
        pan_view(keys);
    }
    // Nothing while an arrow is held; once all are up, where the view now is.
    if (m_panned && !panning) {
        m_announcer->say(view_line(m_world.viewX, m_world.viewY), m_clock.tick_count());
    }
    m_panned = panning;
    m_announcer->tick(m_clock.tick_count());
    // Asleep until an arrow goes down again, unless a line or the picture's description still waits.
    if (!m_pollKeys && !panning && described && !m_announcer->holding_back()) {
        m_tastiera->stop();
    }
}

void MainWindow::pan_view(PanKeys keys)
{
    pan_tick(m_world, m_shapes, keys);
    m_canvas->refresh();
}

void MainWindow::on_arrow_pressed()
{
    // Already panning on the beat of an earlier press, or asking all along: the next tick sees it.
    if (m_tickQueued || (m_tastiera->isActive() && (m_pollKeys || m_panned))) {
        return;
    }
    // The first tick at once, as the press is taken in, even where the tick runs for a line or the
    // description; then every 50 ms from it while an arrow is held.
    m_tastiera->start(PAN_INTERVAL_MS);
    m_tickQueued = true;
    QMetaObject::invokeMethod(m_tastiera, "timeout", Qt::QueuedConnection);
}

void MainWindow::keep_ticking()
{
    if (m_tastiera->isActive()) {
        return;
    }
    // On the beat of the last tick, or of the window's creation: where the always-running timer ticks.
    const int32_t since = platform::ticks_between(m_lastTickAt, m_clock.tick_count());
    m_tastiera->start(PAN_INTERVAL_MS - std::max(since, 0) % PAN_INTERVAL_MS);
}

void MainWindow::describe_picture(std::optional<int32_t> now)
{
    // A change held back by the description's second is told by a later tick.
    if (!m_canvas->describe(now.value_or(m_clock.tick_count()), m_zoomStep)) {
        keep_ticking();
        if (!m_frameDue->isActive()) {
            arm_frame_timer();
        }
    }
}

void MainWindow::announce(const QString& line)
{
    m_announcer->say(line, m_clock.tick_count());
    if (m_announcer->holding_back()) {
        keep_ticking();
    }
}
