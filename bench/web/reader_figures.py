# SPDX-License-Identifier: MIT
"""What a screen reader's accessibility costs the page, in headless Chromium with the renderer's
accessibility on (as when a reader runs) and off: the CPU of the renderer's main thread and of the whole
browser at 360 asteroids and 35 stars, and how many nodes the accessibility tree has. For one page, or
for two (say main's and this checkout's); with --qt-mirror, Qt's own mirror of the widgets is switched
on first (its hidden "Enable Screen Reader" button), where the page has one. Nothing is judged.

Usage: reader_figures.py [--qt-mirror] FOLDER... (unpacked zips) [SECONDS per span, default 10]
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
import devtools  # noqa: E402
import page_figures  # noqa: E402
import page_test  # noqa: E402
import serve  # noqa: E402

QT_MIRROR_BUTTON = ("document.getElementById('qt-shadow-container').shadowRoot"
                    ".querySelector('.hidden-visually-read-by-screen-reader')")


def figures(url, reader, qt_mirror, seconds):
    extra = page_test.browser_options() + (["--force-renderer-accessibility"] if reader else [])
    with devtools.Browser(width=1280, height=1000, extra=extra) as b:
        page = page_test.Page(b, url)
        page.load()
        if qt_mirror and b.evaluate(f"!!{QT_MIRROR_BUTTON}"):
            b.evaluate(f"{QT_MIRROR_BUTTON}.click()")
        page_figures.start_scenario(page)
        time.sleep(2)
        page_figures.cpu(b, seconds, f"  reader {'on ' if reader else 'off'}")
        # After the span: asking for the tree switches the renderer's accessibility on.
        print(f"    {len(b.accessibility_tree())} nodes in the tree", flush=True)


def main():
    args = sys.argv[1:]
    qt_mirror = "--qt-mirror" in args
    args = [a for a in args if a != "--qt-mirror"]
    seconds = float(args.pop()) if args and args[-1].replace(".", "").isdigit() else 10
    for folder in map(Path, args):
        server = serve.start(folder)
        url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        print(f"== {folder}{' (Qt mirror on)' if qt_mirror else ''}, 360 x 35, {seconds:g} s a span", flush=True)
        for reader in (False, True):
            figures(url, reader, qt_mirror, seconds)
        server.shutdown()


if __name__ == "__main__":
    main()
