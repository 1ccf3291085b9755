// System calls of a door seen through strace, as the benchmarks count them:
// attached to a running door for a stretch of its session, or running the
// program from its start; the calls by name of a summary ("-c"), and the
// calls of a trace read while it is written.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace bench {

inline constexpr const char* kStrace = "/usr/bin/strace";

inline bool CanTrace() { return access(kStrace, X_OK) == 0; }

// The process that traces `pid`, 0 for none.
inline int TracerOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10));
  }
  return 0;
}

// strace attached to a running process, writing to `output`, with the
// options given ("-c", or "-e", "trace=..."), until Finish.
class Attached {
 public:
  Attached(pid_t pid, const std::string& output, const std::vector<std::string>& options)
      : output_(output) {
    tracer_ = fork();
    if (tracer_ == 0) {
      std::vector<std::string> words = {"strace", "-qq", "-o", output, "-p", std::to_string(pid)};
      words.insert(words.end(), options.begin(), options.end());
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(kStrace, argv.data());
      _exit(127);
    }
    // Attached once the process names its tracer.
    for (int i = 0; i < 500 && TracerOf(pid) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;
  ~Attached() { Finish(); }

  // Detaches; what strace wrote.
  std::string Finish() {
    if (tracer_ > 0) {
      kill(tracer_, SIGINT);
      waitpid(tracer_, nullptr, 0);
      tracer_ = -1;
    }
    const std::string text = testsupport::ReadFile(output_);
    unlink(output_.c_str());
    return text;
  }

 private:
  std::string output_;
  pid_t tracer_ = -1;
};

// The calls by name of a summary ("strace -c"), and "total".
using Calls = std::map<std::string, long long>;
inline Calls CallsOfSummary(const std::string& summary) {
  Calls calls;
  std::istringstream lines(summary);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string w[6];
    int n = 0;
    while (n < 6 && words >> w[n]) ++n;
    // "% time  seconds  usecs/call  calls  [errors]  syscall"
    if (n < 5 || w[0].find_first_not_of("0123456789.") != std::string::npos) continue;
    calls[w[n - 1]] = std::stoll(w[3]);
  }
  return calls;
}

// A trace of the calls named, from the program's start: a script that runs
// the program under strace (each descriptor shown with its path), to be
// started in its place, and what the trace holds so far (strace writes each
// call as it ends).
class TracedProgram {
 public:
  TracedProgram(const std::string& program, const std::string& calls)
      : script_(dir_.File("traced")), output_(dir_.File("trace")) {
    dir_.Write("traced", "#!/bin/sh\nexec " + std::string(kStrace) + " -qq -y -o " + output_ +
                             " -e trace=" + calls + " " + program + " \"$@\"\n");
    chmod(script_.c_str(), 0755);
  }
  const std::string& script() const { return script_; }
  std::string Text() const { return testsupport::ReadFile(output_); }

 private:
  testsupport::TempDir dir_;
  std::string script_;
  std::string output_;
};

// The calls of a running process by name, and "total", counted from here
// to Finish ("strace -c" attached). Benchmarks that count calls run without
// it first, so that the tracer's cost never enters their CPU figures.
class SyscallCount {
 public:
  explicit SyscallCount(pid_t pid)
      : attached_(pid, std::string(P_tmpdir) + "/ql-bench-" + std::to_string(getpid()) + ".strace",
                  {"-c"}) {}
  Calls Finish() { return CallsOfSummary(attached_.Finish()); }

 private:
  Attached attached_;
};

inline long long Total(const Calls& calls) { return calls.count("total") ? calls.at("total") : 0; }

// How many lines of a trace are calls of `name` ("fsync(3) = 0").
inline int CallsNamed(const std::string& trace, const std::string& name) {
  int count = 0;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(name + "(", 0) == 0) ++count;
  }
  return count;
}

// How many times a trace (with paths) lists a directory to its end: the
// getdents64 calls on it that find nothing more.
inline int Listings(const std::string& trace, const std::string& directory) {
  int count = 0;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("getdents64(", 0) == 0 && line.find("<" + directory + ">") != std::string::npos &&
        line.ends_with("= 0")) {
      ++count;
    }
  }
  return count;
}

}  // namespace bench
