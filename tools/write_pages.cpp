// Writes the HTML pages of a small picture directory, the way the program
// does, under several page layouts, so that a browser can be pointed at
// them. The picture names carry blanks (one leading), a tab, quotes, "&",
// "<", "%", "#", "?", a backslash, letters beyond ASCII ("ß" among them,
// whose upper case is longer) and mixed case.
//
//   write_pages <output folder>
//
// For each layout the folder <output>/<layout>/ gets the picture
// directories "Trip & Co" and "kinds" (each with its page list.htm) and
// "more", and the export folder VDHTML with the list page of pictures from
// all three. A JSON manifest
// of the pages goes to standard output.

#include "core/options/settings.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/directory_loader.h"
#include "core/export/html_page.h"
#include "core/lists/image_list.h"
#include "core/platform/path_resolver.h"
#include "core/platform/text_file.h"
#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace vandrel;
using namespace vandrel::fixtures;

namespace {

enum class Kind { Jpeg, Gif, Bmp, Png, Webp, Avif };

struct Picture {
  QString name;
  Kind kind;
  QString description;  // as typed: the user's own markup
};

struct Directory {
  QString name;
  QList<Picture> pictures;
};

QList<Directory> directories() {
  auto s = [](const char* text) { return QString::fromUtf8(text); };
  return {
      {s("Trip & Co"),
       {
           {s("My Trip & Co's \"best\".jpg"), Kind::Jpeg, s("Our <b>best</b> day & night")},
           {s("été.gif"), Kind::Gif, s("Summer – <i>été</i>")},
           {s("Sunset.JPG"), Kind::Jpeg, s("The sun going down")},
           {s("a <b> c.bmp"), Kind::Bmp, s("Angle brackets in the name")},
           {s("100% sure #1?.gif"), Kind::Gif, s("Per cent, hash and question mark")},
           {s("it's.BMP"), Kind::Bmp, s("An apostrophe")},
           {s(" leading blank.gif"), Kind::Gif, s("A blank before the name")},
           {s("Straße.jpg"), Kind::Jpeg, s("Upper case makes the sharp s two letters")},
           {s("tab\there.gif"), Kind::Gif, s("A tab in the name")},
           {s("back\\slash.gif"), Kind::Gif, s("A backslash")},
       }},
      {s("more"),
       {
           {s("Zoë's boat.bmp"), Kind::Bmp, s("A boat")},
           // Same name as in the first directory: the list page shows the
           // later copy for both entries.
           {s("été.gif"), Kind::Gif, s("Another summer")},
           {s("night & day.JPG"), Kind::Jpeg, s("Night and day")},
       }},
      {s("kinds"),
       {
           {s("screen shot.png"), Kind::Png, s("A screenshot")},
           {s("Download.WebP"), Kind::Webp, s("A download")},
           {s("phone & co.avif"), Kind::Avif, s("From a phone")},
       }},
  };
}

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  return image.save(&buffer, format) ? bytes : QByteArray();
}

// AVIF through heif-enc, as a phone or an export would write it.
QByteArray avif_bytes(const QImage& image) {
  QTemporaryDir work;
  const QString png = work.filePath(QStringLiteral("in.png"));
  const QString avif = work.filePath(QStringLiteral("out.avif"));
  if (!work.isValid() || !image.save(png, "PNG")) return {};
  QProcess enc;
  enc.start(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("50"),
                                         QStringLiteral("-o"), avif, png});
  if (!enc.waitForFinished(60000) || enc.exitStatus() != QProcess::NormalExit ||
      enc.exitCode() != 0)
    return {};
  QFile f(avif);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray picture_bytes(Kind kind, quint32 seed) {
  const QImage image = photo_like(QSize(96 + int(seed % 5) * 8, 64), seed);
  switch (kind) {
    case Kind::Jpeg: return jpeg_bytes(image, 80);
    case Kind::Gif: return gif_bytes(image);
    case Kind::Bmp: return bmp_bytes(image);
    case Kind::Png: return encoded(image, "PNG");
    case Kind::Webp: return encoded(image, "WEBP");
    case Kind::Avif: return avif_bytes(image);
  }
  return {};
}

struct Layout {
  QString folder;
  HtmlSettings html;
};

HtmlSettings plain_settings(const QString& title) {
  HtmlSettings h;
  for (QString* f : {&h.namecheck, &h.nailcheck, &h.piccheck, &h.desccheck, &h.linkcheck,
                     &h.centercheck, &h.framecheck})
    *f = QStringLiteral("0");
  h.webtitle = title;
  h.top_par = QStringLiteral("Pictures of the trip");
  h.bot_par = QStringLiteral("The end");
  h.bot_Author = QStringLiteral("Vandrel tests");
  return h;
}

