// The HTML pages of a directory and of the image list, and the text listing.

#include "core/options/settings.h"
#include "core/catalogue/catalogue.h"
#include "core/export/html_page.h"
#include "core/export/text_listing.h"
#include "core/lists/image_list.h"
#include "support/outcome_string.h"
#include "support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// Settings with every flag off but those named, and short plain values.
HtmlSettings settings(const QStringList& flags, const QString& num_row = QStringLiteral("3")) {
  // Every flag starts at "0", so only those named in flags are on. The other fields get short
  // markers such as T, BG, TOP, BOT and OWNER, which can be found again in the expected lines.
  HtmlSettings h;
  for (QString* f : {&h.namecheck, &h.nailcheck, &h.piccheck, &h.desccheck, &h.linkcheck,
                     &h.centercheck, &h.framecheck})
    *f = QStringLiteral("0");
  // The flags are the strings "1" and "0", as the settings hold them, not booleans.
  if (flags.contains("name")) h.namecheck = "1";
  if (flags.contains("nail")) h.nailcheck = "1";
  if (flags.contains("pic")) h.piccheck = "1";
  if (flags.contains("desc")) h.desccheck = "1";
  if (flags.contains("link")) h.linkcheck = "1";
  if (flags.contains("center")) h.centercheck = "1";
  if (flags.contains("frame")) h.framecheck = "1";
  h.webtitle = "T";
  h.bg_color = "BG";
  h.text_color = "TX";
  h.link_color = "LK";
  h.vl_color = "VL";
  h.font_size = "4";
  h.font_body = "2";
  h.top_par = "TOP";
  h.bot_par = "BOT";
  h.bot_Author = "OWNER";
  h.bordersize = "1";
  // num_row stays text so that rows can pass empty and non-numeric values.
  h.num_row = num_row;
  return h;
}

// The lines of a page with centercheck off, up to the entries.
const QStringList kHead = {
    "<HTML>",
    "<head><title>T</title></head>",
    "<Body Background bgcolor=BG text=TX link=LK vlink=VL>",
    "<FONT SIZE=4><P>T</P>",
    "<P><hr size=5 width=70%>        ",
    "<FONT SIZE=2>",
    "<P><CENTER>TOP</CENTER>",
    "<P>",
};
// The lines after the bottom comment line.
const QStringList kTail = {"<P>", "<P><hr size=5 width=70%>        ", "OWNER", "</Body>",
                           "</HTML>"};

QList<PageEntry> page_entries(int n) {
  // Entry k gets a capital display name (A.GIF), a lower-case file name (a.gif) and the
  // description "desc a". That is why the expected HREF and SRC values use the lower-case name.
  QList<PageEntry> out;
  for (int k = 0; k < n; ++k) {
    const QString stem(QChar(u'a' + k));
    out.append({stem.toUpper() + ".GIF", stem + ".gif", "desc " + stem});
  }
  return out;
}

// A text file's lines; also checks that every line ends in CR LF.
QStringList text_lines(const QByteArray& bytes) {
  // Comparing the number of LF bytes with the number of CR LF pairs catches any bare LF. Empty
  // input or a missing final CR LF also fails, and the sentinel line makes the later QCOMPARE show
  // the cause.
  if (!bytes.endsWith("\r\n") || bytes.count('\n') != bytes.count("\r\n")) return {"bad line ends"};
  // Splitting on CR LF leaves an empty string after the last line ending, which removeLast drops.
  QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
  lines.removeLast();
  return lines;
}

// A page's lines. A page begins with the UTF-8 byte order mark: without it
// a browser guesses the code page and may ask for files that aren't there.
QStringList page_lines(const QString& path) {
  const QByteArray bytes = read_bytes(path);
  // EF BB BF is the UTF-8 byte order mark, and it is cut off before the line-ending check.
  if (!bytes.startsWith("\xEF\xBB\xBF")) return {"no byte order mark"};
  return text_lines(bytes.mid(3));
}

void make_file(const QString& path, const QByteArray& bytes = "picture") {
  // On failure QVERIFY2 returns only from this helper, so the calling test goes on running.
  QVERIFY2(write_bytes(path, bytes), qPrintable(path));
}

