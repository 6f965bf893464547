/*
 * Keeps the image list in three parallel arrays indexed from 1, together with list_count_ and the
 * view's names. add_list_entry and load_entries write cells through set_cell and append names to
 * the view, and erase_list clears all of it. Readers see entries only up to the first empty file
 * name, which can stop before list_count_.
 */
#include "core/lists/image_list.h"

#include <algorithm>

namespace vandrel {

namespace {

// Cell 0 and anything past kLastCell fail this test, so reading them gives an empty string.
bool is_cell(int cell) { return cell >= 1 && cell <= ImageList::kLastCell; }

}  // namespace

QString ImageList::list_dir(int cell) const { return is_cell(cell) ? list_dir_[cell] : QString(); }

QString ImageList::list_desc(int cell) const {
  return is_cell(cell) ? list_desc_[cell] : QString();
}

QString ImageList::list_file(int cell) const {
  return is_cell(cell) ? list_file_[cell] : QString();
}

int ImageList::entry_count() const {
  int n = 0;
  while (n < kLastCell && !list_file_[n + 1].isEmpty()) ++n;
  return n;
}

QList<ListEntry> ImageList::entries() const {
  QList<ListEntry> out;
  const int n = entry_count();
  out.reserve(n);
  for (int k = 1; k <= n; ++k) out.append({list_dir_[k], list_desc_[k], list_file_[k]});
  return out;
}

// The cell is not range-checked here; every caller passes 1 to kLastCell.
void ImageList::set_cell(int cell, const ListEntry& entry) {
  list_dir_[cell] = entry.dir;
  list_desc_[cell] = entry.desc;
  list_file_[cell] = entry.file;
}

ListChange ImageList::add_list_entry(const QString& dir, const QString& desc,
                                     const QString& file) {
  if (dir.isEmpty() || file.isEmpty()) return {{}, ListChangeKind::NeedsPicture};
  // When list_count_ is 1000 the add is refused; otherwise the entry goes into cell list_count_ +
  // 1.
  if (list_count_ >= kLastCell) return {{}, ListChangeKind::Full};
  ++list_count_;
  set_cell(list_count_, {dir, desc, file});
  view_names_.append(file);
  return {{file}, {}};
}

ListChange ImageList::load_entries(const QList<ListEntry>& read) {
  const int n = static_cast<int>(std::min<qsizetype>(read.size(), kLastCell));
  ListChange change;
  for (int k = 1; k <= n; ++k) {
    set_cell(k, read[k - 1]);
    change.new_names.append(read[k - 1].file);
  }
  // With list_count_ at 5 and 3 entries read, cells 4 and 5 keep their old entries and list_count_
  // stays 5.
  list_count_ = std::max(list_count_, n);
  view_names_.append(change.new_names);
  if (read.size() > kLastCell) change.outcome = ListChangeKind::LoadCut;
  return change;
}

void ImageList::erase_list() {
  for (int k = 1; k <= kLastCell; ++k) set_cell(k, {});
  list_count_ = 0;
  view_names_.clear();
}

}  // namespace vandrel
