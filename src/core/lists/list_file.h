#pragma once

#include "core/lists/image_list.h"

#include <QString>
#include <QStringList>

namespace vandrel {

inline const QString kListFileProposedName = QStringLiteral("vd_list.vdl");

enum class ListSaveKind {
  Saved,
  Failed,      // system_error: why; an older file of that name is unchanged
  NotCreated,  // system_error: why; there was no file of that name
};
using ListSaveOutcome = Outcome<ListSaveKind>;

// A list file holds three lines an entry (directory, description, file
// name) and nothing else. It is read by whole lines, so commas, quotes and
// leading blanks come back as they were written.
namespace list_file {

// The lines of the file: cell 1 always (three empty lines for the empty
// list), then every following cell whose file name is not empty. A line
// break inside a value is written as one blank so every entry keeps its
// three lines.
QStringList compose(const ImageList& list);

// The complete entries of a file's lines; a cut-short entry at the end is
// left out.
QList<ListEntry> parse(const QStringList& lines);

}  // namespace list_file

// Replaces the file atomically; a path without a directory names a file in
// the working directory. On failure the old file stays whole.
ListSaveOutcome write_list_file(const ImageList& list, const QString& path);

// Loads a list file into the list under the partial-load rule of
// ImageList::load_entries. A file that is missing, unreadable or holds no
// complete entry leaves the list as it was.
ListChange read_list_file(ImageList& list, const QString& path);

}  // namespace vandrel