QList<Layout> layouts() {
  QList<Layout> out;
  {
    HtmlSettings h = plain_settings(QString::fromUtf8("Names – été & Co"));
    h.namecheck = QStringLiteral("1");
    out.append({QStringLiteral("names"), h});
  }
  {
    HtmlSettings h = plain_settings(QString::fromUtf8("Thumbnails – été & Co"));
    h.nailcheck = QStringLiteral("1");
    h.linkcheck = QStringLiteral("1");
    h.centercheck = QStringLiteral("1");
    out.append({QStringLiteral("thumbnails"), h});
  }
  {
    HtmlSettings h = plain_settings(QString::fromUtf8("Pictures – été & Co"));
    h.piccheck = QStringLiteral("1");
    h.desccheck = QStringLiteral("1");
    out.append({QStringLiteral("pictures"), h});
  }
  {
    // Plain ASCII: here only the names tell the browser how the page is encoded.
    HtmlSettings h = plain_settings(QStringLiteral("Table of Trip & Co"));
    h.namecheck = QStringLiteral("1");
    h.nailcheck = QStringLiteral("1");
    h.linkcheck = QStringLiteral("1");
    h.centercheck = QStringLiteral("1");
    h.framecheck = QStringLiteral("1");
    h.num_row = QStringLiteral("3");
    h.bordersize = QStringLiteral("2");
    out.append({QStringLiteral("table"), h});
  }
  return out;
}

bool write_directory(const QString& path, const Directory& dir, quint32& seed) {
  if (!QDir().mkpath(path)) return false;
  QStringList gil;
  for (const Picture& p : dir.pictures) {
    const QByteArray bytes = picture_bytes(p.kind, seed++);
    if (bytes.isEmpty() || !write_file(QDir(path).filePath(p.name), bytes)) return false;
    gil << QStringLiteral("@") + p.name.toUpper() << p.description;
  }
  gil << QStringLiteral("@END,0");
  return bool(replace_file_lines(QDir(path).filePath(QStringLiteral("DIR.GIL")), gil));
}

// A catalogue of the directory as the program loads it: upper-case names,
// every kind chosen.
Catalogue loaded(const QString& path) {
  Catalogue c;
  c.set_dir_text(path);
  fill_catalogue(c, PictureKinds::all());
  c.set_current_name(c.file_name(1));
  return c;
}

// What a page must show: its file, title, and how many images and links it
// holds (so a page that lost them all cannot pass).
QJsonObject page_record(const QString& layout, const QString& kind, const QString& file,
                        const HtmlSettings& html, const QJsonArray& names) {
  const qsizetype n = names.size();
  const qsizetype per_entry = (flag_on(html.nailcheck) ? 1 : 0) + (flag_on(html.piccheck) ? 1 : 0);
  QJsonObject page;
  page[QStringLiteral("layout")] = layout;
  page[QStringLiteral("kind")] = kind;
  page[QStringLiteral("file")] = QDir::cleanPath(QDir(file).absolutePath());
  page[QStringLiteral("webtitle")] = html.webtitle;
  page[QStringLiteral("images")] = qint64(n * per_entry);
  page[QStringLiteral("links")] = qint64(flag_on(html.linkcheck) ? n : 0);
  page[QStringLiteral("names")] = flag_on(html.namecheck) ? names : QJsonArray();
  return page;
}

bool fail(const QString& what) {
  std::fprintf(stderr, "write_pages: %s\n", qPrintable(what));
  return false;
}

bool write_layout(const QString& root, const Layout& layout, QJsonArray& pages) {
  const QString base = QDir(root).filePath(layout.folder);
  quint32 seed = 1;
  QStringList paths;
  for (const Directory& d : directories()) {
    const QString path = QDir(base).filePath(d.name) + u'/';
    if (!write_directory(path, d, seed)) return fail(QStringLiteral("cannot write ") + path);
    paths << path;
  }

  // The first directory's page, and that of the chosen kinds.
  for (const QString& path : {paths.first(), paths.last()}) {
    const Catalogue shown = loaded(path);
    const DirectoryPageOutcome page = write_directory_page(shown, layout.html);
    if (!page.is(DirectoryPageKind::Created))
      return fail(QStringLiteral("list.htm was not written: ") + page.system_error);
    QJsonArray names;
    for (int k = 1; k <= shown.count(); ++k) names.append(shown.file_name(k));
    pages.append(page_record(layout.folder, QStringLiteral("directory"),
                             resolve_path(shown.dir_text() + kDirectoryPageName), layout.html,
                             names));
  }

  // The list gathers every picture of every directory, as "Add to List"
  // does: the directory text and the name as the catalogue holds them.
  ImageList list;
  QJsonArray list_names;
  for (const QString& path : paths) {
    const Catalogue c = loaded(path);
    for (int k = 1; k <= c.count(); ++k) {
      list.add_list_entry(c.dir_text(), c.file_desc(k), c.file_name(k));
      list_names.append(c.file_name(k));
    }
  }
  const QString folder = QDir(base).filePath(QStringLiteral("VDHTML"));
  const ListPageOutcome list_page = write_list_page(list, layout.html, folder);
  if (!list_page.is(ListPageKind::Created) || list_page.count > 0)
    return fail(QStringLiteral("list_web.htm was not written whole (%1 pictures not copied): %2")
                    .arg(list_page.count)
                    .arg(list_page.system_error));
  pages.append(page_record(layout.folder, QStringLiteral("list"),
                           resolve_path(QDir(folder).filePath(kListPageName)), layout.html,
                           list_names));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: write_pages <output folder>\n");
    return 2;
  }
  const QString root = args[1];
  if (!QDir().mkpath(root)) {
    std::fprintf(stderr, "write_pages: cannot create %s\n", qPrintable(root));
    return 1;
  }
  QJsonArray pages;
  for (const Layout& layout : layouts())
    if (!write_layout(root, layout, pages)) return 1;
  const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("pages"), pages}})
                              .toJson(QJsonDocument::Indented);
  std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
  return 0;
}
