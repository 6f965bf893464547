#pragma once

#include "core/common/outcome.h"

#include <QString>
#include <QStringList>

namespace vandrel {

// Descriptions as other programs on the desktop keep them: XMP dc:description
// in a sidecar NAME.EXT.xmp (or NAME.xmp) or in the picture, IPTC
// Caption-Abstract, EXIF ImageDescription. DIR.GIL stays the master; these are
// read for pictures it does not describe and written beside it on Save. The
// picture file itself is never written. Every function here may run on any
// thread.

// Where a shared description came from, in the order they are tried.
enum class SharedSource { None, Sidecar, NameSidecar, EmbeddedXmp, Iptc, Exif };

struct SharedDescription {
  QString text;  // empty when source is None
  SharedSource source = SharedSource::None;
};

// The sidecars only (NAME.EXT.xmp, then NAME.xmp): no picture is opened, so
// this is cheap enough to run while a directory loads.
SharedDescription read_sidecar_description(const QString& picture_path);

// The whole order: the sidecars, then the picture's own XMP, IPTC and EXIF.
// Blank texts and what cameras write by themselves are no description.
SharedDescription read_shared_description(const QString& picture_path);

// Whether a text is what a camera writes by itself, or blank.
bool is_boilerplate_description(const QString& text);

enum class SidecarWriteKind { Written, Unchanged, Failed };

// Writes `text` as the x-default dc:description of NAME.EXT.xmp, keeping
// every other property of an existing sidecar; through a temporary file in
// the same directory, synced and renamed, never through a link. Unchanged
// when the sidecar or the picture already says the same.
Outcome<SidecarWriteKind> write_sidecar_description(const QString& picture_path,
                                                    const QString& text);

// The sidecars of a picture that exist on disk (NAME.EXT.xmp, NAME.xmp), for
// delete and copy to take along.
QStringList existing_sidecars(const QString& picture_path);

}  // namespace vandrel
