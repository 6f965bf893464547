/*
 * Decodes one rectangle of a JPEG through libjpeg-turbo. decode_jpeg_region checks the request and
 * the file, and uses read_jpeg_frame for the coefficient memory. It then hands a Decode to run,
 * which reads the header and EXIF orientation, scales by eighths, maps the upright rectangle onto
 * the stored picture and checks memory in plan. run then crops columns, skips the rows above and
 * copies the part's rows into a grey-filled RGB32 buffer. A libjpeg error longjmps back into run
 * and becomes Failed with libjpeg's message; the caller then turns the part upright.
 */
#include "core/pictures/jpeg_region.h"

#include "core/pictures/decode_budget.h"
#include "core/pictures/decode_gate.h"
#include "core/pictures/exif_orientation.h"
#include "core/pictures/jpeg_frame.h"
#include "core/pictures/picture_loader.h"
#include "core/platform/path_resolver.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <jpeglib.h>

namespace vandrel {

namespace {

// Rounds up: a side of 4001 at 3/8 is (12003 + 7) / 8 = 1501.
int scaled_side(int side, int eighths) { return int((qint64(side) * eighths + 7) / 8); }

// pub must stay the first member, since cinfo->err points at it and on_error casts that pointer
// back to the whole struct.
struct ErrorExit {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process, with a jump back to the setjmp in
// run.
[[noreturn]] void on_error(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorExit*>(cinfo->err)->jump, 1);
}

// Warnings (a file cut short, a bad restart marker) are the decoder's to
// recover from; nothing is printed.
void on_message(j_common_ptr) {}

// Everything a decode holds, on the heap: libjpeg leaves by longjmp, which
// must not cross a C++ object's life, so the decoding function keeps only
// this pointer and plain values.
struct Decode {
  jpeg_decompress_struct cinfo{};
  ErrorExit err{};
  // Set only once jpeg_create_decompress has run, so the destructor never destroys an uncreated
  // decompressor.
  bool created = false;
  FILE* file = nullptr;
  QImage stored;
  std::vector<JSAMPLE> row;
  // Emplaced in plan with the peak byte count, and kept for as long as the Decode lives.
  std::optional<DecodeBudgetShare> share;
  QString error;

  // Runs when decode_jpeg_region returns, whether run ended normally or by longjmp.
  ~Decode() {
    if (created) jpeg_destroy_decompress(&cinfo);
    if (file) std::fclose(file);
  }
};

// The orientation an "Exif" APP1 segment gives; 1 without one.
int orientation_of(const jpeg_decompress_struct& cinfo) {
  // Only APP1 markers were saved, by run. The first one carrying the six-byte Exif header decides,
  // and any other APP1 is passed over.
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 ||
        std::memcmp(m->data, "Exif\0\0", 6) != 0)
      continue;
    return exif_orientation(
        QByteArray::fromRawData(reinterpret_cast<const char*>(m->data), int(m->data_length)));
  }
  return 1;
}

QString message_of(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  return QString::fromLocal8Bit(text);
}

// Starts the budget share and the buffers once the plan is known, or says
// why the decode is refused.
bool plan(Decode& d, QSize stored_part, bool turned, qint64 coefficients) {
  // The peak is the frame's coefficient arrays, the RGB32 part, a second copy when it is to be
  // turned, and one row of the scaled output. For example, a 2000x1000 part that is turned, in a
  // 4000-wide output of 4 components with no coefficients, needs 8000000 + 8000000 + 16000 =
  // 16016000 bytes.
  const qint64 out = qint64(stored_part.width()) * stored_part.height() * 4;
  const qint64 peak = coefficients + out + (turned ? out : 0) +
                      qint64(d.cinfo.output_width) * d.cinfo.output_components;
  if (stored_part.width() > kMaxDecodedSide || stored_part.height() > kMaxDecodedSide ||
      peak > kDecodeLimitBytes) {
    d.error = QStringLiteral("The part of the picture is too large to decode");
    return false;
  }
  d.share.emplace(peak);
  d.stored = QImage(stored_part, QImage::Format_RGB32);
  if (d.stored.isNull()) {
    d.error = QStringLiteral("Not enough memory to decode the picture");
    return false;
  }
  // Rows a file cut short never delivers stay grey.
  d.stored.fill(Qt::gray);
  return true;
}

