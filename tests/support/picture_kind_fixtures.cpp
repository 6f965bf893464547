/*
 * Produces test files for HEIF, AVIF, WebP, PNG and TIFF, both well-formed and hostile.
 * Well-formed pictures come from libheif, libwebp, libtiff or Qt. Byte-level helpers for PNG
 * chunks, RIFF chunks and ISO boxes then splice in EXIF or other chunks, or overwrite header
 * fields so a header claims a size its data does not back. heif_built takes only the codec
 * configuration box and the coded data from a libheif encode, and assembles ftyp, meta and mdat
 * itself. EXIF payloads come from exif_block with its first six bytes cut off.
 */
#include "support/picture_kind_fixtures.h"

#include "support/exif_fixtures.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <QtEndian>

#include <libheif/heif.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>

namespace vandrel::fixtures {

namespace {

// Computes the CRC-32 that PNG chunks carry: reflected polynomial 0xedb88320, start value all
// ones, result inverted. `0u - (crc & 1)` is all ones when the low bit is set and zero otherwise,
// so the polynomial is XORed in only for set bits, without a branch.
quint32 crc32_of(const QByteArray& bytes) {
  quint32 crc = 0xffffffffu;
  for (char c : bytes) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

QByteArray be32(quint32 v) {
  QByteArray b(4, '\0');
  qToBigEndian(v, b.data());
  return b;
}
QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

// The length field counts only the data, while the CRC covers type and data but not the length.
// With empty data, as for IEND, the chunk is 12 bytes.
QByteArray png_chunk(const QByteArray& type, const QByteArray& data) {
  return be32(quint32(data.size())) + type + data + be32(crc32_of(type + data));
}

// The size field holds the unpadded data length, and odd data gets one zero pad byte so the next
// chunk starts on an even offset. For example, 5 bytes of data give 4 + 4 + 5 + 1 = 14 bytes.
QByteArray riff_chunk(const QByteArray& fourcc, const QByteArray& data) {
  QByteArray c = fourcc + le32(quint32(data.size())) + data;
  if (data.size() & 1) c += '\0';
  return c;
}

// The TIFF-structured part of an EXIF block holding only the orientation.
QByteArray orientation_exif(int orientation) {
  QImage tiny(8, 8, QImage::Format_RGB32);
  tiny.fill(Qt::gray);
  return exif_block(tiny, orientation).mid(6);
}

// libheif's writer callback appends each block to the QByteArray passed as userdata and always
// reports success.
heif_error write_to(heif_context*, const void* data, size_t size, void* userdata) {
  static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Returns null when libheif cannot create the image; otherwise the caller owns the result and must
// release it. Rows are copied one by one because libheif's plane stride may differ from QImage's
// bytesPerLine, and only width × 3 or width × 4 bytes of each row are copied.
heif_image* heif_image_of(const QImage& source) {
  const bool alpha = source.hasAlphaChannel();
  const QImage rgb =
      source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  heif_image* image = nullptr;
  if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                        &image).code != heif_error_Ok)
    return nullptr;
  heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y),
                size_t(rgb.width()) * (alpha ? 4 : 3));
  return image;
}

}  // namespace

QByteArray heif_bytes(const QImage& stored, bool avif, int orientation, const QImage& thumbnail,
                      int quality, const HeifColours& colours) {
  // Every object allocated here is released before returning. The result is empty when no encoder
  // exists for the format, when encoding fails or when writing fails.
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  QByteArray out;
  if (heif_context_get_encoder_for_format(
          context, avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder).code ==
      heif_error_Ok) {
    heif_encoder_set_lossy_quality(encoder, quality);
    if (colours.chroma) heif_encoder_set_parameter_string(encoder, "chroma", colours.chroma);
    heif_encoding_options* options = heif_encoding_options_alloc();
    options->image_orientation = heif_orientation(orientation);
    // libheif leaves the box out by default, for another platform's sake.
    if (colours.nclx_box) options->macOS_compatibility_workaround_no_nclx_profile = 0;
    heif_image* image = heif_image_of(stored);
    heif_image_handle* handle = nullptr;
    bool ok = image && heif_context_encode_image(context, image, encoder, options, &handle).code ==
                           heif_error_Ok;
    if (ok && !thumbnail.isNull()) {
      // libheif 1.15 assigns a thumbnail the wrong way round (the main
      // image becomes the thumbnail's); its own thumbnail encoder does it
      // right, from a picture larger than the thumbnail's bounding box.
      heif_image* source = heif_image_of(thumbnail.scaled(thumbnail.size() * 2));
      heif_image_handle* thumb = nullptr;
      ok = source && heif_context_encode_thumbnail(
                         context, source, handle, encoder, options,
                         std::max(thumbnail.width(), thumbnail.height()), &thumb).code ==
                         heif_error_Ok;
      if (thumb) heif_image_handle_release(thumb);
      if (source) heif_image_release(source);
    }
    // The primary image is set only once every encode succeeded; otherwise nothing is written and
    // `out` stays empty.
    if (ok) heif_context_set_primary_image(context, handle);
    heif_writer writer{1, write_to};
    // A failed write clears `out`, so a partial file is never returned.
    if (ok && heif_context_write(context, &writer, &out).code != heif_error_Ok) out.clear();
    if (handle) heif_image_handle_release(handle);
    if (image) heif_image_release(image);
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
  }
  heif_context_free(context);
  return out;
}