Catalogue viewed_catalogue(const QString& dir, const QStringList& names, const QStringList& descs) {
  Catalogue c;
  c.set_dir_text(dir);
  for (int k = 0; k < names.size(); ++k) {
    c.append_entry(names[k]);
    // set_file_desc takes a 1-based index, hence k + 1. descs.value(k) gives an empty description
    // when there are fewer descriptions than names.
    c.set_file_desc(k + 1, descs.value(k));
  }
  // The first entry is made current together with its name; for an empty names list,
  // names.value(0) is empty.
  c.set_cur_index(1);
  c.set_current_name(names.value(0));
  return c;
}

}  // namespace

class TestExport : public QObject {
  Q_OBJECT

 private slots:
  void page_entries_layout_data();
  void page_entries_layout();
  void page_head_takes_settings_as_typed();
  void file_names_are_quoted_and_escaped_data();
  void file_names_are_quoted_and_escaped();
  void directory_page_uses_names_on_disk();
  void list_page_copies_pictures_and_counts_failures();
  void list_page_stops_when_progress_says_so();
  void commands_refuse_without_their_input();
  void failed_write_is_reported_data();
  void failed_write_is_reported();
  void text_listing_data();
  void text_listing();
};

void TestExport::page_entries_layout_data() {
  // Each row gives the settings, how many entries to generate, and the lines expected between
  // kHead and kTail.
  QTest::addColumn<HtmlSettings>("html");
  QTest::addColumn<int>("entries");
  // From after the head up to and including the bottom comment line.
  QTest::addColumn<QStringList>("body");

  const QString cell_a = R"(<A HREF="a.gif"><IMG SRC="a.gif" width=100 height=100></A>)";
  const QString cell_b = R"(<A HREF="b.gif"><IMG SRC="b.gif" width=100 height=100></A>)";
  const QString cell_c = R"(<A HREF="c.gif"><IMG SRC="c.gif" width=100 height=100></A>)";
  const QString cell_d = R"(<A HREF="d.gif"><IMG SRC="d.gif" width=100 height=100></A>)";
  const QString cell_e = R"(<A HREF="e.gif"><IMG SRC="e.gif" width=100 height=100></A>)";
  const QStringList table = {"<CENTER>", "<table border=1 cellpadding=1>", "<tr>"};
  auto cell = [](const QString& inner) {
    return QStringList{"<td><CENTER>", inner, "</CENTER></td>"};
  };
  const QStringList frame_link_nail = {"frame", "link", "nail"};

  // Three cells fill a row and then "</tr><tr>" opens the next one. The last two cells are
  // followed directly by the closing line.
  QTest::newRow("five in rows of three")
      << settings(frame_link_nail, "3") << 5
      << table + cell(cell_a) + cell(cell_b) + cell(cell_c) + QStringList{"</tr><tr>"} +
             cell(cell_d) + cell(cell_e) +
             QStringList{"</tr></table></CENTER>", "<P><CENTER>BOT</CENTER>"};
  // The break follows every num_row-th cell, the last one included, so 2 entries in rows of 2
  // leave an empty row before the table closes.
  QTest::newRow("multiple of num_row ends with an empty row")
      << settings(frame_link_nail, "2") << 2
      << table + cell(cell_a) + cell(cell_b) +
             QStringList{"</tr><tr>", "</tr></table></CENTER>", "<P><CENTER>BOT</CENTER>"};
  const QStringList one_row = table + cell(cell_a) + cell(cell_b) + cell(cell_c) +
                              QStringList{"</tr></table></CENTER>", "<P><CENTER>BOT</CENTER>"};
  // A num_row of 0, an empty one, or one not starting with a number gives no breaks, so all three
  // cells share one row.
  QTest::newRow("num_row 0: one row") << settings(frame_link_nail, "0") << 3 << one_row;
  QTest::newRow("num_row empty: one row") << settings(frame_link_nail, "") << 3 << one_row;
  QTest::newRow("num_row not a number: one row") << settings(frame_link_nail, "x2") << 3 << one_row;
  // Leading blanks are skipped and the number is read up to the first other character, giving 1
  // per row. The break after the last cell again leaves an empty row.
  QTest::newRow("num_row with blanks and text") << settings(frame_link_nail, " 1 per row") << 2
      << table + cell(cell_a) + QStringList{"</tr><tr>"} + cell(cell_b) +
             QStringList{"</tr><tr>", "</tr></table></CENTER>", "<P><CENTER>BOT</CENTER>"};
  // With only pictures on, no line break follows a tag, so all three IMG tags and the bottom text
  // share one line.
  QTest::newRow("only piccheck: all tags on the bottom comment line")
      << settings({"pic"}) << 3
      << QStringList{R"(<IMG SRC="a.gif"><IMG SRC="b.gif"><IMG SRC="c.gif"><P><CENTER>BOT</CENTER>)"};
  // A link with no name, thumbnail or picture inside has empty anchor text, and each one takes its
  // own line.
  QTest::newRow("linkcheck only: empty links")
      << settings({"link"}) << 2
      << QStringList{R"(<A HREF="a.gif"></A>)", R"(<A HREF="b.gif"></A>)", "<P><CENTER>BOT</CENTER>"};
  // Each entry opens with "<P>", the name is the link text, and the description follows after <br>
  // on the next line.
  QTest::newRow("name, link and description")
      << settings({"name", "link", "desc"}) << 2
      << QStringList{"<P>", R"(<A HREF="a.gif">A.GIF</A>)", "<br>desc a",
                     "<P>", R"(<A HREF="b.gif">B.GIF</A>)", "<br>desc b",
                     "<P><CENTER>BOT</CENTER>"};
  // Without the link, the thumbnail tag and the <br> description go on the same line.
  QTest::newRow("thumbnail without link runs into the description")
      << settings({"nail", "desc"}) << 1
      << QStringList{"<P>", R"(<IMG SRC="a.gif" width=100 height=100><br>desc a)",
                     "<P><CENTER>BOT</CENTER>"};
  // With no entries the table is still opened and then closed.
  QTest::newRow("no entries") << settings({"frame", "link", "nail"}) << 0
                              << table + QStringList{"</tr></table></CENTER>",
                                                     "<P><CENTER>BOT</CENTER>"};
}

