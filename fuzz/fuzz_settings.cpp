// The settings readers and writers. The input, cut at NUL bytes, is taken
// twice: as the six files found on disk (setclick.dat, html.dat,
// viewit.dat, piman.dat, setdir.dat, setscrn.dat), read as at start and
// written back; and as values typed into the dialogs, written and read.
// Either way the second reading must give the same values, each on its one
// line, and no value may move into another's place.

#include "core/options/settings.h"
#include "fuzz_support.h"
#include "core/platform/text_file.h"

using namespace vandrel;
using namespace vandrel::fuzzing;

namespace {

const char* const kFiles[] = {"setclick.dat", "html.dat",   "viewit.dat",
                              "piman.dat",    "setdir.dat", "setscrn.dat"};

// html.dat's numbers (font size, pictures a row, border, body font) and its
// flags (the five layout flags, centring, frames) come back trimmed.
bool is_trimmed_field(int index) {
  return index == 11 || index == 14 || index == 15 || index == 18 || (index >= 0 && index <= 4) ||
         index == 10 || index == 13;
}

// What the files give back of values held in memory.
Settings as_read_back(Settings s) {
  auto fields = s.html.fields();
  for (int i = 0; i < HtmlSettings::kFieldCount; ++i) {
    *fields[i] = on_one_line(*fields[i]);
    if (is_trimmed_field(i)) *fields[i] = fields[i]->trimmed();
  }
  for (QString* flag : {&s.viewer.bmpshow, &s.viewer.gifshow, &s.viewer.jpgshow})
    *flag = on_one_line(*flag).trimmed();
  s.viewer.browser = on_one_line(s.viewer.browser);
  return s;
}

void save_all(const SettingsFiles& files, const Settings& s, const QString& dir,
              const QString& layout) {
  for (const char* name : kFiles) QFile::remove(files.path(QString::fromLatin1(name)));
  check(files.write_click_mode(s.click_mode).ok(), "setclick.dat written");
  check(files.save_options(s.html, s.viewer).ok(), "html.dat and viewit.dat written");
  check(files.write_browser(s.viewer.browser).ok(), "piman.dat written");
  check(files.write_last_directory(dir).ok(), "setdir.dat written");
  check(files.write_layout(layout).ok(), "setscrn.dat written");
}

void check_read_back(const SettingsFiles& files, const Settings& s, const QString& dir,
                     const QString& layout) {
  const Settings want = as_read_back(s);
  const Settings again = load_settings(files);
  check(again.click_mode == want.click_mode, "click mode read back");
  check(again.html == want.html, "HTML settings read back");
  check(again.viewer == want.viewer, "viewer settings read back");
  check(files.append_and_read_layout() == on_one_line(layout).trimmed(),
        "layout read back");
  const QString one_line = on_one_line(dir);
  check(files.open_remembered_directory() == (one_line.isEmpty() ? kNoDirectory : one_line),
        "last directory read back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  QDir().mkpath(QStringLiteral("found"));
  QDir().mkpath(QStringLiteral("saved"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QList<QByteArray> files = parts(input(data, size), 6);
  for (int i = 0; i < 6; ++i) {
    const QString name = QStringLiteral("found/") + QString::fromLatin1(kFiles[i]);
    if (i < files.size())
      write_file(name, files[i]);
    else
      QFile::remove(name);
  }
  const SettingsFiles found(QStringLiteral("found"));
  const Settings first = load_settings(found);
  check(int(first.click_mode) >= 1 && int(first.click_mode) <= 4, "click mode 1 to 4");
  const QString layout = found.append_and_read_layout();
  const QString remembered = found.open_remembered_directory();

  const SettingsFiles saved(QStringLiteral("saved"));
  save_all(saved, first, remembered, layout);
  check_read_back(saved, first, remembered, layout);

  // The same bytes as typed values: 19 HTML fields, the viewer's four, the
  // last directory and the layout.
  const QList<QByteArray> values = parts(input(data, size), 25);
  auto value = [&](int i) { return i < values.size() ? QString::fromUtf8(values[i]) : QString(); };
  Settings typed;
  typed.click_mode = kClickModes[size % 4];
  auto fields = typed.html.fields();
  for (int i = 0; i < HtmlSettings::kFieldCount; ++i) *fields[i] = value(i);
  typed.viewer = {value(19), value(20), value(21), value(22)};
  save_all(saved, typed, value(23), value(24));
  check_read_back(saved, typed, value(23), value(24));
  return 0;
}
