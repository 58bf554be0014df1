# SPDX-License-Identifier: MIT
"""The page in Debian's headless Chromium and Firefox ESR, driven through their protocols as a user would: the
keyboard (and a mouse or a finger where it says). Checks that the page loads with the program focused and no console errors, that the
panel is drawn, that a refused value shows its message, that INIZIO makes the picture move, that a zoom
step halves the border and an arrow pans it, that the live regions hear the program's lines, that the
page is drawn at the device's resolution; then at laptop sizes, browser zoom and phones (touch): the
window's client area within the page, no page scroll, every control drawn, a click or a tap on INIZIO
starts; the same again after each change of size, zoom and phone at run time, with a finger's drag
panning the arrows' steps; on a phone a tapped field taking the keys with nothing moved, and a check box
ticked by taps; that it runs without WebGL and opened from a disk; that Tab stays in the panel and Esc
leaves it for the page, as the page says; that a screen reader finds every control named in the
accessibility tree, follows Tab and works them by its own commands; that it shows it
is loading while the program downloads, and that a browser without WebAssembly gets a message.

Usage: page_test.py FOLDER [--browser chromium|firefox]... (FOLDER: the unpacked zip; by default
Chromium through the DevTools protocol, then Firefox ESR through WebDriver BiDi). Prints one line per
check and the figures it measured, and where a browser's emulation falls short.
"""

import argparse
import sys
import time
from pathlib import Path

from PIL import ImageChops

sys.path.insert(0, str(Path(__file__).resolve().parent))
import bidi  # noqa: E402
import devtools  # noqa: E402
import serve  # noqa: E402

BROWSERS = {"chromium": devtools.Browser, "firefox": bidi.Browser}
Browser = devtools.Browser  # the one the checks open, set by run_checks

BORDER = (128, 128, 255)  # the universe's border, LIGHT_BLUE
CLIENT = (1000, 700)  # the window's client area, logical pixels
PANEL = (856, 0, 1001, 273)  # Frame1, client coordinates
UNIVERSE_SAMPLE = (80, 80, 800, 620)  # inside the border, left of the panel

CHECKS = []

# Qt draws each window on a canvas of its own, in a shadow tree inside the page's screen element; while
# a field has had the focus, the keys go to its hidden text input on the page (which Qt marks with a
# property of that name).
WINDOW_CANVAS = ("document.getElementById('qt-shadow-container').shadowRoot"
                 ".querySelector('.qt-window canvas.qt-window-content')")
PROGRAM_FOCUSED = ("(document.activeElement === document.getElementById('qt-shadow-container')"
                   " || 'data-qinputcontext' in document.activeElement)")


def ok(what):
    CHECKS.append(what)
    print(f"ok - {what}", flush=True)


def require(condition, what):
    if not condition:
        raise AssertionError(what)


def colour_mask(image, rgb, tolerance=12):
    bands = [band.point(lambda v, c=c: 255 if abs(v - c) <= tolerance else 0) for band, c in zip(image.split(), rgb)]
    return ImageChops.multiply(ImageChops.multiply(bands[0], bands[1]), bands[2])


def lit_fraction(image):
    """The share of pixels that are not black."""
    lit = image.convert("L").point(lambda v: 255 if v > 40 else 0)
    return lit.histogram()[255] / (image.width * image.height)


def changed_pixels(a, b):
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 40 else 0)
    return diff.histogram()[255]


