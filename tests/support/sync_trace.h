#pragma once

// A trace of what a piece of work asks of the disk: every write, sync and
// rename it makes, in order, with the path of the file or directory each
// one touches. The work runs in a forked child under a seccomp filter that
// traps those calls; the SIGSYS handler notes the call, then makes it
// itself with a mark in the unused sixth argument that the filter lets
// through. Used to show that data is synced before it is counted on.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "support/seccomp_trap.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

namespace vandrel::testing {

struct DiskCall {
  enum Kind { Write, Sync, Rename };
  Kind kind;
  QString path;  // the file written or synced, the directory synced, the name renamed to
};

namespace sync_trace_detail {

constexpr unsigned long long kMark = 0x5e7c7a11c0ffee11ULL;
constexpr int kMaxCalls = 512;
constexpr int kMaxPath = 512;

struct Noted {
  int kind;
  char path[kMaxPath];
};

inline Noted g_calls[kMaxCalls];
inline int g_count = 0;

inline long marked(long nr, greg_t a0, greg_t a1, greg_t a2, greg_t a3, greg_t a4) {
  return ::syscall(nr, a0, a1, a2, a3, a4, kMark);
}

// The path behind a descriptor (AT_FDCWD: the working directory), with
// `name` joined unless it is absolute. Async-signal-safe.
inline void path_of(long fd, const char* name, char* out) {
  char link[64] = "/proc/self/fd/";
  if (fd == AT_FDCWD) {
    std::strcpy(link, "/proc/self/cwd");
  } else {
    char digits[24];
    int n = 0;
    unsigned long v = (unsigned long)fd;
    do {
      digits[n++] = char('0' + v % 10);
      v /= 10;
    } while (v && n < 23);
    size_t at = std::strlen(link);
    while (n) link[at++] = digits[--n];
    link[at] = 0;
  }
  out[0] = 0;
  if (name && name[0] == '/') {
    std::strncpy(out, name, kMaxPath - 1);
    out[kMaxPath - 1] = 0;
    return;
  }
  const ssize_t got = ::readlink(link, out, kMaxPath - 1);
  out[got > 0 ? got : 0] = 0;
  if (name) {
    size_t at = std::strlen(out);
    if (at + 1 < size_t(kMaxPath)) out[at++] = '/';
    for (size_t i = 0; name[i] && at + 1 < size_t(kMaxPath); ++i) out[at++] = name[i];
    out[at] = 0;
  }
}

inline void note(int kind, long fd, const char* name) {
  if (g_count >= kMaxCalls) return;
  g_calls[g_count].kind = kind;
  path_of(fd, name, g_calls[g_count].path);
  ++g_count;
}

inline void trapped(int, siginfo_t* info, void* context) {
  const int saved = errno;
  greg_t* r = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
  const long nr = info->si_syscall;
  const greg_t a0 = r[REG_RDI], a1 = r[REG_RSI], a2 = r[REG_RDX], a3 = r[REG_R10], a4 = r[REG_R8];
  switch (nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
      note(DiskCall::Write, long(a0), nullptr);
      break;
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_sync_file_range:
    case SYS_syncfs:
      note(DiskCall::Sync, long(a0), nullptr);
      break;
    case SYS_rename:
      note(DiskCall::Rename, AT_FDCWD, reinterpret_cast<const char*>(a1));
      break;
    case SYS_renameat:
    case SYS_renameat2:
      note(DiskCall::Rename, long(a2), reinterpret_cast<const char*>(a3));
      break;
    default:
      break;
  }
  long result = -ENOSYS;  // pwritev2: its sixth argument is taken; callers fall back
  if (nr != SYS_pwritev2) {
    result = marked(nr, a0, a1, a2, a3, a4);
    if (result < 0) result = -errno;
  }
  r[REG_RAX] = result;
  errno = saved;
}

inline bool trace_calls() {
#if defined(__x86_64__)
  std::vector<sock_filter> f = seccomp::trapping(
      {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2, SYS_fsync, SYS_fdatasync,
       SYS_sync_file_range, SYS_syncfs, SYS_rename, SYS_renameat, SYS_renameat2});
  // The handler's own calls carry the mark.
  seccomp::trap_unless_marked(f, kMark);
  struct sigaction sa {};
  sa.sa_sigaction = trapped;
  sa.sa_flags = SA_SIGINFO;
  return seccomp::install(f, sa);
#else
  return false;
#endif
}

}  // namespace sync_trace_detail

struct TracedRun {
  bool ran = false;       // the child traced its calls and ended by itself
  bool reported = false;  // the work said it succeeded
  QList<DiskCall> calls;  // in the order they were made
};

// Runs the work in a forked child and gives back the disk calls it made.
inline TracedRun run_traced(const std::function<bool()>& work) {
  namespace d = sync_trace_detail;
  TracedRun run;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    ::close(out[0]);
    if (!d::trace_calls()) ::_exit(3);
    const bool reported = work();
    // Written with the mark: the trace of the trace is not wanted.
    const char* bytes = reinterpret_cast<const char*>(d::g_calls);
    size_t left = sizeof(d::Noted) * size_t(d::g_count);
    while (left > 0) {
      const long n = d::marked(SYS_write, out[1], greg_t(bytes), greg_t(left), 0, 0);
      if (n <= 0) break;
      bytes += n;
      left -= size_t(n);
    }
    ::_exit(reported ? 0 : 1);
  }
  ::close(out[1]);
  QByteArray got;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buffer, n);
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.ran = WIFEXITED(status) && WEXITSTATUS(status) < 2;
  run.reported = run.ran && WEXITSTATUS(status) == 0;
  for (qsizetype at = 0; at + qsizetype(sizeof(d::Noted)) <= got.size(); at += sizeof(d::Noted)) {
    d::Noted noted;
    std::memcpy(&noted, got.constData() + at, sizeof noted);
    run.calls.append({DiskCall::Kind(noted.kind), QString::fromLocal8Bit(noted.path)});
  }
  return run;
}

}  // namespace vandrel::testing
