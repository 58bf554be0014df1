# SPDX-License-Identifier: MIT
"""A small client of WebDriver BiDi, Firefox's remote protocol: starts Debian's Firefox ESR headless
with a fresh profile, drives one tab and reads what it logs. The same methods as devtools.Browser, for
the page tests to run in either browser."""

import base64
import io
import json
import os
import shutil
import time

import websocket
from PIL import Image

from browser_process import BrowserProcess

# A fresh profile that opens no first-run page and makes no connection of its own: the machines the
# tests run on may have no network, and nothing should come between the tests and the page.
PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "browser.startup.homepage": "about:blank",
    "browser.startup.homepage_override.mstone": "ignore",
    "startup.homepage_welcome_url": "about:blank",
    "startup.homepage_welcome_url.additional": "",
    "browser.aboutwelcome.enabled": False,
    "trailhead.firstrun.didSeeAboutWelcome": True,
    "browser.newtabpage.enabled": False,
    "browser.tabs.warnOnClose": False,
    "browser.sessionstore.resume_from_crash": False,
    "toolkit.startup.max_resumed_crashes": -1,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.unified": False,
    "toolkit.telemetry.server": "data:,",
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.auto": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "app.shield.optoutstudies.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "services.settings.server": "data:,",
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "extensions.blocklist.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "browser.search.update": False,
    "browser.region.update.enabled": False,
    "browser.region.network.url": "",
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.http.speculative-parallel-limit": 0,
    "media.gmp-manager.url": "data:,",
    "geo.provider.network.url": "",
}

# WebDriver's code points for the keys the tests press, by the DOM's key name.
KEYS = {
    "Tab": "\ue004", "Backspace": "\ue003", "Enter": "\ue007", "Shift": "\ue008", "Escape": "\ue00c",
    "End": "\ue010", "Home": "\ue011", "ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014",
    "ArrowDown": "\ue015", "Delete": "\ue017",
}
SHIFT = 8  # the DevTools protocol's modifier bit, which key() takes as devtools.Browser does


def firefox_binary():
    for path in ("/usr/lib/firefox-esr/firefox-esr", shutil.which("firefox-esr") or ""):
        if path and os.access(path, os.X_OK):
            return path
    raise RuntimeError("firefox-esr is not installed (scripts/install-deps.sh web)")


def plain(value):
    """A BiDi remote value as Python: arrays as lists, objects as dicts; anything else (a node, a
    function) as its description, which is truthy."""
    kind = value.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        number = value["value"]
        return {"NaN": float("nan"), "-0": -0.0, "Infinity": float("inf"),
                "-Infinity": float("-inf")}.get(number, number) if isinstance(number, str) else number
    if kind in ("string", "boolean"):
        return value["value"]
    if kind == "bigint":
        return int(value["value"])
    if kind in ("array", "set"):
        return [plain(v) for v in value.get("value", [])]
    if kind in ("object", "map"):
        return {(k if isinstance(k, str) else str(plain(k))): plain(v) for k, v in value.get("value", [])}
    return value


