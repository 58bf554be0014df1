# SPDX-License-Identifier: MIT
"""What the page tests' two browser clients (devtools for Chromium, bidi for Firefox) share: the
browser's process, its fresh profile and its log, the command loop on its socket, and waiting for the
page. Each protocol says only how an error, an event and its own closing look."""

import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket


class BrowserProcess:
    """One browser started headless with a fresh profile. Use as a context manager."""

    def _start(self, prefix, log_name, args_for, env):
        """Starts the browser that `args_for(profile)` gives, its output in `log_name` in the profile."""
        self.profile = tempfile.mkdtemp(prefix=prefix)
        args = args_for(self.profile)
        self.log = open(os.path.join(self.profile, log_name), "w+b")
        env = dict(env, HOME=self.profile, LANG="C.UTF-8")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log, env=env)
        self.events = []
        self.next_id = 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read().decode(errors="replace")[-4000:]

    def _ask_to_close(self):
        """Tells the browser to end, over the socket."""
        raise NotImplementedError

    def _error(self, message):
        """The error a reply carries, or None."""
        raise NotImplementedError

    def _is_event(self, message):
        raise NotImplementedError

    def close(self):
        if getattr(self, "socket", None) is not None:
            try:
                self._ask_to_close()
            except (websocket.WebSocketException, OSError, RuntimeError):
                pass
            self.socket.close()
            self.socket = None
        if self.process.poll() is None:
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, **params):
        """Sends one command and returns its result; events that come in between are kept."""
        self.next_id += 1
        sent = self.next_id
        self.socket.send(json.dumps({"id": sent, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == sent:
                error = self._error(message)
                if error is not None:
                    raise RuntimeError(f"{method}: {error}")
                return message.get("result", {})
            if self._is_event(message):
                self.events.append(message)

    def evaluate(self, expression):
        raise NotImplementedError

    def wait_for(self, expression, what, deadline_s=30):
        """Polls until the expression is truthy; its value. Fails naming `what` at the deadline."""
        deadline = time.monotonic() + deadline_s
        while True:
            try:
                value = self.evaluate(expression)
            except RuntimeError:
                value = None  # a page on its way in has nothing to evaluate in yet
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what} ({expression})")
            time.sleep(0.05)
