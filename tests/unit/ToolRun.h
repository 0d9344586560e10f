#pragma once
// Runs a host tool of out/tools as a shell would and keeps what it said on each stream.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct ToolRunResult {
  int status = -1;  // the exit status; -1 when the tool did not exit by itself
  std::string out;  // standard output
  std::string err;  // standard error

  // The first line of standard error, without its newline.
  std::string FirstErrorLine() const { return err.substr(0, err.find('\n')); }
};

inline std::string ToolRunQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// command[0] is the tool's name in out/tools, the rest its arguments, passed as they are.
inline ToolRunResult ToolRun(const std::vector<std::string>& command) {
  static std::atomic<int> runs{0};
  const std::string stem = testing::TempDir() + "kestrune_toolrun_" + std::to_string(getpid()) + "_" +
                           std::to_string(runs++);
  std::string line = ToolRunQuoted(std::string(KESTRUNE_TOOLS_DIR) + "/" + command.at(0));
  for (std::size_t i = 1; i < command.size(); ++i) line += " " + ToolRunQuoted(command[i]);
  line += " > " + ToolRunQuoted(stem + ".out") + " 2> " + ToolRunQuoted(stem + ".err") + " < /dev/null";
  ToolRunResult result;
  const int status = std::system(line.c_str());
  result.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (auto [path, text] : {std::pair{stem + ".out", &result.out}, std::pair{stem + ".err", &result.err}}) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    *text = bytes.str();
    std::remove(path.c_str());
  }
  return result;
}
