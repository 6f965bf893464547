#include "gui/search/search_command.h"

#include "core/app/command_line.h"
#include "core/options/settings.h"
#include "core/search/search_all.h"
#include "gui/search/search_texts.h"

#include <QFile>

#include <algorithm>

namespace vandrel {

namespace {

// A field of an output line, so that every hit is one line split by its
// first tab: backslash, tab, line feed and carriage return are written as
// \\, \t, \n and \r.
QByteArray escaped_field(const QByteArray& bytes) {
  // Nearly every field has none of them: kept as it is.
  if (std::none_of(bytes.cbegin(), bytes.cend(),
                   [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; }))
    return bytes;
  QByteArray out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

int run_search_command(const CommandLine& line, std::FILE* out, std::FILE* err) {
  const bool shared = SettingsFiles(settings_directory(line.settings_dir)).read_sharing();
  const SearchOutcome outcome = search_all_directories(
      {search_root(line.search_root), line.search_words, default_search_index_path(), shared});
  QByteArray row;
  for (const SearchHit& hit : outcome.hits) {
    // The path as its bytes on disk, so a script can open it. A picture's
    // name holds no slash: joined as QDir joins it, without a QDir a hit.
    const QString path = hit.directory.endsWith(u'/') ? hit.directory + hit.picture
                                                      : hit.directory + u'/' + hit.picture;
    row = escaped_field(QFile::encodeName(path));
    row += '\t';
    row += escaped_field(hit.line.toUtf8());
    row += '\n';
    std::fwrite(row.constData(), 1, size_t(row.size()), out);
  }
  std::fflush(out);
  const bool error = outcome.status != SearchStatus::Found && outcome.status != SearchStatus::NothingFound;
  if (error || outcome.unreadable > 0 || !outcome.index_error.isEmpty())
    std::fprintf(err, "vandrel: %s\n", search_texts(outcome).toLocal8Bit().constData());
  // As grep: a directory that could not be read is an error, told after
  // the hits found elsewhere. An index that could not be kept is only said:
  // the hits are the same without it.
  if (error || outcome.unreadable > 0) return 2;
  return outcome.status == SearchStatus::Found ? 0 : 1;
}

}  // namespace vandrel
