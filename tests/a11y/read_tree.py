"""The program as a screen reader reads it through AT-SPI: presses "Test 4"
and "Time qisort" through the buttons' own actions, checks the roles, names
and texts of the dialog, its controls and the "qisort" box, then closes the
box and the dialog the same way. Prints the tree it read.

    read_tree.py TITLE     the dialog's caption when it opens
"""
import sys
import time

import pyatspi

BUTTONS = ["Test quicksort", "Time quicksort", "Time qisort", "Test 4", "Test 5", "Reset", "Close"]
PARTS = ["", "", "", "Test 4", ""]  # what "Test 4" leaves in the status bar
PANE = "The 4th button was pressed"
WAIT_S = 120  # a loaded machine, a sanitizer build


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def children(node):
    return [c for c in node if c is not None]


def wait_for(what, find, seen=lambda: ""):
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # a node gone while it was read
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail("no %s within %d s%s" % (what, WAIT_S, seen()))


def top_level(role, name):
    for app in children(pyatspi.Registry.getDesktop(0)):
        for window in children(app):
            if window.getRoleName() == role and window.name == name:
                return window
    return None


def top_levels():
    found = [(w.getRoleName(), w.name) for app in children(pyatspi.Registry.getDesktop(0)) for w in children(app)]
    return "; the windows read: %r" % found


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


def main(title):
    dialog = wait_for("dialog %r" % title, lambda: top_level("dialog", title), top_levels)
    press(button(dialog, "Test 4"))
    dialog = wait_for('dialog retitled "ID 104"', lambda: top_level("dialog", "ID 104"), top_levels)
    press(button(dialog, "Time qisort"))
    box = wait_for('alert "qisort"', lambda: top_level("alert", "qisort"), top_levels)
    dump(dialog)
    dump(box)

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

    labels = [c.name for c in children(box) if c.getRoleName() == "label"]
    if not any(name.isdigit() for name in labels):
        fail("the qisort box has no label holding a bare number: %r" % labels)
    print("box reads: %s ms" % next(name for name in labels if name.isdigit()))
    press(button(box, "OK"))
    wait_for("closing of the qisort box", lambda: top_level("alert", "qisort") is None)
    press(button(dialog, "Close"))
    print("read_tree passed")


if __name__ == "__main__":
    main(sys.argv[1])
