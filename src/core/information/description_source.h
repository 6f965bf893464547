#pragma once

#include <QString>

namespace vandrel {

class Catalogue;

// Where the text an entry shows came from.
enum class DescriptionSource {
  None,             // no description: the default text, or no entry
  DescriptionFile,  // DIR.GIL, as last read or saved
  NotSaved,         // typed here since, DIR.GIL's on the next Save
  Sidecar,          // another program's, from NAME.EXT.xmp or NAME.xmp
  Picture,          // another program's, from the picture's XMP, IPTC or EXIF
};

// An entry's texts as the catalogue holds them, taken on the catalogue's
// thread so that the source can be told on another.
struct EntryTexts {
  QString text;      // what the entry holds now
  QString as_read;   // what DIR.GIL held at the last read or save
  QString shared;    // another program's text the entry took, if any
};

EntryTexts entry_texts(const Catalogue& catalogue, int cell);

// DIR.GIL wins over another program's text once saved into it. A shared
// text came from a sidecar when one describes the picture (they are read
// first), else from the picture itself; telling them apart reads the
// sidecars, so this may run off the catalogue's thread.
DescriptionSource description_source(const EntryTexts& texts, const QString& picture_path);

}  // namespace vandrel