void TestExport::page_entries_layout() {
  QFETCH(HtmlSettings, html);
  QFETCH(int, entries);
  QFETCH(QStringList, body);
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("page.htm"));
  // The page is built from the PageEntry list alone, so no picture files need to exist.
  QVERIFY(write_html_page(path, page_entries(entries), html));
  QCOMPARE(page_lines(path), kHead + body + kTail);
}

void TestExport::page_head_takes_settings_as_typed() {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("page.htm"));
  // centercheck wraps the title line in <CENTER> lines. The settings are copied in as typed, so
  // markup in the title and the top paragraph reaches the page unescaped.
  HtmlSettings html = settings({"center", "desc", "name"});
  html.webtitle = "My <b>&</b> page";
  html.top_par = "<i>top</i>";
  // An empty author still takes its own empty line before </Body>.
  html.bot_Author = QString();
  QList<PageEntry> entries = page_entries(1);
  // A newline in a description becomes a CR LF break in the page, and its markup is kept as is.
  entries[0].description = "<i>first</i>\nsecond";
  QVERIFY(write_html_page(path, entries, html));
  QCOMPARE(page_lines(path),
           (QStringList{"<HTML>",
                        "<head><title>My <b>&</b> page</title></head>",
                        "<Body Background bgcolor=BG text=TX link=LK vlink=VL>",
                        "<CENTER>",
                        "<FONT SIZE=4><P>My <b>&</b> page</P>",
                        "</CENTER>",
                        "<P><hr size=5 width=70%>        ",
                        "<FONT SIZE=2>",
                        "<P><CENTER><i>top</i></CENTER>",
                        "<P>",
                        "<P>",
                        "A.GIF<br><i>first</i>",
                        "second",
                        "<P><CENTER>BOT</CENTER>",
                        "<P>",
                        "<P><hr size=5 width=70%>        ",
                        "",
                        "</Body>",
                        "</HTML>"}));
}

