#pragma once

#include "core/search/tree_walk.h"

#include <QList>
#include <QString>

#include <atomic>

namespace vandrel {

enum class SearchStatus {
  Found,
  NothingFound,
  NoSuchRoot,       // the root does not exist
  RootNotDirectory,
  RootUnreadable,
  Cancelled,
};

struct SearchHit {
  QString directory;    // as on disk
  QString picture;      // the picture's name on disk
  QString line;         // the line of its description where the words are
  bool operator==(const SearchHit&) const = default;
};

struct SearchOutcome {
  SearchStatus status = SearchStatus::NothingFound;
  QString root;
  QList<SearchHit> hits;  // by directory, then by name
  int directories = 0;    // directories searched
  int reread = 0;         // of them read again (new or changed)
  int unreadable = 0;     // directories that could not be read
  // Not empty when the index could not be kept (busy, read-only, full, or
  // damaged beyond replacing): why. The search then went without it.
  QString index_error;
};

struct SearchRequest {
  QString root;        // absolute; see search_root()
  QString words;       // as typed: not trimmed, not a pattern
  QString index_path;  // see default_search_index_path()
  // Descriptions shared with other programs (share.dat): those in the
  // sidecars of pictures DIR.GIL does not describe count too.
  bool share_descriptions = false;
};

// The index in the user's cache: $XDG_CACHE_HOME/vandrel/search-index.sqlite.
QString default_search_index_path();

// A directory as typed, made absolute and taken as on disk (its case need
// not match). Call it on the thread that owns the path cache (the GUI's).
QString search_root(const QString& typed);

// Finds the pictures under the root whose descriptions hold the words by
// the designed search's rule (pieces compared upper-cased letter by
// letter), each directory as opening it would read it. The index is
// brought up to date first; a damaged one is made anew and the search run
// again. An index that cannot be kept costs no hit: the search reads every
// directory instead, and says why in `index_error`. Runs on any thread;
// `cancel` stops it between two directories.
SearchOutcome search_all_directories(const SearchRequest& request,
                                     const std::atomic<bool>* cancel = nullptr,
                                     const SearchProgress& progress = {});

}  // namespace vandrel
