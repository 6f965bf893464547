#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace vandrel {

// A TIFF may carry, besides its picture (the first IFD), reduced-resolution
// copies of it: later IFDs of the chain, or SubIFDs of the first, whose
// NewSubfileType has the reduced-image bit. The smallest that covers
// `at_least` (upright), has the picture's proportions as stored, is no
// larger than an embedded thumbnail may be and carries no orientation of
// its own other than the picture's is read with libtiff and turned upright
// by the picture's Orientation; null when there is none. At most a few
// IFDs are looked at, each through libtiff's checked reading of offsets.
QImage load_tiff_reduced_image(const QString& path, QSize at_least);

}  // namespace vandrel