QByteArray webp_bytes(const QImage& stored, bool lossless, int orientation, int quality) {
  const QImage rgba = stored.convertToFormat(QImage::Format_RGBA8888);
  uint8_t* encoded = nullptr;
  const size_t size =
      lossless ? WebPEncodeLosslessRGBA(rgba.constBits(), rgba.width(), rgba.height(),
                                        int(rgba.bytesPerLine()), &encoded)
               : WebPEncodeRGBA(rgba.constBits(), rgba.width(), rgba.height(),
                                int(rgba.bytesPerLine()), float(quality), &encoded);
  QByteArray simple(reinterpret_cast<const char*>(encoded), qsizetype(size));
  WebPFree(encoded);
  // A simple file, or one of fewer than 20 bytes (which covers a failed encode of size 0), is
  // returned as it is. Otherwise the simple file's 12-byte RIFF header is dropped by mid(12), and
  // its VP8 or VP8L chunk is moved into the extended container.
  if (orientation < 1 || simple.size() < 20) return simple;
  // The extended container: VP8X naming the EXIF chunk, the frame, EXIF.
  QByteArray vp8x(10, '\0');
  vp8x[0] = 0x08;  // EXIF present
  // VP8X stores the canvas width and height minus one as 24-bit little-endian values in bytes 4–6
  // and 7–9, after the flags byte and three reserved bytes. For example, a width of 640 is stored
  // as 639, written 7F 02 00.
  const quint32 w = quint32(stored.width() - 1), h = quint32(stored.height() - 1);
  for (int i = 0; i < 3; ++i) {
    vp8x[4 + i] = char((w >> (8 * i)) & 0xff);
    vp8x[7 + i] = char((h >> (8 * i)) & 0xff);
  }
  const QByteArray body = QByteArray("WEBP") + riff_chunk("VP8X", vp8x) + simple.mid(12) +
                          riff_chunk("EXIF", orientation_exif(orientation));
  // The RIFF size counts everything after the size field itself, from "WEBP" on.
  return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

QByteArray png_bytes(const QImage& stored, int orientation) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  stored.save(&buffer, "png");
  if (orientation < 1) return png;
  // 33 bytes: 8 of signature, 8 of IHDR length and type, 13 of IHDR data and 4 of CRC. PNG puts
  // IHDR first, so the inserted chunk lands directly after it.
  const qsizetype after_ihdr = 8 + 8 + 13 + 4;
  return png.left(after_ihdr) + png_chunk("eXIf", orientation_exif(orientation)) +
         png.mid(after_ihdr);
}

// Works like png_bytes but takes any chunk type and data. png_chunk computes the CRC, so only the
// chosen type decides how readers treat the chunk.
QByteArray png_with_chunk(const QImage& stored, const QByteArray& type, const QByteArray& data) {
  const QByteArray png = png_bytes(stored);
  const qsizetype after_ihdr = 8 + 8 + 13 + 4;
  return png.left(after_ihdr) + png_chunk(type, data) + png.mid(after_ihdr);
}