class Page:
    """The page in one browser, and where the program's client area lies in its screenshots."""

    def __init__(self, browser, url):
        self.browser = browser
        self.url = url
        self.origin = None  # the client area's top-left, device pixels
        self.scale = None  # device pixels per logical pixel: the window's fit times the pixel ratio

    def load(self):
        b = self.browser
        began = time.monotonic()
        b.navigate(self.url)
        b.wait_for(f"location.href === {self.url!r} && document.readyState === 'complete'", "the page", 60)
        # The first picture: the border drawn at the client area's top-left, its left side as tall as the
        # client area (before a start the border reaches past the area's right and bottom edges).
        deadline = time.monotonic() + 60
        while True:
            shot = b.screenshot()
            self.measure()
            box = self.scale and self.border_box(shot)
            # Within a device pixel of the top-left, whatever the scale.
            if box and max(box[0], box[1]) * self.scale <= 1.5 and box[3] - box[1] > 0.9 * CLIENT[1]:
                break
            require(time.monotonic() < deadline, "no picture of the program within 60 s")
            time.sleep(0.05)
        self.first_picture_s = time.monotonic() - began
        return shot

    def canvas_rect(self):
        """The client area on the page: left, top, width, height in CSS pixels, or None."""
        return self.browser.evaluate(
            "(() => { const c = document.getElementById('qt-shadow-container')"
            "?.shadowRoot.querySelector('.qt-window canvas.qt-window-content');"
            " if (!c) return null; const r = c.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")

    def measure(self):
        """Where the client area is and how big, from the page: after a load or a change of size."""
        rect = self.canvas_rect()
        ratio = self.browser.evaluate("devicePixelRatio")
        self.scale = None if not rect else rect[2] / CLIENT[0] * ratio
        if rect:
            self.origin = (round(rect[0] * ratio), round(rect[1] * ratio))
        return rect

    def client(self, shot, box):
        """The part of a screenshot at `box`, in client coordinates (logical pixels)."""
        s = self.scale
        x, y = self.origin
        return shot.crop((round(x + box[0] * s), round(y + box[1] * s), round(x + box[2] * s), round(y + box[3] * s)))

    def border_box(self, shot):
        """The border's bounding box in client coordinates, or None."""
        s = self.scale
        box = colour_mask(self.client(shot, (0, 0, 1000, 700)), BORDER).getbbox()
        return None if box is None else tuple(v / s for v in box)

    def pen_width(self, shot):
        """How many device pixels wide the border's left side is, halfway down."""
        row = colour_mask(self.client(shot, (0, 300, 6, 301)), BORDER).crop((0, 0, round(6 * self.scale), 1))
        return row.histogram()[255]

    def page_point(self, x, y):
        """A point of the client area (logical pixels) on the page, CSS pixels."""
        left, top, width, _ = self.canvas_rect()
        fit = width / CLIENT[0]
        return left + x * fit, top + y * fit

    def keys(self, *names):
        table = {
            "Tab": ("Tab", "Tab", 9, "", 0),
            "Shift+Tab": ("Tab", "Tab", 9, "", 8),
            "End": ("End", "End", 35, "", 0),
            "Backspace": ("Backspace", "Backspace", 8, "", 0),
            "Space": (" ", "Space", 32, " ", 0),
            "Left": ("ArrowLeft", "ArrowLeft", 37, "", 0),
        }
        for name in names:
            self.browser.key(*table[name])

    def replace_field_text(self, text):
        self.keys("End", *["Backspace"] * 8)
        self.browser.type_text(text)

    def region_lines(self, region):
        return self.browser.evaluate(
            f"[...document.getElementById('{region}').children].map(p => p.textContent)")

    def wait_line(self, region, line, deadline_s=10):
        self.browser.wait_for(
            f"[...document.getElementById('{region}').children].some(p => p.textContent === {line!r})",
            f"{line!r} in the {region} region", deadline_s)


def console_clean(browser, what):
    problems = browser.console_problems()
    require(not problems, f"{what}: the console has: {problems}")


def browser_options():
    # Headless Chromium has no GPU here. Qt 6.8 draws the widgets through each canvas's 2D context and
    # asks for no WebGL, so nothing needs SwiftShader.
    return []


