/*
 * Keeps two parallel arrays of file names and descriptions, used from cell 1 up to kLastCell.
 * Every accessor ignores a cell that has_cell rejects, so reads return an empty string and writes
 * do nothing. The filled cells form a run from cell 1 with no empty name; count measures that run
 * and append_entry extends it.
 */
#include "catalogue/catalogue.h"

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

// Counts the run of non-empty names from cell 1: with names in cells 1, 2 and 4, count is 2.
int Catalogue::count() const {
  int n = 0;
  while (n < kLastCell && !file_name_[n + 1].isEmpty()) ++n;
  return n;
}

void Catalogue::clear_entries() {
  for (int k = 1; k <= kLastCell; ++k) {
    file_name_[k].clear();
    file_desc_[k].clear();
  }
  overflow_names_.clear();
}

bool Catalogue::append_entry(const QString& name) {
  // This is the cell just past the run; where has_cell refuses it, nothing is stored and the
  // result is false.
  const int next = count() + 1;
  if (!has_cell(next)) return false;
  file_name_[next] = name;
  return true;
}

void Catalogue::set_dir_text(const QString& dir) {
  // The directory is stored upper-cased with a trailing slash, so "pics/a" becomes "PICS/A/"; an
  // empty text stays empty.
  dir_text_ = dir.toUpper();
  if (!dir_text_.isEmpty() && !dir_text_.endsWith(u'/')) dir_text_ += u'/';
}

void Catalogue::store_current_description(const QString& box_text) {
  set_file_desc(cur_index_, box_text);
}

void Catalogue::mark_current_deleted() { set_file_name(cur_index_, kDeletedMarker); }

// The type is the last three characters upper-cased, so "a.jpeg" gives "PEG" and is not an image
// type.
QString image_type(const QString& name) { return name.right(3).toUpper(); }

bool is_image_type(const QString& name) {
  const QString type = image_type(name);
  return type == u"GIF" || type == u"JPG" || type == u"BMP";
}

}  // namespace vandrel
