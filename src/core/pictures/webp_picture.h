#pragma once

#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QSize>
#include <QString>

namespace vandrel {

// A still WebP through libwebp, which Qt's reader does not use for scaling
// or clipping: libwebp scales while it decodes, so a thumbnail never holds
// the whole picture, and it crops, so a part holds only the part. The file
// is mapped, not read. An animated WebP is left to Qt's reader (its first
// frame, decoded whole).
class WebpPicture {
 public:
  // Reads the header; false, with the reason, when it is no still WebP
  // libwebp reads. `animated` is set for an animation.
  bool open(const QString& path, bool* animated, QString* error);

  QSize stored() const { return stored_; }
  // The turn of the EXIF orientation in its EXIF chunk.
  QImageIOHandler::Transformations turn() const { return turn_; }
  // What the decoder holds besides its output, decoding at any size: a
  // lossless picture is decoded whole inside libwebp and then scaled; a
  // lossy one a few rows at a time, with its alpha plane whole.
  qint64 decoder_bytes() const;

  // The picture as stored (not yet turned), the part `crop` of it (null for
  // all) scaled to `size` (or at its own size when empty); null, with the
  // reason, when its data does not decode.
  QImage decode(QRect crop, QSize size, QString* error);

 private:
  QFile file_;
  const uchar* data_ = nullptr;
  qint64 bytes_ = 0;
  QSize stored_;
  bool alpha_ = false;
  bool lossless_ = false;
  QImageIOHandler::Transformations turn_ = QImageIOHandler::TransformationNone;
};

}  // namespace vandrel
