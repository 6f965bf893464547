#pragma once

#include "core/common/outcome.h"

#include <QString>

namespace vandrel {

class Catalogue;
struct ViewerSettings;

enum class ViewerKind {
  Started,         // or, from viewer_refusal, nothing stands in the way
  NeedsDirectory,  // no directory is being viewed
  NoViewer,        // no viewer is set up
  NotStarted,      // path: the viewer, which could not be started
};
using ViewerOutcome = Outcome<ViewerKind>;

// Why the viewer cannot be started at all: no directory is being viewed
// (the test is on the current name, also for a thumbnail's name), or no
// viewer is set up ("-", or an empty path). Started when nothing stands in
// the way.
ViewerOutcome viewer_refusal(const Catalogue& catalogue, const ViewerSettings& viewer);

// start_viewer: starts the external viewer on the picture `name` of the
// directory being viewed. No shell runs: the program named by the viewer
// path gets the picture's full path as it stands on disk as its one
// argument, so blanks and shell characters are part of the name. The
// process runs on its own; nothing of it is kept.
ViewerOutcome start_viewer(const Catalogue& catalogue, const ViewerSettings& viewer,
                     const QString& name);

}  // namespace vandrel