def interaction(url):
    with Browser(extra=browser_options()) as b:
        b.set_viewport(1280, 1000, 1)  # room for the window at scale 1
        page = Page(b, url)
        shot = page.load()
        ok(f"the page loads and shows the program ({page.first_picture_s:.2f} s to the first picture)")
        require(b.evaluate(PROGRAM_FOCUSED), "the program has no keyboard focus at load")
        require(b.evaluate("document.getElementById('status').hidden"), "the loading indicator stays")
        ok("the keyboard focus is on the program at load")

        panel = lit_fraction(page.client(shot, PANEL))
        universe = lit_fraction(page.client(shot, UNIVERSE_SAMPLE))
        require(panel > 0.6, f"the panel is not drawn ({panel:.0%} of it lit)")
        require(universe == 0, f"the universe is not black before a start ({universe:.2%} lit)")
        ok(f"the panel is there ({panel:.0%} of its area drawn, the universe black)")
        require(page.pen_width(shot) == 2, f"the border's pen is {page.pen_width(shot)} pixels wide, not 2")

        # INIZIO has the focus; Tab goes to the asteroids' field.
        message_area = (560, 0, 850, 140)
        before = page.client(shot, message_area)
        page.keys("Tab")
        page.replace_field_text("400")
        page.keys("Shift+Tab", "Space")
        page.wait_line("alerts", "Quanti asteroidi, inserire un numero intero da 0 a 360.")
        time.sleep(0.2)
        shot = b.screenshot()
        require(changed_pixels(before, page.client(shot, message_area)) > 500,
                "the refused value's message is not shown beside the panel")
        require(lit_fraction(page.client(shot, UNIVERSE_SAMPLE)) == 0, "a refused start started")
        ok("a refused value shows its message and the alert region says it")

        # The refused field has the focus: 360 asteroids, then two fields on, 35 stars.
        page.replace_field_text("360")
        page.keys("Tab", "Tab")
        page.replace_field_text("35")
        page.keys("Shift+Tab", "Shift+Tab", "Shift+Tab", "Space")
        page.wait_line("news", "Avviato, 35 stelle, 360 asteroidi")
        a = page.client(b.screenshot(), (0, 0, 850, 700))
        time.sleep(0.3)
        shot = b.screenshot()
        moved = changed_pixels(a, page.client(shot, (0, 0, 850, 700)))
        require(moved > 200, f"the picture does not move after INIZIO ({moved} pixels changed)")
        ok(f"INIZIO makes the picture move ({moved} pixels changed in 0.3 s) and the news region says it")

        box = page.border_box(shot)
        require(box is not None and box[0] <= 1 and box[1] <= 1 and box[3] >= 698,
                f"the border is not at the top-left, full height, before a zoom: {box}")
        # OPZIONI has the focus after a start; Tab goes on to "Zoom -".
        page.keys("Tab", "Space")
        page.wait_line("news", "Zoom, meno 1")
        time.sleep(0.1)
        zoomed = page.border_box(b.screenshot())
        require(zoomed is not None, "no border after Zoom -")
        width, height = zoomed[2] - zoomed[0], zoomed[3] - zoomed[1]
        require(abs(width - 500) <= 2 and abs(height - 350) <= 2,
                f"Zoom - does not halve the 1000 x 700 border: {width} x {height}")
        ok(f"a zoom step halves the border (now {width:g} x {height:g}) and the news region says it")

        page.keys("Left")
        page.wait_line("news", "Visuale 100 a sinistra")
        time.sleep(0.1)
        panned = page.border_box(b.screenshot())
        # 100 units to the right on the picture, drawn at half size.
        require(panned is not None and abs(panned[0] - zoomed[0] - 50) <= 1 and abs(panned[1] - zoomed[1]) <= 1,
                f"Left does not move the border 50 pixels right: {zoomed} -> {panned}")
        ok("an arrow pans the view and the news region says where it is")

        console_clean(b, "after the interaction")
        ok("no errors or warnings on the console")


def sharpness(url):
    with Browser(extra=browser_options()) as b:
        b.set_viewport(1280, 1000, 2)
        page = Page(b, url)
        shot = page.load()
        css, backing = b.evaluate(
            f"(() => {{ const c = {WINDOW_CANVAS};"
            " return [c.getBoundingClientRect().width, c.width]; })()")
        require(abs(backing - 2 * css) <= 2, f"the canvas is {backing} pixels for {css} CSS pixels at ratio 2")
        # The border's pen, 2 logical pixels, is 4 device pixels of its own colour: drawn, not stretched.
        pen = page.pen_width(shot)
        require(pen == 4, f"the border's pen is {pen} device pixels wide at ratio 2, not 4")
        console_clean(b, "at ratio 2")
        ok(f"sharp at device pixel ratio 2 (a {backing:g}-pixel canvas for {css:g} CSS pixels)")


def while_loading(folder):
    # Served at 8 MB/s (neither browser's own throttling: BiDi has none): the program takes about 1.5 s
    # to come, long enough to see the page wait for it.
    server = serve.start(folder, bytes_per_s=8e6)
    try:
        with Browser(extra=browser_options()) as b:
            b.navigate(f"http://127.0.0.1:{server.server_address[1]}/index.html")
            b.wait_for("document.readyState === 'complete' && !document.getElementById('status').hidden"
                       " && !document.getElementById('loading').hidden"
                       " && document.getElementById('message').textContent.startsWith('Caricamento')",
                       "the loading indicator")
            b.wait_for("document.getElementById('status').hidden", "the program after loading", 60)
            ok("a loading indicator shows while the program downloads, and goes once it runs")
    finally:
        server.shutdown()


def without_webassembly(url):
    with Browser(extra=browser_options()) as b:
        b.add_init_script("delete globalThis.WebAssembly;")
        b.navigate(url)
        text = b.wait_for(
            "(() => { const s = document.getElementById('status');"
            " return !s.hidden && s.getAttribute('role') === 'alert' && document.getElementById('loading').hidden"
            " && document.getElementById('message').textContent; })()",
            "the message for a browser without WebAssembly")
        require("WebAssembly" in text, f"the message does not name WebAssembly: {text!r}")
        ok("a browser without WebAssembly gets a message saying so")


