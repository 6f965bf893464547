#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace vandrel {

// A picture put on screen. Its size comes from the file's header; the
// pixels are decoded only when a control draws them: whole for the picture
// at its own size, at about the size drawn for the stretched one.
class CurrentPicture {
 public:
  // Reads the header; nullptr when the file cannot be shown.
  static std::shared_ptr<CurrentPicture> open(const QString& path);

  const QString& path() const { return path_; }
  QSize size() const { return size_; }

  const QImage& whole();
  bool decoded_whole() const { return whole_tried_; }
  // Decoded to cover `box`; a whole decode is reused when there is one.
  QImage for_box(QSize box);
  // Takes a decode made ahead of time (whole, or for the box to be drawn).
  void adopt(QImage decoded);

 private:
  CurrentPicture(QString path, QSize size) : path_(std::move(path)), size_(size) {}

  QString path_;
  QSize size_;
  QImage whole_;
  bool whole_tried_ = false;
  QImage scaled_;
};

}  // namespace vandrel
