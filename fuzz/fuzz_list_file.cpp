// A list file as found on disk: load it into a list that holds entries
// already, save the list, load the saved file. The second load must give
// exactly the entries of the first, each value on its one line.
// Then the same input as the values of entries added in the program (cut at
// NUL bytes), so that values hold line breaks of every kind: saved and
// loaded back, each must come back on its one line, the breaks turned into
// blanks, and no entry may be lost or shifted.

#include "fuzz_support.h"
#include "core/lists/image_list.h"
#include "core/lists/list_file.h"
#include "core/platform/text_file.h"

using namespace vandrel;
using namespace vandrel::fuzzing;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString found = QStringLiteral("found.vdl");
  const QString saved = QStringLiteral("saved.vdl");
  write_file(found, input(data, size));

  ImageList list;
  for (size_t i = 0; i < size % 4; ++i)
    list.add_list_entry(QStringLiteral("/HELD/"), QStringLiteral("held"), QStringLiteral("H.GIF"));
  const int held = list.list_count();
  const ListChange change = read_list_file(list, found);
  check(list.list_count() >= held && list.list_count() <= ImageList::kLastCell, "list_count");
  check(list.entry_count() <= list.list_count(), "entries within list_count");
  check(change.new_names.size() <= ImageList::kLastCell, "at most 1000 names a load");

  check(write_list_file(list, saved).is(ListSaveKind::Saved), "the save works");
  QList<ListEntry> want = list.entries();
  for (ListEntry& e : want) e = {on_one_line(e.dir), on_one_line(e.desc), on_one_line(e.file)};

  ImageList again;
  read_list_file(again, saved);
  check(again.entries() == want, "the saved list loads back the same");

  // Directories are absolute paths: a value never starts the file.
  ImageList added;
  const QList<QByteArray> values = parts(input(data, size), 3 * 8);
  for (qsizetype i = 0; i + 2 < values.size(); i += 3)
    added.add_list_entry(u'/' + QString::fromUtf8(values[i]), QString::fromUtf8(values[i + 1]),
                         QString::fromUtf8(values[i + 2]));
  if (added.list_count() == 0) return 0;
  check(write_list_file(added, saved).is(ListSaveKind::Saved), "the save of added entries works");
  want = added.entries();
  for (ListEntry& e : want) e = {on_one_line(e.dir), on_one_line(e.desc), on_one_line(e.file)};
  ImageList loaded;
  read_list_file(loaded, saved);
  check(loaded.entries() == want, "added entries load back, each value on its line");
  return 0;
}
