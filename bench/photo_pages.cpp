/*
 * Makes pages of ten copies of one photo-like picture in HEIC, WebP or AVIF, memoised per kind and
 * size in a static scratch directory that lives for the run. WebP bytes come from the fixtures;
 * HEIC and AVIF go through a temporary PNG handed to heif-enc and removed afterwards. Only the
 * first file is encoded, the other nine are file copies.
 */
#include "photo_pages.h"

#include "support/picture_fixtures.h"
#include "support/picture_kind_fixtures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace vandrel::bench {

namespace {

constexpr int kPage = 10;

QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

// heif-enc writing `png` as HEIC or AVIF with a thumbnail of 320 pixels.
bool heif_enc(const QString& png, const QString& out, bool avif) {
  QStringList args{QStringLiteral("-q"), QStringLiteral("50"), QStringLiteral("-t"),
                   QStringLiteral("320"), QStringLiteral("-o"), out};
  // aom's fastest speeds: the fixture's encoding time is not measured.
  if (avif) args << QStringLiteral("-A") << QStringLiteral("-p") << QStringLiteral("speed=9");
  QProcess enc;
  enc.start(QStringLiteral("heif-enc"), args << png);
  // Success needs the encoder to finish within 600000 ms, exit normally and return code 0.
  return enc.waitForFinished(600000) && enc.exitStatus() == QProcess::NormalExit &&
         enc.exitCode() == 0;
}

}  // namespace

QStringList photo_page(PhotoKind kind, QSize size) {
  static QHash<QString, QStringList> made;
  // Kind Heic (0) at 8000x6000 gives "0-8000x6000", also the subdirectory name.
  const QString key = QStringLiteral("%1-%2x%3").arg(int(kind)).arg(size.width()).arg(size.height());
  // A failed encode is cached as an empty list, so it is not retried within the run.
  if (made.contains(key)) return made[key];
  const QString dir = scratch().filePath(key);
  QDir().mkpath(dir);
  const QString suffix = kind == PhotoKind::Heic   ? QStringLiteral("heic")
                         : kind == PhotoKind::Webp ? QStringLiteral("webp")
                                                   : QStringLiteral("avif");
  const QString first = dir + QStringLiteral("/photo0.") + suffix;
  const QImage photo = fixtures::photo_like(size);
  bool ok = false;
  if (kind == PhotoKind::Webp) {
    ok = fixtures::write_file(first, fixtures::webp_bytes(photo));
  } else {
    const QString png = dir + QStringLiteral("/source.png");
    ok = photo.save(png) && heif_enc(png, first, kind == PhotoKind::Avif);
    QFile::remove(png);
  }
  QStringList paths;
  if (ok) {
    paths << first;
    for (int i = 1; i < kPage; ++i) {
      const QString copy = dir + QStringLiteral("/photo%1.").arg(i) + suffix;
      // A failed copy returns without caching, so a later call rebuilds the page in the same
      // directory.
      if (!QFile::copy(first, copy)) return {};
      paths << copy;
    }
  }
  return made[key] = paths;
}

QStringList phone_heic_page() { return photo_page(PhotoKind::Heic, QSize(8000, 6000)); }

}  // namespace vandrel::bench
