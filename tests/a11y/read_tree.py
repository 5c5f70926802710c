"""The program as a screen reader meets it through AT-SPI. Listening for
what a reader is told, it starts the program, presses "Test 4" and "Time
qisort" through the buttons' own actions, checks the roles, names and
texts of the dialog, its controls and the "qisort" box and the events that
announced them, then closes the box and the dialog the same way; the
program must end with exit code 0. Prints the tree it read.

    read_tree.py COMMAND [ARGS...]
"""
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TITLE = "Hybrid Quick/Insertion Sort"
BUTTONS = ["Test quicksort", "Time quicksort", "Time qisort", "Test 4", "Test 5", "Reset", "Close"]
PARTS = ["", "", "", "Test 4", ""]  # what "Test 4" leaves in the status bar
PANE = "The 4th button was pressed"
WAIT_S = 120  # a loaded machine, a sanitizer build

program = None
told = []  # (event type, role, parent's role, new name) as a reader hears them


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def hear(event):
    try:
        parent = event.source.parent
        told.append((event.type, event.source.getRoleName(), parent.getRoleName() if parent else "", event.source.name))
    except Exception as error:  # a node gone before it was read
        told.append((event.type, "?", "?", str(error)))


def children(node):
    return [c for c in node if c is not None]


def wait_for(what, find, seen=lambda: ""):
    """Polls find() while the program runs, letting events in between."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        if program.poll() is not None:
            fail("the program ended (exit code %d) while waiting for %s" % (program.returncode, what))
        try:
            found = find()
        except Exception:  # a node gone while it was read
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail("no %s within %d s%s" % (what, WAIT_S, seen()))


def windows():
    return [w for app in children(pyatspi.Registry.getDesktop(0)) for w in children(app)]


def top_level(role, name):
    return next((w for w in windows() if w.getRoleName() == role and w.name == name), None)


def windows_read():
    return "; the windows read: %r" % [(w.getRoleName(), w.name) for w in windows()]


def was_told(*what):
    return lambda: what in told


def told_so_far():
    return "; told: %r" % told


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def press(node):
    action = node.queryAction()
    names = [action.getName(k) for k in range(action.nActions)]
    if "Press" not in names:
        fail("the %r button offers no Press action, only %r" % (node.name, names))
    action.doAction(names.index("Press"))


def button(window, name):
    for node in children(window):
        if node.getRoleName() == "push button" and node.name == name:
            return node
    fail("no push button %r in the %s %r" % (name, window.getRoleName(), window.name))


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def dump(node, depth=0):
    line = "  " * depth + "%s %r" % (node.getRoleName(), node.name)
    try:
        line += " text=%r" % text_of(node)
    except NotImplementedError:
        pass
    print(line)
    for child in children(node):
        dump(child, depth + 1)


def check_dialog(dialog):
    controls = children(dialog)
    names = [c.name for c in controls if c.getRoleName() == "push button"]
    if names != BUTTONS:
        fail("the dialog's push buttons read %r, not %r" % (names, BUTTONS))
    bars = [c for c in controls if c.getRoleName() == "status bar"]
    if len(bars) != 1:
        fail("the dialog has %d status bars, not one" % len(bars))
    parts = children(bars[0])
    if [p.getRoleName() for p in parts] != ["label"] * len(PARTS) or [p.name for p in parts] != PARTS:
        fail("the status bar's parts read %r, not labels %r" % ([(p.getRoleName(), p.name) for p in parts], PARTS))
    panes = [c for c in controls if c.getRoleName() == "text"]
    if len(panes) != 1 or "multi line" not in states(panes[0]) or text_of(panes[0]) != PANE:
        fail("no multi-line text reading %r: %r" % (PANE, [(states(p), text_of(p)) for p in panes]))


def main(command):
    global program
    # Stopped from outside, the program is stopped too (in the finally below).
    for stop in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(stop, lambda number, frame: fail("stopped by signal %d" % number))
    # Listening before the program starts, so that it knows from its first
    # moment that someone listens.
    pyatspi.Registry.registerEventListener(hear, "object:property-change:accessible-name", "window:activate")
    program = subprocess.Popen(command, start_new_session=True)
    try:
        dialog = wait_for("dialog %r" % TITLE, lambda: top_level("dialog", TITLE), windows_read)
        wait_for("activation of the dialog", was_told("window:activate", "dialog", "application", TITLE), told_so_far)

        press(button(dialog, "Test 4"))
        wait_for("new caption", was_told("object:property-change:accessible-name", "dialog", "application", "ID 104"),
                 told_so_far)
        wait_for("new text of a status part",
                 was_told("object:property-change:accessible-name", "label", "status bar", "Test 4"), told_so_far)
        press(button(dialog, "Time qisort"))
        wait_for('activation of the alert "qisort"', was_told("window:activate", "alert", "application", "qisort"),
                 told_so_far)
        box = top_level("alert", "qisort")
        if box is None:
            fail('the alert "qisort" was announced but cannot be read' + windows_read())
        dump(dialog)
        dump(box)
        if dialog.name != "ID 104":
            fail("the dialog is named %r, not %r" % (dialog.name, "ID 104"))
        check_dialog(dialog)
        labels = [c.name for c in children(box) if c.getRoleName() == "label"]
        number = next((name for name in labels if name.isdigit()), None)
        if number is None:
            fail("the qisort box has no label holding a bare number: %r" % labels)
        print("box reads: %s ms" % number)

        press(button(box, "OK"))
        wait_for("closing of the qisort box", lambda: top_level("alert", "qisort") is None)
        press(button(dialog, "Close"))
        try:
            status = program.wait(WAIT_S)
        except subprocess.TimeoutExpired:
            fail("pressing Close did not end the program")
        if status != 0:
            fail("the program ended with exit code %d" % status)
        print("read_tree passed")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: read_tree.py COMMAND [ARGS...]")
    main(sys.argv[1:])
