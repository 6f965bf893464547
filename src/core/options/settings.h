#pragma once

#include "core/options/fill_screen_choice.h"
#include "core/options/picture_kinds.h"
#include "core/platform/text_file.h"

#include <QString>
#include <QStringList>

#include <array>

namespace vandrel {

// How the HTML pages are laid out; the fields in the line order of html.dat.
// A flag is on when its text is exactly "1".
struct HtmlSettings {
  QString namecheck = QStringLiteral("0");
  QString nailcheck = QStringLiteral("1");
  QString piccheck = QStringLiteral("0");
  QString desccheck = QStringLiteral("1");
  QString linkcheck = QStringLiteral("1");
  QString webtitle = QStringLiteral("My Pictures");
  QString text_color = QStringLiteral("#000000");
  QString bg_color = QStringLiteral("#FFFFFF");
  QString link_color = QStringLiteral("#0000FF");
  QString vl_color = QStringLiteral("#800080");
  QString centercheck = QStringLiteral("1");
  QString font_size = QStringLiteral("3");
  QString top_par;
  QString framecheck = QStringLiteral("0");
  QString num_row = QStringLiteral("5");
  QString bordersize = QStringLiteral("3");
  QString bot_par;
  QString bot_Author;
  QString font_body = QStringLiteral("2");

  static constexpr int kFieldCount = 19;
  // The fields in file order, for reading and writing html.dat.
  std::array<QString*, kFieldCount> fields();
  std::array<const QString*, kFieldCount> fields() const;

  bool operator==(const HtmlSettings&) const = default;
};

// Which picture types the program shows itself, and the external viewer.
struct ViewerSettings {
  QString bmpshow = QStringLiteral("1");
  QString gifshow = QStringLiteral("1");
  QString jpgshow = QStringLiteral("1");
  QString browser = QStringLiteral("-");  // "-": no viewer set up

  bool operator==(const ViewerSettings&) const = default;
};

inline bool flag_on(const QString& flag) { return flag == u"1"; }

inline const QString kScreen640 = QStringLiteral("640x480");
inline const QString kScreen800 = QStringLiteral("800x600");
inline const QString kNoDirectory = QStringLiteral("-");

// What the main window holds for the run.
// What a click on the main window's picture (or a pick of a thumbnail)
// does; the numbers are those setclick.dat keeps.
enum class ClickMode { Edit = 1, View = 2, AddToList = 3, Forward = 4 };
inline constexpr ClickMode kClickModes[] = {ClickMode::Edit, ClickMode::View,
                                            ClickMode::AddToList, ClickMode::Forward};

struct Settings {
  ClickMode click_mode = ClickMode::View;
  QString screen_size = kScreen640;
  HtmlSettings html;
  ViewerSettings viewer;
  PictureKinds kinds;  // kinds.dat
  bool share_descriptions = false;  // share.dat
  FillScreenChoice fill_screen;      // layout.dat, as the last load or choice left it
  bool thumbnails_keep_shape = false;  // thumbshape.dat
};

// The directory of the program's own files: the six settings files and the
// help text. The working directory no longer holds them: a program started
// from the desktop's menu starts in the home directory, which is no place
// for them. So they live in the user's configuration directory,
// $XDG_CONFIG_HOME/vandrel (by default ~/.config/vandrel), unless `chosen`
// (--settings-dir) names another. The working directory keeps its other
// job: dialogs start there and list files named without a directory live
// there.
QString settings_directory(const QString& chosen = QString());

// The six settings files of one directory. Every file is read by whole
// lines, and only its first few kilobytes, as many lines as it holds values;
// values are kept as typed, except that a line break in one is
// written as a blank. The directory is made when a file is first written.
class SettingsFiles {
 public:
  // An empty `dir` is the working directory.
  explicit SettingsFiles(QString dir);

  QString path(const QString& file_name) const;
  // The path of a file about to be written, its directory made if missing.
  QString path_to_write(const QString& file_name) const;

  // setclick.dat: a number 1..4 (blanks around it allowed), else 2.
  ClickMode read_click_mode() const;
  WriteResult write_click_mode(ClickMode mode) const;

  // html.dat, viewit.dat, piman.dat: missing or short files give defaults.
  HtmlSettings read_html() const;
  ViewerSettings read_viewer() const;
  WriteResult write_browser(const QString& browser) const;

  // html.dat and viewit.dat from memory. Stops at the first failure.
  WriteResult save_options(const HtmlSettings& html, const ViewerSettings& viewer) const;

  // setdir.dat, as the open-a-directory dialog uses it: each opening appends
  // "-" and then reads the first line ("-" when nothing is remembered).
  QString open_remembered_directory() const;
  WriteResult write_last_directory(const QString& dir) const;

  // setscrn.dat: each directory load appends "640x480", then reads the
  // first line, trimmed; the layout commands replace the file.
  QString append_and_read_layout() const;
  WriteResult write_layout(const QString& screen_size) const;

  // share.dat: descriptions shared with other programs when its first line,
  // trimmed, is "1"; off for anything else or no file.
  bool read_sharing() const;
  WriteResult write_sharing(bool on) const;

  // thumbshape.dat: thumbnails drawn in their own proportions when its
  // first line, trimmed, is "1"; stretched for anything else or no file.
  bool read_thumbnail_shape() const;
  WriteResult write_thumbnail_shape(bool keep) const;

 private:
  // The first `count` lines of a file, read only as far as they can reach.
  QStringList lines_of(const QString& file_name, int count) const;

  QString dir_;
};

// The settings read at start: click mode, screen size, HTML, viewer, picture
// kinds, sharing and the thumbnails' shape.
Settings load_settings(const SettingsFiles& files);

}  // namespace vandrel
