/*
 * Maps each setting to its own .dat file in one directory. SettingsFiles builds the paths, reads a
 * bounded run of first lines through lines_of, and replaces whole files through
 * replace_file_lines. It makes the directory only when a file is about to be written.
 * HtmlSettings::fields() fixes which html.dat line fills which field. load_settings gathers the
 * values needed at start.
 */
#include "core/options/settings.h"

#include <QDir>
#include <QStandardPaths>

namespace vandrel {

namespace {

const QString kSetClick = QStringLiteral("setclick.dat");
const QString kHtml = QStringLiteral("html.dat");
const QString kViewIt = QStringLiteral("viewit.dat");
const QString kPiman = QStringLiteral("piman.dat");
const QString kSetDir = QStringLiteral("setdir.dat");
const QString kSetScrn = QStringLiteral("setscrn.dat");
const QString kShare = QStringLiteral("share.dat");
const QString kThumbShape = QStringLiteral("thumbshape.dat");

// How much of a settings file is read. A value is one line: a path of
// PATH_MAX bytes and its line end fit in the first; the two paragraphs of
// html.dat are typed into one-line boxes, whose text stays well within
// 64 KiB each. Anything past that is no setting, only a file that grew.
constexpr qint64 kValueBytes = 8 * 1024;
// html.dat alone gets the larger limit, because its two paragraph fields can be long; every other
// file is read only up to kValueBytes.
constexpr qint64 kHtmlBytes = 256 * 1024;

// Fields that hold numbers or flags are trimmed on reading, as the
// viewit.dat flags are, so " 1" is on in both files.
bool is_trimmed_field(int index) {
  // The indices follow the order of fields(). Free text (title, colours, paragraphs, author) keeps
  // its blanks, so reordering fields() means changing these cases to match.
  switch (index) {
    case 0: case 1: case 2: case 3: case 4:  // the five layout flags
    case 10: case 13:                        // centercheck, framecheck
    case 11: case 14: case 15: case 18:      // font_size, num_row, bordersize, font_body
      return true;
    default:
      return false;
  }
}

}  // namespace

// This order is the line order of html.dat, so reordering it changes the meaning of files already
// written.
std::array<QString*, HtmlSettings::kFieldCount> HtmlSettings::fields() {
  return {&namecheck, &nailcheck,  &piccheck,  &desccheck,  &linkcheck,
          &webtitle,  &text_color, &bg_color,  &link_color, &vl_color,
          &centercheck, &font_size, &top_par,  &framecheck, &num_row,
          &bordersize, &bot_par,   &bot_Author, &font_body};
}

std::array<const QString*, HtmlSettings::kFieldCount> HtmlSettings::fields() const {
  // The cast only reuses the one list of members; every pointer it yields is handed out as const.
  auto mutable_fields = const_cast<HtmlSettings*>(this)->fields();
  std::array<const QString*, kFieldCount> out;
  for (int i = 0; i < kFieldCount; ++i) out[i] = mutable_fields[i];
  return out;
}

QString settings_directory(const QString& chosen) {
  // A non-empty chosen directory is used exactly as given, with nothing appended.
  if (!chosen.isEmpty()) return chosen;
  // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when unset.
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("vandrel"));
}

SettingsFiles::SettingsFiles(QString dir) : dir_(std::move(dir)) {}

QString SettingsFiles::path(const QString& file_name) const {
  // An empty directory gives the bare file name, which resolves against the working directory.
  return dir_.isEmpty() ? file_name : QDir(dir_).filePath(file_name);
}

QString SettingsFiles::path_to_write(const QString& file_name) const {
  // A failure shows when the file itself cannot be written.
  if (!dir_.isEmpty()) QDir().mkpath(dir_);
  return path(file_name);
}

QStringList SettingsFiles::lines_of(const QString& file_name, int count) const {
  // Only html.dat gets 256 KiB; every other name gets 8 KiB.
  const qint64 bytes = file_name == kHtml ? kHtmlBytes : kValueBytes;
  return read_first_lines(path(file_name), count, bytes).value_or(QStringList());
}

ClickMode SettingsFiles::read_click_mode() const {
  const QStringList lines = lines_of(kSetClick, 1);
  bool ok = false;
  // Example: " 3" trims to 3 and gives AddToList. "5" parses but is out of range, and "x" or an
  // empty file fails, so both give View (2).
  const int mode = lines.isEmpty() ? 0 : lines.first().trimmed().toInt(&ok);
  return ok && mode >= 1 && mode <= 4 ? static_cast<ClickMode>(mode) : ClickMode::View;
}

WriteResult SettingsFiles::write_click_mode(ClickMode mode) const {
  // Writes the number with a leading blank, as " 2"; read_click_mode trims it off.
  return replace_file_lines(path_to_write(kSetClick),
                            {u' ' + QString::number(static_cast<int>(mode))});
}

