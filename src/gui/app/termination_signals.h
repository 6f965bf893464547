#pragma once

#include <functional>

class QObject;

namespace vandrel {

// SIGTERM, SIGHUP and SIGINT (a logout, `kill`, Ctrl+C in a terminal) end
// the program through the event loop, as `end` does, so that what was
// typed is kept first. The handler only writes to a socket pair that the
// event loop watches; a second signal of the same kind ends the process at
// once. `owner` holds the watcher. Once per process.
void end_on_termination_signals(QObject* owner, std::function<void()> end);

}  // namespace vandrel
