#!/usr/bin/env python3
"""Writes the seeds of fuzz_shared_description into
fuzz/corpus/fuzz_shared_description/: a JPEG and a HEIF picture with XMP,
IPTC and EXIF texts written by exiftool (the HEIF made by heif-enc), each
with a NAME.EXT.xmp and a NAME.xmp sidecar, laid out as the target reads
its input (NAME.EXT.xmp, NUL, NAME.xmp, NUL, picture).

    fuzz/make_shared_description_seeds.py
"""

import os
import subprocess
import tempfile
import zlib
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_shared_description")

SIDECAR = (
    '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
    '<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/" '
    'xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmlns:vfoo="http://example.com/vfoo/1.0/" '
    'xmp:Rating="3" vfoo:Label="x"><dc:subject><rdf:Bag><rdf:li>a</rdf:li></rdf:Bag></dc:subject>'
    '<dc:description><rdf:Alt><rdf:li xml:lang="de">Hallo</rdf:li>'
    '<rdf:li xml:lang="x-default">Hello</rdf:li></rdf:Alt></dc:description>'
    "</rdf:Description></rdf:RDF></x:xmpmeta>"
).encode()


def png(width, height):
    raw = b"".join(b"\0" + b"".join(bytes([x * 9 % 256, y * 13 % 256, 90]) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def tag(path, *args):
    subprocess.run(["exiftool", "-q", "-overwrite_original", *args, path], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "s.png")
        with open(source, "wb") as f:
            f.write(png(16, 16))
        heic = os.path.join(tmp, "p.heic")
        subprocess.run(["heif-enc", "-q", "20", "-o", heic, source], check=True, capture_output=True)
        tag(heic, "-XMP-dc:Description=HEIF text", "-EXIF:ImageDescription=SONY DSC")
        # exiftool tags pictures but makes none: the JPEG comes from the HEIF.
        jpeg = os.path.join(tmp, "p.jpg")
        subprocess.run(["heif-convert", heic, jpeg], check=True, capture_output=True)
        tag(jpeg, "-XMP-dc:Description=Line one\nLine two", "-IPTC:Caption-Abstract=Caf\u00e9",
            "-IPTC:CodedCharacterSet=UTF8", "-EXIF:ImageDescription=OLYMPUS DIGITAL CAMERA")
        seeds = {
            "jpeg_both_sidecars": (SIDECAR, SIDECAR.replace(b"Hello", b"By name"), jpeg),
            "jpeg_no_sidecar": (b"", b"", jpeg),
            "heif_name_sidecar": (b"", SIDECAR, heic),
        }
        for name, (sidecar, by_name, picture) in seeds.items():
            with open(picture, "rb") as f:
                body = f.read()
            with open(os.path.join(OUT, name), "wb") as f:
                f.write(sidecar + b"\0" + by_name + b"\0" + body)


if __name__ == "__main__":
    main()
