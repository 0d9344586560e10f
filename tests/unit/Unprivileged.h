#pragma once
// Root may change any file whatever its permissions say, and the tests run as root. A check of
// what a read-only file does to us runs where permissions bind: in a child process that has given
// up every capability, so that a file's permission bits bind even root, the owner of the test's
// files.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "base/Status.h"
#include "base/UniqueHandle.h"

struct CloseDescriptor { void operator()(int descriptor) const { ::close(descriptor); } };
using Descriptor = UniqueHandle<int, CloseDescriptor, -1>;

// What `call` came to where permissions bind. A child that cannot give up its capabilities, or
// that dies, comes back as a failure that says so.
inline Status WherePermissionsBind(const std::function<Status()>& call) {
  int ends[2];
  if (::pipe(ends) != 0) return Error{"no pipe to the unprivileged child", 0};
  Descriptor reading(ends[0]), writing(ends[1]);
  const pid_t child = ::fork();
  if (child < 0) return Error{"no unprivileged child", 0};
  if (child == 0) {
    reading.Reset();
    // The report: 'O', or 'F', the code's four bytes and the message.
    std::string report;
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capset, &header, none) != 0) {
      report = std::string("F\0\0\0\0", 5) + "the child could not give up its capabilities";
    } else if (const Status status = call(); status.Ok()) {
      report = "O";
    } else {
      const std::uint32_t code = status.Failure().Code;
      report = "F" + std::string(reinterpret_cast<const char*>(&code), sizeof code) + status.Failure().Message;
    }
    for (std::size_t at = 0; at < report.size();) {
      const ssize_t put = ::write(writing.Get(), report.data() + at, report.size() - at);
      if (put <= 0) break;
      at += static_cast<std::size_t>(put);
    }
    ::_exit(0);  // nothing of the test's own process runs on in the child
  }
  writing.Reset();
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = ::read(reading.Get(), buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  int exit = 0;
  if (::waitpid(child, &exit, 0) != child || !WIFEXITED(exit) || report.empty())
    return Error{"the unprivileged child died", 0};
  if (report == "O") return Status();
  std::uint32_t code = 0;
  if (report.size() < 1 + sizeof code) return Error{"the unprivileged child's report is cut short", 0};
  std::memcpy(&code, report.data() + 1, sizeof code);
  return Error{report.substr(1 + sizeof code), code};
}
