#pragma once

#include "core/search/search_index.h"

#include <QByteArrayList>

namespace vandrel {

// What one directory holds for the search: its subdirectories and the
// descriptions of its pictures, read as opening it would read them.
struct DirectoryRead {
  bool listed = false;        // false: the directory could not be read
  QByteArrayList subdirectories;  // full paths; hidden ones and undecodable names left out
  IndexedDirectory record;    // dir, gil_name, gil and the three texts filled
};

// Takes the stamp of `path`, lists it and reads its DIR.GIL (found ignoring
// case, as the program opens it). A picture counts when it is one the catalogue would take and
// DIR.GIL gives it a description that is not empty or blank (load blocks
// are not pictures). Names that are not valid UTF-8 are passed over, as the
// program passes them over.
//
// With `shared` (descriptions shared with other programs), a picture that
// DIR.GIL does not describe (no block, a blank one, or the default text)
// takes the description of its sidecar NAME.EXT.xmp, else NAME.xmp, as the
// open directory would; the stamps of the sidecars read join the record.
DirectoryRead read_directory(const QByteArray& path, bool shared);

// The stamp of a file or directory as stat() sees it (links followed);
// size -1 when there is none.
FileStamp stamp_of(const QByteArray& path);
// The same for `name` relative to the directory open as `dir_fd`
// (AT_FDCWD: the working directory): the path is not looked up again.
FileStamp stamp_at(int dir_fd, const char* name);
// The same for what `fd` has open.
FileStamp stamp_of_fd(int fd);

}  // namespace vandrel
