#pragma once

#include "core/lists/image_list.h"

#include <QString>
#include <QStringList>

namespace vandrel {

inline const QString kListFileProposedName = QStringLiteral("vd_list.vdl");
inline const QString kListSaved = QStringLiteral("List has been saved.");
// %1: what went wrong.
inline const QString kListNotSaved =
    QStringLiteral("The List could not be saved: %1. An older file of that name is unchanged.");
inline const QString kListFileUnreadable =
    QStringLiteral("The list file could not be read. Your List is unchanged.");
inline const QString kListFileNoEntry =
    QStringLiteral("The list file holds no complete entry. Your List is unchanged.");
inline const QString kListFileCutShort = QStringLiteral(
    "The last entry of the list file is incomplete and has not been loaded.");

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
// the working directory. Returns kListSaved, or kListNotSaved with the reason
// (the old file then stays whole).
QString write_list_file(const ImageList& list, const QString& path);

// Loads a list file into the list under the partial-load rule of
// ImageList::load_entries. A file that is missing, unreadable or holds no
// complete entry leaves the list as it was.
ListChange read_list_file(ImageList& list, const QString& path);

}  // namespace vandrel
