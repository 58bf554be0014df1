# SPDX-License-Identifier: MIT
"""Serves a folder of static files on 127.0.0.1 only, with the types a browser needs for WebAssembly.

As a program: serve.py FOLDER [PORT] (PORT 0, the default, picks a free one; the address is printed).
"""

import functools
import http.server
import sys
import threading
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    # compileStreaming() takes only application/wasm.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".html": "text/html; charset=utf-8",
        ".svg": "image/svg+xml",
    }

    def copyfile(self, source, outputfile):
        rate = getattr(self.server, "bytes_per_s", None)
        if not rate:
            return super().copyfile(source, outputfile)
        # As a slow network: each block goes no sooner than the rate allows.
        began = time.monotonic()
        sent = 0
        while block := source.read(64 * 1024):
            outputfile.write(block)
            sent += len(block)
            time.sleep(max(0.0, began + sent / rate - time.monotonic()))

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if getattr(self.server, "verbose", False):
            super().log_message(format, *args)


def start(folder, port=0, verbose=False, bytes_per_s=None):
    """A server on its own thread; its port is server.server_address[1]. Stop it with shutdown(). With
    `bytes_per_s`, each response is sent no faster than that."""
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(Handler, directory=str(folder))
    )
    server.verbose = verbose
    server.bytes_per_s = bytes_per_s
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    server = start(folder, port, verbose=True)
    print(f"Attrazione: http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
