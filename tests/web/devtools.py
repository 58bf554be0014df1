# SPDX-License-Identifier: MIT
"""A small client of Chromium's DevTools protocol: starts Debian's headless Chromium with a fresh
profile, drives one page and reads what it logs. Only what the page tests need."""

import base64
import io
import json
import os
import shutil
import time
import urllib.request

import websocket
from PIL import Image

from browser_process import BrowserProcess


def chromium_binary():
    # The program itself: Debian's /usr/bin/chromium wrapper only adds settings for desktop use.
    for path in ("/usr/lib/chromium/chromium", shutil.which("chromium") or ""):
        if path and os.access(path, os.X_OK):
            return path
    raise RuntimeError("chromium is not installed (scripts/install-deps.sh web)")


class Browser(BrowserProcess):
    """One headless Chromium and its first page. Use as a context manager."""

    name = "Chromium"
    limits = ()

    def __init__(self, width=1280, height=900, scale=1, extra=(), deadline_s=30):
        def args_for(profile):
            args = [
                chromium_binary(),
                "--headless",
                "--disable-gpu",
                "--no-first-run",
                "--disable-background-networking",
                "--disable-component-update",
                "--disable-sync",
                # Containers often give /dev/shm only 64 MB, which a page this size outgrows.
                "--disable-dev-shm-usage",
                f"--user-data-dir={profile}",
                "--remote-debugging-port=0",
                f"--window-size={width},{height}",
                f"--force-device-scale-factor={scale}",
                *extra,
                "about:blank",
            ]
            # Chromium refuses to run as root with its sandbox; nobody else needs it off.
            if os.geteuid() == 0:
                args.append("--no-sandbox")
            return args
        self._start("attrazione-chromium-", "chromium.log", args_for, os.environ)
        self.scale = scale
        self.enabled = False
        try:
            port = self._devtools_port(deadline_s)
            page = self._first_page(port, deadline_s)
            self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], suppress_origin=True, timeout=deadline_s)
        except Exception:
            self.close()
            raise

    def _devtools_port(self, deadline_s):
        path = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + deadline_s
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("chromium ended at start:\n" + self.output())
            try:
                with open(path) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise RuntimeError("chromium opened no DevTools port in time:\n" + self.output())

    @staticmethod
    def _first_page(port, deadline_s):
        deadline = time.monotonic() + deadline_s
        while time.monotonic() < deadline:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=deadline_s) as r:
                pages = [t for t in json.load(r) if t.get("type") == "page"]
            if pages:
                return pages[0]
            time.sleep(0.05)
        raise RuntimeError("chromium showed no page in time")

    def _ask_to_close(self):
        # Not call(): the browser may end before it answers.
        self.socket.send(json.dumps({"id": -1, "method": "Browser.close"}))

    def _error(self, message):
        return message["error"] if "error" in message else None

    def _is_event(self, message):
        return "method" in message

    def _enable(self):
        # What the page logs, throws and loads reaches us only once asked for.
        if not self.enabled:
            for domain in ("Runtime", "Log", "Page"):
                self.call(f"{domain}.enable")
            self.enabled = True

    def navigate(self, url):
        """Opens `url` in the page, without waiting for it to load."""
        self._enable()
        self.call("Page.navigate", url=url)

    def add_init_script(self, source):
        """JavaScript run in every page opened from now on, before the page's own."""
        self._enable()
        self.call("Page.addScriptToEvaluateOnNewDocument", source=source)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises awaited)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def screenshot(self):
        """The page as shown, in device pixels, RGB."""
        data = self.call("Page.captureScreenshot", format="png")["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def key(self, key, code, key_code, text="", modifiers=0):
        """One press and release, as the keyboard gives it."""
        down = {"type": "keyDown", "key": key, "code": code, "windowsVirtualKeyCode": key_code,
                "modifiers": modifiers}
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=key_code,
                  modifiers=modifiers)

    def set_viewport(self, width, height, ratio, touch=False):
        """The page's size in CSS pixels and device pixels per CSS pixel, as a screen, a browser zoom or
        a phone gives them (a phone: touch, and the page laid out as on a mobile browser)."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                  mobile=touch)
        self.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)
        self.scale = ratio

    def click(self, x, y):
        """A left click at CSS pixels (x, y) of the page."""
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=1, clickCount=1)

    def touch(self, points):
        """One finger put down at the first of `points` (CSS pixels), moved through the others, lifted."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": points[0][0], "y": points[0][1]}])
        for x, y in points[1:]:
            self.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def type_text(self, text):
        for ch in text:
            if ch.isdigit():
                self.key(ch, f"Digit{ch}", ord(ch), text=ch)
            elif ch == ",":
                self.key(",", "Comma", 188, text=",")
            elif ch == ".":
                self.key(".", "Period", 190, text=".")
            else:
                self.key(ch, f"Key{ch.upper()}", ord(ch.upper()), text=ch)

    def console_problems(self):
        """Errors and warnings the page logged or threw so far."""
        found = []
        for event in self.events:
            method, params = event["method"], event.get("params", {})
            if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "warning", "assert"):
                found.append(" ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", [])))
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                found.append(details.get("exception", {}).get("description") or details.get("text", ""))
            elif method == "Log.entryAdded" and params.get("entry", {}).get("level") in ("error", "warning"):
                entry = params["entry"]
                # Without a GPU the browser reads each WebGL frame back to composite it in software, and
                # its GL layer says so: a note on the machine, not on the page.
                if entry.get("level") == "warning" and "GL Driver Message (OpenGL, Performance" in entry.get("text", ""):
                    continue
                found.append(entry.get("text", ""))
        return found

    def accessibility_tree(self):
        """What the browser tells a screen reader: its accessibility tree, the nodes it does not ignore,
        each as a dict of role, name, value, description, its properties (focused, checked, disabled,
        ...) by name, its DOM node's backend id and its active descendant's backend id (or None)."""
        self.call("Accessibility.enable")
        nodes = []
        for node in self.call("Accessibility.getFullAXTree")["nodes"]:
            if node.get("ignored"):
                continue
            properties = {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
            active = next((p["value"]["relatedNodes"][0].get("backendDOMNodeId")
                           for p in node.get("properties", [])
                           if p["name"] == "activedescendant" and p["value"].get("relatedNodes")), None)
            nodes.append({
                "role": node.get("role", {}).get("value"),
                "name": node.get("name", {}).get("value", ""),
                "value": node.get("value", {}).get("value"),
                "description": node.get("description", {}).get("value", ""),
                "properties": properties,
                "node": node.get("backendDOMNodeId"),
                "active": active,
            })
        return nodes

    def accessibility_query(self, name=None, role=None):
        """The nodes of the accessibility tree with this accessible name and/or role (as
        accessibility_tree gives them, without the active descendant), searched from the document."""
        self.call("DOM.enable")
        document = self.call("DOM.getDocument", depth=0)["root"]["backendNodeId"]
        query = {k: v for k, v in (("accessibleName", name), ("role", role)) if v is not None}
        found = []
        for node in self.call("Accessibility.queryAXTree", backendNodeId=document, **query)["nodes"]:
            if node.get("ignored"):
                continue
            found.append({
                "role": node.get("role", {}).get("value"),
                "name": node.get("name", {}).get("value", ""),
                "value": node.get("value", {}).get("value"),
                "description": node.get("description", {}).get("value", ""),
                "properties": {p["name"]: p["value"].get("value") for p in node.get("properties", [])},
                "node": node.get("backendDOMNodeId"),
            })
        return found

    def on_node(self, backend_node_id, function):
        """Calls the JavaScript `function` (source text) with the DOM node as `this`, as a screen reader's
        command reaches the element a tree node stands for; its value."""
        self.call("DOM.enable")
        handle = self.call("DOM.resolveNode", backendNodeId=backend_node_id)["object"]["objectId"]
        result = self.call("Runtime.callFunctionOn", objectId=handle, functionDeclaration=function,
                           returnByValue=True, awaitPromise=True)
        self.call("Runtime.releaseObject", objectId=handle)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{function}: {result['exceptionDetails']}")
        return result["result"].get("value")
