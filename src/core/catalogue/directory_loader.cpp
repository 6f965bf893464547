#include "core/catalogue/directory_loader.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/platform/directory_listing.h"
#include "core/platform/path_resolver.h"

#include <QHash>
#include <QSet>

namespace vandrel {

void neighbour_pass(Catalogue& c) {
  for (int k = 1; k < Catalogue::kLastCell && !c.file_name(k + 1).isEmpty(); ++k) {
    const QString a = c.file_name(k);
    const QString b = c.file_name(k + 1);
    // Character codes, a prefix being the smaller: QString's own ordering.
    if (QString::compare(a, b, Qt::CaseSensitive) > 0) c.swap_entries(k, k + 1);
  }
}

bool is_catalogue_name(const QString& name, const PictureKinds& kinds) {
  return (is_image_type(name) || kinds.takes(name)) && !name.contains(u'\n') &&
         !name.contains(u'\r');
}

// Names are nearly always ASCII, whose upper case needs no Unicode tables.
QString upper_name(const QString& name) {
  // A name in upper case already is shared, not copied.
  qsizetype first_lower = -1;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t u = name[i].unicode();
    if (u >= 0x80) return name.toUpper();
    if (first_lower < 0 && u >= u'a' && u <= u'z') first_lower = i;
  }
  if (first_lower < 0) return name;
  QString upper = name;
  for (QChar* ch = upper.data() + first_lower, *end = upper.data() + upper.size(); ch != end; ++ch)
    if (ch->unicode() >= u'a' && ch->unicode() <= u'z') *ch = QChar(char16_t(ch->unicode() - 32));
  return upper;
}

namespace {

// The listed pictures that `kinds` pass over and another choice would take.
void count_choosable(const QStringList& listed, const PictureKinds& kinds, DirectoryLoad& load) {
  PictureKinds found;
  const PictureKinds any = PictureKinds::all();
  for (const QString& name : listed) {
    if (is_catalogue_name(name, kinds) || !is_catalogue_name(name, any)) continue;
    found.set_chosen(name_ending(name), true);
    ++load.choosable_count;
  }
  load.choosable_kinds = found.chosen_endings();
}

}  // namespace

DirectoryLoad fill_catalogue(Catalogue& c, const PictureKinds& kinds) {
  DirectoryLoad load;
  c.clear_entries();
  const QString disk_dir = resolve_path(c.dir_text());
  c.set_disk_dir(disk_dir);
  const QStringList listed = list_plain_files(disk_dir, &load.listed);
  QStringList overflow;
  QSet<QString> taken;
  taken.reserve(listed.size());
  QSet<QString> shared;
  for (const QString& name : listed) {
    if (!is_catalogue_name(name, kinds)) continue;
    // Names that differ only in case are one name to the catalogue and to
    // DIR.GIL. (One hash a name: a load's time is mostly hashing.)
    const QString upper = upper_name(name);
    const qsizetype before = taken.size();
    taken.insert(upper);
    if (taken.size() == before) {
      shared.insert(upper);
      continue;
    }
    if (load.names.size() < Catalogue::kLastCell) {
      load.names.append(upper);
      c.set_file_name(int(load.names.size()), upper);
      c.set_disk_names(disk_dir, int(load.names.size()), name);
    } else {
      overflow.append(upper);
    }
  }
  load.passed_over = overflow.size();
  count_choosable(listed, kinds, load);
  // Delete, copy, the list and the pages find a name's file by
  // resolve_path; where several files share the name, the picture shown
  // must be that same file, or Delete would remove one the user never saw.
  QHash<QString, QString> shown_of;  // a shared name: the file shown for it
  for (int k = 1; !shared.isEmpty() && k <= int(load.names.size()); ++k) {
    if (!shared.contains(c.file_name(k))) continue;
    const QString shown = real_file_name(disk_dir + c.file_name(k));
    c.set_disk_names(disk_dir, k, shown);
    shown_of.insert(c.file_name(k), shown);
  }
  // The others of each shared name can never be shown: the window says so.
  for (const QString& name : shown_of.isEmpty() ? QStringList() : listed) {
    if (!is_catalogue_name(name, kinds)) continue;
    const auto shown = shown_of.constFind(upper_name(name));
    if (shown != shown_of.constEnd() && *shown != name) load.hidden_by_case.append(name);
  }
  c.set_cur_index(1);
  load.load_block = append_load_block(c.dir_text());
  load.descriptions_read = read_descriptions(c);
  c.set_descriptions_unread(!load.descriptions_read);
  c.set_overflow_names(overflow);
  neighbour_pass(c);
  c.set_cur_index(1);
  return load;
}

}  // namespace vandrel
