#pragma once

#include <QString>
#include <QStringList>

namespace vandrel {

// The XMP sidecars other programs keep beside a picture: NAME.EXT.xmp, and
// NAME.xmp as some programs name them.

// The sidecars of a picture (a path or a bare name) in the order they are
// read: NAME.EXT.xmp, then NAME.xmp where the name has an extension.
QStringList sidecar_paths(const QString& picture);

// The sidecars of a picture that exist on disk (NAME.EXT.xmp, NAME.xmp; a
// link counts), for delete and copy to take along. NAME.xmp only while no
// other NAME.* file is beside the picture: IMG_1.JPG and IMG_1.CR2 share it.
QStringList existing_sidecars(const QString& picture_path);

}  // namespace vandrel
