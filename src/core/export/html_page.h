#pragma once

#include "core/common/outcome.h"
#include "core/options/settings.h"
#include "core/platform/text_file.h"

#include <QList>
#include <QString>

#include <functional>

namespace vandrel {

class Catalogue;
class ImageList;

enum class DirectoryPageKind {
  Created,
  NeedsDirectory,  // no directory is being viewed
  Failed,          // system_error: why list.htm could not be written
};
using DirectoryPageOutcome = Outcome<DirectoryPageKind>;

// For Created and Failed: path is the export folder's real path, ending in
// "/", and count the listed pictures that could not be copied.
enum class ListPageKind {
  Created,
  NeedsList,  // cell 1 of the list is empty
  Failed,     // system_error: why list_web.htm could not be written
  Stopped,    // the copying was stopped; no page was written
};
using ListPageOutcome = Outcome<ListPageKind>;

inline const QString kDirectoryPageName = QStringLiteral("list.htm");
inline const QString kListPageName = QStringLiteral("list_web.htm");

// One picture of a page.
struct PageEntry {
  QString name;         // written as text (namecheck)
  QString file;         // the file's name on disk, for the link and the image tags
  QString description;  // written as typed: it is the user's own markup
};

// Writes the page of the entries under the HTML settings and replaces the
// file atomically. File names in links and image tags are quoted and
// escaped, a name written as text is escaped; the settings and the
// descriptions go in as typed.
WriteResult write_html_page(const QString& path, const QList<PageEntry>& entries,
                            const HtmlSettings& html);

// "Convert to HTML": the page of every catalogue entry (those marked deleted
// under the marker) as list.htm in the directory being viewed.
DirectoryPageOutcome write_directory_page(const Catalogue& catalogue, const HtmlSettings& html);

// The export folder of the list page: VDHTML in the user's home directory.
QString default_export_folder();

// Told after each copied picture and once before the first; returning false
// stops the copying and no page is written.
using CopyProgress = std::function<bool(int done, int total)>;

// "Create HTML from List": makes the export folder, copies every picture of
// the list into it (over older copies) and writes list_web.htm beside them.
// Pictures that cannot be copied still get their entry; the outcome counts
// them.
ListPageOutcome write_list_page(const ImageList& list, const HtmlSettings& html,
                        const QString& export_folder, const CopyProgress& progress = {});

}  // namespace vandrel