# Where the page is opened: screens less the browser's bars, a phone both ways, the narrowest phone,
# and browser zoom (CSS pixels fewer or more, each as many device pixels).
VIEWPORTS = [
    # what, CSS pixels wide and tall, device pixels per CSS pixel, touch
    ("1366 x 768 less the browser's bars", 1366, 657, 1, False),
    ("1280 x 800 less the bars", 1280, 720, 1, False),
    ("1536 x 864 less the bars", 1536, 730, 1, False),
    ("1920 x 1080", 1920, 1080, 1, False),
    ("1920 x 1080 at browser zoom 67 %", 2866, 1612, 0.67, False),
    ("1920 x 1080 at browser zoom 150 %", 1280, 720, 1.5, False),
    ("a phone, 390 x 844 at ratio 3", 390, 844, 3, True),
    ("the phone turned, 844 x 390", 844, 390, 3, True),
    ("the narrowest, 320 x 568 at ratio 2", 320, 568, 2, True),
    # Clicked, not tapped, well below scale 1: where a click once landed a title bar's height too high.
    ("a short window, 1280 x 600", 1280, 600, 1, False),
    ("a small window, 844 x 390", 844, 390, 1, False),
]

# Controls and how much of each is drawn at least (fields white, buttons and boxes grey), client
# coordinates: what broke below scale 1 before.
CONTROLS = [
    ("Quanti asteroidi", (912, 24, 937, 43), 0.7),
    ("Gravita' stelle", (944, 56, 993, 75), 0.7),
    ("N° stelle", (912, 88, 937, 107), 0.7),
    ("Velocita' minima", (944, 120, 969, 139), 0.7),
    ("Grandezza universo", (944, 160, 969, 179), 0.7),
    ("INIZIO", (952, 272, 1001, 297), 0.6),
    ("Zoom -", (912, 328, 961, 353), 0.6),
    ("Zoom +", (912, 352, 961, 377), 0.6),
]
INIZIO = (976, 284)


def fitted_and_whole(page, what):
    """The window's client area lies whole within the page, which does not scroll, and every control is
    drawn."""
    b = page.browser
    scroll = b.evaluate("[document.documentElement.scrollWidth, document.documentElement.scrollHeight,"
                        " innerWidth, innerHeight]")
    require(scroll[0] <= scroll[2] and scroll[1] <= scroll[3], f"{what}: the page scrolls: {scroll}")
    left, top, width, height = page.canvas_rect()
    require(left >= 0 and top >= 0 and left + width <= scroll[2] + 0.5 and top + height <= scroll[3] + 0.5,
            f"{what}: the window's client area at {left:.0f},{top:.0f}, {width:.0f} x {height:.0f}, is not "
            f"within the page's {scroll[2]} x {scroll[3]}")
    shot = b.screenshot()
    for name, box, least in CONTROLS:
        lit = lit_fraction(page.client(shot, box))
        require(lit >= least, f"{what}: {name} is not drawn ({lit:.0%} of it)")
    return shot


def every_size(url):
    with Browser(extra=browser_options()) as b:
        for what, width, height, ratio, touch in VIEWPORTS:
            b.set_viewport(width, height, ratio, touch)
            page = Page(b, url)
            page.load()
            fitted_and_whole(page, what)
            x, y = page.page_point(*INIZIO)
            if touch:
                b.touch([(x, y)])
            else:
                b.click(x, y)
            page.wait_line("news", "Avviato, 1 stella, 300 asteroidi")
            ok(f"{what}: the window whole at scale {page.scale / ratio:.2f}, every control drawn, "
               f"INIZIO {'tapped' if touch else 'clicked'} starts")
        console_clean(b, "at every size")


# Changes made while the program runs, each from the last: a resize and back, browser zoom out and in,
# a phone and the phone turned (what, CSS pixels wide and tall, device pixels per CSS pixel, touch).
CHANGES = [
    ("1920 x 1080", 1920, 1080, 1, False),
    ("resized to 1366 x 657", 1366, 657, 1, False),
    ("back to 1920 x 1080", 1920, 1080, 1, False),
    ("zoomed to 67 %", 2866, 1612, 0.67, False),
    ("zoomed to 150 %", 1280, 720, 1.5, False),
    ("resized to 1280 x 720", 1280, 720, 1, False),
    ("resized to 1536 x 730", 1536, 730, 1, False),
    ("a phone, 390 x 844 at ratio 3", 390, 844, 3, True),
    ("the phone turned, 844 x 390", 844, 390, 3, True),
]
OPZIONI = (972, 12)
STEP = 100  # the arrows' pan step, world units: client pixels before any zoom


def largest_fit(page):
    """The largest scale at which the window's client area would lie whole in the page's element."""
    width, height = page.browser.evaluate(
        "(() => { const r = document.querySelector('main').getBoundingClientRect();"
        " return [r.width, r.height]; })()")
    return min(width / CLIENT[0], height / CLIENT[1])