// The libjpeg part. Only plain values and `d` live here, since an error
// leaves by longjmp.
JpegRegion::Outcome run(Decode* d, QRect rect, int eighths, qint64 coefficients,
                        QImageIOHandler::Transformations* turn) {
  // A nonzero return means on_error jumped here; the message is formatted from the error state
  // libjpeg left.
  if (setjmp(d->err.jump)) {
    d->error = message_of(reinterpret_cast<j_common_ptr>(&d->cinfo));
    return JpegRegion::Failed;
  }
  jpeg_decompress_struct* c = &d->cinfo;
  c->err = jpeg_std_error(&d->err.pub);
  d->err.pub.error_exit = on_error;
  d->err.pub.output_message = on_message;
  jpeg_create_decompress(c);
  d->created = true;
  jpeg_stdio_src(c, d->file);
  // This must come before jpeg_read_header; orientation_of reads these saved APP1 markers, up to
  // 0xffff bytes each.
  jpeg_save_markers(c, JPEG_APP0 + 1, 0xffff);
  jpeg_read_header(c, TRUE);
  // CMYK and YCCK come back as NotRegionJpeg so the caller can decode them another way.
  if (c->jpeg_color_space != JCS_GRAYSCALE && c->jpeg_color_space != JCS_YCbCr &&
      c->jpeg_color_space != JCS_RGB)
    return JpegRegion::NotRegionJpeg;
  *turn = transformation_of_orientation(orientation_of(*c));
  c->scale_num = eighths;
  c->scale_denom = 8;
  // Four bytes a pixel in the byte order of Format_RGB32 on this machine, so each row copies
  // straight into the QImage.
  c->out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
  jpeg_calc_output_dimensions(c);
  const QSize stored_out(int(c->output_width), int(c->output_height));
  // rect is in upright coordinates; a quarter turn swaps the scaled picture's sides.
  const bool sideways = *turn & QImageIOHandler::TransformationRotate90;
  const QSize upright = sideways ? stored_out.transposed() : stored_out;
  if (!QRect(QPoint(0, 0), upright).contains(rect)) {
    d->error = QStringLiteral("The part lies outside the picture");
    return JpegRegion::Failed;
  }
  // Maps the upright rectangle back onto the stored, scaled picture through the turn, then clips
  // it to that picture.
  const QRect part = stored_rect(rect, stored_out, *turn) & QRect(QPoint(0, 0), stored_out);
  if (!plan(*d, part.size(), *turn != QImageIOHandler::TransformationNone, coefficients))
    return JpegRegion::Failed;

  jpeg_start_decompress(c);
  // The crop widens to whole blocks; the part starts `left` pixels in.
  JDIMENSION x = JDIMENSION(part.x()), width = JDIMENSION(part.width());
  // jpeg_crop_scanline may move x left to a block boundary and widen the width. A part starting at
  // 100 with columns on multiples of 16 gives x = 96 and left = 4. A full-width part is read
  // uncropped.
  if (width < c->output_width) jpeg_crop_scanline(c, &x, &width);
  else x = 0;
  const int left = part.x() - int(x);
  // Guards the copy below, which assumes 4 bytes a pixel and the part lying inside the cropped
  // output width.
  if (left < 0 || left + part.width() > int(c->output_width) || c->output_components != 4) {
    d->error = QStringLiteral("The decoder cropped the picture elsewhere");
    return JpegRegion::Failed;
  }
  d->row.resize(size_t(c->output_width) * c->output_components);
  // jpeg_skip_scanlines returning 0 means no progress, so the loop stops rather than spinning.
  while (int(c->output_scanline) < part.top()) {
    if (jpeg_skip_scanlines(c, JDIMENSION(part.top()) - c->output_scanline) == 0) break;
  }
  JSAMPROW row = d->row.data();
  // Stops at the output's end or on a short read, leaving the remaining rows grey.
  for (int y = 0; y < part.height() && c->output_scanline < c->output_height; ++y) {
    if (jpeg_read_scanlines(c, &row, 1) != 1) break;
    std::memcpy(d->stored.scanLine(y), row + left * 4, size_t(part.width()) * 4);
  }
  // What lies below the part is never read.
  jpeg_abort_decompress(c);
  return JpegRegion::Decoded;
}

}  // namespace

QSize jpeg_scaled_size(QSize shown, int eighths) {
  return QSize(scaled_side(shown.width(), eighths), scaled_side(shown.height(), eighths));
}

int eighths_for_scale(double scale) {
  return std::clamp(int(std::ceil(scale * 8 - 1e-9)), 1, 8);
}

JpegRegion decode_jpeg_region(const QString& path, QRect rect, int eighths,
                              const std::function<bool()>& still_wanted) {
  // The gate is passed before still_wanted is asked, so the question is about the moment the
  // decode may start.
  pass_decode_gate(path);
  JpegRegion out;
  if (still_wanted && !still_wanted()) return out;
  if (rect.isEmpty() || eighths < 1 || eighths > 8) {
    out.error = QStringLiteral("No room to show the picture");
    return out;
  }
  const QString real = resolve_path(path);
  // A pipe named like a picture would stop the decode until someone writes.
  if (!QFileInfo(real).isFile()) {
    out.error = QStringLiteral("The picture is not a plain file");
    return out;
  }
  // Without a frame, a file starting with FF D8 is a damaged JPEG (Failed), and anything else is
  // NotRegionJpeg.
  const std::optional<JpegFrame> frame = read_jpeg_frame(real);
  if (!frame) {
    QFile file(real);
    const bool jpeg = file.open(QIODevice::ReadOnly) && file.read(2) == QByteArray("\xff\xd8", 2);
    out.outcome = jpeg ? JpegRegion::Failed : JpegRegion::NotRegionJpeg;
    out.error = QStringLiteral("The picture is damaged or of an unknown kind");
    return out;
  }
  Decode d;
  // libjpeg's stdio source takes a FILE*, so the path is encoded to the local 8-bit form.
  d.file = std::fopen(QFile::encodeName(real).constData(), "rb");
  if (!d.file) {
    out.error = QStringLiteral("The picture cannot be read");
    return out;
  }
  QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone;
  // coefficient_bytes is 0 for a sequential interleaved JPEG, which adds nothing to the peak.
  out.outcome = run(&d, rect, eighths, frame->coefficient_bytes, &turn);
  if (out.outcome != JpegRegion::Decoded) {
    out.error = d.error;
    return out;
  }
  out.image = turned(d.stored, turn);
  return out;
}

}  // namespace vandrel
