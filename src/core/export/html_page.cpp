#include "core/export/html_page.h"

#include "core/catalogue/catalogue.h"
#include "core/lists/image_list.h"
#include "core/platform/directory_names.h"
#include "core/platform/file_operations.h"
#include "core/platform/leading_number.h"
#include "core/platform/path_resolver.h"

#include <QDir>
#include <QFileInfo>

namespace vandrel {

namespace {

const QString kRule = QStringLiteral("<P><hr size=5 width=70%>        ");

// A file name as a link target or image source inside double quotes. The
// characters that would make a relative URL name something else (a scheme,
// a query, a fragment, another directory) are percent-encoded first. So are
// control characters and blanks at either end, which browsers drop from a
// URL and would then ask for a file that does not exist.
QString attribute_url(const QString& file) {
  QString url;
  url.reserve(file.size());
  for (qsizetype i = 0; i < file.size(); ++i) {
    const char16_t c = file[i].unicode();
    const bool end_blank = c == u' ' && (i == 0 || i == file.size() - 1);
    if (c < 0x20 || c == 0x7F || end_blank) {
      url += u'%' + QString::number(c, 16).toUpper().rightJustified(2, u'0');
      continue;
    }
    switch (c) {
      case u'%': url += QStringLiteral("%25"); break;
      case u'#': url += QStringLiteral("%23"); break;
      case u'?': url += QStringLiteral("%3F"); break;
      case u':': url += QStringLiteral("%3A"); break;
      case u'/': url += QStringLiteral("%2F"); break;
      case u'\\': url += QStringLiteral("%5C"); break;
      default: url += QChar(c);
    }
  }
  return u'"' + url.toHtmlEscaped() + u'"';
}

void write_entries(TextBuilder& page, const QList<PageEntry>& entries, const HtmlSettings& html) {
  const bool desc = flag_on(html.desccheck);
  const bool frame = flag_on(html.framecheck);
  const bool link = flag_on(html.linkcheck);
  const double per_row = leading_number(html.num_row);
  int column = 0;
  for (const PageEntry& e : entries) {
    ++column;
    if (desc) page.line(QStringLiteral("<P>"));
    if (frame) page.line(QStringLiteral("<td><CENTER>"));
    const QString source = attribute_url(e.file);
    // Without a link these pieces run on into whatever comes next.
    if (link) page.piece(QStringLiteral("<A HREF=") + source + u'>');
    if (flag_on(html.namecheck)) page.piece(e.name.toHtmlEscaped());
    if (flag_on(html.nailcheck))
      page.piece(QStringLiteral("<IMG SRC=") + source + QStringLiteral(" width=100 height=100>"));
    if (flag_on(html.piccheck)) page.piece(QStringLiteral("<IMG SRC=") + source + u'>');
    if (link) page.line(QStringLiteral("</A>"));
    if (desc) page.line(QStringLiteral("<br>") + e.description);
    if (frame) {
      page.line(QStringLiteral("</CENTER></td>"));
      if (column == per_row) {
        page.line(QStringLiteral("</tr><tr>"));
        column = 0;
      }
    }
  }
}


// A list entry's name must stay a name inside the export folder.
bool is_plain_name(const QString& file) {
  return !file.contains(u'/') && file != u"." && file != u"..";
}

QString shown_folder(const QString& folder) {
  QString path = QDir::cleanPath(QFileInfo(resolve_path(folder)).absoluteFilePath());
  if (!path.endsWith(u'/')) path += u'/';
  return path;
}

}  // namespace

WriteResult write_html_page(const QString& path, const QList<PageEntry>& entries,
                            const HtmlSettings& html) {
  const bool center = flag_on(html.centercheck);
  const bool frame = flag_on(html.framecheck);
  TextBuilder page;
  page.line(QStringLiteral("<HTML>"));
  page.line(QStringLiteral("<head><title>") + html.webtitle + QStringLiteral("</title></head>"));
  page.line(QStringLiteral("<Body Background bgcolor=") + html.bg_color +
            QStringLiteral(" text=") + html.text_color + QStringLiteral(" link=") +
            html.link_color + QStringLiteral(" vlink=") + html.vl_color + u'>');
  if (center) page.line(QStringLiteral("<CENTER>"));
  page.line(QStringLiteral("<FONT SIZE=") + html.font_size + QStringLiteral("><P>") +
            html.webtitle + QStringLiteral("</P>"));
  if (center) page.line(QStringLiteral("</CENTER>"));
  page.line(kRule);
  page.line(QStringLiteral("<FONT SIZE=") + html.font_body + u'>');
  page.line(QStringLiteral("<P><CENTER>") + html.top_par + QStringLiteral("</CENTER>"));
  page.line(QStringLiteral("<P>"));
  if (frame) {
    page.line(QStringLiteral("<CENTER>"));
    page.line(QStringLiteral("<table border=") + html.bordersize +
              QStringLiteral(" cellpadding=1>"));
    page.line(QStringLiteral("<tr>"));
  }
  write_entries(page, entries, html);
  if (frame) page.line(QStringLiteral("</tr></table></CENTER>"));
  page.line(QStringLiteral("<P><CENTER>") + html.bot_par + QStringLiteral("</CENTER>"));
  page.line(QStringLiteral("<P>"));
  page.line(kRule);
  // The footer line names the page's owner.
  page.line(html.bot_Author);
  page.line(QStringLiteral("</Body>"));
  page.line(QStringLiteral("</HTML>"));
  // The byte order mark tells a browser the page is UTF-8; left to guess,
  // it may read a page of mostly plain text as another code page and then
  // ask for image files whose names don't exist.
  return replace_file(path, QByteArrayLiteral("\xEF\xBB\xBF") + page.bytes());
}

DirectoryPageOutcome write_directory_page(const Catalogue& catalogue, const HtmlSettings& html) {
  if (!catalogue.is_viewing()) return DirectoryPageKind::NeedsDirectory;
  // Names are kept in upper case; a web server needs the case on disk.
  const DirectoryNames on_disk(catalogue.dir_text());
  QList<PageEntry> entries;
  const int n = catalogue.count();
  entries.reserve(n);
  for (int k = 1; k <= n; ++k) {
    const QString name = catalogue.file_name(k);
    const QString file = name == Catalogue::kDeletedMarker ? name : on_disk.real_file_name(name);
    entries.append({name, file, catalogue.file_desc(k)});
  }
  const WriteResult result =
      write_html_page(catalogue.dir_text() + kDirectoryPageName, entries, html);
  if (!result) return {DirectoryPageKind::Failed, {}, 0, result.reason()};
  return DirectoryPageKind::Created;
}

QString default_export_folder() { return QDir::home().filePath(QStringLiteral("VDHTML")); }

ListPageOutcome write_list_page(const ImageList& list, const HtmlSettings& html,
                        const QString& export_folder, const CopyProgress& progress) {
  make_directory(export_folder);  // failing here shows in the copies and the page
  const QString folder = with_trailing_slash(export_folder);

  const QList<ListEntry> listed = list.entries();
  const int total = static_cast<int>(listed.size());
  if (progress && !progress(0, total)) return ListPageKind::Stopped;
  int not_copied = 0;
  for (int k = 0; k < total; ++k) {
    const ListEntry& e = listed[k];
    if (!is_plain_name(e.file) || !copy_file_over(e.path(), folder + e.file)) ++not_copied;
    if (progress && !progress(k + 1, total)) return ListPageKind::Stopped;
  }
  if (list.list_file(1).isEmpty()) return ListPageKind::NeedsList;

  // An older copy in another case may have taken a copy's place.
  const DirectoryNames copies(folder);
  QList<PageEntry> entries;
  entries.reserve(total);
  for (const ListEntry& e : listed) {
    const QString file = is_plain_name(e.file) ? copies.real_file_name(e.file) : e.file;
    entries.append({e.file, file, e.desc});
  }
  const WriteResult result = write_html_page(folder + kListPageName, entries, html);
  const QString shown = shown_folder(export_folder);
  if (!result) return {ListPageKind::Failed, shown, not_copied, result.reason()};
  return {ListPageKind::Created, shown, not_copied};
}

}  // namespace vandrel
