#pragma once

#include "core/catalogue/typed_text_keeper.h"

#include <QString>
#include <QStringList>

#include <array>

namespace vandrel {

// The in-memory table of the directory being viewed: two parallel tables of
// names and descriptions (cells 1 to 1000, cell 0 unused), the current index
// and the directory text. The end of the entries is the first empty name.
class Catalogue {
 public:
  static constexpr int kLastCell = 1000;
  static inline const QString kDeletedMarker = QStringLiteral("*DELETED*");
  static inline const QString kDefaultDescription = QStringLiteral("Enter Description Here");

  // Cells outside 1..1000 read as empty and are never written.
  QString file_name(int cell) const;
  QString file_desc(int cell) const;
  void set_file_name(int cell, const QString& name);
  void set_file_desc(int cell, const QString& desc);

  // The number of entries: the walk from cell 1 up to the first empty name.
  int count() const;
  bool has_cell(int cell) const { return cell >= 1 && cell <= kLastCell; }

  // Empties cells 1..1000 of both tables.
  void clear_entries();
  // The same, the cells' texts handed over rather than freed here: a load
  // frees a thousand of them on another thread.
  QList<QString> take_entries();
  // Puts a name into the next free cell; false when the table is full.
  bool append_entry(const QString& name);

  int cur_index() const { return cur_index_; }
  void set_cur_index(int cell) { cur_index_ = cell; }

  // The directory text: upper case, always ending in "/" once set.
  const QString& dir_text() const { return dir_text_; }
  void set_dir_text(const QString& dir);

  // The current name (file_hole): the name of the entry last put on screen.
  const QString& current_name() const { return current_name_; }
  void set_current_name(const QString& name) { current_name_ = name; }

  // A directory is being viewed: directory text and current name are set.
  bool is_viewing() const { return !dir_text_.isEmpty() && !current_name_.isEmpty(); }

  // The path of an entry: directory text followed by its name.
  QString path_of(int cell) const { return dir_text_ + file_name(cell); }
  QString description_file_path() const { return dir_text_ + QStringLiteral("DIR.GIL"); }

  // Where an entry's picture is on disk: the directory and the name as the
  // listing gave them, so showing a picture needs no lookup of its case.
  // Falls back to the directory text and the name for entries without one
  // (or marked deleted).
  void set_disk_names(const QString& disk_dir, int cell, const QString& disk_name);
  QString disk_path_of(int cell) const;
  void set_disk_dir(const QString& disk_dir) { disk_dir_ = disk_dir; }
  // The directory as it is named on disk, ending in "/": the directory text
  // is upper case, and two directories whose names differ only in case
  // must not share a recovery journal.
  QString journal_dir() const;
  void swap_entries(int a, int b);

  // Copies the description box's text into the current entry; a text that
  // changes it is kept in the recovery journal, when there is one.
  void store_current_description(const QString& box_text);
  void set_journal(TypedTextKeeper* journal) { journal_ = journal; }
  TypedTextKeeper* journal() const { return journal_; }

  // The description an entry had when DIR.GIL was last read or written: an
  // entry whose text differs was edited here since (edited_since_read()).
  QString read_desc(int cell) const { return has_cell(cell) ? read_desc_[cell] : QString(); }
  // Every entry's present text is now what DIR.GIL holds.
  void keep_descriptions_as_read();

  // Descriptions shared with other programs (share.dat): when on, entries
  // that DIR.GIL does not describe take what other programs wrote, and
  // Save, Delete and the copy take the sidecar files along.
  bool shares_descriptions() const { return shares_descriptions_; }
  void set_shares_descriptions(bool on) { shares_descriptions_ = on; }
  // What the picture's own metadata or sidecar says, as far as is known:
  // an entry holding it is not edited here, and Save writes no sidecar
  // for it.
  QString shared_desc(int cell) const { return has_cell(cell) ? shared_desc_[cell] : QString(); }
  void set_shared_desc(int cell, const QString& text);
  // An entry that DIR.GIL does not describe takes another program's text.
  void take_shared_description(int cell, const QString& text);

  // Marks the current entry deleted.
  void mark_current_deleted();
  // Names whose pictures were deleted here since the directory was opened.
  const QStringList& deleted_names() const { return deleted_names_; }

  // Names of images in the directory beyond the table's capacity; the
  // description file keeps their blocks on save.
  const QStringList& overflow_names() const { return overflow_names_; }
  void set_overflow_names(const QStringList& names) { overflow_names_ = names; }

  // The description file was there but could not be read at load: the
  // descriptions held are not its own, so a save must not replace it.
  bool descriptions_unread() const { return descriptions_unread_; }
  void set_descriptions_unread(bool unread) { descriptions_unread_ = unread; }

 private:
  std::array<QString, kLastCell + 1> file_name_;
  std::array<QString, kLastCell + 1> file_desc_;
  std::array<QString, kLastCell + 1> disk_name_;
  std::array<QString, kLastCell + 1> read_desc_;
  std::array<QString, kLastCell + 1> shared_desc_;
  QString disk_dir_;
  int cur_index_ = 0;
  QString dir_text_;
  QString current_name_;
  QStringList overflow_names_;
  bool descriptions_unread_ = false;
  bool shares_descriptions_ = false;
  QStringList deleted_names_;
  TypedTextKeeper* journal_ = nullptr;
};

// The image type of a name: its last three characters in upper case.
QString image_type(const QString& name);
bool is_image_type(const QString& name);

}  // namespace vandrel
