#!/usr/bin/env python3
"""Writes the seeds of fuzz_picture_information into
fuzz/corpus/fuzz_picture_information/: a JPEG, a PNG and a HEIF picture
(made by heif-enc and heif-convert) with every field the information window
shows written by exiftool in EXIF, one JPEG with them in XMP only, and one
with IPTC keywords.

    fuzz/make_picture_information_seeds.py
"""

import os
import shutil
import struct
import subprocess
import tempfile
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_picture_information")

EXIF = ["-EXIF:Orientation#=6", "-EXIF:DateTimeOriginal=2024:05:01 10:20:30",
        "-EXIF:OffsetTimeOriginal=+02:00", "-EXIF:Make=Maker", "-EXIF:Model=Model",
        "-EXIF:LensModel=Lens", "-EXIF:ExposureTime=1/250", "-EXIF:FNumber=5.6", "-EXIF:ISO=400",
        "-EXIF:FocalLength=25", "-EXIF:FocalLengthIn35mmFormat=50", "-EXIF:Flash#=25",
        "-EXIF:GPSLatitude=48.8584", "-EXIF:GPSLatitudeRef=S", "-EXIF:GPSLongitude=2.2945",
        "-EXIF:GPSLongitudeRef=W", "-EXIF:GPSAltitude=35.5", "-EXIF:GPSAltitudeRef#=1",
        "-XMP-xmp:Rating=4", "-XMP-dc:Subject=tower", "-XMP-dc:Subject=Paris"]
XMP = ["-XMP-exif:DateTimeOriginal=2023-01-02T03:04:05-05:00", "-XMP-tiff:Make=Maker",
       "-XMP-exifEX:LensModel=Lens", "-XMP-exif:ExposureTime=1/60", "-XMP-exif:FNumber=2.8",
       "-XMP-exif:ISO=800", "-XMP-exif:FlashFired=True", "-XMP-exif:GPSLatitude=33.8688 S",
       "-XMP-exif:GPSLongitude=151.2093 E", "-XMP-exif:GPSAltitude=12", "-XMP-xmp:Rating=-1"]


def png(width, height):
    raw = b"".join(b"\0" + b"".join(bytes([x * 9 % 256, y * 13 % 256, 90]) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def tag(path, args):
    subprocess.run(["exiftool", "-q", "-overwrite_original", *args, path], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "s.png")
        with open(source, "wb") as f:
            f.write(png(16, 12))
        heic = os.path.join(tmp, "p.heic")
        subprocess.run(["heif-enc", "-q", "20", "-o", heic, source], check=True, capture_output=True)
        # exiftool tags pictures but makes none: the JPEGs come from the HEIF.
        plain = os.path.join(tmp, "plain.jpg")
        subprocess.run(["heif-convert", heic, plain], check=True, capture_output=True)
        seeds = {}
        for name, base, args in [("jpeg_exif", plain, EXIF), ("jpeg_xmp", plain, XMP),
                                 ("jpeg_iptc", plain, ["-IPTC:Keywords=a", "-IPTC:Keywords=b"]),
                                 ("png_exif", source, EXIF), ("heif_exif", heic, EXIF)]:
            path = os.path.join(tmp, name + os.path.splitext(base)[1])
            shutil.copy(base, path)
            tag(path, args)
            seeds[name] = path
        for name, path in seeds.items():
            shutil.copy(path, os.path.join(OUT, name))


if __name__ == "__main__":
    main()
