/*
 * Implements the fixed-size tables of the viewed directory and the picture-type tests. Every cell
 * access goes through has_cell, so cells outside 1..1000 read as empty and writes to them are
 * dropped. The count is recomputed by a walk on each call, and row operations move all five
 * parallel arrays together.
 */
#include "core/catalogue/catalogue.h"

#include "core/platform/path_resolver.h"

#include <string_view>
#include <utility>

namespace vandrel {

QString Catalogue::file_name(int cell) const {
  return has_cell(cell) ? file_name_[cell] : QString();
}

QString Catalogue::file_desc(int cell) const {
  return has_cell(cell) ? file_desc_[cell] : QString();
}

void Catalogue::set_file_name(int cell, const QString& name) {
  if (has_cell(cell)) file_name_[cell] = name;
}

void Catalogue::set_file_desc(int cell, const QString& desc) {
  if (has_cell(cell)) file_desc_[cell] = desc;
}

int Catalogue::count() const {
  // Example: names in cells 1, 2 and 4 give a count of 2; cell 4 lies past the end.
  int n = 0;
  while (n < kLastCell && !file_name_[n + 1].isEmpty()) ++n;
  return n;
}

void Catalogue::clear_entries() { take_entries(); }

QList<QString> Catalogue::take_entries() {
  QList<QString> texts;
  // The reserve is only a size hint. The loop tests isNull, not isEmpty, so empty but non-null
  // texts are handed over too, and every cell is left null.
  texts.reserve(4 * count());
  // Cells past the first empty name may still hold descriptions.
  for (int k = 1; k <= kLastCell; ++k)
    for (QString* text : {&file_name_[k], &file_desc_[k], &disk_name_[k], &read_desc_[k],
                          &shared_desc_[k]})
      if (!text->isNull()) texts.append(std::exchange(*text, QString()));
  // The directory text, current index and current name are left as they were.
  disk_dir_.clear();
  overflow_names_.clear();
  deleted_names_.clear();
  return texts;
}

bool Catalogue::append_entry(const QString& name) {
  const int next = count() + 1;
  if (!has_cell(next)) return false;
  file_name_[next] = name;
  return true;
}

void Catalogue::set_disk_names(const QString& disk_dir, int cell, const QString& disk_name) {
  // A load gives every cell the same directory: no copy for each.
  if (!disk_dir_.isSharedWith(disk_dir)) disk_dir_ = disk_dir;
  if (has_cell(cell)) disk_name_[cell] = disk_name;
}

QString Catalogue::disk_path_of(int cell) const {
  const QString name = file_name(cell);
  // The disk name counts only while its upper case equals the shown name: 'Cat.jpg' serves
  // 'CAT.JPG', while a deleted-marked entry falls back to path_of.
  if (!disk_dir_.isEmpty() && has_cell(cell) && !disk_name_[cell].isEmpty() &&
      disk_name_[cell].toUpper() == name) {
    return with_trailing_slash(disk_dir_) + disk_name_[cell];
  }
  return path_of(cell);
}

QString Catalogue::journal_dir() const {
  // Before a disk directory is set, the upper-case directory text stands in.
  return disk_dir_.isEmpty() ? dir_text_ : with_trailing_slash(disk_dir_);
}

void Catalogue::swap_entries(int a, int b) {
  if (!has_cell(a) || !has_cell(b)) return;
  std::swap(file_name_[a], file_name_[b]);
  std::swap(file_desc_[a], file_desc_[b]);
  std::swap(disk_name_[a], disk_name_[b]);
  std::swap(read_desc_[a], read_desc_[b]);
  std::swap(shared_desc_[a], shared_desc_[b]);
}

void Catalogue::set_shared_desc(int cell, const QString& text) {
  if (has_cell(cell)) shared_desc_[cell] = text;
}

void Catalogue::take_shared_description(int cell, const QString& text) {
  if (!has_cell(cell)) return;
  file_desc_[cell] = text;
  shared_desc_[cell] = text;
}

void Catalogue::keep_descriptions_as_read() {
  // Cells past the end that still hold a read text are brought up to date too.
  for (int k = 1; k <= kLastCell; ++k)
    if (!file_name_[k].isEmpty() || !read_desc_[k].isEmpty()) read_desc_[k] = file_desc_[k];
}

void Catalogue::set_dir_text(const QString& dir) {
  dir_text_ = dir.toUpper();
  // Example: 'c:/pics' becomes 'C:/PICS/'; an empty text stays empty.
  if (!dir_text_.isEmpty() && !dir_text_.endsWith(u'/')) dir_text_ += u'/';
}

void Catalogue::store_current_description(const QString& box_text) {
  if (!has_cell(cur_index_)) return;
  const QString name = file_name_[cur_index_];
  // The journal gets the old text alongside the new one before the cell is overwritten; empty
  // names and the deleted marker are never journalled.
  if (journal_ && !name.isEmpty() && name != kDeletedMarker)
    journal_->keep(journal_dir(), name, box_text, file_desc_[cur_index_]);
  file_desc_[cur_index_] = box_text;
}

void Catalogue::mark_current_deleted() {
  const QString name = file_name(cur_index_);
  // Deleting an entry that is already marked adds no second name.
  if (!name.isEmpty() && name != kDeletedMarker) deleted_names_.append(name);
  set_file_name(cur_index_, kDeletedMarker);
}

// Example: 'cat.jpeg' gives 'PEG'; 'ab' gives 'AB'.
QString image_type(const QString& name) { return name.right(3).toUpper(); }

bool is_image_type(const QString& name) {
  if (name.size() < 3) return false;
  // The last three letters, in ASCII upper case; other letters never match.
  char type[3];
  for (int i = 0; i < 3; ++i) {
    const char16_t c = name[name.size() - 3 + i].unicode();
    // Example: 'x.Jpg' becomes JPG and matches; any non-ASCII character becomes 0 and cannot
    // match.
    type[i] = char(c >= u'a' && c <= u'z' ? c - 32 : c < 0x80 ? c : 0);
  }
  const std::string_view t(type, 3);
  return t == "GIF" || t == "JPG" || t == "BMP";
}

}  // namespace vandrel
