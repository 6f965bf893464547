#pragma once

// Faults made real for tests of the writers: a small file system that runs
// full, a child process whose file writes run out of room past a byte budget,
// and a child process killed with SIGKILL at a system call the test chooses.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "support/seccomp_trap.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

namespace vandrel::testing {

// Under CI=true a test that cannot make its fault fails: a skipped row would
// let the suite pass without the net it stands for.
inline bool faults_required() {
  const QByteArray ci = qgetenv("CI").toLower();
  return ci == "true" || ci == "1";
}

#define VANDREL_SKIP_OR_FAIL(message)                     \
  do {                                                    \
    if (::vandrel::testing::faults_required()) QFAIL(message); \
    QSKIP(message);                                       \
  } while (false)

namespace detail {

inline bool write_text(const char* path, const QByteArray& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
  ::close(fd);
  return ok;
}

}  // namespace detail

// Lets an ordinary user mount a tmpfs: the process moves into a user and
// mount namespace of its own, with its own user and group mapped onto
// themselves, and keeps only the right to mount, so that file permissions
// still hold for it as before. The process must still be single-threaded.
inline bool enter_own_mount_namespace(QString* error) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  auto fail = [&](const char* step) {
    if (error) *error = QStringLiteral("%1: %2").arg(QLatin1String(step),
                                                     QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  };
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return fail("unshare");
  if (!detail::write_text("/proc/self/setgroups", "deny")) return fail("setgroups");
  if (!detail::write_text("/proc/self/uid_map", QByteArray::number(uid) + ' ' +
                                                    QByteArray::number(uid) + " 1"))
    return fail("uid_map");
  if (!detail::write_text("/proc/self/gid_map", QByteArray::number(gid) + ' ' +
                                                    QByteArray::number(gid) + " 1"))
    return fail("gid_map");
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return fail("mount");
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
  caps[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective = CAP_TO_MASK(CAP_SYS_ADMIN);
  caps[CAP_TO_INDEX(CAP_SYS_ADMIN)].permitted = CAP_TO_MASK(CAP_SYS_ADMIN);
  if (::syscall(SYS_capset, &header, caps) != 0) return fail("capset");
  return true;
}

// A tmpfs of a few pages mounted on a directory for as long as it lives.
// Mounting needs root, or a mount namespace of the process's own
// (enter_own_mount_namespace()); mounted() tells whether it worked.
class SmallDisk {
 public:
  explicit SmallDisk(const QString& dir, int kib = 64) : native_(QFile::encodeName(dir)) {
    const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0755";
    mounted_ = ::mount("tmpfs", native_.constData(), "tmpfs", 0, options.constData()) == 0;
    if (!mounted_) error_ = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(native_.constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const QString& error() const { return error_; }

  qint64 free_bytes() const {
    struct statvfs st;
    if (::statvfs(native_.constData(), &st) != 0) return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
  }

  // Writes a filler file until at most `left` bytes are free; with 0, until
  // the file system refuses the next byte.
  bool fill(qint64 left = 0) {
    const int fd = ::open(filler().constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const QByteArray page(4096, 'f');
    bool ok = true;
    while (free_bytes() > left) {
      const qint64 want = left == 0 ? page.size() : std::min<qint64>(page.size(), free_bytes() - left);
      const ssize_t n = ::write(fd, page.constData(), size_t(want));
      if (n < 0) {
        ok = errno == ENOSPC && left == 0;
        break;
      }
    }
    ::close(fd);
    return ok && free_bytes() <= left;
  }

  void empty() { ::unlink(filler().constData()); }
  static QString filler_name() { return QStringLiteral(".filler"); }

 private:
  QByteArray filler() const { return native_ + '/' + QFile::encodeName(filler_name()); }

  QByteArray native_;
  bool mounted_ = false;
  QString error_;
};

// Makes the files directly in a directory read-only for as long as it
// lives, so that a write fails whether it replaces a file or appends to it
// in place. Made before a ReadOnlyDirectory guard and ended after it.
class ReadOnlyFiles {
 public:
  explicit ReadOnlyFiles(const QString& dir) {
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
      const QByteArray native = QFile::encodeName(QDir(dir).filePath(name));
      struct stat st;
      if (::stat(native.constData(), &st) != 0) continue;
      modes_.push_back({native, st.st_mode & 07777});
      ::chmod(native.constData(), (st.st_mode & 07777) & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
    }
  }
  ~ReadOnlyFiles() {
    for (const auto& [native, mode] : modes_) ::chmod(native.constData(), mode);
  }
  ReadOnlyFiles(const ReadOnlyFiles&) = delete;
  ReadOnlyFiles& operator=(const ReadOnlyFiles&) = delete;

 private:
  std::vector<std::pair<QByteArray, mode_t>> modes_;
};

// Where a child process is killed.
enum class KillPoint {
  Writing,   // at its first write to a file (descriptor 3 or more)
  Written,   // when it syncs the written data, before anything is renamed
  Renaming,  // when it renames a file into place
};

struct ChildEnd {
  bool killed = false;    // ended by SIGKILL at the kill point
  bool reported = false;  // ended by itself, and the work said it succeeded
};

namespace detail {

inline void kill_self(int) { ::syscall(SYS_kill, ::getpid(), SIGKILL); }

// A seccomp filter that traps the system calls of the kill point; the trap's
// SIGSYS handler then kills the process before the call runs.
inline bool trap_at(KillPoint point) {
#if defined(__x86_64__)
  std::vector<int> calls;
  switch (point) {
    case KillPoint::Writing:
      calls = {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2};
      break;
    case KillPoint::Written:
      calls = {SYS_fsync, SYS_fdatasync, SYS_sync_file_range, SYS_linkat,
               SYS_rename, SYS_renameat, SYS_renameat2};
      break;
    case KillPoint::Renaming:
      calls = {SYS_rename, SYS_renameat, SYS_renameat2};
      break;
  }
  std::vector<sock_filter> f = seccomp::trapping(calls);
  if (point == KillPoint::Writing) {
    // Writes to standard output and error go on: only files count.
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 3, 1, 0));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  }
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
  struct sigaction sa {};
  sa.sa_handler = kill_self;
  return seccomp::install(f, sa);
#else
  (void)point;
  return false;
#endif
}

// Writes to regular files past a byte budget fail with ENOSPC, as on a
// disk that runs full: the write that crosses the budget is cut short, the
// next one is refused. A seccomp filter traps every write to descriptor 3 or
// more; the SIGSYS handler does the write itself, cut to what the budget
// leaves, passing a mark in the unused sixth argument that the filter lets
// through.
constexpr unsigned long long kPassMark = 0x5a17f00d0ddba11dULL;

inline qint64 g_write_budget = 0;
inline bool g_write_refused = false;

inline bool is_regular_file(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

inline long pass_marked(long nr, const greg_t* r, greg_t second, greg_t third) {
  const long result = ::syscall(nr, r[REG_RDI], second, third, r[REG_R10], r[REG_R8], kPassMark);
  return result < 0 ? -errno : result;
}

inline void write_within_budget(int, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  greg_t* r = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
  const long nr = info->si_syscall;
  const bool vectored = nr == SYS_writev || nr == SYS_pwritev;
  long result = 0;
  if (nr == SYS_pwritev2) {
    result = -ENOSYS;  // its sixth argument is taken; callers fall back to pwritev
  } else if (!is_regular_file(int(r[REG_RDI]))) {
    result = pass_marked(nr, r, r[REG_RSI], r[REG_RDX]);
  } else if (!vectored) {
    const size_t want = size_t(r[REG_RDX]);
    const size_t room = size_t(std::max<qint64>(g_write_budget, 0));
    if (want > 0 && room == 0) {
      result = -ENOSPC;
    } else {
      result = pass_marked(nr, r, r[REG_RSI], greg_t(std::min(want, room)));
    }
  } else {
    // Copies of the first vectors, the last one cut to what the budget leaves.
    iovec cut[64];
    const auto* iov = reinterpret_cast<const iovec*>(r[REG_RSI]);
    const int count = int(std::min<greg_t>(r[REG_RDX], 64));
    size_t room = size_t(std::max<qint64>(g_write_budget, 0));
    size_t want = 0;
    int used = 0;
    for (int i = 0; i < count && room > 0; ++i, ++used) {
      cut[i] = iov[i];
      cut[i].iov_len = std::min(cut[i].iov_len, room);
      room -= cut[i].iov_len;
      want += iov[i].iov_len;
    }
    for (int i = used; i < count; ++i) want += iov[i].iov_len;
    if (want > 0 && used == 0)
      result = -ENOSPC;
    else
      result = pass_marked(nr, r, greg_t(cut), used);
  }
  if (result == -ENOSPC) g_write_refused = true;
  if (result > 0 && is_regular_file(int(r[REG_RDI]))) g_write_budget -= result;
  r[REG_RAX] = result;
  errno = saved_errno;
}

inline bool limit_file_writes(qint64 budget) {
#if defined(__x86_64__)
  g_write_budget = budget;
  g_write_refused = false;
  std::vector<sock_filter> f =
      seccomp::trapping({SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2});
  // Standard output and error go on; marked calls are the handler's own.
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 3, 0, 5));
  seccomp::trap_unless_marked(f, kPassMark);
  struct sigaction sa {};
  sa.sa_sigaction = write_within_budget;
  sa.sa_flags = SA_SIGINFO;
  return seccomp::install(f, sa);
#else
  (void)budget;
  return false;
#endif
}

}  // namespace detail

// Both the kill points and the write budget are seccomp filters.
inline bool can_kill_at_system_calls() {
#if defined(__x86_64__)
  return true;
#else
  return false;
#endif
}

// Runs the work in a forked child that is killed with SIGKILL when it
// reaches the kill point. The work returns whether it reported success.
inline ChildEnd run_killed_at(KillPoint point, const std::function<bool()>& work) {
  ChildEnd end;
  const pid_t pid = ::fork();
  if (pid < 0) return end;
  if (pid == 0) {
    if (!detail::trap_at(point)) ::_exit(3);
    ::_exit(work() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  end.reported = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return end;
}

struct BudgetEnd {
  bool ran = false;       // the child set up its filter and ended by itself
  bool refused = false;   // a write was refused for want of room
  bool reported = false;  // the work said it succeeded
};

// Runs the work in a forked child whose writes to regular files get
// `budget` bytes in all, then ENOSPC: a full disk made without mounting.
inline BudgetEnd run_with_write_budget(qint64 budget, const std::function<bool()>& work) {
  BudgetEnd end;
  const pid_t pid = ::fork();
  if (pid < 0) return end;
  if (pid == 0) {
    if (!detail::limit_file_writes(budget)) ::_exit(8);
    const bool reported = work();
    ::_exit((reported ? 0 : 1) | (detail::g_write_refused ? 2 : 0));
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  end.ran = WIFEXITED(status) && WEXITSTATUS(status) < 4;
  end.reported = end.ran && (WEXITSTATUS(status) & 1) == 0;
  end.refused = end.ran && (WEXITSTATUS(status) & 2) != 0;
  return end;
}

}  // namespace vandrel::testing
