#!/usr/bin/env python3
"""Writes the seeds of fuzz_thumbnail_entry into fuzz/corpus/fuzz_thumbnail_entry/:
the keys an entry must carry and small PNG entries, written chunk by chunk,
that take the reader down its branches (keys before and after the pixels,
compressed keys, palette with transparency, 16-bit, interlaced, a stale
time, extra chunks). Each seed is URI NUL MTIME NUL PNG.

    fuzz/make_thumbnail_entry_seeds.py
"""

import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_thumbnail_entry")
URI = b"file:///home/alice/Pictures/IMG_0001.jpg"
MTIME = b"1700000000"


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def text(key, value):
    return chunk(b"tEXt", key + b"\0" + value)


def ztext(key, value):
    return chunk(b"zTXt", key + b"\0\0" + zlib.compress(value))


def png(width, height, colour_type, depth, rows, before=(), after=(), plte=None, trns=None,
        interlace=0):
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0,
                                      interlace))
    out += b"".join(before)
    if plte:
        out += chunk(b"PLTE", plte)
    if trns:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(b"".join(b"\0" + r for r in rows)))
    out += b"".join(after)
    return out + chunk(b"IEND", b"")


def keys(uri=URI, mtime=MTIME, size=b"4096"):
    return [text(b"Thumb::URI", uri), text(b"Thumb::MTime", mtime), text(b"Thumb::Size", size)]


def save(name, entry, uri=URI, mtime=MTIME):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(uri + b"\0" + mtime + b"\0" + entry)


def main():
    os.makedirs(OUT, exist_ok=True)
    rgb = [b"".join(bytes((x * 30, y * 50, 90)) for x in range(8)) for y in range(5)]
    save("rgb_keys_first.bin", png(8, 5, 2, 8, rgb, before=keys()))
    save("rgb_keys_last.bin", png(8, 5, 2, 8, rgb, after=keys()))
    save("keys_compressed.bin", png(8, 5, 2, 8, rgb,
                                    before=[ztext(b"Thumb::URI", URI), ztext(b"Thumb::MTime", MTIME)]))
    save("stale_mtime.bin", png(8, 5, 2, 8, rgb, before=keys(mtime=b"1699999999")))
    rgba16 = [b"".join(struct.pack(">HHHH", x * 9000, y * 12000, 500, 30000 + x)
                       for x in range(6)) for y in range(4)]
    save("rgba16.bin", png(6, 4, 6, 16, rgba16, before=keys()))
    indexed = [bytes((x + y) % 4 for x in range(9)) for y in range(3)]
    save("palette_trns.bin", png(9, 3, 3, 8, indexed, before=keys(),
                                 plte=bytes(range(12)), trns=b"\0\x80"))
    grey = [bytes((x * 20 + y) & 255 for x in range(7)) for y in range(7)]
    # Adam7 rows are passed as one plain run here: the decoder is to refuse
    # or read them, either is fine.
    save("grey_interlaced.bin", png(7, 7, 0, 8, grey, before=keys(), interlace=1))
    save("extra_chunks.bin", png(8, 5, 2, 8, rgb,
                                 before=keys() + [chunk(b"gAMA", struct.pack(">I", 45455)),
                                                  ztext(b"Comment", b"x" * 4000)]))


if __name__ == "__main__":
    main()