void TestExport::file_names_are_quoted_and_escaped_data() {
  // In the attribute, &, quotes and angle brackets get HTML escapes, while %, #, ?, the colon, a
  // tab and blanks at either end are percent-encoded; blanks inside stay. The link text gets only
  // the HTML escapes. For example, "50% #1?.gif" becomes "50%25 %231%3F.gif".
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("attribute");  // quoted, as in HREF= and SRC=
  QTest::addColumn<QString>("text");       // as written by namecheck
  QTest::newRow("blank") << "my pic.gif" << R"("my pic.gif")" << "my pic.gif";
  QTest::newRow("quotes") << R"(say "hi".gif)" << R"("say &quot;hi&quot;.gif")"
                          << "say &quot;hi&quot;.gif";
  QTest::newRow("ampersand") << "a&b.gif" << R"("a&amp;b.gif")" << "a&amp;b.gif";
  QTest::newRow("markup") << "<b>x.gif" << R"("&lt;b&gt;x.gif")" << "&lt;b&gt;x.gif";
  QTest::newRow("url characters") << "50% #1?.gif" << R"("50%25 %231%3F.gif")" << "50% #1?.gif";
  // With the colon written as %3A, the name cannot begin a URL scheme.
  QTest::newRow("scheme") << "javascript:alert(1).gif" << R"("javascript%3Aalert(1).gif")"
                          << "javascript:alert(1).gif";
  // Browsers strip these from a URL and then ask for another file.
  QTest::newRow("blanks at the ends") << " my pic .gif " << R"("%20my pic .gif%20")"
                                      << " my pic .gif ";
  QTest::newRow("tab") << "a\tb.gif" << R"("a%09b.gif")" << "a\tb.gif";
}

void TestExport::file_names_are_quoted_and_escaped() {
  QFETCH(QString, file);
  QFETCH(QString, attribute);
  QFETCH(QString, text);
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("page.htm"));
  QVERIFY(write_html_page(path, {{file, file, "d"}}, settings({"link", "name", "nail"})));
  // With link, name and nail on and frame off, the entry is the first line after the head: the
  // anchor holds the escaped name followed by the thumbnail tag.
  QCOMPARE(page_lines(path).at(kHead.size()), "<A HREF=" + attribute + ">" + text + "<IMG SRC=" +
                                                  attribute + " width=100 height=100></A>");
}

void TestExport::directory_page_uses_names_on_disk() {
  QTemporaryDir tmp;
  const QString dir = tmp.filePath(QStringLiteral("Pics"));
  QVERIFY(QDir().mkpath(dir));
  make_file(dir + "/Beach.gif");
  make_file(dir + "/sun set.JPG");
  make_file(dir + "/Sun Set.jpg");  // of two matches the first in code-point order wins
  make_file(dir + "/Cave.bmp");
  make_file(dir + "/CAVE.BMP");  // the exact name wins
  make_file(dir + "/LIST.HTM", "old page");
  // The catalogue holds upper-case names, and the page looks each one up on disk without regard to
  // case.
  Catalogue c = viewed_catalogue(dir, {"BEACH.GIF", "SUN SET.JPG", "CAVE.BMP", "GONE.GIF"},
                                 {"sand, sea", "dusk", "dark", "was here"});
  c.set_cur_index(4);
  // The fourth entry, whose file never existed, is marked deleted. It is written as *DELETED* in
  // both the link and the text.
  c.mark_current_deleted();

  QCOMPARE(write_directory_page(c, settings({"name", "link", "nail"})),
           DirectoryPageOutcome(DirectoryPageKind::Created));
  // LIST.HTM appears once, so the old page was replaced rather than joined by a second file. The
  // listing is in code-point order, capitals first.
  QCOMPARE(entries(dir), (QStringList{"Beach.gif", "CAVE.BMP", "Cave.bmp", "LIST.HTM",
                                      "Sun Set.jpg", "sun set.JPG"}));
  // The link uses the name on disk and the text uses the catalogue's name. SUN SET.JPG links to
  // Sun Set.jpg because 'S' sorts before 's', and CAVE.BMP links to its exact match.
  QCOMPARE(page_lines(dir + "/LIST.HTM").mid(kHead.size(), 4),
           (QStringList{
               R"(<A HREF="Beach.gif">BEACH.GIF<IMG SRC="Beach.gif" width=100 height=100></A>)",
               R"(<A HREF="Sun Set.jpg">SUN SET.JPG<IMG SRC="Sun Set.jpg" width=100 height=100></A>)",
               R"(<A HREF="CAVE.BMP">CAVE.BMP<IMG SRC="CAVE.BMP" width=100 height=100></A>)",
               R"(<A HREF="*DELETED*">*DELETED*<IMG SRC="*DELETED*" width=100 height=100></A>)"}));
}

