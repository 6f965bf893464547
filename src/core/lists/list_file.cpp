/*
 * Writes and reads the image list as a text file of three lines per entry. compose walks the cells
 * as entry_count does and flattens each value with on_one_line. parse groups lines in threes.
 * write_list_file and read_list_file wrap these around the platform's text file calls and turn the
 * results into outcomes.
 */
#include "core/lists/list_file.h"

#include "core/platform/path_resolver.h"
#include "core/platform/text_file.h"

#include <QFileInfo>

namespace vandrel {

namespace {

constexpr int kLinesPerEntry = 3;


}  // namespace

namespace list_file {

QStringList compose(const ImageList& list) {
  QStringList lines;
  for (int k = 1; k <= ImageList::kLastCell; ++k) {
    // Cell 1 is written even when it is empty, so an empty list still gives three lines. Later
    // cells stop at the first empty file name.
    if (k > 1 && list.list_file(k).isEmpty()) break;
    lines << on_one_line(list.list_dir(k)) << on_one_line(list.list_desc(k))
          << on_one_line(list.list_file(k));
  }
  return lines;
}

QList<ListEntry> parse(const QStringList& lines) {
  QList<ListEntry> entries;
  // Integer division drops a partial last entry, so 7 lines give 2 entries and the seventh line is
  // unused.
  const qsizetype complete = lines.size() / kLinesPerEntry;
  entries.reserve(complete);
  for (qsizetype i = 0; i < complete * kLinesPerEntry; i += kLinesPerEntry)
    entries.append({lines[i], lines[i + 1], lines[i + 2]});
  return entries;
}

}  // namespace list_file

ListSaveOutcome write_list_file(const ImageList& list, const QString& path) {
  const WriteResult result = replace_file_lines(path, list_file::compose(list));
  if (!result) {
    // The failure kind depends on whether the resolved path exists once the write has failed.
    const bool was_there = QFileInfo::exists(resolve_path(path));
    return {was_there ? ListSaveKind::Failed : ListSaveKind::NotCreated, {}, 0, result.reason()};
  }
  return ListSaveKind::Saved;
}

ListChange read_list_file(ImageList& list, const QString& path) {
  const std::optional<QStringList> lines =
      path.isEmpty() ? std::nullopt : read_lines(path);
  if (!lines) return {{}, ListChangeKind::FileUnreadable};
  const QList<ListEntry> entries = list_file::parse(*lines);
  if (entries.isEmpty()) return {{}, ListChangeKind::FileNoEntry};

  ListChange change = list.load_entries(entries);
  // FileCutShort replaces only Done, so a LoadCut outcome from load_entries is kept.
  if (change.outcome.is(ListChangeKind::Done) && lines->size() % kLinesPerEntry != 0)
    change.outcome = ListChangeKind::FileCutShort;
  return change;
}

}  // namespace vandrel
