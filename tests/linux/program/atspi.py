#!/usr/bin/env python3
"""atspi.py COMMAND ...: the zerkane program as a screen reader sees it, through AT-SPI.

  tree                 prints "role|name|showing" for every object of the program
                       (rows of the lists left out)
  press NAME           performs the first action of the button or link NAME
  press-hear NAME TEXT performs it, then waits for the status bar to be renamed TEXT
                       (the announcement a screen reader speaks); exit 1 if it is not
"""
import sys
import time

import pyatspi
from gi.repository import GLib


def program():
    for _ in range(200):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "zerkane":
                return app
        time.sleep(0.05)
    sys.exit("zerkane is not on the accessibility bus")


def walk(node):
    yield node
    if node.getRoleName() in ("list", "list item", "table cell"):
        return
    for child in node:
        if child is not None:
            yield from walk(child)


def find(name, roles=("push button", "link")):
    for _ in range(100):
        for node in walk(program()):
            if node.name == name and node.getRoleName() in roles:
                return node
        time.sleep(0.05)
    sys.exit(f"no {'/'.join(roles)} named {name!r}")


def press(name):
    node = find(name)
    action = node.queryAction()
    if action.nActions < 1:
        sys.exit(f"{name!r} has no action")
    action.doAction(0)


def main():
    command = sys.argv[1]
    if command == "tree":
        for node in walk(program()):
            showing = node.getState().contains(pyatspi.STATE_SHOWING)
            print(f"{node.getRoleName()}|{node.name}|{'showing' if showing else 'hidden'}")
    elif command == "press":
        press(sys.argv[2])
    elif command == "press-hear":
        name, text = sys.argv[2], sys.argv[3]
        heard = []

        def listen(event):
            if event.source.getRoleName() == "status bar" and event.source.name == text:
                heard.append(event.source.name)
                pyatspi.Registry.stop()

        pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-name")
        GLib.timeout_add(100, lambda: press(name) and False)
        GLib.timeout_add(10000, lambda: pyatspi.Registry.stop() and False)
        pyatspi.Registry.start()
        if not heard:
            sys.exit(f"the status bar was not renamed {text!r}")
    else:
        sys.exit(__doc__)


main()
