/*
 * Decides whether the external viewer may be started and starts it detached on a picture of the
 * viewed directory; start_viewer returns viewer_refusal's outcome unless that outcome is Started.
 */
#include "core/shows/viewer_launcher.h"

#include "core/options/settings.h"
#include "core/catalogue/catalogue.h"
#include "core/platform/path_resolver.h"

#include <QProcess>

namespace vandrel {

ViewerOutcome viewer_refusal(const Catalogue& catalogue, const ViewerSettings& viewer) {
  // Only when both texts are empty is no directory taken to be open; either one set is enough to
  // go on.
  if (catalogue.dir_text().isEmpty() && catalogue.current_name().isEmpty())
    return ViewerKind::NeedsDirectory;
  // "-" says that no viewer is set up; an empty path names none either.
  if (viewer.browser == u"-" || viewer.browser.trimmed().isEmpty()) return ViewerKind::NoViewer;
  return ViewerKind::Started;
}

ViewerOutcome start_viewer(const Catalogue& catalogue, const ViewerSettings& viewer,
                           const QString& name) {
  const ViewerOutcome refusal = viewer_refusal(catalogue, viewer);
  if (!refusal.is(ViewerKind::Started)) return refusal;
  const QString picture = resolve_path(catalogue.dir_text() + name);
  // A failed start carries the viewer path in the outcome.
  if (!QProcess::startDetached(viewer.browser, {picture}))
    return {ViewerKind::NotStarted, viewer.browser};
  return ViewerKind::Started;
}

}  // namespace vandrel
