#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

struct heif_context;
struct heif_image_handle;

namespace vandrel {

// The primary image of a HEIF file (HEIC, HEIF or AVIF) through libheif.
// libheif turns it upright by the file's irot and imir boxes when decoding,
// and gives its size already turned. The EXIF orientation such a file may
// also carry is not used: the boxes are what the format goes by.
class HeifPicture {
 public:
  // Reads the file's boxes, no picture data; false, with the reason, when
  // it holds no image libheif can decode, its sizes disagree or its header
  // holds more than a picture needs (heif_boxes.h).
  bool open(const QString& path, QString* error);

  QSize shown() const { return shown_; }
  // What the decoder holds besides the buffer it outputs: the YCbCr planes
  // (in the coded chroma format, two bytes a sample past 8 bits) and an
  // alpha plane, and the tiles being decoded, as many at once as there are
  // decoding threads.
  qint64 decoder_bytes() const;

  // Tiles of a grid decode this many at a time: one a core.
  static int tile_threads();

  // The whole image, upright, 8 bits a channel; null with the reason when
  // its data does not decode.
  QImage decode(QString* error) const;

  // The thumbnail the file embeds, upright, when one covers `at_least`
  // (the smallest that does) and has the image's proportions; otherwise
  // null. Thumbnails are small, but their size is checked as any image's.
  QImage thumbnail(QSize at_least) const;

  // The primary image's metadata blocks of an item type ("Exif", "mime"),
  // and for "mime" only those of `content_type`, as stored; a block larger
  // than `max_bytes` or that cannot be read is left out, and *left_out set.
  std::vector<QByteArray> metadata(const char* type, const char* content_type,
                                   qsizetype max_bytes, bool* left_out = nullptr) const;

 private:
  std::shared_ptr<heif_context> context_;
  std::shared_ptr<heif_image_handle> handle_;

  QSize shown_;
  QSize largest_coded_;
  int tiles_ = 1;
  bool derived_ = false;
  int chroma_format_ = 3;
  int bits_ = 8;
  bool alpha_ = false;
};

}  // namespace vandrel