def wait_fitted(page, what, deadline_s=10):
    """Polls until the window is fitted to the page again: within it, no scroll, every control drawn,
    and as large as fits to the fit's step (a twentieth) or at scale 1."""
    deadline = time.monotonic() + deadline_s
    while True:
        try:
            page.measure()
            fit = page.scale / page.browser.evaluate("devicePixelRatio")
            room = largest_fit(page)
            require(fit > min(1, room) - 0.06, f"{what}: the window at scale {fit:.3f} where {room:.3f} fits")
            return fitted_and_whole(page, what), fit
        except (AssertionError, TypeError):
            if time.monotonic() > deadline:
                raise


def starts(page, touch, what):
    """A click or a tap on INIZIO starts a scenario (one more start line in the news region)."""
    line = "Avviato, 1 stella, 300 asteroidi"
    # The lines said so far marked, as the region keeps only the last few.
    page.browser.evaluate("[...document.getElementById('news').children].forEach(p => p.dataset.before = '')")
    x, y = page.page_point(*INIZIO)
    page.browser.touch([(x, y)]) if touch else page.browser.click(x, y)
    page.browser.wait_for(f"[...document.getElementById('news').children].some(p => !('before' in p.dataset)"
                          f" && p.textContent === {line!r})",
                          f"{what}: a start after INIZIO {'tapped' if touch else 'clicked'}", 10)


def border_left(page, shot):
    """Where the border's left side is, client pixels, or None: its colour blended with the black at any
    pixel ratio (a fractional ratio leaves no pixel of the colour itself), left of the panel."""
    red, _, blue = page.client(shot, (0, 0, 850, 700)).split()
    box = ImageChops.subtract(blue, red).point(lambda v: 255 if v > 40 else 0).getbbox()
    return None if box is None else box[0] / page.scale


def drag_pans(page, what):
    """After a start: a finger dragged 2.5 steps to the right across the universe moves the border two
    steps right, as the left arrow twice, and the news region says where the view is."""
    b = page.browser
    left = border_left(page, b.screenshot())
    require(left is not None and left <= 1.5, f"{what}: the border is not at the left before the drag: {left}")
    points = [page.page_point(300 + dx, 400) for dx in range(0, 251, 25)]
    b.touch(points)
    deadline = time.monotonic() + 10
    while True:
        moved = border_left(page, b.screenshot())
        if moved is not None and abs(moved - left - 2 * STEP) <= 1.5:
            break
        require(time.monotonic() < deadline, f"{what}: a drag of 2.5 steps did not move the border 2 steps: "
                                             f"{left} -> {moved}")
        time.sleep(0.05)
    page.wait_line("news", "Visuale 200 a sinistra")


def refit_at_run_time(url):
    with Browser(extra=browser_options()) as b:
        page = None
        for what, width, height, ratio, touch in CHANGES:
            b.set_viewport(width, height, ratio, touch)
            if page is None:
                page = Page(b, url)
                page.load()
            _, fit = wait_fitted(page, what)
            starts(page, touch, what)
            drag_pans(page, what)
            # OPZIONI opens the panel again for the next size.
            x, y = page.page_point(*OPZIONI)
            b.touch([(x, y)]) if touch else b.click(x, y)
            ok(f"{what}, at run time: fitted again (scale {fit:.2f}), every control drawn, INIZIO "
               f"{'tapped' if touch else 'clicked'} starts, a drag pans two steps")
        console_clean(b, "after the changes of size")


def field_keeps_the_view(url):
    """On a phone a tap on a field gives it the keys (the on-screen keyboard's) and moves nothing: no
    scroll of the page or of any element, the window where it was."""
    with Browser(extra=browser_options()) as b:
        b.set_viewport(390, 844, 3, touch=True)
        page = Page(b, url)
        page.load()
        before = page.canvas_rect()
        scrolled = ("(() => { const all = [document.scrollingElement, ...document.querySelectorAll('*'),"
                    " ...document.getElementById('qt-shadow-container').shadowRoot.querySelectorAll('*')];"
                    " return [scrollX, scrollY, visualViewport.offsetLeft, visualViewport.offsetTop,"
                    " ...all.map(e => e.scrollLeft + e.scrollTop)].filter(v => v !== 0).length; })()")
        b.touch([page.page_point(924, 33)])  # "Quanti asteroidi"
        b.wait_for("'data-qinputcontext' in document.activeElement", "the keys in the field after a tap", 5)
        for _ in range(3):
            b.key("Backspace", "Backspace", 8)
        b.type_text("400")
        b.touch([page.page_point(*INIZIO)])
        page.wait_line("alerts", "Quanti asteroidi, inserire un numero intero da 0 a 360.")
        require(b.evaluate(scrolled) == 0, "a tap on a field scrolled the page or an element")
        # Nor did the page grow past the phone's screen (a phone's browser then lays it out wider and
        # shows it smaller), nor can it be scrolled, which the on-screen keyboard's coming would do to
        # bring the keys' element into view.
        extent = b.evaluate("[document.documentElement.scrollWidth, document.documentElement.scrollHeight,"
                            " innerWidth, innerHeight, visualViewport.scale]")
        require(extent == [390, 844, 390, 844, 1],
                f"after a tap on a field the page is {extent[0]} x {extent[1]}, laid out {extent[2]} x "
                f"{extent[3]} at {extent[4]}, on a phone of 390 x 844")
        after = page.canvas_rect()
        require(after == before, f"a tap on a field moved the window: {before} -> {after}")
        console_clean(b, "a field tapped")
        ok("on a phone a tapped field takes the keys, and nothing scrolls or moves")


