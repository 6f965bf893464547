#pragma once

#include "core/options/settings.h"
#include "core/platform/text_file.h"

#include <QList>
#include <QString>

#include <functional>

namespace vandrel {

class Catalogue;
class ImageList;

inline const QString kDirectoryPageNeedsDirectory =
    QStringLiteral("You must view a directory first.");
inline const QString kDirectoryPageCreated =
    QStringLiteral("The html file LIST.HTM has been created in this directory.");
// %1: what went wrong.
inline const QString kDirectoryPageFailed =
    QStringLiteral("The html file LIST.HTM could not be created in this directory: %1.");

inline const QString kListPageNeedsList = QStringLiteral("You must create a List first.");
// %1: the export folder's real path, ending in "/".
inline const QString kListPageCreated = QStringLiteral("LIST_WEB.HTM has been created in %1.");
// %1: the export folder, %2: what went wrong.
inline const QString kListPageFailed = QStringLiteral("LIST_WEB.HTM could not be created in %1: %2.");
// Added behind the notice when pictures were missing; %1: how many.
inline const QString kListPageNotCopied =
    QStringLiteral(" %1 of the listed pictures could not be copied.");
inline const QString kListPageStopped =
    QStringLiteral("Copying was stopped: LIST_WEB.HTM has not been created.");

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
// under the marker) as list.htm in the directory being viewed. Returns the
// notice.
QString write_directory_page(const Catalogue& catalogue, const HtmlSettings& html);

// The export folder of the list page: VDHTML in the user's home directory.
QString default_export_folder();

// Told after each copied picture and once before the first; returning false
// stops the copying and no page is written.
using CopyProgress = std::function<bool(int done, int total)>;

// "Create HTML from List": makes the export folder, copies every picture of
// the list into it (over older copies) and writes list_web.htm beside them.
// Pictures that cannot be copied still get their entry; the notice counts
// them. Returns the notice.
QString write_list_page(const ImageList& list, const HtmlSettings& html,
                        const QString& export_folder, const CopyProgress& progress = {});

}  // namespace vandrel
