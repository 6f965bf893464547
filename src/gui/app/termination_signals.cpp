/*
 * Routes termination signals into the event loop through a non-blocking Unix socket pair. The
 * signal handler writes one byte to one end; a QSocketNotifier on the other end drains all pending
 * bytes and then calls `end`.
 */
#include "gui/app/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vandrel {

namespace {

int g_signal_pipe[2] = {-1, -1};

void note_signal(int number) {
  const int saved = errno;
  const char byte = char(number);
  // Async-signal-safe: one byte to the event loop; a full pipe already has one.
  [[maybe_unused]] const ssize_t n = ::write(g_signal_pipe[0], &byte, 1);
  errno = saved;
}

}  // namespace

void end_on_termination_signals(QObject* owner, std::function<void()> end) {
  // A pair that is already open means the set-up has run once, so later calls do nothing.
  if (g_signal_pipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signal_pipe) != 0) {
    g_signal_pipe[0] = g_signal_pipe[1] = -1;
    return;
  }
  auto* notifier = new QSocketNotifier(g_signal_pipe[1], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [end = std::move(end)] {
    char bytes[16];
    while (::read(g_signal_pipe[1], bytes, sizeof bytes) > 0) {
    }
    end();
  });
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND puts each signal back to its default action after its first delivery; SA_RESTART
  // resumes system calls the handler interrupted.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int number : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(number, &action, nullptr);
}

}  // namespace vandrel