class Browser(BrowserProcess):
    """One headless Firefox ESR and its first tab. Use as a context manager."""

    name = "Firefox ESR"
    # Where it cannot emulate what Chromium does, said with the checks.
    limits = ("a finger's pointer and touch events, but no touch screen (navigator.maxTouchPoints 0) "
              "and no mobile layout",
              "no accessibility tree to read (Orca reads the page in Firefox instead)")

    def __init__(self, width=1280, height=900, scale=1, extra=(), deadline_s=30):
        # The display's density, as Chromium's --force-device-scale-factor gives it.
        prefs = dict(PREFS, **({"layout.css.devPixelsPerPx": str(scale)} if scale != 1 else {}))

        def args_for(profile):
            with open(os.path.join(profile, "user.js"), "w") as f:
                for key, value in prefs.items():
                    f.write(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n")
            return [
                firefox_binary(),
                "--headless",
                "--no-remote",
                "--profile", profile,
                "--remote-debugging-port=0",
                *extra,
                "about:blank",
            ]
        # Headless, the screen's and the window's size come from the environment, in device pixels.
        env = dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1",
                   MOZ_HEADLESS_WIDTH=str(round(width * scale)), MOZ_HEADLESS_HEIGHT=str(round(height * scale)))
        self._start("attrazione-firefox-", "firefox.log", args_for, env)
        self.scale = scale
        try:
            port = self._bidi_port(deadline_s)
            self.socket = websocket.create_connection(f"ws://127.0.0.1:{port}/session", suppress_origin=True,
                                                      timeout=deadline_s)
            self.call("session.new", capabilities={})
            self.call("session.subscribe", events=["log.entryAdded"])
            self.context = self.call("browsingContext.getTree", maxDepth=0)["contexts"][0]["context"]
        except Exception:
            self.close()
            raise

    def _bidi_port(self, deadline_s):
        # Firefox writes the port it took into the profile.
        path = os.path.join(self.profile, "WebDriverBiDiServer.json")
        deadline = time.monotonic() + deadline_s
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("firefox ended at start:\n" + self.output())
            try:
                with open(path) as f:
                    return int(json.load(f)["ws_port"])
            except (FileNotFoundError, ValueError, KeyError):
                pass
            time.sleep(0.05)
        raise RuntimeError("firefox opened no WebDriver BiDi port in time:\n" + self.output())

    def _ask_to_close(self):
        self.call("browser.close")

    def _error(self, message):
        if message.get("type") == "error":
            return f"{message.get('error')}: {message.get('message')}"
        return None

    def _is_event(self, message):
        return message.get("type") == "event"

    def navigate(self, url):
        """Opens `url` in the tab, without waiting for it to load."""
        self.call("browsingContext.navigate", context=self.context, url=url, wait="none")

    def add_init_script(self, source):
        """JavaScript run in every page the tab opens from now on, before the page's own."""
        self.call("script.addPreloadScript", functionDeclaration=f"() => {{ {source} }}")

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises awaited)."""
        result = self.call("script.evaluate", expression=expression, target={"context": self.context},
                           awaitPromise=True, resultOwnership="none")
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise RuntimeError(f"{expression}: {details.get('text')}")
        return plain(result["result"])

    def screenshot(self):
        """The page as shown, in device pixels, RGB."""
        data = self.call("browsingContext.captureScreenshot", context=self.context, origin="viewport")["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def _actions(self, *sources):
        self.call("input.performActions", context=self.context, actions=list(sources))

    def key(self, key, code, key_code, text="", modifiers=0):
        """One press and release, as the keyboard gives it (the arguments as devtools.Browser takes them;
        WebDriver derives the code from the key)."""
        value = KEYS.get(key, key)
        actions = [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        if modifiers & SHIFT:
            actions = [{"type": "keyDown", "value": KEYS["Shift"]}, *actions, {"type": "keyUp", "value": KEYS["Shift"]}]
        self._actions({"type": "key", "id": "keyboard", "actions": actions})

    def type_text(self, text):
        for ch in text:
            self.key(ch, "", 0, text=ch)

    def set_viewport(self, width, height, ratio, touch=False):
        """The page's size in CSS pixels and device pixels per CSS pixel, as a screen, a browser zoom or
        a phone gives them. BiDi has no mobile layout; touch comes from touch() whatever is set here."""
        self.call("browsingContext.setViewport", context=self.context, viewport={"width": width, "height": height},
                  devicePixelRatio=ratio)
        self.scale = ratio

    def _pointer(self, kind, points):
        x, y = points[0]
        actions = [{"type": "pointerMove", "x": round(x), "y": round(y), "origin": "viewport"},
                   {"type": "pointerDown", "button": 0}]
        for x, y in points[1:]:
            actions.append({"type": "pointerMove", "x": round(x), "y": round(y), "origin": "viewport",
                            "duration": 16})
        actions.append({"type": "pointerUp", "button": 0})
        self._actions({"type": "pointer", "id": kind, "parameters": {"pointerType": kind}, "actions": actions})

    def click(self, x, y):
        """A left click at CSS pixels (x, y) of the page."""
        self._pointer("mouse", [(x, y)])

    def touch(self, points):
        """One finger put down at the first of `points` (CSS pixels), moved through the others, lifted."""
        self._pointer("touch", points)

    def console_problems(self):
        """Errors and warnings the page logged or threw so far."""
        found = []
        for event in self.events:
            if event.get("method") != "log.entryAdded":
                continue
            entry = event.get("params", {})
            if entry.get("level") in ("error", "warn"):
                found.append(entry.get("text") or "")
        return found
