#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader sees of the main window, through the desktop's accessibility bus: the
# three panes are found by their names, each with the role of what it is.
#
# Run inside a session bus of its own (dbus-run-session) and on an X server of its own
# (tests/ui/with-x-server.sh): tools/aphora fills a library, Aphora starts over it, and the
# accessibility tree is searched until the panes are there or the wait runs out.
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

TREES = {pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE}
WANTED = {"Categories": TREES, "Authors": TREES, "Quotes": {pyatspi.ROLE_TABLE}}


def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and name in app.name:
            return app
    return None


def named(node, found, depth=0):
    if node is None or depth > 40:
        return
    try:
        if node.name in WANTED:
            found.setdefault(node.name, []).append(node.getRole())
        for i in range(node.childCount):
            named(node.getChildAtIndex(i), found, depth + 1)
    except Exception:
        pass


def main():
    manager, tool = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ)
        env.update({"APHORA_HOME": scratch + "/home/", "APHORA_REGISTRY": scratch + "/registry.reg",
                    "XDG_CONFIG_HOME": scratch + "/config", "XDG_RUNTIME_DIR": scratch,
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_QPA_PLATFORM": "xcb", "LANGUAGE": "en"})
        subprocess.run([tool, "add", "--author", "Byron", "--category", "Poets"], input=b"She walks in beauty",
                       env=env, check=True)
        # The accessibility bus runs before the program starts, so that the program finds it.
        pyatspi.Registry.getDesktop(0)
        program = subprocess.Popen([manager], env=env)
        try:
            found = {}
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline:
                app = find_app("Aphora")
                found = {}
                named(app, found)
                if all(WANTED[name] & set(found.get(name, [])) for name in WANTED):
                    print("found:", found)
                    return 0
                time.sleep(0.5)
            print("not found; saw:", found, file=sys.stderr)
            return 1
        finally:
            program.terminate()
            program.wait()


if __name__ == "__main__":
    sys.exit(main())
