#include "core/catalogue/directory_loader.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/common/name_key.h"
#include "core/platform/directory_listing.h"
#include "core/platform/path_resolver.h"

#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vandrel {

void neighbour_pass(Catalogue& c) {
  // Each name is fetched once: the greater of a pair is the left one of the
  // next, whether it moved or not.
  QString a = c.file_name(1);
  for (int k = 1; k < Catalogue::kLastCell; ++k) {
    QString b = c.file_name(k + 1);
    if (b.isEmpty()) break;
    // Character codes, a prefix being the smaller: QString's own ordering.
    if (QString::compare(a, b, Qt::CaseSensitive) > 0)
      c.swap_entries(k, k + 1);
    else
      a = std::move(b);
  }
}

bool is_catalogue_name(const QString& name, const PictureKinds& kinds) {
  if (!is_image_type(name) && !kinds.takes(name)) return false;
  // One look at each character: names are short, and a call per search
  // would cost more than the search.
  for (const QChar ch : name)
    if (ch == u'\n' || ch == u'\r') return false;
  return true;
}

// Names are nearly always ASCII, whose upper case needs no Unicode tables.
QString upper_name(const QString& name) {
  // A name in upper case already is shared, not copied.
  const qsizetype n = name.size();
  const QChar* in = name.constData();
  qsizetype first_lower = -1;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = in[i].unicode();
    if (u >= 0x80) return name.toUpper();
    if (first_lower < 0 && u >= u'a' && u <= u'z') first_lower = i;
  }
  if (first_lower < 0) return name;
  // Written once into a string of its own: no copy made first to change.
  QString upper(n, Qt::Uninitialized);
  QChar* out = upper.data();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = in[i].unicode();
    out[i] = QChar(char16_t(u >= u'a' && u <= u'z' ? u - 32 : u));
  }
  return upper;
}

namespace {

// The listed pictures that `kinds` pass over and another choice would take;
// `taken` says which of `listed` the load took.
void count_choosable(const QStringList& listed, const QList<bool>& taken,
                     DirectoryLoad& load) {
  PictureKinds found;
  const PictureKinds any = PictureKinds::all();
  for (qsizetype i = 0; i < listed.size(); ++i) {
    if (taken[i] || !is_catalogue_name(listed[i], any)) continue;
    found.set_chosen(name_ending(listed[i]), true);
    ++load.choosable_count;
  }
  load.choosable_kinds = found.chosen_endings();
}

// The thread that reads a load's DIR.GIL: one of its own, so that a load
// never waits behind pictures being decoded.
QThreadPool& description_reader() {
  static QThreadPool pool;
  static const bool sized = [] {
    pool.setMaxThreadCount(1);
    return true;
  }();
  (void)sized;
  return pool;
}

}  // namespace

DirectoryLoad fill_catalogue(Catalogue& c, const PictureKinds& kinds) {
  DirectoryLoad load;
  QList<QString> last_load = c.take_entries();
  const QString disk_dir = resolve_path(c.dir_text());
  c.set_disk_dir(disk_dir);
  // The load block goes in first; the file is then read and parsed on
  // another core while this one lists the directory. Its directory is the
  // one resolved on disk already: its case is not looked up again.
  load.load_block = append_load_block(disk_dir);
  // The last load's texts are freed there too, before the file is read.
  QFuture<ReadDescriptionFile> reading = QtConcurrent::run(
      &description_reader(),
      [path = c.description_file_path(), last = std::move(last_load)]() mutable {
        last = {};
        return read_description_file(path);
      });
  const QStringList listed = list_plain_files(disk_dir, &load.listed);
  // Whether each listed name is a picture of the load, decided once.
  QList<bool> is_picture(listed.size());
  QStringList overflow;
  // Views of the names kept in load.names and overflow.
  QSet<NameKey> taken;
  taken.reserve(listed.size());
  load.names.reserve(std::min<qsizetype>(listed.size(), Catalogue::kLastCell));
  QSet<QString> shared;
  for (qsizetype i = 0; i < listed.size(); ++i) {
    const QString& name = listed[i];
    is_picture[i] = is_catalogue_name(name, kinds);
    if (!is_picture[i]) continue;
    // Names that differ only in case are one name to the catalogue and to
    // DIR.GIL. (One hash a name: a load's time is mostly hashing.)
    const QString upper = upper_name(name);
    const qsizetype before = taken.size();
    taken.insert(NameKey{upper});  // a name already there keeps its key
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
  count_choosable(listed, is_picture, load);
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
  for (qsizetype i = 0; !shown_of.isEmpty() && i < listed.size(); ++i) {
    if (!is_picture[i]) continue;
    const auto shown = shown_of.constFind(upper_name(listed[i]));
    if (shown != shown_of.constEnd() && *shown != listed[i]) load.hidden_by_case.append(listed[i]);
  }
  c.set_overflow_names(overflow);
  // Names only: descriptions are looked up by name, after.
  neighbour_pass(c);
  c.set_cur_index(1);
  ReadDescriptionFile file = reading.takeResult();
  load.descriptions_read = take_descriptions(c, file);
  c.set_descriptions_unread(!load.descriptions_read);
  // Its table and text go back to that thread to be freed.
  (void)QtConcurrent::run(&description_reader(),
                          [file = std::move(file)]() mutable { file = {}; });
  return load;
}

}  // namespace vandrel
