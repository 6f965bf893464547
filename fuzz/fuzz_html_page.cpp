// The HTML page writer fed with any names, file names, descriptions and
// settings (the input cut at NUL bytes: 19 settings, then name, file and
// description of each entry). Whatever the names hold, they must not change
// the page's markup: with settings and descriptions free of markup, the
// page has the same tags as a page of plain names, and every link and image
// source stays a quoted relative name.

#include "core/options/settings.h"
#include "core/export/html_page.h"
#include "fuzz_support.h"

using namespace vandrel;
using namespace vandrel::fuzzing;

namespace {

QString without_markup(QString text) {
  for (const QChar c : {u'<', u'>', u'"', u'\'', u'&', u'='}) text.remove(c);
  return text;
}

struct Tags {
  QStringList shapes;  // each tag with its quoted values left out
  QStringList values;  // the quoted values
};

Tags tags_of(const QString& page) {
  Tags out;
  bool in_tag = false;
  bool quoted = false;
  QString shape, value;
  for (const QChar c : page) {
    if (!in_tag) {
      if (c == u'<') {
        in_tag = true;
        shape.clear();
      }
      continue;
    }
    if (quoted) {
      if (c == u'"') {
        quoted = false;
        out.values.append(value);
      } else {
        value += c;
      }
      continue;
    }
    if (c == u'"') {
      quoted = true;
      value.clear();
      shape += QStringLiteral("\"\"");
    } else if (c == u'>') {
      in_tag = false;
      out.shapes.append(shape);
    } else {
      shape += c;
    }
  }
  return out;
}

QString page_text(const QString& path) { return QString::fromUtf8(read_file(path)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QList<QByteArray> p = parts(input(data, size), 19 + 3 * 200);
  HtmlSettings html;
  auto fields = html.fields();
  for (int i = 0; i < HtmlSettings::kFieldCount && i < p.size(); ++i)
    *fields[i] = QString::fromUtf8(p[i]);
  QList<PageEntry> entries;
  for (qsizetype i = HtmlSettings::kFieldCount; i + 2 < p.size(); i += 3)
    entries.append({QString::fromUtf8(p[i]), QString::fromUtf8(p[i + 1]), QString::fromUtf8(p[i + 2])});

  // As given.
  check(write_html_page(QStringLiteral("given.htm"), entries, html).ok(), "page written");

  // The names alone decide whether the markup holds.
  HtmlSettings plain_html = html;
  for (QString* field : plain_html.fields()) *field = without_markup(*field);
  QList<PageEntry> named = entries;
  QList<PageEntry> plain = entries;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    named[i].description = without_markup(entries[i].description);
    plain[i] = {QStringLiteral("name"), QStringLiteral("file"), named[i].description};
  }
  check(write_html_page(QStringLiteral("named.htm"), named, plain_html).ok(), "page written");
  check(write_html_page(QStringLiteral("plain.htm"), plain, plain_html).ok(), "page written");
  const Tags with_names = tags_of(page_text(QStringLiteral("named.htm")));
  const Tags with_plain = tags_of(page_text(QStringLiteral("plain.htm")));
  check(with_names.shapes == with_plain.shapes, "names leave the markup alone");
  for (const QString& v : with_names.values) {
    for (const QChar c : {u':', u'/', u'?', u'#', u'\\', u'<', u'>', u'"'})
      check(!v.contains(c), "a link is a relative name of the folder");
  }
  return 0;
}
