# SPDX-License-Identifier: MIT
"""Figures of the page in Debian's headless Chromium (nothing is judged): the bytes to download (raw,
gzip -9, brotli -q 11), the time from navigation to the first picture on 127.0.0.1 and where it goes,
the CPU of the browser with no scenario and with 360 asteroids and 35 stars (captured asteroids come
back, so they keep moving): the renderer's main thread (where the program runs) and every process of
the browser; and the memory of the renderer (RSS, peak RSS, PSS) and of the whole browser (PSS).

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

# Run in the page before its own scripts: when the program's download ends (resource timing), when
# its compiled module is instantiated, when the runtime is up (the page hides its loading status),
# and when the program first draws into a canvas; milliseconds from the navigation's start.
TIMELINE = """
(() => {
  const t = globalThis.attrazioneTimeline = {};
  const now = () => performance.now();
  const streaming = WebAssembly.instantiateStreaming;
  WebAssembly.instantiateStreaming = function (...args) {
    t.fetchCalled = now();
    return streaming.apply(this, args).then(result => { t.instantiated = now(); return result; });
  };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (...args) {
    t.instantiateCalled ??= now();
    return instantiate.apply(this, args).then(result => { t.instantiated ??= now(); return result; });
  };
  for (const name of ['putImageData', 'drawImage']) {
    const draw = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...args) {
      t.firstDraw ??= now();
      return draw.apply(this, args);
    };
  }
  document.addEventListener('DOMContentLoaded', () => {
    const status = document.getElementById('status');
    if (!status) return;
    new MutationObserver(() => { if (status.hidden) t.runtimeReady ??= now(); })
      .observe(status, { attributes: true });
  });
})();
"""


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


def timeline(browser):
    """Where the time to the first picture went, from the page's own clock."""
    return browser.evaluate(
        "(() => { const t = globalThis.attrazioneTimeline;"
        " const wasm = performance.getEntriesByType('resource').find(e => e.name.endsWith('.wasm'));"
        " return { ...t, wasmStart: wasm && wasm.startTime, wasmEnd: wasm && wasm.responseEnd,"
        " wasmBytes: wasm && wasm.encodedBodySize }; })()")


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


def kb(path, field):
    try:
        with open(path) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def memory(browser, what):
    """The renderer's RSS, peak RSS, PSS and private memory (what no other process shares), and the
    PSS of every process of the browser."""
    main = renderer(browser)
    rss, peak = kb(f"/proc/{main}/status", "VmRSS"), kb(f"/proc/{main}/status", "VmHWM")
    rollup = f"/proc/{main}/smaps_rollup"
    pss, private = kb(rollup, "Pss"), kb(rollup, "Private_Clean") + kb(rollup, "Private_Dirty")
    everything = sum(kb(f"/proc/{p}/smaps_rollup", "Pss") for p in descendants(browser.process.pid))
    print(f"{what}: renderer RSS {rss / 1024:.1f} MB (peak {peak / 1024:.1f}), PSS {pss / 1024:.1f} MB,"
          f" private {private / 1024:.1f} MB; the whole browser PSS {everything / 1024:.1f} MB")


def cpu(browser, seconds, what):
    main = renderer(browser)
    processes = descendants(browser.process.pid)
    before_main = ticks(f"/proc/{main}/task/{main}/stat")
    before_all = sum(ticks(f"/proc/{p}/stat") for p in processes)
    time.sleep(seconds)
    main_share = 100 * (ticks(f"/proc/{main}/task/{main}/stat") - before_main) / HZ / seconds
    all_share = 100 * (sum(ticks(f"/proc/{p}/stat") for p in processes) - before_all) / HZ / seconds
    print(f"{what}: renderer main thread {main_share:.1f}% of a core, the whole browser {all_share:.1f}%")


def start_scenario(page):
    """Starts 360 asteroids and 35 stars from the keyboard, the load both benchmarks measure."""
    page.keys("Tab")
    page.replace_field_text("360")
    page.keys("Tab", "Tab")
    page.replace_field_text("35")
    page.keys("Shift+Tab", "Shift+Tab", "Shift+Tab", "Space")
    page.wait_line("news", "Avviato, 35 stelle, 360 asteroidi")


def main():
    folder = Path(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    loads = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    sizes(folder)
    server = serve.start(folder)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    times, steps = [], []
    for _ in range(loads):
        with devtools.Browser(width=1280, height=1000, extra=page_test.browser_options()) as b:
            b.call("Page.enable")
            b.call("Page.addScriptToEvaluateOnNewDocument", source=TIMELINE)
            page = page_test.Page(b, url)
            page.load()
            times.append(page.first_picture_s)
            steps.append(timeline(b))
    print(f"== navigation to the first picture, {loads} fresh browsers: median {statistics.median(times) * 1000:.0f} ms,"
          f" min {min(times) * 1000:.0f}, max {max(times) * 1000:.0f} (seen in a screenshot)")
    print("   from the page's clock (ms from the navigation's start, medians): the download of the program"
          " begins / ends / compiled and instantiated / runtime up / first drawn")
    keys = ("wasmStart", "wasmEnd", "instantiated", "runtimeReady", "firstDraw")
    print("   " + " / ".join(f"{statistics.median(s.get(k) or 0 for s in steps):.0f}" for k in keys))
    with devtools.Browser(width=1280, height=1000, extra=page_test.browser_options()) as b:
        page = page_test.Page(b, url)
        page.load()
        time.sleep(2)
        print(f"== CPU over {seconds:g} s")
        cpu(b, seconds, "no scenario started")
        memory(b, "no scenario started")
        start_scenario(page)
        time.sleep(2)
        cpu(b, seconds, "360 asteroids and 35 stars")
        memory(b, "360 asteroids and 35 stars")
    # What any page costs in this browser: the page's licence, plain text, in a fresh one.
    with devtools.Browser(width=1280, height=1000, extra=page_test.browser_options()) as b:
        b.call("Page.navigate", url=url.replace("index.html", "LICENSE.txt"))
        b.wait_for("document.readyState === 'complete' && document.body.textContent.length > 0", "the licence")
        time.sleep(2)
        memory(b, "a page of plain text (the licence)")
    server.shutdown()


if __name__ == "__main__":
    main()
