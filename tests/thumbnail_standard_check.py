#!/usr/bin/env python3
"""Checks a shared thumbnail cache entry by the freedesktop.org Thumbnail
Managing Standard, independently of the program: the entry for PICTURE under
CACHE_ROOT/normal is named by the MD5 of the picture's file URI (escaped as
GLib escapes paths), is a PNG of at most 128 pixels whose Thumb::URI,
Thumb::MTime and Thumb::Size describe the picture, and only its owner may
read it. Prints what is wrong and exits 1; exits 0 when all holds.

usage: thumbnail_standard_check.py CACHE_ROOT PICTURE
"""

import hashlib
import os
import stat
import sys
import urllib.parse

from PIL import Image


def file_uri(path):
    return "file://" + urllib.parse.quote(os.fsencode(os.path.abspath(path)),
                                          safe="/!$&'()*+,:=@")


def main(cache_root, picture):
    faults = []
    uri = file_uri(picture)
    entry = os.path.join(cache_root, "normal",
                         hashlib.md5(uri.encode("ascii")).hexdigest() + ".png")
    if not os.path.isfile(entry):
        print(f"no entry {entry} for {uri}")
        return 1
    for path, mode in ((cache_root, 0o700), (os.path.dirname(entry), 0o700), (entry, 0o600)):
        found = stat.S_IMODE(os.stat(path).st_mode)
        if found != mode:
            faults.append(f"{path}: mode {found:o}, wanted {mode:o}")
    with Image.open(entry) as image:
        if image.format != "PNG":
            faults.append(f"format {image.format}")
        if max(image.size) > 128:
            faults.append(f"size {image.size}")
        keys = image.text
    info = os.stat(picture)
    wanted = {"Thumb::URI": uri, "Thumb::MTime": str(int(info.st_mtime)),
              "Thumb::Size": str(info.st_size)}
    for key, value in wanted.items():
        if keys.get(key) != value:
            faults.append(f"{key} is {keys.get(key)!r}, wanted {value!r}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
