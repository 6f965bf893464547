#!/usr/bin/env python3
"""Writes the seeds of fuzz_picture_loader into fuzz/corpus/fuzz_picture_loader/:
small pictures that take each decoder down its branches. BMP and GIF are
written byte by byte here; the JPEG variants come from cjpeg and jpegtran
(Debian libjpeg-turbo-progs). Each seed is padded after its end so that its
size modulo 3 picks the matching name in the target (0 .jpg, 1 .gif, 2 .bmp).

    fuzz/make_picture_seeds.py
"""

import os
import struct
import subprocess
import tempfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_picture_loader")
W, H = 13, 9  # odd sizes: row padding and partial blocks


def pixel(x, y):
    return ((x * 19) & 255, (y * 29) & 255, ((x + y) * 11) & 255)


def save(name, data, kind):
    want = {"jpg": 0, "gif": 1, "bmp": 2}[kind]
    data += b"\0" * ((want - len(data)) % 3)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- BMP
def bmp(name, bits, compression=0, header=40, top_down=False, palette=None, masks=None,
        pixels=None):
    if palette is None and bits <= 8:
        palette = [pixel(i, i * 3) for i in range(1 << bits)]
    if pixels is None:
        rows = []
        for y in range(H):
            row = b""
            if bits == 24:
                row = b"".join(bytes(pixel(x, y)[::-1]) for x in range(W))
            elif bits == 32:
                row = b"".join(bytes(pixel(x, y)[::-1]) + bytes([200]) for x in range(W))
            elif bits == 16:
                vals = []
                for x in range(W):
                    r, g, b = pixel(x, y)
                    if masks == "565":
                        vals.append(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                    else:
                        vals.append(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                row = b"".join(struct.pack("<H", v) for v in vals)
            else:
                idx = [(x + y) % (1 << bits) for x in range(W)]
                bitsrow = "".join(format(i, "0%db" % bits) for i in idx)
                bitsrow += "0" * (-len(bitsrow) % 8)
                row = bytes(int(bitsrow[i:i + 8], 2) for i in range(0, len(bitsrow), 8))
            row += b"\0" * (-len(row) % 4)
            rows.append(row)
        if not top_down:
            rows.reverse()
        pixels = b"".join(rows)
    if header == 12:  # OS/2 core header: three-byte palette entries
        pal = b"".join(bytes(c[::-1]) for c in (palette or []))
        info = struct.pack("<IHHHH", 12, W, H, 1, bits)
    else:
        pal = b"".join(bytes(c[::-1]) + b"\0" for c in (palette or []))
        height = -H if top_down else H
        info = struct.pack("<IiiHHIIiiII", header, W, height, 1, bits, compression,
                           len(pixels), 2835, 2835, len(palette or []), 0)
        extra = b""
        if compression == 3 or header >= 52:
            if bits == 16:
                m = (0xF800, 0x07E0, 0x001F, 0) if masks == "565" else (0x7C00, 0x03E0, 0x001F, 0)
            else:
                m = (0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
            extra = struct.pack("<IIII", *m)
        if header == 40:
            info += extra[:12] if compression == 3 else b""
        else:
            info += extra + b"\0" * (header - 40 - len(extra))
    offset = 14 + len(info) + len(pal)
    data = info + pal + pixels
    save(name, b"BM" + struct.pack("<IHHI", 14 + len(data), 0, 0, offset) + data, "bmp")


def rle8():
    out = b""
    for y in range(H):
        if y == 3:
            out += b"\x00\x02\x02\x01"  # delta: two right, one down
            continue
        out += bytes([4, y % 256])  # a run of four
        out += b"\x00\x05" + bytes(range(5)) + b"\x00"  # five literal, padded
        out += bytes([W - 9, 7])
        out += b"\x00\x00"  # end of line
    return out + b"\x00\x01"  # end of bitmap


def rle4():
    out = b""
    for y in range(H):
        out += bytes([6, 0x12])  # alternating run of six nibbles
        out += b"\x00\x05\x34\x56\x70\x00"  # five literal nibbles, padded
        out += bytes([W - 11, 0x9A])
        out += b"\x00\x00"
    return out + b"\x00\x01"


# ---------------------------------------------------------------- GIF
def lzw(indices, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    size, table, nxt = min_size + 1, {}, end + 1
    out, acc, nbits = bytearray(), 0, 0

    def put(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 255)
            acc >>= 8
            nbits -= 8

    put(clear)
    prefix = indices[0]
    for k in indices[1:]:
        if (prefix, k) in table:
            prefix = table[(prefix, k)]
            continue
        put(prefix)
        if nxt < 4096:
            table[(prefix, k)] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            put(clear)
            table, nxt, size = {}, end + 1, min_size + 1
        prefix = k
    put(prefix)
    put(end)
    if nbits:
        out.append(acc & 255)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255])
                      for i in range(0, len(out), 255))
    return bytes([min_size]) + blocks + b"\0"


def gif_frame(x, y, w, h, colours, interlaced=False, local=False, delay=None, dispose=0,
              transparent=None, seed=0):
    bits = max(1, (colours - 1).bit_length())
    idx = [((i % w) + (i // w) * 3 + seed) % colours for i in range(w * h)]
    if interlaced:
        rows = [idx[r * w:(r + 1) * w] for r in range(h)]
        order = (list(range(0, h, 8)) + list(range(4, h, 8)) + list(range(2, h, 4)) +
                 list(range(1, h, 2)))
        idx = [v for r in order for v in rows[r]]
    out = b""
    if delay is not None or transparent is not None:
        flags = (dispose << 2) | (1 if transparent is not None else 0)
        out += b"\x21\xf9\x04" + bytes([flags]) + struct.pack("<H", delay or 0)
        out += bytes([transparent or 0]) + b"\0"
    flags = (0x40 if interlaced else 0) | ((0x80 | (bits - 1)) if local else 0)
    out += b"\x2c" + struct.pack("<HHHH", x, y, w, h) + bytes([flags])
    if local:
        out += b"".join(bytes(pixel(i, seed)) for i in range(1 << bits))
    return out + lzw(idx, max(2, bits))


def gif(name, frames, colours=16, version=b"89a", global_table=True, loop=False,
        comment=False):
    bits = max(1, (colours - 1).bit_length())
    flags = (0x80 | ((bits - 1) << 4) | (bits - 1)) if global_table else 0
    out = b"GIF" + version + struct.pack("<HH", W, H) + bytes([flags, 0, 0])
    if global_table:
        out += b"".join(bytes(pixel(i, 1)) for i in range(1 << bits))
    if loop:
        out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    if comment:
        out += b"\x21\xfe\x05hello\x00"
    out += b"".join(frames) + b"\x3b"
    save(name, out, "gif")


# ---------------------------------------------------------------- JPEG
def jpegs(tmp):
    ppm = os.path.join(tmp, "p.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (W * 2, H * 2))
        f.write(b"".join(bytes(pixel(x, y)) for y in range(H * 2) for x in range(W * 2)))
    variants = {
        "baseline_420.jpg": ["-quality", "80"],
        "baseline_444.jpg": ["-quality", "80", "-sample", "1x1"],
        "baseline_422.jpg": ["-quality", "80", "-sample", "2x1"],
        "grey.jpg": ["-grayscale"],
        "optimised.jpg": ["-optimize"],
        "progressive.jpg": ["-progressive"],
        "progressive_grey.jpg": ["-progressive", "-grayscale"],
        "restart_every_row.jpg": ["-restart", "1"],
        "restart_every_block.jpg": ["-restart", "1B", "-sample", "1x1"],
        "progressive_restart.jpg": ["-progressive", "-restart", "1B"],
        "arithmetic.jpg": ["-arithmetic"],
        "float_dct_best_quality.jpg": ["-dct", "float", "-quality", "100"],
    }
    for name, args in variants.items():
        data = subprocess.run(["cjpeg", *args, ppm], check=True, capture_output=True).stdout
        save(name, data, "jpg")
    # Exif orientation (turned sideways): an APP1 segment after SOI.
    base = subprocess.run(["cjpeg", ppm], check=True, capture_output=True).stdout
    tiff = b"MM\0\x2a\0\0\0\x08" + b"\0\x01" + b"\x01\x12\0\x03\0\0\0\x01\0\x06\0\0" + b"\0\0\0\0"
    app1 = b"Exif\0\0" + tiff
    save("exif_rotated.jpg", base[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 +
         base[2:], "jpg")


def main():
    os.makedirs(OUT, exist_ok=True)
    bmp("bmp_1bit.bmp", 1)
    bmp("bmp_4bit.bmp", 4)
    bmp("bmp_8bit.bmp", 8)
    bmp("bmp_8bit_top_down.bmp", 8, top_down=True)
    bmp("bmp_16bit_555.bmp", 16)
    bmp("bmp_16bit_565_bitfields.bmp", 16, compression=3, masks="565")
    bmp("bmp_24bit.bmp", 24)
    bmp("bmp_32bit.bmp", 32)
    bmp("bmp_32bit_bitfields.bmp", 32, compression=3)
    bmp("bmp_32bit_v5_alpha.bmp", 32, compression=3, header=124)
    bmp("bmp_24bit_os2.bmp", 24, header=12)
    bmp("bmp_8bit_os2.bmp", 8, header=12)
    bmp("bmp_rle8.bmp", 8, compression=1, pixels=rle8())
    bmp("bmp_rle4.bmp", 4, compression=2, pixels=rle4())

    gif("gif87a_two_colours.gif", [gif_frame(0, 0, W, H, 2)], colours=2, version=b"87a")
    gif("gif_256_colours.gif", [gif_frame(0, 0, W, H, 256)], colours=256)
    gif("gif_interlaced.gif", [gif_frame(0, 0, W, H, 16, interlaced=True)])
    gif("gif_local_table_only.gif", [gif_frame(0, 0, W, H, 8, local=True)],
        global_table=False, comment=True)
    gif("gif_animated.gif", [
        gif_frame(0, 0, W, H, 16, delay=10, dispose=1),
        gif_frame(2, 1, 5, 4, 16, delay=10, dispose=2, transparent=3, seed=1),
        gif_frame(4, 3, 6, 5, 8, delay=10, dispose=3, local=True, interlaced=True, seed=2),
    ], loop=True)
    with tempfile.TemporaryDirectory() as tmp:
        jpegs(tmp)


if __name__ == "__main__":
    main()
