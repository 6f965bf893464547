#pragma once

#include "core/search/search_index.h"

#include <QByteArrayList>
#include <QStringEncoder>

namespace vandrel {

// What one directory holds for the search: its subdirectories and the
// descriptions of its pictures, read as opening it would read them.
struct DirectoryRead {
  bool listed = false;        // false: the directory could not be read
  QByteArrayList subdirectories;  // full paths; hidden ones and undecodable names left out
  IndexedDirectory record;    // dir, gil_name, gil and the three texts filled
};

// Takes the stamp of `path`, lists it and stamps its DIR.GIL (found
// ignoring case, as the program opens it), whose texts are read apart, once
// for every directory using it. The record's pictures are those the
// catalogue would take (load blocks are not pictures). Names that are not
// valid UTF-8 are passed over, as the program passes them over.
//
// With `shared` (descriptions shared with other programs), the description
// of each picture's sidecar NAME.EXT.xmp, else NAME.xmp, joins the record's
// own texts; it counts where DIR.GIL does not describe the picture (no
// block, a blank one, or the default text), as the open directory would
// take it. The stamps of the sidecars read join the record.
DirectoryRead read_directory(const QByteArray& path, bool shared);

// Appends one entry of a record's text, ended by a NUL (so none may hold
// one), in UTF-8 and upper-cased as the search compares when asked. Nearly
// every description is ASCII, upper-cased here without Unicode tables. True
// when the entry is ASCII.
bool append_entry(QByteArray& blob, QStringEncoder& utf8, const QString& text, bool upper);

// Whether a description read counts: empty and blank ones show the default
// text, and are no description.
bool is_described(const QString& desc);

// The stamp of a file or directory as stat() sees it (links followed);
// size -1 when there is none.
FileStamp stamp_of(const QByteArray& path);
// The same for `name` relative to the directory open as `dir_fd`
// (AT_FDCWD: the working directory): the path is not looked up again.
FileStamp stamp_at(int dir_fd, const char* name);
// The same for what `fd` has open.
FileStamp stamp_of_fd(int fd);

}  // namespace vandrel
