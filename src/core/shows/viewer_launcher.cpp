#include "core/shows/viewer_launcher.h"

#include "core/options/settings.h"
#include "core/catalogue/catalogue.h"
#include "core/platform/path_resolver.h"

#include <QProcess>

namespace vandrel {

QString viewer_refusal(const Catalogue& catalogue, const ViewerSettings& viewer) {
  if (catalogue.dir_text().isEmpty() && catalogue.current_name().isEmpty())
    return kViewerNeedsDirectory;
  // "-" says that no viewer is set up; an empty path names none either.
  if (viewer.browser == u"-" || viewer.browser.trimmed().isEmpty()) return kNoViewer;
  return QString();
}

QString start_viewer(const Catalogue& catalogue, const ViewerSettings& viewer,
                     const QString& name) {
  const QString refusal = viewer_refusal(catalogue, viewer);
  if (!refusal.isEmpty()) return refusal;
  const QString picture = resolve_path(catalogue.dir_text() + name);
  if (!QProcess::startDetached(viewer.browser, {picture}))
    return QStringLiteral("The viewer %1 could not be started.").arg(viewer.browser);
  return QString();
}

}  // namespace vandrel
