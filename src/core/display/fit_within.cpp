/*
 * Shrinks a picture size to fit a window, keeping its proportions; empty sizes come back
 * unchanged.
 */
#include "core/display/fit_within.h"

namespace vandrel {

QSize fit_within(QSize picture, QSize room) {
  if (picture.isEmpty() || room.isEmpty()) return picture;
  if (picture.width() <= room.width() && picture.height() <= room.height()) return picture;
  return picture.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

}  // namespace vandrel
