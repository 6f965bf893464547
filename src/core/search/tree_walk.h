#pragma once

#include "core/search/search_index.h"

#include <QByteArray>
#include <QHash>

#include <atomic>
#include <functional>

namespace vandrel {

// Directories done so far, and how many the index expects under the root
// (0 when it knows none yet).
using SearchProgress = std::function<void(int done, int expected)>;

// A directory read again, before its record goes into the index (its DIR.GIL's
// texts are found and kept here: `record.gil_text`). Any failure of the index
// ends the walk.
using ReadAgain = std::function<IndexStatus(IndexedDirectory& record)>;

struct TreeWalk {
  IndexStatus status = IndexStatus::Ok;
  bool cancelled = false;
  QHash<qint64, QByteArray> unchanged;  // index id -> path of every directory not read again
  int reached = 0;      // directories reached and listed (or known unchanged)
  int reread = 0;       // of them read again (new or changed)
  int unreadable = 0;   // directories that could not be listed
  // The records of the directories read again, without their own
  // descriptions.
  QList<IndexedDirectory> read;
};

// Whether `path` is `root` or lies below it.
bool is_under(const QByteArray& path, const QByteArray& root);

// Brings the index up to date for the tree under `root` (a directory),
// whose records as the search found them are `known`, and leaves the
// changes in the index's open transaction for the caller to commit.
// Each directory is checked by its own stamp and its DIR.GIL's: only what
// changed is read again, and a directory whose stamp is unchanged is not
// listed (its subdirectories are those the index knows). With `shared`,
// descriptions in sidecars count too (see read_directory()), and a record
// made the other way is read again. Hidden
// directories and `skip` (the index's own directory) are left out;
// directories reached through links are gone through once. Records of
// directories under the root that are gone are removed, unless the walk
// was cancelled. `read_again` sees every directory read again, on the
// calling thread. Without an index (null: it cannot be kept), every
// directory is read and nothing is written.
//
// The tree is gone through level by level, each level in the order of its
// paths, so that a directory reached by two paths is always taken by the
// same one; the directories of a level are looked at by several threads.
TreeWalk walk_tree(SearchIndex* index, const QList<IndexedDirectory>& known, const QByteArray& root,
                   const FileStamp& skip, bool shared, const std::atomic<bool>* cancel,
                   const SearchProgress& progress, const ReadAgain& read_again);

}  // namespace vandrel
