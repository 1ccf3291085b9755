// The real door program started the way a board or a sysop starts it, with
// a terminal emulator at the other end of the line: the caller's terminal
// (which answers the door's cursor-position request as a real one does), or
// the sysop's terminal in local mode.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_pair.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace testsupport {

enum class DoorLine {
  kSerialPort,       // COM1 is a pseudo-terminal named by GATEWERKS_COM1
  kStandardSocket,   // "/FD": standard input and output are a socket
  kStandardCooked,   // "/FD": a pseudo-terminal left cooked, with echo
  kSysopTerminal,    // "LOCAL": the sysop's own terminal, a pseudo-terminal
  kInheritedSocket,  // a socket the door inherits at `inheritedHandle` (DOOR32.SYS)
};

// What a kInheritedSocket door finds at its handle.
enum class HandedSocket {
  kConnection,   // the caller's connection
  kListening,    // a TCP socket listening on the loopback
  kUnconnected,  // a TCP socket never connected
  kDatagram,     // a UDP socket
};

struct DoorRunOptions {
  std::string directory;               // the door directory (current directory)
  std::vector<std::string> arguments;  // the command line after the program name
  DoorLine line = DoorLine::kStandardSocket;
  std::string fakeTime;                // "2024-03-14 12:00:00": the clock starts there; "" real
  // The clock read from a file the test rewrites (StopClockAt, SetClock),
  // starting at fakeTime, or at the real time when fakeTime is "".
  bool movableClock = false;
  bool clockStopped = false;           // with fakeTime: the clock stands still there
  bool answersProbe = true;            // the caller's terminal answers ESC "[6n"
  // Each answer of the caller's terminal leaves this long after the request
  // came; in pieces, its part up to "[" then, the rest as long again after.
  std::chrono::milliseconds answerDelay{0};
  bool answerInPieces = false;
  int sendBuffer = 0;                  // SO_SNDBUF of the door's socket; 0 the system's
  int receiveBuffer = 0;               // SO_RCVBUF of the caller's socket; 0 the system's
  bool tcp = false;                    // the sockets: a TCP connection on the loopback, not a socket pair
  bool readsOnlyTheProbe = false;      // the caller takes nothing more once he has answered it
  std::vector<std::pair<std::string, std::string>> environment;
  std::string program = "qlexor";      // in the build directory, or an absolute path
  // Words the program is started through, before its path: an emulator and
  // its options for a program built for another processor.
  std::vector<std::string> launcher;
  int inheritedHandle = 9;             // kInheritedSocket: the door's descriptor
  HandedSocket handed = HandedSocket::kConnection;
  bool telnetClient = false;           // the caller's side speaks telnet
  bool callerUtf8 = false;             // the caller's terminal reads UTF-8
  bool sysopTerminal = false;          // kSerialPort, kInheritedSocket: standard I/O is the sysop's terminal
  std::string term = "xterm-256color"; // TERM for the program; "" leaves it unset
  long long fileSizeLimit = -1;        // RLIMIT_FSIZE: the disk "fills up" there; -1 none
  int descriptorLimit = -1;            // RLIMIT_NOFILE: descriptors the door may hold; -1 as it is
  // Run as nobody when the tests run as root (root ignores permissions),
  // from a copy of the program that nobody can reach wherever the build is.
  bool unprivileged = false;
};

class DoorRun {
 public:
  explicit DoorRun(DoorRunOptions options);
  ~DoorRun();  // a door still running is killed
  DoorRun(const DoorRun&) = delete;
  DoorRun& operator=(const DoorRun&) = delete;