QByteArray webp_with_chunk(const QImage& stored, const QByteArray& fourcc,
                           const QByteArray& data) {
  // Built from a lossy simple file with no orientation, so mid(12) below lifts out its lone VP8
  // chunk. The new chunk goes after the picture data, and only EXIF or XMP set a flag in VP8X.
  const QByteArray simple = webp_bytes(stored);
  QByteArray vp8x(10, '\0');
  vp8x[0] = char(fourcc == "EXIF" ? 0x08 : fourcc == "XMP " ? 0x04 : 0);
  const quint32 w = quint32(stored.width() - 1), h = quint32(stored.height() - 1);
  for (int i = 0; i < 3; ++i) {
    vp8x[4 + i] = char((w >> (8 * i)) & 0xff);
    vp8x[7 + i] = char((h >> (8 * i)) & 0xff);
  }
  const QByteArray body =
      QByteArray("WEBP") + riff_chunk("VP8X", vp8x) + simple.mid(12) + riff_chunk(fourcc, data);
  return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

namespace {

// Writes `stored` as the current directory: uncompressed RGB, with the
// Orientation tag unless 0 and NewSubfileType unless 0.
bool write_rgb_directory(TIFF* tiff, const QImage& stored, int orientation, uint32_t subfile_type,
                         const QByteArray& description = {}) {
  // All fields are set before the first scanline, and ROWSPERSTRIP comes after width, samples and
  // bits, because libtiff sizes its default strip from the scanline size. A subfile type or
  // orientation of 0 leaves that tag out entirely.
  const QImage rgb = stored.convertToFormat(QImage::Format_RGB888);
  if (subfile_type) TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, subfile_type);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, rgb.width());
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, rgb.height());
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  if (orientation) TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  if (!description.isEmpty()) TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, description.constData());
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  bool ok = true;
  // Stops at the first failed row; TIFFWriteScanline returns 1 on success. TIFFWriteDirectory then
  // closes this directory, so the next call starts a new one.
  for (int y = 0; y < rgb.height() && ok; ++y)
    ok = TIFFWriteScanline(tiff, const_cast<uchar*>(rgb.constScanLine(y)), uint32_t(y)) == 1;
  return ok && TIFFWriteDirectory(tiff);
}

}  // namespace

QByteArray tiff_bytes(const QImage& stored, int orientation, const QByteArray& description) {
  return tiff_with_reduced(stored, orientation, {}, description);
}

QByteArray tiff_with_reduced(const QImage& stored, int orientation,
                             const std::vector<TiffReduced>& reduced,
                             const QByteArray& description) {
  // libtiff writes through its own handle on the temporary file's path. QTemporaryFile keeps the
  // file alive, removes it on return, and its own position stays at the start for readAll.
  QTemporaryFile file;
  if (!file.open()) return {};
  TIFF* tiff = TIFFOpen(QFile::encodeName(file.fileName()).constData(), "w");
  if (!tiff) return {};
  // libtiff writes the directories after one that names SubIFDs as those.
  std::vector<const TiffReduced*> subs, chain;
  // SubIFD copies must be written straight after the first directory, and chain copies after them.
  // For example, {A chain, B sub, C sub} is written as main, B, C, A, with B and C becoming
  // SubIFDs and A the second IFD of the chain.
  for (const TiffReduced& r : reduced) (r.sub_ifd ? subs : chain).push_back(&r);
  if (!subs.empty()) {
    const std::vector<uint64_t> placeholders(subs.size(), 0);
    // Set on the first directory before it is written. The zero offsets are placeholders that
    // libtiff fills as the next subs.size() directories are written.
    TIFFSetField(tiff, TIFFTAG_SUBIFD, uint16_t(subs.size()), placeholders.data());
  }
  bool ok = write_rgb_directory(tiff, stored, orientation, 0, description);
  for (const auto* list : {&subs, &chain})
    for (const TiffReduced* r : *list)
      ok = ok && write_rgb_directory(tiff, r->image, r->orientation,
                                     r->reduced_bit ? FILETYPE_REDUCEDIMAGE : 0);
  // The file is closed before reading so every directory has been flushed. Any failed step returns
  // empty.
  TIFFClose(tiff);
  return ok ? file.readAll() : QByteArray();
}

QByteArray png_claiming(QSize claimed, int bit_depth, int colour_type) {
  // IHDR holds 13 bytes: width, height, bit depth, colour type, then zeroed compression, filter
  // and interlace bytes. IDAT carries only a fixed short byte string, far less than the claimed
  // size needs, while all three CRCs are correct.
  QByteArray ihdr = be32(quint32(claimed.width())) + be32(quint32(claimed.height()));
  ihdr += QByteArray(1, char(bit_depth)) + char(colour_type) + QByteArray(3, '\0');
  return QByteArray("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", ihdr) +
         png_chunk("IDAT", QByteArray::fromHex("789c030000000001")) + png_chunk("IEND", {});
}

