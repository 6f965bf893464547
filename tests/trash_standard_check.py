#!/usr/bin/env python3
"""Reads the desktop's trash as a file manager does, through GIO's trash:///
(gvfs), independently of the program, and checks that each PATH was put
there with that original path: the home trash and every volume's trash,
with the .trashinfo files decoded by GIO. Prints what is wrong and exits 1;
exits 0 when every PATH is found. Run it inside a session bus of its own
(dbus-run-session) with the HOME and XDG_DATA_HOME of the trash to read.

usage: trash_standard_check.py PATH...
"""

import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def main(wanted):
    try:
        children = Gio.File.new_for_uri("trash:///").enumerate_children(
            "standard::name,trash::orig-path", Gio.FileQueryInfoFlags.NONE, None)
    except GLib.Error as error:
        print(f"trash:/// cannot be read: {error.message}")
        return 1
    found = [info.get_attribute_byte_string("trash::orig-path") for info in children]
    missing = [path for path in wanted if path not in found]
    for path in missing:
        print(f"not in the trash by its original path: {path!r}")
    if missing:
        print(f"the trash holds: {found!r}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