HtmlSettings SettingsFiles::read_html() const {
  HtmlSettings html;
  const QStringList lines = lines_of(kHtml, HtmlSettings::kFieldCount);
  auto fields = html.fields();
  // A short file fills only the fields it has lines for: ten lines set fields 0 to 9, and fields
  // 10 to 18 keep their defaults.
  for (int i = 0; i < HtmlSettings::kFieldCount && i < lines.size(); ++i)
    *fields[i] = is_trimmed_field(i) ? lines[i].trimmed() : lines[i];
  return html;
}

ViewerSettings SettingsFiles::read_viewer() const {
  ViewerSettings viewer;
  const QStringList flags = lines_of(kViewIt, 3);
  QString* targets[] = {&viewer.bmpshow, &viewer.gifshow, &viewer.jpgshow};
  // The viewit.dat flags are trimmed. The piman.dat browser line below is kept as typed.
  for (int i = 0; i < 3 && i < flags.size(); ++i) *targets[i] = flags[i].trimmed();
  const QStringList piman = lines_of(kPiman, 1);
  if (!piman.isEmpty()) viewer.browser = piman.first();
  return viewer;
}

WriteResult SettingsFiles::write_browser(const QString& browser) const {
  return replace_file_lines(path_to_write(kPiman), {on_one_line(browser)});
}

WriteResult SettingsFiles::save_options(const HtmlSettings& html,
                                        const ViewerSettings& viewer) const {
  QStringList lines;
  // Each field becomes one line, since on_one_line turns a line break in a value into a blank;
  // otherwise the line order would shift.
  for (const QString* field : html.fields()) lines.append(on_one_line(*field));
  const WriteResult result = replace_file_lines(path_to_write(kHtml), lines);
  // When html.dat fails, viewit.dat is not touched and the first failure is returned.
  if (!result) return result;
  return replace_file_lines(path_to_write(kViewIt),
                            {on_one_line(viewer.bmpshow), on_one_line(viewer.gifshow),
                             on_one_line(viewer.jpgshow)});
}

QString SettingsFiles::open_remembered_directory() const {
  // Appends before reading, so a missing or empty file gets "-" as its first line. A remembered
  // directory stays first, and the file gains one line each time it is opened.
  append_line(path_to_write(kSetDir), kNoDirectory);
  const QStringList lines = lines_of(kSetDir, 1);
  // An empty first line also counts as nothing remembered.
  return lines.isEmpty() || lines.first().isEmpty() ? kNoDirectory : lines.first();
}

WriteResult SettingsFiles::write_last_directory(const QString& dir) const {
  return replace_file_lines(path_to_write(kSetDir), {on_one_line(dir)});
}

QString SettingsFiles::append_and_read_layout() const {
  // Appends before reading, as setdir.dat does, so the first line is always there to read; a
  // layout written earlier stays first.
  append_line(path_to_write(kSetScrn), kScreen640);
  const QStringList lines = lines_of(kSetScrn, 1);
  return lines.isEmpty() ? kScreen640 : lines.first().trimmed();
}

WriteResult SettingsFiles::write_layout(const QString& screen_size) const {
  return replace_file_lines(path_to_write(kSetScrn), {on_one_line(screen_size)});
}

bool SettingsFiles::read_sharing() const {
  const QStringList lines = lines_of(kShare, 1);
  // Only a first line that trims to exactly "1" is on; "2" or "yes" is off.
  return !lines.isEmpty() && lines.first().trimmed() == u"1";
}

WriteResult SettingsFiles::write_sharing(bool on) const {
  return replace_file_lines(path_to_write(kShare), {on ? QStringLiteral("1") : QStringLiteral("0")});
}

bool SettingsFiles::read_thumbnail_shape() const {
  const QStringList lines = lines_of(kThumbShape, 1);
  return !lines.isEmpty() && lines.first().trimmed() == u"1";
}

WriteResult SettingsFiles::write_thumbnail_shape(bool keep) const {
  return replace_file_lines(path_to_write(kThumbShape),
                            {keep ? QStringLiteral("1") : QStringLiteral("0")});
}

Settings load_settings(const SettingsFiles& files) {
  Settings settings;
  settings.click_mode = files.read_click_mode();
  // The screen size is not read from setscrn.dat here. fill_screen is not set here either, so it
  // keeps its default rather than what layout.dat holds.
  settings.screen_size = kScreen640;
  settings.html = files.read_html();
  settings.viewer = files.read_viewer();
  settings.kinds = read_picture_kinds(files);
  settings.share_descriptions = files.read_sharing();
  settings.thumbnails_keep_shape = files.read_thumbnail_shape();
  return settings;
}

}  // namespace vandrel
