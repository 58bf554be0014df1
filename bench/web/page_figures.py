# SPDX-License-Identifier: MIT
"""Figures of the page in Debian's headless Chromium (nothing is judged): the bytes to download (raw,
gzip -9, brotli -q 11), the time from navigation to the first picture on 127.0.0.1, and the CPU of the
browser with no scenario and with 360 asteroids and 35 stars: the renderer's main thread (where the
program runs) and every process of the browser (the GPU process composites in software here).

Usage: page_figures.py FOLDER [SECONDS per CPU span, default 10] [LOADS, default 5]
"""

import gzip
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
import devtools  # noqa: E402
import page_test  # noqa: E402
import serve  # noqa: E402

HZ = os.sysconf("SC_CLK_TCK")


def sizes(folder):
    print("== bytes to download: raw / gzip -9 / brotli -q 11")
    total = [0, 0, 0]
    for name in ("index.html", "qtloader.js", "attrazione.js", "attrazione.wasm"):
        data = (folder / name).read_bytes()
        gz = len(gzip.compress(data, 9))
        br = len(subprocess.run(["brotli", "-q", "11", "-c"], input=data, capture_output=True, check=True).stdout)
        for i, n in enumerate((len(data), gz, br)):
            total[i] += n
        print(f"{name}: {len(data) / 1e3:.1f} / {gz / 1e3:.1f} / {br / 1e3:.1f} kB")
    print(f"all: {total[0] / 1e6:.2f} / {total[1] / 1e6:.2f} / {total[2] / 1e6:.2f} MB")


def descendants(pid):
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        try:
            with open(f"/proc/{p}/task/{p}/children") as f:
                todo += [int(c) for c in f.read().split()]
        except OSError:
            pass
    return found


def ticks(path):
    try:
        with open(path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def renderer(browser):
    for pid in descendants(browser.process.pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"--type=renderer" in f.read():
                    return pid
        except OSError:
            pass
    raise RuntimeError("no renderer process")


def cpu(browser, seconds, what):
    main = renderer(browser)
    processes = descendants(browser.process.pid)
    before_main = ticks(f"/proc/{main}/task/{main}/stat")
    before_all = sum(ticks(f"/proc/{p}/stat") for p in processes)
    time.sleep(seconds)
    main_share = 100 * (ticks(f"/proc/{main}/task/{main}/stat") - before_main) / HZ / seconds
    all_share = 100 * (sum(ticks(f"/proc/{p}/stat") for p in processes) - before_all) / HZ / seconds
    print(f"{what}: renderer main thread {main_share:.1f}% of a core, the whole browser {all_share:.1f}%")


def main():
    folder = Path(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    loads = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    sizes(folder)
    server = serve.start(folder)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    times = []
    for _ in range(loads):
        with devtools.Browser(width=1280, height=1000, extra=page_test.browser_options()) as b:
            page = page_test.Page(b, url)
            page.load()
            times.append(page.first_picture_s)
    print(f"== navigation to the first picture, {loads} fresh browsers: median {statistics.median(times) * 1000:.0f} ms,"
          f" min {min(times) * 1000:.0f}, max {max(times) * 1000:.0f}")
    with devtools.Browser(width=1280, height=1000, extra=page_test.browser_options()) as b:
        page = page_test.Page(b, url)
        page.load()
        time.sleep(2)
        print(f"== CPU over {seconds:g} s")
        cpu(b, seconds, "no scenario started")
        page.keys("Tab")
        page.replace_field_text("360")
        page.keys("Tab", "Tab")
        page.replace_field_text("35")
        page.keys("Shift+Tab", "Shift+Tab", "Shift+Tab", "Space")
        page.wait_line("news", "Avviato, 35 stelle, 360 asteroidi")
        time.sleep(2)
        cpu(b, seconds, "360 asteroids and 35 stars")
    server.shutdown()


if __name__ == "__main__":
    main()
