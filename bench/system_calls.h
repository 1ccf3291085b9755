// strace counting a process's system calls, by name, from its attach to
// Finish. Benchmarks that count calls run without it first, so that the
// tracer's cost never enters their CPU figures.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace bench {

inline constexpr const char* kStrace = "/usr/bin/strace";

// Calls by name, and "total".
using Calls = std::map<std::string, long long>;

inline bool CanCountSystemCalls() { return access(kStrace, X_OK) == 0; }

class SyscallCount {
 public:
  explicit SyscallCount(pid_t pid)
      : output_(std::string(P_tmpdir) + "/ql-bench-" + std::to_string(getpid()) + ".strace") {
    tracer_ = fork();
    if (tracer_ == 0) {
      execl(kStrace, "strace", "-c", "-q", "-p", std::to_string(pid).c_str(), "-o",
            output_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Attached once the process names its tracer.
    for (int i = 0; i < 500 && TracerOf(pid) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  SyscallCount(const SyscallCount&) = delete;
  SyscallCount& operator=(const SyscallCount&) = delete;

  // Detaches; the calls by name, and "total".
  Calls Finish() {
    kill(tracer_, SIGINT);
    waitpid(tracer_, nullptr, 0);
    Calls calls;
    std::ifstream in(output_);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string w[6];
      int n = 0;
      while (n < 6 && words >> w[n]) ++n;
      // "% time  seconds  usecs/call  calls  [errors]  syscall"
      if (n < 5 || w[0].find_first_not_of("0123456789.") != std::string::npos) continue;
      calls[w[n - 1]] = std::stoll(w[3]);
    }
    unlink(output_.c_str());
    return calls;
  }

 private:
  static int TracerOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10));
    }
    return 0;
  }
  std::string output_;
  pid_t tracer_ = -1;
};

inline long long Total(const Calls& calls) { return calls.count("total") ? calls.at("total") : 0; }

}  // namespace bench
