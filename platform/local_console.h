// The sysop's local console: the PC text screen in memory, shown on the
// sysop's terminal when there is one, and the local keyboard.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/screen_model.h"
#include "platform/terminal.h"

namespace platform {

class LocalConsole {
 public:
  // On the sysop's terminal (standard input and output) when both are
  // terminals and not the caller's line; headless otherwise.
  static std::unique_ptr<LocalConsole> Open(bool standardIoIsCallersLine);
  // On the given terminal (tests pass one opened on a pseudo-terminal).
  static std::unique_ptr<LocalConsole> OnTerminal(std::unique_ptr<Terminal> terminal);
  // Headless, with the given keyboard (tests pass a scripted one).
  explicit LocalConsole(Keyboard& keyboard);
  ~LocalConsole();

  ScreenModel& screen() { return screen_; }
  const ScreenModel& screen() const { return screen_; }
  Keyboard& keyboard() { return *keyboard_; }

  // Writes through the ANSI interpreter and shows the result.
  void Write(std::string_view bytes);
  // Shows the screen model as it stands (after direct cell changes).
  void Refresh();
  // The console bell.
  void Beep();
  // The sysop can switch the display off: the screen is then kept up to
  // date in memory (so that what the caller sees can be saved and given
  // back) while the terminal shows an empty screen; shown again, it shows
  // the screen as it stands.
  void SetShown(bool shown);
  bool Shown() const { return shown_; }
  // Around the sysop's shell: the terminal in its normal mode meanwhile.
  void Suspend();
  void Resume();
  bool HasTerminal() const { return terminal_ != nullptr; }
  // Gives the terminal back and goes on headless: the door found out that
  // standard input and output are the caller's line, not the sysop's.
  void LetGoOfTerminal();
  // A line for standard error (where a board keeps what its doors say):
  // written once the sysop's terminal is given back, so that the console's
  // screen does not cover it; at once when there is no terminal.
  void ReportOnStandardError(std::string_view line);

 private:
  explicit LocalConsole(std::unique_ptr<Terminal> terminal);
  // The screen, or an empty one while the display is off.
  void PresentAll();
  // Writes the reports kept back while the terminal was held.
  void WritePendingReports();
  ScreenModel screen_;
  std::unique_ptr<Terminal> terminal_;
  NoKeyboard noKeyboard_;
  Keyboard* keyboard_;
  bool shown_ = true;
  std::string pendingReports_;
};

}  // namespace platform