def tap_ticks(url):
    """On a phone a tap on a check box's box clears it and a second tap ticks it again."""
    with Browser(extra=browser_options()) as b:
        b.set_viewport(390, 844, 3, touch=True)
        page = Page(b, url)
        page.load()
        indicator = (872, 224, 890, 265)  # the left of "Gravita' proporzianale...", ticked at the start
        ticked = page.client(b.screenshot(), indicator)
        shots = []
        for _ in range(2):
            b.touch([page.page_point(880, 232)])
            deadline = time.monotonic() + 5
            while True:
                shot = page.client(b.screenshot(), indicator)
                if changed_pixels(shot, shots[-1] if shots else ticked) > 20:
                    break
                require(time.monotonic() < deadline, "a tap on the check box changed nothing")
                time.sleep(0.05)
            shots.append(shot)
        require(changed_pixels(shots[1], ticked) == 0, "two taps do not bring the tick back as it was")
        console_clean(b, "check box tapped")
        ok("on a phone a tap clears the check box and another ticks it again")


def without_webgl(url):
    with Browser(extra=browser_options()) as b:
        b.set_viewport(1280, 1000, 1)
        # As a browser whose GPU is blocked: no WebGL context of any kind.
        b.add_init_script("""
            const getContext = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                return /webgl/i.test(kind) ? null : getContext.call(this, kind, ...rest);
            };""")
        page = Page(b, url)
        shot = page.load()
        panel = lit_fraction(page.client(shot, PANEL))
        require(panel > 0.6, f"without WebGL the panel is not drawn ({panel:.0%} of it lit)")
        b.click(*page.page_point(*INIZIO))
        page.wait_line("news", "Avviato, 1 stella, 300 asteroidi")
        console_clean(b, "without WebGL")
        ok("without WebGL the program is drawn and starts")


def from_a_disk(folder):
    with Browser(extra=browser_options()) as b:
        b.set_viewport(1280, 1000, 1)
        page = Page(b, (folder / "index.html").resolve().as_uri())
        began = time.monotonic()
        page.load()
        b.click(*page.page_point(*INIZIO))
        page.wait_line("news", "Avviato, 1 stella, 300 asteroidi")
        console_clean(b, "from a disk")
        ok(f"opened from a disk (file:), the program shows ({page.first_picture_s:.2f} s) and starts "
           f"({time.monotonic() - began:.2f} s in all)")


def way_out(url):
    with Browser(extra=browser_options()) as b:
        b.set_viewport(1280, 1000, 1)
        page = Page(b, url)
        page.load()
        # Tab and Shift+Tab go round the panel, as on the desktop; Esc leaves for the page.
        page.keys(*["Tab"] * 25, *["Shift+Tab"] * 25)
        require(b.evaluate(PROGRAM_FOCUSED), "Tab took the focus out of the program")
        b.key("Escape", "Escape", 27)
        b.wait_for("document.activeElement === document.getElementById('after')", "the focus after Esc", 5)
        keys = b.evaluate("document.getElementById('keys').textContent")
        require("Esc porta la tastiera fuori dal programma" in keys, f"the page does not say how to leave: {keys!r}")
        require(b.evaluate("document.getElementById('screen').getAttribute('aria-describedby').split(' ')"
                           ".includes('keys')"), "the program's element is not described by the keys")
        ok("Tab stays in the panel, Esc takes the focus to the page after the program, as the page says")


