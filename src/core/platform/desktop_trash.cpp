// GIO first: its headers name a struct member "signals", which Qt's headers
// define as a keyword.
#include <gio/gio.h>

#include "core/platform/desktop_trash.h"

#include <QFile>

namespace vandrel {

bool move_to_desktop_trash(const QString& path, QString* reason) {
  // The local file system's own GFile: trashing a local file needs no
  // desktop daemon, and a session without one trashes the same way.
  GFile* file = g_vfs_get_file_for_path(g_vfs_get_local(), QFile::encodeName(path).constData());
  GError* error = nullptr;
  const bool trashed = g_file_trash(file, nullptr, &error);
  if (!trashed && reason)
    *reason = error ? QString::fromUtf8(error->message) : QStringLiteral("no trash");
  if (error) g_error_free(error);
  g_object_unref(file);
  return trashed;
}

}  // namespace vandrel
