#pragma once

// Faults made real for tests of the writers: a small file system that runs
// full, and a child process killed with SIGKILL at a system call the test
// chooses.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vandrel::testing {

// A tmpfs of a few pages mounted on a directory for as long as it lives.
// Mounting needs root; mounted() tells whether it worked.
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
  std::vector<sock_filter> f;
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // One test per call: a match jumps to the check at the end.
  const int n = int(calls.size());
  for (int i = 0; i < n; ++i)
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(calls[i]), __u8(n - i), 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  if (point == KillPoint::Writing) {
    // Writes to standard output and error go on: only files count.
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 3, 1, 0));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  }
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP));

  struct sigaction sa {};
  sa.sa_handler = kill_self;
  if (::sigaction(SIGSYS, &sa, nullptr) != 0) return false;
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  sock_fprog prog{static_cast<unsigned short>(f.size()), f.data()};
  return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
#else
  (void)point;
  return false;
#endif
}

}  // namespace detail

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

}  // namespace vandrel::testing
