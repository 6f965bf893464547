#include "catalogue/directory_loader.h"

#include "catalogue/catalogue.h"
#include "catalogue/description_file.h"
#include "platform/directory_listing.h"

#include <QSet>

namespace vandrel {

void neighbour_pass(Catalogue& c) {
  for (int k = 1; k < Catalogue::kLastCell && !c.file_name(k + 1).isEmpty(); ++k) {
    const QString a = c.file_name(k);
    const QString b = c.file_name(k + 1);
    // Character codes, a prefix being the smaller: QString's own ordering.
    if (QString::compare(a, b, Qt::CaseSensitive) > 0) {
      const QString da = c.file_desc(k);
      c.set_file_name(k, b);
      c.set_file_name(k + 1, a);
      c.set_file_desc(k, c.file_desc(k + 1));
      c.set_file_desc(k + 1, da);
    }
  }
}

bool is_catalogue_name(const QString& name) {
  return is_image_type(name) && !name.contains(u'\n') && !name.contains(u'\r');
}

DirectoryLoad fill_catalogue(Catalogue& c) {
  DirectoryLoad load;
  c.clear_entries();
  const QStringList listed = list_plain_files(c.dir_text(), &load.listed);
  QStringList overflow;
  QSet<QString> taken;
  for (const QString& name : listed) {
    if (!is_catalogue_name(name)) continue;
    // Names that differ only in case are one name to the catalogue and to
    // DIR.GIL; the first one listed stands for them.
    const QString upper = name.toUpper();
    if (taken.contains(upper)) continue;
    taken.insert(upper);
    if (load.names.size() < Catalogue::kLastCell) {
      c.append_entry(upper);
      load.names.append(upper);
    } else {
      overflow.append(upper);
    }
  }
  load.passed_over = overflow.size();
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
