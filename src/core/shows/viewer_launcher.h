#pragma once

#include <QString>

namespace vandrel {

class Catalogue;
struct ViewerSettings;

inline const QString kViewerNeedsDirectory = QStringLiteral("You must Open a directory first");
inline const QString kNoViewer = QStringLiteral("You must set up a viewer first.");

// Why the viewer cannot be started at all: no directory is being viewed
// (the test is on the current name, also for a thumbnail's name), or no
// viewer is set up ("-", or an empty path). Empty when it can.
QString viewer_refusal(const Catalogue& catalogue, const ViewerSettings& viewer);

// start_viewer: starts the external viewer on the picture `name` of the
// directory being viewed. No shell runs: the program named by the viewer
// path gets the picture's full path as it stands on disk as its one
// argument, so blanks and shell characters are part of the name. The
// process runs on its own; nothing of it is kept.
//
// Returns the notice to show, empty when the viewer was started.
QString start_viewer(const Catalogue& catalogue, const ViewerSettings& viewer,
                     const QString& name);

}  // namespace vandrel
