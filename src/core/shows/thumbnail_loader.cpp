/*
 * Decodes several pictures at once on a pool sized to the machine's cores.
 */
#include "shows/thumbnail_loader.h"

#include "platform/picture_loader.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

namespace vandrel {

ThumbnailLoader::ThumbnailLoader() { pool_.setMaxThreadCount(QThread::idealThreadCount()); }

QList<QImage> ThumbnailLoader::load(const QStringList& paths, QSize box) {
  // blockingMapped blocks until every path is loaded and keeps the results in the order of paths.
  return QtConcurrent::blockingMapped<QList<QImage>>(
      &pool_, paths, [box](const QString& path) { return load_picture_scaled(path, box); });
}

}  // namespace vandrel
