#pragma once

// Seccomp filters that send chosen system calls to a SIGSYS handler: how the
// tests see, refuse or stop a child process's writes as they happen. Only on
// x86-64, whose call numbers the filters name.

#include <cstddef>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>

namespace vandrel::testing::seccomp {

// The start of a filter: calls of another architecture and every call not
// in `calls` are allowed; a call in `calls` goes on to what the caller
// appends next.
inline std::vector<sock_filter> trapping(const std::vector<int>& calls) {
  std::vector<sock_filter> f;
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // One test per call: a match jumps past the "allow" that ends the list.
  const int n = int(calls.size());
  for (int i = 0; i < n; ++i)
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(calls[i]), __u8(n - i), 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  return f;
}

// Appends: a call whose unused sixth argument is `mark` (one the handler
// makes itself) is allowed, any other traps.
inline void trap_unless_marked(std::vector<sock_filter>& f, unsigned long long mark) {
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[5])));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(mark & 0xffffffffu), 0, 2));
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[5]) + 4));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(mark >> 32), 1, 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
}

// Makes `handler` take SIGSYS and puts the filter in force for this process
// and its children, for good.
inline bool install(std::vector<sock_filter>& f, const struct sigaction& handler) {
  if (::sigaction(SIGSYS, &handler, nullptr) != 0) return false;
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  sock_fprog prog{static_cast<unsigned short>(f.size()), f.data()};
  return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

}  // namespace vandrel::testing::seccomp