QByteArray webp_claiming(QSize claimed) {
  QImage tiny(4, 4, QImage::Format_RGB32);
  tiny.fill(Qt::darkCyan);
  QByteArray webp = webp_bytes(tiny, true);
  // VP8L: a signature byte, then 14 bits of width - 1 and 14 of height - 1.
  const quint32 bits = quint32(claimed.width() - 1) | quint32(claimed.height() - 1) << 14 |
                       (qFromLittleEndian<quint32>(webp.constData() + 21) & 0xf0000000u);
  qToLittleEndian(bits, webp.data() + 21);
  return webp;
}

QByteArray tiff_claiming(QSize claimed, int bits) {
  // One IFD of eight entries: a grey picture whose single strip is 16 bytes.
  struct Entry { quint16 tag, type; quint32 count, value; };
  // These are TIFF's ImageWidth, ImageLength, BitsPerSample, Compression (1, none),
  // PhotometricInterpretation (1, black is zero), StripOffsets, RowsPerStrip and StripByteCounts.
  // Type 3 is SHORT and fills the first two bytes of the value field; type 4 is LONG. The strip
  // offset of 110 points just past the IFD: an 8-byte header, a 2-byte count, 96 bytes of entries
  // and a 4-byte next offset.
  const Entry entries[] = {{256, 4, 1, quint32(claimed.width())},
                           {257, 4, 1, quint32(claimed.height())},
                           {258, 3, 1, quint32(bits)},
                           {259, 3, 1, 1},
                           {262, 3, 1, 1},
                           {273, 4, 1, 8 + 2 + 8 * 12 + 4},
                           {278, 4, 1, quint32(claimed.height())},
                           {279, 4, 1, 16}};
  QByteArray t("II*\0", 4);
  t += le32(8);
  QByteArray count(2, '\0');
  qToLittleEndian(quint16(8), count.data());
  t += count;
  for (const Entry& e : entries) {
    QByteArray raw(12, '\0');
    qToLittleEndian(e.tag, raw.data());
    qToLittleEndian(e.type, raw.data() + 2);
    qToLittleEndian(e.count, raw.data() + 4);
    if (e.type == 3)
      qToLittleEndian(quint16(e.value), raw.data() + 8);
    else
      qToLittleEndian(e.value, raw.data() + 8);
    t += raw;
  }
  // A next-IFD offset of zero ends the chain after this one directory.
  t += le32(0);
  t += QByteArray(16, '\x7f');
  return t;
}