# What a screen reader is told of each control, as on the desktop: role, name, value, description and
# the states that matter (None: not checked). The picture first, then the panel in the window's order.
READER_CONTROLS = [
    # role, name, value, description, checked, disabled
    ("image", "Universo", None, "Stelle: 0, asteroidi ancora visibili: 0, zoom: 0", None, False),
    ("textbox", "Quanti asteroidi", "300", "max 350", None, False),
    ("textbox", "Gravita' stelle", "3000", "", None, False),
    ("textbox", "Numero di stelle", "1", "max 30", None, False),
    ("textbox", "Velocita' minima asteroidi", "3", "", None, False),
    ("textbox", "Grandezza universo", "1", "", None, False),
    ("checkbox", "Rinascita asteroidi ", None, "Opzione non disponibile", "false", True),
    ("checkbox", "Gravita' proporzianale alla massa delle stelle", None, "", "true", False),
    ("button", "INIZIO", None, "", None, False),
    ("button", "Zoom meno", None, "Dimezza l'immagine", None, False),
    ("button", "Zoom più", None, "Raddoppia l'immagine", None, False),
]
# The desktop's Tab order from INIZIO, hidden buttons and the unavailable box passed over.
READER_TAB_ORDER = ["Quanti asteroidi", "Gravita' stelle", "Numero di stelle", "Velocita' minima asteroidi",
                    "Grandezza universo", "Gravita' proporzianale alla massa delle stelle", "Zoom meno",
                    "Zoom più", "INIZIO"]
READER_ROLES = {"button", "checkbox", "textbox", "image"}


def reader_controls(b):
    """The controls a screen reader finds in the page's accessibility tree: named nodes of the roles the
    panel has, less Qt's own hidden input."""
    return [n for n in b.accessibility_tree() if n["role"] in READER_ROLES and n["name"]]


def reader_node(b, role, name):
    """The one node of this role and name, as a reader's search for it finds it (DevTools' queryAXTree)."""
    found = b.accessibility_query(name=name, role=role)
    require(len(found) == 1, f"the accessibility tree has {len(found)} {role} named {name!r}")
    return found[0]


def reader_focus(b):
    """The name of the control a screen reader is on: the focused node, or its active descendant."""
    nodes = b.accessibility_tree()
    # The document is said focused too while an element in it is.
    focused = [n for n in nodes if n["properties"].get("focused") and n["role"] != "RootWebArea"]
    require(len(focused) == 1, f"{len(focused)} elements have the focus")
    if focused[0]["active"] is None:
        return focused[0]["name"]
    return next((n["name"] for n in nodes if n["node"] == focused[0]["active"]), None)


def wait_reader(b, what, test, deadline_s=10):
    """Polls the accessibility tree until `test(tree)` holds."""
    deadline = time.monotonic() + deadline_s
    while not test(b):
        if time.monotonic() > deadline:
            shown = [(n["role"], n["name"], n["value"]) for n in reader_controls(b)]
            raise AssertionError(f"the accessibility tree never showed {what}: it has {shown}")
        time.sleep(0.05)


