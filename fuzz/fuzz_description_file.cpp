// DIR.GIL as found on disk: read it, save the catalogue over it, and read
// it again. The save must keep every description the first read gave
// (carried-over blocks of pictures past the table included) and leave a
// file whose name lines are exactly the catalogue's and carried names.

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/catalogue/directory_loader.h"
#include "fuzz_support.h"
#include "core/platform/text_file.h"

#include <QHash>
#include <QSet>

using namespace vandrel;
using namespace vandrel::fuzzing;

namespace {

const QString kFile = QStringLiteral("DIR.GIL");

QHash<QString, QString> descriptions(const QStringList& names) {
  Catalogue c;
  c.set_dir_text(QStringLiteral("."));
  for (const QString& name : names) c.append_entry(name);
  check(read_descriptions(c), "the file is read");
  QHash<QString, QString> out;
  for (int k = 1; k <= c.count(); ++k) out.insert(c.file_name(k), c.file_desc(k));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  write_file(kFile, input(data, size));
  const std::optional<QStringList> lines = read_lines(kFile);
  check(lines.has_value(), "the file reads");

  // The directory holds the pictures the file names; every other one is
  // past the table, so its blocks are carried over.
  QStringList names;
  QSet<QString> seen;
  for (const QString& line : *lines) {
    if (!line.startsWith(u'@')) continue;
    const QString name = line.mid(1);
    if (!is_catalogue_name(name) || seen.contains(name) || names.size() >= 64) continue;
    seen.insert(name);
    names.append(name);
  }
  Catalogue c;
  c.set_dir_text(QStringLiteral("."));
  QStringList overflow;
  for (int i = 0; i < names.size(); ++i) {
    if (i % 2 == 0)
      c.append_entry(names[i]);
    else
      overflow.append(names[i]);
  }
  c.set_overflow_names(overflow);
  c.set_cur_index(1);
  check(read_descriptions(c), "the file is read");
  const QHash<QString, QString> before = descriptions(names);

  check(write_descriptions(c, c.file_desc(1)).ok(), "the save works");

  const QStringList written = read_lines(kFile).value_or(QStringList());
  check(!written.isEmpty() && written.last() == description_file::kEndLine, "end line last");
  int table_names = 0;
  for (qsizetype i = 0; i + 1 < written.size(); ++i) {
    if (!written[i].startsWith(u'@')) continue;
    const QString name = written[i].mid(1);
    check(seen.contains(name), "every name line names a picture");
    if (table_names < c.count()) {
      check(name == c.file_name(table_names + 1), "the table's names first, in order");
      ++table_names;
    } else {
      check(overflow.contains(name), "then the carried names");
    }
  }
  check(table_names == c.count(), "every entry written");

  const QHash<QString, QString> after = descriptions(names);
  for (const QString& name : names)
    check(after.value(name) == before.value(name), "every description kept");
  return 0;
}
