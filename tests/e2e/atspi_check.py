#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads the running program through the desktop's accessibility bus, as a screen reader does, and
drives it with the keyboard alone (xdotool): the names, roles and descriptions of the controls, a
rejected option reaching its field as an alert, Return starting a scenario, the focus after each change
of the panel and at a zoom bound. Prints what a screen reader is told at each step.

Usage: atspi_check.py WINDOW_ID NAME BUTTON_ROLE   (NAME: the window's accessible name; BUTTON_ROLE:
the role name at-spi gives a push button, "push button" before 2.56, "button" since; DISPLAY and the
D-Bus session set by the caller)
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

WINDOW, NAME, BUTTON = sys.argv[1], sys.argv[2], sys.argv[3]
DEADLINE_S = 15
heard = []  # (event type, role, name, description), in order


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    print("--- what the bus carried:", file=sys.stderr)
    for event in heard:
        print("  " + describe_event(event), file=sys.stderr)
    sys.exit(1)


def pump():
    """Hands the events that came to on_event inside AT-SPI's own main loop, as a screen reader runs:
    only there does the library keep the names it has read and answer later reads from them."""
    GLib.idle_add(lambda: Atspi.event_quit() and False)
    Atspi.event_main()


def wait_for(what, condition):
    """Polls `condition` (events pumped in between) until it gives a true value; fails after the
    deadline."""
    end = time.monotonic() + DEADLINE_S
    while True:
        pump()
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def role(acc):
    return acc.getRoleName()


def text(acc, kind):
    try:
        value = acc.name if kind == "name" else acc.description
    except GLib.Error:
        return None
    return value or ""


def states(acc):
    return acc.getState()


def on_event(event):
    source = event.source
    try:
        heard.append((event.type, role(source), text(source, "name"), text(source, "description"),
                      event.detail1))
    except GLib.Error:
        pass