  // Reads what the door sends until `ready` holds (then until the line has
  // been quiet for a moment); false when the limit passed first.
  bool WaitFor(const std::function<bool()>& ready,
               std::chrono::seconds limit = std::chrono::seconds(20));
  // The same, back at once when `ready` holds (a benchmark's stretch ends
  // there).
  bool WaitUntil(const std::function<bool()>& ready,
                 std::chrono::seconds limit = std::chrono::seconds(20));
  bool WaitForText(int row, const std::string& text);
  // Reads until the line has been quiet for `quiet`.
  void Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(300));
  // Keys typed at the caller's (or the sysop's) terminal.
  void Press(const std::string& keys);
  // Keys typed at the sysop's terminal beside a caller's line (sysopTerminal).
  void PressSysop(const std::string& keys) { sysopPty_.Send(keys); }

  // Waits for the program to end; its exit code (-1 killed by a signal, -2
  // still running at the limit).
  int Exit(std::chrono::seconds limit = std::chrono::seconds(20));
  // The caller's end of the line goes away.
  void HangUp();
  // The caller reads nothing more (a dead link, a full window); what the
  // door sends waits on the line.
  void StopReading() { reading_ = false; }
  // The caller's socket shuts down its sending side: the door's input ends,
  // while the caller could still read.
  void ShutDownSending();
  // True when the caller's pseudo-terminal echoes or edits lines: its
  // settings as the door's side has them.
  bool LineCooked() const;
  // Bytes the door has sent that the caller's side has not read.
  std::size_t Unread() const;
  void Signal(int signal);
  // The door's clock (movableClock) jumps to `time` ("2024-03-14 12:07:00")
  // and stands still there.
  void StopClockAt(const std::string& time);
  // The door's clock (movableClock) in faketime's words: "+50" runs 50
  // seconds ahead of the real time, "@2024-03-14 12:07:00" runs on from
  // there, "2024-03-14 12:07:00" stands still there.
  void SetClock(const std::string& words);
  // The sysop's terminal (kSysopTerminal) takes a new size, as a window does.
  void ResizeTerminal(int rows, int columns) { pty_.SetWindowSize(rows, columns); }

  VtermScreen& screen() { return screen_; }
  // The sysop's terminal (with sysopTerminal).
  VtermScreen& sysop() { return sysopScreen_; }
  // Every byte the door sent.
  const std::string& bytes() const { return bytes_; }
  // What the door wrote on standard error (and, off the line, standard output).
  std::string Log() const;
  // The character of a cell, non-ASCII as '?'.
  char Letter(int row, int column) const;
  std::string Cells(int row, int first, int last) const;
  pid_t pid() const { return pid_; }
  // CPU time the door has used so far (user and system), while it runs.
  double CpuSeconds() const;

 private:
  [[noreturn]] void RunChild();
  void OpenSockets();
  void CopyProgramForNobody();
  std::string ProgramPath() const;
  void Pump(std::chrono::milliseconds wait);
  void Take(const std::string& bytes);
  void Send(std::string_view bytes);
  // The terminal's answers: sent now, or kept until they are due.
  void Answer(const std::string& answers);
  void SendDueAnswers();
  std::chrono::milliseconds UntilNextAnswer(std::chrono::milliseconds most) const;
  std::string WithoutTelnetCommands(const std::string& bytes);
  void PumpSysop();

  DoorRunOptions options_;
  PtyPair pty_;
  PtyPair sysopPty_;
  int callerFd_ = -1;  // the test's end of the line
  int childEnd_ = -1;  // the socket end the door gets
  std::string logPath_;
  std::string clockPath_;
  std::unique_ptr<TempDir> programCopy_;  // where nobody runs the program from
  VtermScreen screen_;
  VtermScreen sysopScreen_{25, 80, VtermScreen::Input::kUtf8};
  int telnetState_ = 0;  // of the caller's telnet: 0 data, 1 after IAC, 2 option, 3 sub, 4 sub IAC
  std::string bytes_;
  struct DueAnswer {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
  };
  std::deque<DueAnswer> dueAnswers_;
  bool reading_ = true;  // false once the caller takes nothing more (readsOnlyTheProbe)
  pid_t pid_ = -1;
  bool exited_ = false;
};

}  // namespace testsupport
