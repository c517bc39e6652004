// Parts of a test that run in a child process: as another user, stopped at
// every system call, or with chosen system calls made to fail.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kumo::testing {

struct ChildReport {
  bool exited = false;       // ran to its end rather than being killed or crashing
  std::string text;          // what the body returned
  bool untraceable = false;  // the system refused to let the child be traced
};

// Runs body in a forked child and gives back what it returned. The body must
// not use gtest's assertions: it tells the parent everything through its text.
ChildReport RunInChild(const std::function<std::string()>& body);

// As RunInChild, with the child stopped at the entry and the exit of every
// system call; atStop runs at each stop, and the child is killed there as
// soon as it returns false. A system that forbids tracing runs no body.
ChildReport TraceChild(const std::function<std::string()>& body,
                       const std::function<bool()>& atStop);

// A system call as the child entered it: its number and first arguments.
struct SystemCall {
  long number = -1;
  unsigned long long args[3] = {};
};

// Runs body in a traced child and gives back every system call it entered, in
// order; calls is empty when the system forbids tracing.
ChildReport TraceSystemCalls(const std::function<std::string()>& body,
                             std::vector<SystemCall>& calls);

// Whether this system lets a test trace its child (containers may forbid it).
bool CanTrace();

// Limits this process's address space to what it uses now and headroom bytes
// more; false when the system refused. For a child that must not read a file whole.
bool LimitAddressSpace(std::size_t headroom);

struct User {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;  // supplementary groups
};

// The unprivileged user nobody with its group, and extra groups besides.
User Nobody(std::vector<gid_t> extraGroups = {});

// In a child: takes on user's identity for good; false when the system refuses.
bool Become(const User& user);

// In a child: from now on every call of the system call number fails with error.
bool FailSystemCall(long number, int error);

}  // namespace kumo::testing
