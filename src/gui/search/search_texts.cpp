/*
 * Puts a search outcome into sentences for the status line and for error output. counted pairs a
 * number with the singular or plural word. searched adds the directory counts and any index
 * failure to the found and nothing-found texts. The other statuses name the root or the
 * cancellation alone.
 */
#include "gui/search/search_texts.h"

#include "gui/common/reason_text.h"

namespace vandrel {

namespace {

QString counted(int n, const char* one, const char* many) {
  // The singular word is used only for exactly one: 1 gives "1 directory", while 0 gives "0
  // directories".
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

QString searched(const SearchOutcome& o) {
  QString text = counted(o.directories, "directory", "directories") + QStringLiteral(" searched");
  // The unreadable part appears only when some directory failed: 12 searched with 1 unreadable
  // reads "12 directories searched, 1 directory could not be read."
  if (o.unreadable > 0)
    text += QStringLiteral(", ") + counted(o.unreadable, "directory", "directories") +
            QStringLiteral(" could not be read");
  text += u'.';
  if (!o.index_error.isEmpty())
    text += QStringLiteral(" The search index could not be kept (%1): every directory was read.")
                .arg(as_reason(o.index_error));
  return text;
}

}  // namespace

QString search_texts(const SearchOutcome& o) {
  switch (o.status) {
    case SearchStatus::Found:
      // For example, 3 hits over 12 directories read "3 pictures found; 12 directories searched."
      return counted(int(o.hits.size()), "picture", "pictures") + QStringLiteral(" found; ") +
             searched(o);
    case SearchStatus::NothingFound:
      return QStringLiteral("Nothing found; ") + searched(o);
    case SearchStatus::NoSuchRoot:
      return QStringLiteral("%1 does not exist.").arg(o.root);
    case SearchStatus::RootNotDirectory:
      return QStringLiteral("%1 is not a directory.").arg(o.root);
    case SearchStatus::RootUnreadable:
      return QStringLiteral("The directory %1 cannot be read.").arg(o.root);
    case SearchStatus::Cancelled:
      return QStringLiteral("Search cancelled.");
  }
  // Reached only for a status value that none of the cases names.
  return QString();
}

QString search_progress_text(int done) {
  return QStringLiteral("Searching... ") + counted(done, "directory", "directories") +
         QStringLiteral(" searched");
}

}  // namespace vandrel