void TestExport::list_page_copies_pictures_and_counts_failures() {
  QTemporaryDir tmp;
  const QString one = tmp.filePath("one");
  const QString two = tmp.filePath("two");
  // The page and the copies go to folder, which already holds an a.GIF from an earlier export.
  const QString folder = tmp.filePath("home/VDHTML");
  QVERIFY(QDir().mkpath(one));
  QVERIFY(QDir().mkpath(two));
  QVERIFY(QDir().mkpath(folder));
  make_file(one + "/a.gif", "new a");
  make_file(two + "/B.JPG", "b");
  make_file(tmp.filePath("outside.gif"), "outside");
  make_file(folder + "/a.GIF", "older copy");

  ImageList list;
  // Upper-casing the directory tests that the source is still found. The copy of a.gif then
  // replaces the folder's a.GIF under that existing name.
  list.add_list_entry(one.toUpper() + "/", "first", "A.GIF");
  list.add_list_entry(two + "/", "second", "B.JPG");
  list.add_list_entry(one + "/", "gone", "GONE.GIF");
  // A name leading out of its directory is not copied and leaves outside.gif untouched. In the
  // page its slash is percent-encoded.
  list.add_list_entry(one + "/", "escape", "../outside.gif");  // as a list file could hold

  QList<QPair<int, int>> calls;
  // The callback gets (done, total) once before the first entry and once after each, which is five
  // calls for four entries. Returning true lets the export go on.
  const ListPageOutcome written = write_list_page(
      list, settings({"link", "pic"}), folder, [&](int done, int total) {
        calls.append({done, total});
        return true;
      });
  // Two of the four entries, GONE.GIF and the ../ name, were not copied, matching the 2 in the
  // outcome. The folder comes back with a trailing slash.
  QCOMPARE(written, ListPageOutcome(ListPageKind::Created, folder + "/", 2));
  QCOMPARE(calls, (QList<QPair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  QCOMPARE(entries(folder), (QStringList{"B.JPG", "a.GIF", "list_web.htm"}));
  QCOMPARE(read_bytes(folder + "/a.GIF"), QByteArray("new a"));
  QCOMPARE(read_bytes(tmp.filePath("outside.gif")), QByteArray("outside"));
  // With link and pic on, each entry is an anchor around a plain IMG. Entries that were not copied
  // still get their line.
  QCOMPARE(page_lines(folder + "/list_web.htm").mid(kHead.size(), 4),
           (QStringList{R"(<A HREF="a.GIF"><IMG SRC="a.GIF"></A>)",
                        R"(<A HREF="B.JPG"><IMG SRC="B.JPG"></A>)",
                        R"(<A HREF="GONE.GIF"><IMG SRC="GONE.GIF"></A>)",
                        R"(<A HREF="..%2Foutside.gif"><IMG SRC="..%2Foutside.gif"></A>)"}));
}

void TestExport::list_page_stops_when_progress_says_so() {
  QTemporaryDir tmp;
  make_file(tmp.filePath("a.gif"));
  make_file(tmp.filePath("b.gif"));
  ImageList list;
  list.add_list_entry(tmp.path() + "/", "a", "a.gif");
  list.add_list_entry(tmp.path() + "/", "b", "b.gif");
  const QString folder = tmp.filePath("VDHTML");
  // The callback allows done 0 and refuses at done 1. So only a.gif is copied, no page is written,
  // and the outcome is Stopped.
  const ListPageOutcome written = write_list_page(list, settings({"nail"}), folder,
                                                 [](int done, int) { return done < 1; });
  QCOMPARE(written, ListPageOutcome(ListPageKind::Stopped));
  QCOMPARE(entries(folder), QStringList{"a.gif"});
}

void TestExport::commands_refuse_without_their_input() {
  QTemporaryDir tmp;
  // An empty catalogue and one with a directory but no entries both count as having no directory,
  // and neither command writes any file.
  Catalogue none;
  QCOMPARE(write_directory_page(none, settings({"nail"})),
           DirectoryPageOutcome(DirectoryPageKind::NeedsDirectory));
  QCOMPARE(write_text_listing(none), TextListingOutcome(TextListingKind::NeedsDirectory));
  Catalogue no_pictures;  // a directory without pictures is not being viewed
  no_pictures.set_dir_text(tmp.path());
  QCOMPARE(write_directory_page(no_pictures, settings({"nail"})),
           DirectoryPageOutcome(DirectoryPageKind::NeedsDirectory));
  QCOMPARE(write_text_listing(no_pictures), TextListingOutcome(TextListingKind::NeedsDirectory));
  QVERIFY(entries(tmp.path()).isEmpty());

  const QString folder = tmp.filePath("VDHTML");
  // An empty list is refused with NeedsList, yet the export folder has been created and is left
  // empty.
  QCOMPARE(write_list_page(ImageList(), settings({"nail"}), folder),
           ListPageOutcome(ListPageKind::NeedsList));
  QVERIFY(QFileInfo(folder).isDir());
  QVERIFY(entries(folder).isEmpty());
}

void TestExport::failed_write_is_reported_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("file");
  QTest::newRow("directory page") << "html" << "list.htm";
  QTest::newRow("text listing") << "txt" << "list.txt";
  QTest::newRow("list page") << "list" << "list_web.htm";
}

void TestExport::failed_write_is_reported() {
  QFETCH(QString, command);
  QFETCH(QString, file);
  QTemporaryDir tmp;
  make_file(tmp.filePath("a.gif"));
  make_file(tmp.filePath(file), "old");
  const Catalogue c = viewed_catalogue(tmp.path(), {"A.GIF"}, {"d"});
  ImageList list;
  list.add_list_entry(tmp.path() + "/", "d", "a.gif");

  bool failed = false;
  QString system_error;
  {
    // ReadOnlyDirectory makes tmp unwritable for this block, so each command must fail inside it.
    ReadOnlyDirectory guard(tmp.path());
    // take is generic, so the three outcome types, each with is() and system_error, share one
    // check.
    const auto take = [&](const auto& outcome, auto failed_kind) {
      failed = outcome.is(failed_kind);
      system_error = outcome.system_error;
    };
    if (command == "html")
      take(write_directory_page(c, settings({"nail"})), DirectoryPageKind::Failed);
    if (command == "txt") take(write_text_listing(c), TextListingKind::Failed);
    // Here the list page's folder is tmp itself, so both the copy and the page meet the read-only
    // directory.
    if (command == "list")
      take(write_list_page(list, settings({"nail"}), tmp.path()), ListPageKind::Failed);
  }
  QVERIFY(failed);
  QVERIFY(!system_error.isEmpty());
  // A failed write leaves the old file exactly as it was.
  QCOMPARE(read_bytes(tmp.filePath(file)), QByteArray("old"));
}

void TestExport::text_listing_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QStringList>("descs");
  QTest::addColumn<QStringList>("lines");
  // Each entry is its name followed by " : ", then the description's lines, then a rule of 79
  // dashes. An empty description still gives an empty line.
  const QString rule(79, u'-');
  // Quotes and commas in a description go out unchanged.
  QTest::newRow("two entries, six lines")
      << QStringList{"A.GIF", "B.JPG"} << QStringList{"Sunset, at \"home\"", ""}
      << QStringList{"A.GIF : ", "Sunset, at \"home\"", rule, "B.JPG : ", "", rule};
  // A newline in a description ends a line in the listing.
  QTest::newRow("description of several lines")
      << QStringList{"A.GIF"} << QStringList{"one\ntwo"}
      << QStringList{"A.GIF : ", "one", "two", rule};
}

void TestExport::text_listing() {
  QFETCH(QStringList, names);
  QFETCH(QStringList, descs);
  QFETCH(QStringList, lines);
  QTemporaryDir tmp;
  // An older LIST.TXT with more lines must be replaced whole; writing over it from the start would
  // leave its tail behind.
  make_file(tmp.filePath("LIST.TXT"), "an older, longer listing\r\nthat must go\r\n\r\n\r\n");
  const Catalogue c = viewed_catalogue(tmp.path(), names, descs);
  QCOMPARE(write_text_listing(c), TextListingOutcome(TextListingKind::Created));
  // Only LIST.TXT is left in the directory, so no side file remains after the write.
  QCOMPARE(entries(tmp.path()), QStringList{"LIST.TXT"});
  QCOMPARE(text_lines(read_bytes(tmp.filePath("LIST.TXT"))), lines);
}

QTEST_GUILESS_MAIN(TestExport)
#include "test_export.moc"
