#pragma once

#include "core/common/outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace vandrel {

// One entry of the image list: the directory (ending in "/"), the
// description taken when it was made, and the file name.
struct ListEntry {
  QString dir;
  QString desc;
  QString file;

  QString path() const { return dir + file; }
  bool operator==(const ListEntry&) const = default;
};

// How an add or a load of the list ended.
enum class ListChangeKind {
  Done,            // as asked; nothing to tell
  NeedsPicture,    // add: no picture is open
  Full,            // add: cell 1000 is taken
  LoadCut,         // load: only the first 1000 entries were taken
  FileUnreadable,  // load: the file is missing or cannot be read; the list is unchanged
  FileNoEntry,     // load: the file holds no complete entry; the list is unchanged
  FileCutShort,    // load: the last entry was incomplete and is left out
};
using ListOutcome = Outcome<ListChangeKind>;

// What an operation did to the list view and how it ended.
struct ListChange {
  // Names to add to the end of the list view, in this order; the last one
  // becomes the view's text. Empty when the view does not change.
  QStringList new_names;
  ListOutcome outcome;
};

// The image list: three parallel tables (cells 1 to 1000, cell 0 unused)
// and list_count, the cell of the last entry. The list view's names are
// kept here too, in the order they came in; the view is open while it has
// any, so it opens with the first add or load and closes on erase.
class ImageList {
 public:
  static constexpr int kLastCell = 1000;

  // Cells outside 1..1000 read as empty.
  QString list_dir(int cell) const;
  QString list_desc(int cell) const;
  QString list_file(int cell) const;
  int list_count() const { return list_count_; }

  // What every reader of the list sees: the entries from cell 1 up to
  // before the first empty list_file, at most 1000.
  QList<ListEntry> entries() const;
  int entry_count() const;

  const QStringList& view_names() const { return view_names_; }
  bool view_open() const { return !view_names_.isEmpty(); }

  // Adds an entry behind cell list_count. Refuses (NeedsPicture) when no
  // picture is open, that is when the directory text or the file name is
  // empty (an entry without a name would end the list for every reader), and
  // (Full) when cell 1000 is taken.
  ListChange add_list_entry(const QString& dir, const QString& desc, const QString& file);

  // Puts entries read from a list file into cells 1, 2, ... without emptying
  // the list first: cells past the last one read keep what they held, and
  // list_count becomes the larger of its old value and the number read. The
  // names read go behind those already in the view. Takes at most 1000
  // entries and then says so.
  ListChange load_entries(const QList<ListEntry>& read);

  // Empties every cell, sets list_count to 0 and closes the view.
  void erase_list();

 private:
  void set_cell(int cell, const ListEntry& entry);

  std::array<QString, kLastCell + 1> list_dir_;
  std::array<QString, kLastCell + 1> list_desc_;
  std::array<QString, kLastCell + 1> list_file_;
  int list_count_ = 0;
  QStringList view_names_;
};

}  // namespace vandrel
