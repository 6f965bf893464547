#include "gui/search/search_command.h"

#include "core/app/command_line.h"
#include "core/options/settings.h"
#include "core/search/search_all.h"
#include "gui/search/search_texts.h"

#include <QDir>
#include <QFile>

namespace vandrel {

int run_search_command(const CommandLine& line, std::FILE* out, std::FILE* err) {
  const bool shared = SettingsFiles(settings_directory(line.settings_dir)).read_sharing();
  const SearchOutcome outcome = search_all_directories(
      {search_root(line.search_root), line.search_words, default_search_index_path(), shared});
  for (const SearchHit& hit : outcome.hits) {
    // The path as its bytes on disk, so a script can open it.
    const QByteArray path = QFile::encodeName(QDir(hit.directory).filePath(hit.picture));
    std::fwrite(path.constData(), 1, size_t(path.size()), out);
    std::fputc('\t', out);
    const QByteArray text = hit.line.toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), out);
    std::fputc('\n', out);
  }
  std::fflush(out);
  const bool error = outcome.status != SearchStatus::Found && outcome.status != SearchStatus::NothingFound;
  if (error || outcome.unreadable > 0)
    std::fprintf(err, "vandrel: %s\n", search_texts(outcome).toLocal8Bit().constData());
  if (error) return 2;
  return outcome.status == SearchStatus::Found ? 0 : 1;
}

}  // namespace vandrel