def describe_event(event):
    kind, role_name, name, description, detail = event
    extra = f" - {description}" if description else ""
    return f"{kind}({detail}): {role_name} '{name}'{extra}"


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def walk(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find_frame():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None and child.name == NAME:
                return child
    return None


def controls(frame):
    """The window's controls by name, the visible ones only, as a screen reader lists them; a label
    and the field it names share a name, and the field is kept."""
    found = {}
    for acc in walk(frame):
        if acc is frame or not states(acc).contains(pyatspi.STATE_SHOWING):
            continue
        if acc.name not in found or role(found[acc.name]) == "label":
            found[acc.name] = acc
    return found


def focused(frame):
    for acc in walk(frame):
        if states(acc).contains(pyatspi.STATE_FOCUSED) and acc is not frame:
            return acc
    return None


def say(acc):
    """What a screen reader reads for a control: its name, its role, its description."""
    description = text(acc, "description")
    line = f"'{acc.name}', {role(acc)}"
    if not states(acc).contains(pyatspi.STATE_SENSITIVE):
        line += ", unavailable"
    return line + (f", '{description}'" if description else "")


def expect_focus(frame, name, step):
    acc = wait_for(f"the focus on '{name}' {step}",
                   lambda: (lambda f: f if f is not None and f.name == name else None)(focused(frame)))
    print(f"{step}: focus on {say(acc)}")
    return acc


def retype_then_press_inizio(frame, number, press):
    """Types NUMBER over the focused field, goes back to INIZIO with Shift+Tab and presses PRESS there;
    returns where in `heard` the events of the press begin."""
    key("ctrl+a")
    subprocess.run(["xdotool", "type", number], check=True)
    key("shift+Tab")
    expect_focus(frame, "INIZIO", "Shift+Tab")
    mark = len(heard)
    key(press)
    return mark


def last_focus_events(since):
    return [e for e in heard[since:] if e[0] == "object:state-changed:focused" and e[4] == 1]


def main():
    for kind in ("object:state-changed:focused", "object:state-changed:showing",
                 "object:property-change:accessible-description", "object:property-change:accessible-name"):
        pyatspi.Registry.registerEventListener(on_event, kind)

    frame = wait_for("the program on the accessibility bus", find_frame)
    print(f"window: '{frame.name}', {role(frame)}")
    if role(frame) != "frame":
        fail(f"the window is a {role(frame)}")
    subprocess.run(["xdotool", "windowfocus", "--sync", WINDOW], check=True)

    # The names, roles and descriptions of what shows at start-up.
    expected = {
        "Quanti asteroidi": ("text", "max 350"),
        "Gravita' stelle": ("text", ""),
        "Numero di stelle": ("text", "max 30"),
        "Velocita' minima asteroidi": ("text", ""),
        "Grandezza universo": ("text", ""),
        "Rinascita asteroidi ": ("check box", "Opzione non disponibile"),
        "Gravita' proporzianale alla massa delle stelle": ("check box", ""),
        "INIZIO": (BUTTON, ""),
        "Zoom meno": (BUTTON, "Dimezza l'immagine"),
        "Zoom pi\u00f9": (BUTTON, "Raddoppia l'immagine"),
        "Universo": ("image", "Stelle: 0, asteroidi ancora visibili: 0, zoom: 0"),
    }
    shown = wait_for("the controls", lambda: (lambda c: c if all(n in c for n in expected) else None)(
        controls(frame)))
    print("at start-up:")
    for name, (role_name, description) in expected.items():
        acc = shown[name]
        print(f"  {say(acc)}")
        if role(acc) != role_name or text(acc, "description") != description:
            fail(f"'{name}' reads as {role(acc)} '{text(acc, 'description')}', not {role_name} '{description}'")
    if states(shown["Rinascita asteroidi "]).contains(pyatspi.STATE_SENSITIVE):
        fail("'Rinascita asteroidi ' is not reported unavailable")
    fields = [acc for acc in shown.values() if role(acc) == "text"]
    if sorted(acc.name for acc in fields) != sorted(n for n, (r, _) in expected.items() if r == "text"):
        fail("the text fields are named " + ", ".join(acc.name for acc in fields))
    if "OPZIONI" in shown or "Chiudi Opzioni" in shown:
        fail("a hidden button is showing")
    expect_focus(frame, "INIZIO", "opened")

    # A wrong number of asteroids, then Return on INIZIO: the message is an alert and leads the name of
    # the field, which a screen reader reads first when the field takes the focus. The field is named by
    # its label, not labelled by it, so no label a screen reader kept from before comes first.
    key("Tab")
    field = expect_focus(frame, "Quanti asteroidi", "Tab")
    labels = [target for relation in field.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    if [role(label) for label in labels] != ["panel"]:
        fail("the field is labelled by " + ", ".join(say(label) for label in labels) + ", not by its panel alone")
    mark = retype_then_press_inizio(frame, "400", "KP_Enter")
    alert = wait_for("the alert", lambda: next(
        (e for e in heard[mark:] if e[0] == "object:state-changed:showing" and e[4] == 1 and e[1] == "alert"),
        None))
    message = alert[2]
    print(f"keypad Enter on INIZIO with 400 asteroids: alert '{message}'")
    if message != "Quanti asteroidi, inserire un numero intero da 0 a 360.":
        fail(f"the alert says '{message}'")
    field = expect_focus(frame, message + " Quanti asteroidi", "after the alert")
    print(f"  the field: '{field.name}'")
    if text(field, "description") != "max 350":
        fail(f"the field's description is '{text(field, 'description')}', not its limit")
    moves = last_focus_events(mark)
    if [e[2] for e in moves] != [message + " Quanti asteroidi"]:
        fail("the focus went through " + ", ".join(describe_event(e) for e in moves))

    # Put right: Return on INIZIO starts, the focus lands on OPZIONI, the field's description is back.
    mark = retype_then_press_inizio(frame, "300", "Return")
    expect_focus(frame, "OPZIONI", "Return on INIZIO")
    moves = last_focus_events(mark)
    if [e[2] for e in moves] != ["OPZIONI"]:
        fail("the start sent the focus through " + ", ".join(describe_event(e) for e in moves))
    canvas = wait_for("the picture's description after the start", lambda: (
        lambda c: c if c is not None and text(c, "description").startswith("Stelle: 1, ") else None)(
        controls(frame).get("Universo")))
    print(f"the picture: {say(canvas)}")
    asteroids = int(text(canvas, "description").split(": ")[2].split(",")[0])
    if not 0 < asteroids <= 300:
        fail("no asteroid in play")
    wait_for(f"the field back to its own name (it reads '{field.name}')", lambda: field.name == "Quanti asteroidi")
    told = [e for e in heard[mark:] if e[0] == "object:property-change:accessible-description"
            and e[2] == "Universo"]
    print(f"  told {len(told)} time(s) since the start: " + "; ".join(e[3] for e in told))

    # OPZIONI opens the panel with the focus on INIZIO; Chiudi Opzioni closes it onto OPZIONI.
    mark = len(heard)
    key("Return")
    expect_focus(frame, "INIZIO", "Return on OPZIONI")
    if [e[2] for e in last_focus_events(mark)] != ["INIZIO"]:
        fail("OPZIONI sent the focus through " + ", ".join(describe_event(e) for e in last_focus_events(mark)))
    key("shift+Tab")
    expect_focus(frame, "Chiudi Opzioni", "Shift+Tab")
    mark = len(heard)
    key("Return")
    expect_focus(frame, "OPZIONI", "Return on Chiudi Opzioni")
    if [e[2] for e in last_focus_events(mark)] != ["OPZIONI"]:
        fail("Chiudi Opzioni sent the focus through " + ", ".join(
            describe_event(e) for e in last_focus_events(mark)))
    if "Quanti asteroidi" in controls(frame):
        fail("the panel is still showing")

    # Zoom - to its bound and once more: the focus stays on it, now unavailable. An arrow pans and
    # leaves it there, so the next Tab goes on to Zoom + (had the arrow moved it to Zoom +, Tab would
    # land on OPZIONI).
    key("Tab")
    zoom_out = expect_focus(frame, "Zoom meno", "Tab")
    key(*["space"] * 11)
    wait_for("Zoom - unavailable", lambda: not states(zoom_out).contains(pyatspi.STATE_SENSITIVE))
    zoom_out = expect_focus(frame, "Zoom meno", "eleven Spaces on Zoom -")
    if text(zoom_out, "description") != "L'immagine \u00e8 gi\u00e0 la pi\u00f9 piccola":
        fail(f"Zoom - at its bound is described as '{text(zoom_out, 'description')}'")
    key("Right", "Tab")
    expect_focus(frame, "Zoom pi\u00f9", "the right arrow, then Tab")
    canvas = wait_for("the zoom step in the picture's description", lambda: (
        lambda c: c if c is not None and text(c, "description").endswith("zoom: -10") else None)(
        controls(frame).get("Universo")))
    print(f"the picture: {say(canvas)}")

    # The spoken lines as a client that keeps the names it has read sees them: each by its own name,
    # not the one it had when the notification first showed.
    def lines():
        return [e[2] for e in heard if e[0] == "object:state-changed:showing" and e[4] == 1
                and e[1] == "notification"]
    wait_for("a spoken line after the start's", lambda: len(lines()) >= 2)
    print("spoken lines: " + "; ".join(lines()))
    if lines()[0] != "Avviato, 1 stella, 300 asteroidi":
        fail(f"the start's line reads '{lines()[0]}'")
    for line in lines()[1:]:
        if not line.startswith(("Zoom, meno ", "Visuale ")):
            fail(f"a line after the start's, of a zoom or a pan, reads '{line}'")
    print("PASS")


main()