QByteArray animated_webp_claiming(QSize claimed) {
  QImage tiny(4, 4, QImage::Format_RGB32);
  tiny.fill(Qt::darkCyan);
  const QByteArray still = webp_bytes(tiny, true);  // RIFF, size, WEBP, then the VP8L chunk
  const auto u24 = [](quint32 v) { return le32(v).left(3); };
  // The 10-byte VP8X holds a flags byte (0x02, animation) and three reserved bytes, then the
  // canvas width and height minus one in 24 bits each.
  QByteArray vp8x(4, '\0');
  vp8x[0] = 0x02;  // animation
  vp8x += u24(quint32(claimed.width() - 1)) + u24(quint32(claimed.height() - 1));
  const QByteArray anim = le32(0) + QByteArray(2, '\0');  // background, loop for ever
  // The frame at the top-left corner, 4 x 4, for 100 ms.
  const QByteArray frame = u24(0) + u24(0) + u24(3) + u24(3) + u24(100) + QByteArray(1, '\0') +
                           still.mid(12);
  const QByteArray body = QByteArray("WEBP") + riff_chunk("VP8X", vp8x) +
                          riff_chunk("ANIM", anim) + riff_chunk("ANMF", frame);
  return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

QByteArray heif_claiming(QSize claimed) {
  QImage tiny(64, 64, QImage::Format_RGB32);
  tiny.fill(Qt::darkCyan);
  QByteArray heif = heif_bytes(tiny);
  // ispe: size, type, version and flags, then width and height.
  for (qsizetype at = heif.indexOf("ispe"); at >= 0; at = heif.indexOf("ispe", at + 4)) {
    if (at + 16 > heif.size()) break;
    qToBigEndian(quint32(claimed.width()), heif.data() + at + 8);
    qToBigEndian(quint32(claimed.height()), heif.data() + at + 12);
  }
  return heif;
}

namespace {

QByteArray be16(quint16 v) {
  QByteArray b(2, '\0');
  qToBigEndian(v, b.data());
  return b;
}

// The size counts the 4-byte size and the 4-byte type as well as the body.
QByteArray box(const QByteArray& type, const QByteArray& body) {
  return be32(quint32(8 + body.size())) + type + body;
}

QByteArray full_box(const QByteArray& type, quint8 version, quint32 flags,
                    const QByteArray& body) {
  // be32(flags).mid(1) keeps the low 24 bits, so version 2 with flags 0 gives 02 00 00 00 ahead of
  // the body.
  return box(type, QByteArray(1, char(version)) + be32(flags).mid(1) + body);
}

// The box of `type` in a file libheif wrote, whole, or its body.
QByteArray box_in(const QByteArray& file, const QByteArray& type, bool body_only) {
  // Takes the first occurrence of `type` as the box's type field and steps back to its size. A
  // missing type gives −5, and a match in the first four bytes gives a negative offset too; both
  // return empty.
  const qsizetype at = file.indexOf(type) - 4;
  if (at < 0) return {};
  const quint32 size = qFromBigEndian<quint32>(file.constData() + at);
  return body_only ? file.mid(at + 8, size - 8) : file.mid(at, size);
}

}  // namespace

QByteArray heif_built(const HeifLayout& layout) {
  QImage tile(layout.coded, QImage::Format_RGB32);
  tile.fill(Qt::darkCyan);
  // libheif encodes a flat tile only to supply the configuration box (kept whole, header included)
  // and the mdat body. If either is missing, the result is empty.
  const QByteArray encoded = heif_bytes(tile, layout.avif);
  const QByteArray config = box_in(encoded, layout.avif ? "av1C" : "hvcC", false);
  const QByteArray data = box_in(encoded, "mdat", true);
  if (config.isEmpty() || data.isEmpty()) return {};
  const QByteArray coded_type = layout.avif ? "av01" : "hvc1";

  // Items: 1 is the primary (the grid, or the coded image), then the tiles,
  // then the extra items.
  const bool grid = !layout.grid.isEmpty();
  const int tiles = grid ? layout.grid.width() * layout.grid.height() : 0;
  // With a thumbnail, it is the last item: the tile's coded data again.
  const int items = 1 + tiles + layout.extra_items + (layout.thumbnail ? 1 : 0);
  // For example, a 2 × 2 grid with one extra item and a thumbnail gives 7 items: 1 the grid, 2–5
  // the tiles, 6 an Exif item and 7 the thumbnail.
  const int thumbnail = layout.thumbnail ? items : 0;
  QByteArray infes;
  for (int id = 1; id <= items; ++id) {
    const QByteArray type = id == 1 ? (grid ? QByteArray("grid") : coded_type)
                            : id <= 1 + tiles || id == thumbnail ? coded_type
                                                                 : QByteArray("Exif");
    // infe version 2 holds a 16-bit item ID, protection index 0, the four-character item type and
    // an empty name made of one zero byte.
    infes += full_box("infe", 2, 0, be16(quint16(id)) + be16(0) + type + QByteArray(1, '\0'));
  }
  const auto ispe = [](QSize s) {
    return full_box("ispe", 0, 0, be32(quint32(s.width())) + be32(quint32(s.height())));
  };
  // ipco: 1 the configuration, 2 the tiles' ispe, 3 the primary's.
  const QByteArray ipco = box("ipco", config + ispe(layout.tile_ispe) + ispe(layout.ispe));
  // Only the primary, the tiles and the thumbnail get entries; the extra Exif items have no
  // properties. Each association byte's top bit marks it essential and its low seven bits give the
  // 1-based ipco index. The grid primary has only ispe 3; a coded primary has the essential
  // configuration (0x81) and ispe 3; tiles and the thumbnail have 0x81 and ispe 2.
  QByteArray ipma = be32(quint32((grid ? 1 + tiles : 1) + (thumbnail ? 1 : 0)));
  ipma += be16(1) + (grid ? QByteArray(1, 1) + char(3) : QByteArray(1, 2) + char(0x81) + char(3));
  for (int id = 2; id <= 1 + tiles; ++id) ipma += be16(quint16(id)) + char(2) + char(0x81) + char(2);
  if (thumbnail) ipma += be16(quint16(thumbnail)) + char(2) + char(0x81) + char(2);

  QByteArray grid_data;
  if (grid) {
    // Flag bit 0 switches the output width and height to 32 bits; above 65535 they no longer fit
    // in 16. Rows − 1 and columns − 1 take one byte each.
    const bool wide = layout.output.width() > 65535 || layout.output.height() > 65535;
    grid_data = QByteArray(1, 0) + char(wide ? 1 : 0) + char(layout.grid.height() - 1) +
                char(layout.grid.width() - 1);
    grid_data += wide ? be32(quint32(layout.output.width())) + be32(quint32(layout.output.height()))
                      : be16(quint16(layout.output.width())) + be16(quint16(layout.output.height()));
  }
  QByteArray iref_body;
  if (grid) {
    // A single dimg reference runs from item 1 to every tile, in the order 2 to 1 + tiles, which
    // is the order a reader places them in the grid.
    QByteArray dimg = be16(1) + be16(quint16(tiles));
    for (int id = 2; id <= 1 + tiles; ++id) dimg += be16(quint16(id));
    iref_body = box("dimg", dimg);
  }
  // thmb runs from the thumbnail item to one item, the primary.
  if (thumbnail) iref_body += box("thmb", be16(quint16(thumbnail)) + be16(1) + be16(1));

  // iloc (version 1: 4-byte offsets and lengths, no base). The coded data
  // follows the meta box in mdat; its offset is known once the meta box's
  // size is, which the offsets do not change.
  const auto meta_of = [&](quint32 data_at) {
    // 0x4400 sets 4-byte offsets and lengths with no base offset or index. Each item has one
    // extent; the grid reads its descriptor from idat (construction method 1), and every coded
    // item points at the same bytes in mdat.
    QByteArray iloc = be16(0x4400) + be16(quint16(items));
    for (int id = 1; id <= items; ++id) {
      const bool in_idat = grid && id == 1;
      iloc += be16(quint16(id)) + be16(in_idat ? 1 : 0) + be16(0) + be16(1);
      iloc += in_idat ? be32(0) + be32(quint32(grid_data.size()))
                      : be32(data_at) + be32(quint32(data.size()));
    }
    QByteArray meta_body =
        full_box("hdlr", 0, 0, be32(0) + "pict" + QByteArray(12, '\0') + QByteArray(1, '\0')) +
        full_box("pitm", 0, 0, be16(1)) +
        full_box("iinf", 0, 0, be16(quint16(items)) + infes) +
        (iref_body.isEmpty() ? QByteArray() : full_box("iref", 0, 0, iref_body)) +
        box("iprp", ipco + full_box("ipma", 0, 0, ipma)) + full_box("iloc", 1, 0, iloc) +
        (grid ? box("idat", grid_data) : QByteArray());
    return full_box("meta", 0, 0, meta_body);
  };
  const QByteArray ftyp = box("ftyp", layout.avif ? QByteArray("avif") + be32(0) + "avifmif1miaf"
                                                  : QByteArray("heic") + be32(0) + "mif1heic");
  // meta_of(0) is built only to measure the meta box, whose size stays the same for any offset
  // because offsets are fixed at 4 bytes. The + 8 skips mdat's own header. For example, a 24-byte
  // heic ftyp and a 500-byte meta give data_at = 532.
  const quint32 data_at = quint32(ftyp.size() + meta_of(0).size() + 8);
  return ftyp + meta_of(data_at) + box("mdat", data);
}

// Only the grid fields are set; `coded` keeps its 64 × 64 default.
QByteArray heif_grid(QSize grid, QSize output, QSize ispe, QSize tile_ispe, bool avif) {
  HeifLayout layout;
  layout.avif = avif;
  layout.grid = grid;
  layout.output = output;
  layout.ispe = ispe;
  layout.tile_ispe = tile_ispe;
  return heif_built(layout);
}

// With no grid, the coded image is the primary, and `output` and `tile_ispe` are not used by any
// item.
QByteArray heif_coded(QSize coded, QSize ispe, bool avif, int extra_items) {
  HeifLayout layout;
  layout.avif = avif;
  layout.coded = coded;
  layout.ispe = ispe;
  layout.extra_items = extra_items;
  return heif_built(layout);
}

}  // namespace vandrel::fixtures