def reader_tree(url):
    with Browser(extra=browser_options()) as b:
        b.set_viewport(1280, 1000, 1)
        page = Page(b, url)
        page.load()
        found = [(n["role"], n["name"], n["value"], n["description"], n["properties"].get("checked"),
                  bool(n["properties"].get("disabled"))) for n in reader_controls(b)]
        for control in READER_CONTROLS:
            require(control in found, f"the accessibility tree lacks {control}; it has {found}")
        # Hidden until a start: OPZIONI, Chiudi Opzioni.
        names = [c[1] for c in found]
        require("OPZIONI" not in names and "Chiudi Opzioni" not in names,
                f"hidden buttons are in the tree: {names}")
        require(reader_focus(b) == "INIZIO", f"the reader is on {reader_focus(b)!r} at load, not INIZIO")
        ok(f"the accessibility tree names all {len(READER_CONTROLS)} shown controls with role, value, "
           "description and state, and the reader is on INIZIO")

        for name in READER_TAB_ORDER:
            page.keys("Tab")
            wait_reader(b, f"the reader on {name!r} after Tab", lambda b, name=name: reader_focus(b) == name)
        require(b.evaluate(PROGRAM_FOCUSED), "the keyboard left the program while Tab went round")
        ok(f"Tab takes the reader through the panel as the keyboard focus goes ({len(READER_TAB_ORDER)} Tabs)")

        # A reader's commands on the elements: a value set, a box toggled, INIZIO pressed.
        field = reader_node(b, "textbox", "Quanti asteroidi")
        b.on_node(field["node"], "function () { this.value = '400';"
                                 " this.dispatchEvent(new InputEvent('input', { bubbles: true })); }")
        wait_reader(b, "the field's new value",
                    lambda b: reader_node(b, "textbox", "Quanti asteroidi")["value"] == "400")
        b.on_node(reader_node(b, "button", "INIZIO")["node"], "function () { this.click(); }")
        refused = "Quanti asteroidi, inserire un numero intero da 0 a 360."
        page.wait_line("alerts", refused)
        # The field is named by the message, then its own name, until a good start, as on the desktop.
        wait_reader(b, "the refused field named by its message", lambda b: any(
            n["role"] == "textbox" and n["name"] == refused + " Quanti asteroidi" and n["value"] == "400"
            for n in reader_controls(b)))
        ok("a value set from the tree reaches the program, INIZIO pressed from the tree refuses it, the "
           "alert says so and the field is named by the message")

        box = "Gravita' proporzianale alla massa delle stelle"
        b.on_node(reader_node(b, "checkbox", box)["node"], "function () { this.click(); }")
        wait_reader(b, "the box unticked", lambda b: reader_node(b, "checkbox", box)["properties"].get("checked") == "false")
        field = next(n for n in reader_controls(b) if n["role"] == "textbox" and n["value"] == "400")
        b.on_node(field["node"], "function () { this.value = '360';"
                                 " this.dispatchEvent(new InputEvent('input', { bubbles: true })); }")
        b.on_node(reader_node(b, "button", "INIZIO")["node"], "function () { this.click(); }")
        page.wait_line("news", "Avviato, 1 stella, 360 asteroidi")
        # The panel is hidden while the program runs, its fields with it.
        wait_reader(b, "OPZIONI alone after the start", lambda b: {n["name"] for n in reader_controls(b)}
                    == {"Universo", "OPZIONI", "Zoom meno", "Zoom più"})
        require(reader_focus(b) == "OPZIONI", f"after a start the reader is on {reader_focus(b)!r}, not OPZIONI")
        ok("a box toggled from the tree changes the program's box, a good value set from the tree starts, "
           "and the reader is on OPZIONI")

        # Keyboard back: a reader moving its focus to an element moves the program's, the keys stay with
        # the program.
        b.on_node(reader_node(b, "button", "Zoom più")["node"], "function () { this.focus(); }")
        wait_reader(b, "the reader on Zoom più", lambda b: reader_focus(b) == "Zoom più")
        require(b.evaluate(PROGRAM_FOCUSED), "the keyboard stayed on the reader's element")
        page.keys("Space")
        page.wait_line("news", "Zoom, più 1")
        b.on_node(reader_node(b, "button", "OPZIONI")["node"], "function () { this.click(); }")
        # The panel again, the field named by its label after the good start, the box as it was left.
        wait_reader(b, "Chiudi Opzioni with the panel", lambda b: {
            ("button", "Chiudi Opzioni", None), ("textbox", "Quanti asteroidi", "360"), ("checkbox", box, "false")}
            <= {(n["role"], n["name"], n["value"] if n["role"] != "checkbox" else n["properties"].get("checked"))
                for n in reader_controls(b)})
        # Pressed from the tree to its bound (from plus 1 to minus 10), Zoom meno is said unavailable, and why.
        zoom_out = reader_node(b, "button", "Zoom meno")["node"]
        for _ in range(11):
            b.on_node(zoom_out, "function () { this.click(); }")
        wait_reader(b, "Zoom meno unavailable at its bound", lambda b: any(
            n["name"] == "Zoom meno" and n["properties"].get("disabled")
            and n["description"] == "L'immagine è già la più piccola" for n in reader_controls(b)))
        page.wait_line("news", "Zoom, meno 10. Zoom meno non disponibile")
        console_clean(b, "with a reader's commands")
        ok("a reader's focus on a button moves the program's, whose keys press it; OPZIONI from the tree "
           "shows the panel, the field named by its label again, the box as toggled; Zoom meno pressed "
           "from the tree to its bound is said unavailable, and why")


def main():
    parser = argparse.ArgumentParser(description="The page's checks in real browsers.")
    parser.add_argument("folder", type=Path, help="the unpacked zip")
    parser.add_argument("--browser", choices=BROWSERS, action="append",
                        help="a browser to run them in (again for more; by default each in turn)")
    options = parser.parse_args()
    folder = options.folder
    require((folder / "index.html").is_file(), f"no index.html in {folder}")
    server = serve.start(folder)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    failed = 0
    try:
        for name in options.browser or BROWSERS:
            failed += run_checks(BROWSERS[name], url, folder)
    finally:
        server.shutdown()
    return 1 if failed else 0


def run_checks(browser, url, folder):
    """Every check in one browser, up to the first that fails; 1 if one did, else 0."""
    global Browser
    Browser = browser
    CHECKS.clear()
    began = time.monotonic()
    print(f"== in {browser.name}" + "".join(f"; {limit}" for limit in browser.limits), flush=True)
    try:
        interaction(url)
        sharpness(url)
        every_size(url)
        refit_at_run_time(url)
        field_keeps_the_view(url)
        tap_ticks(url)
        without_webgl(url)
        from_a_disk(folder)
        way_out(url)
        if hasattr(browser, "accessibility_tree"):
            reader_tree(url)
        while_loading(folder)
        without_webassembly(url)
    except AssertionError as failure:
        print(f"FAIL in {browser.name} - {failure}", flush=True)
        return 1
    print(f"{len(CHECKS)} checks passed in {browser.name} in {time.monotonic() - began:.0f} s", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
