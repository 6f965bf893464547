#pragma once

#include "core/catalogue/sidecar_files.h"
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
// this is cheap enough to run while a directory loads. A sidecar that is a
// link is read through it; one that is not a regular file, larger than
// 1 MiB, carries a document type (entity definitions) or is not XMP
// describes nothing. Texts come with LF line breaks.
SharedDescription read_sidecar_description(const QString& picture_path);

// The whole order: the sidecars, then the picture's own XMP (the x-default
// entry, else the first), IPTC and EXIF; HEIF and AVIF through libheif's
// metadata items. Blank texts and what cameras write by themselves are no
// description. Reads may run on many threads at once (the XMP toolkit is
// started once, under a lock).
SharedDescription read_shared_description(const QString& picture_path);

// Whether a text is what a camera writes by itself, or blank.
bool is_boilerplate_description(const QString& text);

enum class SidecarWriteKind {
  Written,
  Unchanged,
  OutsideKept,  // another program's text there is not ours to replace
  Failed,
};

// Which text another program wrote that a write may replace.
struct SidecarWriteRule {
  // Ours was edited since the picture was last seen: it wins over any.
  bool edited = true;
  // Else only the text last seen there (its text_key()), and an empty one.
  QByteArray seen_outside;
};

// Writes `text` as the x-default dc:description of the picture's sidecar:
// NAME.EXT.xmp, or NAME.xmp where only that one is there and no other
// picture shares it. Every other property of an existing sidecar (other
// languages, subjects, ratings, other programs' namespaces) and its mode
// are kept; through a temporary file in the same directory, synced and
// renamed, then the directory synced. A sidecar that is a link is replaced
// by a file (what it points to is merged, never written).
// Unchanged, with nothing written: an empty or blank text, "Enter
// Description Here", or the text the sidecars or the picture already give
// (compared as DIR.GIL would hold them).
// OutsideKept, with nothing written: what they give now differs and `rule`
// does not let it be replaced.
// Failed (with path and system_error), with nothing changed: the picture is
// not there, the directory cannot be written, or an existing sidecar cannot
// be read or merged (too large, not XMP, a document type): it is kept
// rather than replaced.
// The picture itself is only ever read.
Outcome<SidecarWriteKind> write_sidecar_description(const QString& picture_path,
                                                    const QString& text,
                                                    const SidecarWriteRule& rule = {});

}  // namespace vandrel
