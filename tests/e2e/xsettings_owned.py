#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Exits with 0 when a settings manager owns the XSETTINGS selection of DISPLAY's first screen, the
one GTK reads its theme from; with 1 otherwise."""
import ctypes
import sys

xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XGetSelectionOwner.restype = ctypes.c_ulong
xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = xlib.XOpenDisplay(None)
if not display:
    sys.exit(1)
owner = xlib.XGetSelectionOwner(display, xlib.XInternAtom(display, b"_XSETTINGS_S0", 0))
xlib.XCloseDisplay(display)
sys.exit(0 if owner else 1)
