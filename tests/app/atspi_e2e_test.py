#!/usr/bin/python3
"""thermex and thermex-live as a screen reader meets them: through AT-SPI, the desktop's
accessibility bus, on a session bus of the test's own (run under xvfb-run and dbus-run-session).

Driven with xdotool keys alone. Checks that every shown element a user acts on has a name and a
role in the main window, the Results window, a message box and the Connecting window, and that the
chart's description carries the fit and the markers' readout.

Usage: atspi_e2e_test.py THERMEX THERMEX_LIVE EXAMPLES_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

STEP = 30  # seconds any one wait may take

ACTING = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
          pyatspi.ROLE_TABLE, pyatspi.ROLE_TEXT, pyatspi.ROLE_CHART, pyatspi.ROLE_RADIO_BUTTON,
          pyatspi.ROLE_TOGGLE_BUTTON}

problems = []


def check(condition, what):
    if not condition:
        problems.append(what)
    return condition


def wait_for(condition, what):
    deadline = time.monotonic() + STEP
    while time.monotonic() < deadline:
        try:
            found = condition()
        except Exception:  # an element gone while it was read: ask again
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def shown(element):
    states = element.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def window(app_name, title):
    app = application(app_name)
    if app is None:
        return None
    for top in app:
        if top is not None and top.name.startswith(title) and shown(top):
            return top
    return None


def walk(element, path):
    """Every shown element below element that a user acts on has a name and a role; answers how
    many such elements there were."""
    if element is None or not shown(element):
        return 0
    role = element.getRole()
    here = path + "/" + (element.name or element.getRoleName())
    acts = role in ACTING or element.getState().contains(pyatspi.STATE_FOCUSABLE)
    if acts:
        check(element.name.strip() != "", here + ": a " + element.getRoleName() + " without a name")
        check(role not in (pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_INVALID), here + ": no role")
    if role == pyatspi.ROLE_TABLE:
        return 1  # its cells are the fit results themselves
    return int(acts) + sum(walk(child, here) for child in element)


def find(element, role, name=None):
    """The first shown element of the role (and name) at or below element."""
    if element is None or not shown(element):
        return None
    if element.getRole() == role and (name is None or element.name == name):
        return element
    for child in element:
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=STEP)


def x_window(title):
    def search():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title],
                             capture_output=True, text=True, timeout=STEP).stdout.split()
        return out[0] if out else None
    return wait_for(search, "the X window " + title)


def keys(title, *pressed):
    xdotool("windowfocus", "--sync", x_window(title))
    xdotool("key", "--clearmodifiers", *pressed)


def type_into(title, text):
    xdotool("windowfocus", "--sync", x_window(title))
    xdotool("type", "--delay", "5", "--", text)


def start(program, folder, *arguments):
    copy = os.path.join(folder, os.path.basename(program))
    shutil.copy2(program, copy)
    os.makedirs(os.path.join(folder, "measures"), exist_ok=True)
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       XDG_CONFIG_HOME=folder, HOME=folder, LANGUAGE="en")
    return subprocess.Popen([copy, *arguments], env=environment)


def main():
    thermex, thermex_live, examples = sys.argv[1:4]
    pyatspi.Registry.getDesktop(0)  # the accessibility bus runs before the programs look for it
    folder = tempfile.mkdtemp()
    program = start(thermex, folder)
    try:
        wait_for(lambda: window("thermex", "Select Measure Directory"), "the folder question")
        keys("Select Measure Directory", "Escape")
        main_window = wait_for(lambda: window("thermex", "Peltier & Seebeck effects"), "the main window")
        check(walk(main_window, "main") >= 20, "the main window's controls")
        check(main_window.getRole() == pyatspi.ROLE_FRAME, "the main window reads as a window, not " + main_window.getRoleName())
        chart = find(main_window, pyatspi.ROLE_CHART)
        check(chart is not None and chart.name == "Chart", "the chart by its name")

        # A file that holds no records: the message box is read.
        empty = os.path.join(folder, "empty.txt")
        with open(empty, "w") as file:
            file.write("# Time [s]\r\n")
        keys("Peltier & Seebeck effects", "ctrl+o")
        type_into("Open", empty)
        keys("Open", "Return")
        box = wait_for(lambda: next((top for top in application("thermex") if top.getRole() == pyatspi.ROLE_ALERT
                                     and shown(top)), None), "the message box")
        check(walk(box, "message") >= 1, "the message's button")
        said = " ".join(child.name for child in box)
        check("holds no measurement records" in said, "the message's text is read: " + said)
        keys(box.name, "Return")
        wait_for(lambda: not any(top.getRole() == pyatspi.ROLE_ALERT and shown(top) for top in application("thermex")),
                 "the message to close")

        # The Seebeck example, both markers placed, fitted.
        keys("Peltier & Seebeck effects", "ctrl+o")
        type_into("Open", os.path.join(examples, "seebeck.txt"))
        keys("Open", "Return")
        wait_for(lambda: window("thermex", "seebeck.txt"), "the example loaded")
        # A screen reader is told as the chart's text changes: with each marker moved and the fit.
        told = []

        def description_changed(event):
            if event.source is not None and event.source.getRole() == pyatspi.ROLE_CHART:
                told.append(event.source.description)  # as a reader reads it on hearing of the change
        pyatspi.Registry.registerEventListener(description_changed, "object:property-change:accessible-description")
        keys("seebeck.txt", "alt+n", *["Right"] * 20, "space", *["Left"] * 20, "Return")

        def heard_the_fit():
            GLib.MainContext.default().iteration(False)
            return any("U(T)=aΔT+b" in said for said in told)
        wait_for(heard_the_fit, "the fit told to the screen reader")
        # A move that leaves the readout as it was (onto the sample the marker already took) tells nothing.
        check(len(told) >= 30, "the 40 moves of the markers told to the screen reader: %d changes" % len(told))
        pyatspi.Registry.deregisterEventListener(description_changed, "object:property-change:accessible-description")
        main_window = wait_for(lambda: window("thermex", "seebeck.txt"), "the main window")
        chart = find(main_window, pyatspi.ROLE_CHART)
        description = wait_for(lambda: chart.description if "U(T)=aΔT+b" in chart.description else None,
                               "the fit in the chart's description")
        check("Marker 1: dT=" in description and "Between the markers:" in description,
              "the readout in the chart's description: " + description)
        check(walk(main_window, "main after the fit") >= 20, "the main window's controls after the fit")

        results = wait_for(lambda: window("thermex", "Fit results"), "the Results window")
        check(walk(results, "results") >= 3, "the Results window's table and buttons")
        check(results.getRole() == pyatspi.ROLE_FRAME, "the Results window reads as a window")
        check(find(results, pyatspi.ROLE_TABLE, "Fit results") is not None, "the results table by its name")
        keys("seebeck.txt", "ctrl+q")
        program.wait(timeout=STEP)
    finally:
        if program.poll() is None:
            program.kill()

    # The Connecting window of thermex-live while it looks for an apparatus that is not there.
    live = start(thermex_live, folder, "--port", os.path.join(folder, "no-such-port"))
    try:
        connecting = wait_for(lambda: window("thermex-live", "Connecting"), "the Connecting window")
        text = wait_for(lambda: find(connecting, pyatspi.ROLE_LABEL), "its text")
        wait_for(lambda: text.name, "the search's text")
        check(connecting.description == text.name, "the window's description is its text: " + connecting.description)
        walk(connecting, "connecting")
    finally:
        live.kill()
        live.wait()
    shutil.rmtree(folder, ignore_errors=True)

    for problem in problems:
        print("FAILED:", problem)
    print("atspi: %d problem(s)" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
