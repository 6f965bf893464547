/*
 * Builds benchmark fixture directories under one temporary directory and caches them, puts DIR.GIL
 * back from a saved copy, measures page-cache residency and process memory, and runs the Qt event
 * loop until the window reports a drawn state. Each directory maker writes its files only on the
 * first call for a given key and returns the same path afterwards. restore_description_file needs
 * thousand_picture_directory to have run first, because only that function saves DIR.GIL.orig. The
 * wait helpers block in processEvents with WaitForMoreEvents, so they return only once some
 * handled event has made their condition true.
 */
#include "bench_fixtures.h"

#include "core/catalogue/description_file.h"
#include "gui/app/main_window.h"
#include "gui/display/image_display.h"
#include "gui/shows/show_commands.h"
#include "gui/shows/slide_window.h"
#include "gui/shows/zoomed_picture.h"
#include "core/platform/text_file.h"
#include "support/picture_fixtures.h"
#include "support/process_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace vandrel::bench {

namespace {

// A function-local static, so it is made on first use and removed with its contents at program
// exit; every fixture directory and DIR.GIL.orig share that one lifetime.
QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

}  // namespace

void with_spread(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  });
  b->ComputeStatistics("max", [](const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
  });
}

double drop_from_page_cache(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened reports 1.0, as if nothing were dropped; an empty file also keeps
  // 1.0.
  if (fd < 0) return 1.0;
  struct stat st;
  double resident = 1.0;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    // Dirty pages stay in the cache: write them back first.
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    // Mapping the file only gives mincore an address range to ask about; no page is touched
    // through the map.
    void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      const long page = ::sysconf(_SC_PAGESIZE);
      // One status byte per page, rounded up: a 10000-byte file with 4096-byte pages needs (10000
      // + 4095) / 4096 = 3.
      std::vector<unsigned char> in_core(size_t((st.st_size + page - 1) / page));
      // mincore sets bit 0 of a page's byte when that page is resident; if the call fails, the
      // result stays 1.0.
      if (::mincore(map, size_t(st.st_size), in_core.data()) == 0)
        resident = double(std::count_if(in_core.begin(), in_core.end(),
                                        [](unsigned char c) { return c & 1; })) /
                   double(in_core.size());
      ::munmap(map, size_t(st.st_size));
    }
  }
  ::close(fd);
  return resident;
}

QString jpeg_directory(QSize size, int count) {
  static QHash<QString, QString> made;
  const QString key = QStringLiteral("jpeg-%1x%2-%3").arg(size.width()).arg(size.height()).arg(count);
  // The key holds size and count, so each distinct request gets its own directory, and repeat
  // calls return at once.
  if (made.contains(key)) return made.value(key);
  const QString dir = QDir(scratch().path()).filePath(key);
  QDir().mkpath(dir);
  for (int i = 0; i < count; ++i) {
    // The index is zero-padded to two digits, so 3 gives photo03.jpg, while 100 gives
    // photo100.jpg.
    const QString path = QDir(dir).filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QChar(u'0')));
    fixtures::write_photo_jpeg(path, size, 0, quint32(i + 1));
  }
  made.insert(key, dir);
  return dir;
}

QString picture_directory(const QString& format, QSize size, int count) {
  static QHash<QString, QString> made;
  const QString key =
      QStringLiteral("%1-%2x%3-%4").arg(format).arg(size.width()).arg(size.height()).arg(count);
  if (made.contains(key)) return made.value(key);
  const QString dir = QDir(scratch().path()).filePath(key);
  QDir().mkpath(dir);
  for (int i = 0; i < count; ++i) {
    const QImage image = fixtures::photo_like(size, quint32(i + 1));
    const QByteArray bytes =
        format == u"gif" ? fixtures::gif_bytes(image) : fixtures::bmp_bytes(image);
    fixtures::write_file(
        QDir(dir).filePath(QStringLiteral("picture%1.%2").arg(i, 2, 10, QChar(u'0')).arg(format)),
        bytes);
  }
  made.insert(key, dir);
  return dir;
}

QString thousand_picture_directory() {
  static QString dir;
  // The static path is set once the files are written, so later calls skip rewriting 1000 pictures
  // and DIR.GIL.
  if (!dir.isEmpty()) return dir;
  dir = QDir(scratch().path()).filePath(QStringLiteral("thousand"));
  QDir().mkpath(dir);
  const QByteArray small = fixtures::jpeg_bytes(fixtures::photo_like(QSize(320, 240), 7));
  QStringList lines;
  const QString text = QStringLiteral(
      "A walk along the harbour in the late afternoon, with the fishing boats coming in, "
      "gulls over the nets and the old lighthouse catching the last of the sun. ");
  for (int i = 0; i < 1000; ++i) {
    const QString name = QStringLiteral("pic%1.jpg").arg(i, 4, 10, QChar(u'0'));
    fixtures::write_file(QDir(dir).filePath(name), small);
    // Each picture gets an upper-case "@" name line and then its text cut to 200 characters; for i
    // = 7 the name line is @PIC0007.JPG.
    lines << u'@' + name.toUpper() << (text + QString::number(i)).left(200);
  }
  lines << description_file::kEndLine;
  for (int i = 0; i < 20; ++i) lines << description_file::kLoadBlock;
  replace_file_lines(QDir(dir).filePath(QStringLiteral("DIR.GIL")), lines);
  // The pristine copy sits beside the fixture directories, outside the directory that loads append
  // to.
  QFile::copy(QDir(dir).filePath(QStringLiteral("DIR.GIL")),
              QDir(scratch().path()).filePath(QStringLiteral("DIR.GIL.orig")));
  return dir;
}

void restore_description_file(const QString& dir) {
  const QString target = QDir(dir).filePath(QStringLiteral("DIR.GIL"));
  // The old file is removed first because QFile::copy does not overwrite an existing target.
  QFile::remove(target);
  QFile::copy(QDir(scratch().path()).filePath(QStringLiteral("DIR.GIL.orig")), target);
}

long peak_rss_kb() { return long(testing::peak_resident_kb()); }

void reset_peak_rss() {
  // If the file cannot be opened, nothing is written and the previous peak stays in force.
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}
long current_rss_kb() { return long(testing::resident_kb()); }

namespace {

// Every result of a worker arrives as an event, so waiting for one never spins.
template <typename Done>
void process_events_until(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

void wait_until_drawn(MainWindow& form) {
  process_events_until([&form] { return form.pictures_drawn(); });
}

void wait_until_stand_in_drawn(MainWindow& form) {
  process_events_until([&form] { return form.image_display().opened(); });
}

void wait_until_sharp(ZoomedPicture& picture) {
  // One pass without waiting handles the events already queued before the sharpness check begins.
  QCoreApplication::processEvents();
  process_events_until([&picture] { return picture.drawn_sharp(); });
}

void wait_for_thumbnail_page(ShowCommands& commands) {
  process_events_until([&commands] { return !commands.thumb_page_filling(); });
}

}  // namespace vandrel::bench
