/*
 * Forks a child that runs a given function and carries the returned string back through a pipe,
 * with or without ptrace watching. The traced route lets the child run from one system call stop
 * to the next, asks a callback at each, and collects the text once the child has ended. Both
 * routes share one start and one finish step. The remaining functions mostly change the calling
 * process's own identity, system calls or memory limit.
 */
#include "tests/child_process.h"

#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace kumo::testing {

namespace {

constexpr int kUntraceable = 3;  // the exit status of a child that could not be traced

// Forks; the child runs body, writes its text to a pipe and ends without
// running the parent's exit handlers.
pid_t Start(const std::function<std::string()>& body, bool traced, int& channel) {
  int ends[2];
  if (pipe(ends) != 0) {
    return -1;
  }
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    if (traced) {
      if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
        _exit(kUntraceable);
      }
      // Stops before body runs, so that the parent can set its tracing options first.
      raise(SIGSTOP);
    }
    std::string text = body();
    std::string_view rest = text;
    while (!rest.empty()) {
      ssize_t n = write(ends[1], rest.data(), rest.size());
      if (n <= 0) {
        break;
      }
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    _exit(0);
  }
  // While the parent held this end open, the read in Finish would never reach the end of the data.
  close(ends[1]);
  channel = ends[0];
  return child;
}

ChildReport Finish(pid_t child, int channel, int status) {
  ChildReport report;
  char buffer[4096];
  ssize_t n;
  while ((n = read(channel, buffer, sizeof buffer)) > 0) {
    report.text.append(buffer, static_cast<std::size_t>(n));
  }
  close(channel);
  // A negative status means the child has not been waited for yet; a traced child already was, and
  // a second wait would fail.
  if (status < 0 && waitpid(child, &status, 0) != child) {
    return report;
  }
  report.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return report;
}

}  // namespace

ChildReport RunInChild(const std::function<std::string()>& body) {
  int channel = -1;
  pid_t child = Start(body, false, channel);
  if (child < 0) {
    return {};
  }
  // Reports are small: the pipe holds them until the child has ended.
  return Finish(child, channel, -1);
}

namespace {

// TraceChild, with the stopped child's id handed to atStop.
ChildReport TraceChildStops(const std::function<std::string()>& body,
                            const std::function<bool(pid_t)>& atStop) {
  int channel = -1;
  pid_t child = Start(body, true, channel);
  if (child < 0) {
    return {};
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) {
    ChildReport report = Finish(child, channel, status);
    report.untraceable = WEXITSTATUS(status) == kUntraceable;
    return report;
  }
  // Marks system call stops with bit 0x80, which tells them from a plain SIGTRAP, and has the
  // child killed should the parent die.
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int pending = 0;
  // Nothing reads the pipe during this loop, so the body's text must fit in it, or the child
  // blocks in write.
  for (;;) {
    // Zero on the first round drops the SIGSTOP that Start raised.
    ptrace(PTRACE_SYSCALL, child, nullptr, pending);
    pending = 0;
    if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) {
      break;
    }
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pending = WSTOPSIG(status);  // a signal of its own: pass it on
    } else if (!atStop(child)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
  }
  return Finish(child, channel, status);
}

}  // namespace

ChildReport TraceChild(const std::function<std::string()>& body,
                       const std::function<bool()>& atStop) {
  return TraceChildStops(body, [&](pid_t) { return atStop(); });
}

ChildReport TraceSystemCalls(const std::function<std::string()>& body,
                             std::vector<SystemCall>& calls) {
  calls.clear();
  return TraceChildStops(body, [&](pid_t child) {
    __ptrace_syscall_info info{};
    // Entry and exit both stop here; taking entries alone records each call once. What Start
    // itself calls after body is recorded too.
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) > 0 &&
        info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      SystemCall call;
      call.number = static_cast<long>(info.entry.nr);
      for (int i = 0; i < 3; ++i) {
        call.args[i] = info.entry.args[i];
      }
      calls.push_back(call);
    }
    return true;
  });
}

bool CanTrace() {
  return !TraceChild([] { return std::string(); }, [] { return true; }).untraceable;
}

User Nobody(std::vector<gid_t> extraGroups) {
  User user{65534, 65534, std::move(extraGroups)};
  if (const passwd* entry = getpwnam("nobody")) {
    user.uid = entry->pw_uid;
    user.gid = entry->pw_gid;
  }
  return user;
}

bool Become(const User& user) {
  // Groups come first, because giving up the root user id also gives up the right to change them.
  return setgroups(user.groups.size(), user.groups.data()) == 0 && setgid(user.gid) == 0 &&
         setuid(user.uid) == 0;
}

bool FailSystemCall(long number, int error) {
  // A matching number falls through to the error; any other skips one instruction to the allowing
  // return. With EACCES the call gives -1 and errno 13.
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(number), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<__u32>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

bool LimitAddressSpace(std::size_t headroom) {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  // The first field of statm is the total size in pages: 1000 pages of 4096 bytes with a headroom
  // of 1048576 give 5144576.
  rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
  struct rlimit space {
    limit, limit
  };
  return setrlimit(RLIMIT_AS, &space) == 0;
}

}  // namespace kumo::testing
