// The sysop's terminal: shows a ScreenModel through ncursesw (CP437 turned
// into Unicode, the 16 PC colours mapped to the terminal's) and reads its
// keys through KeyDecoder. Without a terminal there is none of this: the
// screen model alone is kept, shown nowhere.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/screen_model.h"

struct screen;  // curses' SCREEN

namespace platform {

class Terminal final : public Keyboard {
 public:
  // How long a lone ESC waits for the rest of a key sequence.
  static constexpr std::chrono::milliseconds kEscapeDelay = KeyDecoder::kEscapeDelay;

  // Takes over standard input and output when both are terminals; nullptr
  // otherwise.
  static std::unique_ptr<Terminal> OpenStandard();
  // Takes over the terminal on the given descriptors (which stay the
  // caller's to close), of the given terminal type (nullptr: $TERM);
  // nullptr when curses cannot drive it. Tests open a pseudo-terminal this way.
  static std::unique_ptr<Terminal> OpenOn(int inFd, int outFd, const char* type);
  ~Terminal() override;

  // Shows the cells that changed since the last call, the cursor and its
  // shape (cursor visibility styles).
  void Present(const ScreenModel& screen);
  // Sounds the terminal's bell.
  void Beep();

  // Reads the bytes waiting (never blocks) and gives the next key; a lone
  // ESC becomes the ESC key once kEscapeDelay passed without another byte.
  std::optional<PcKey> ReadKey() override;
  int WaitHandle() const override;
  std::optional<std::chrono::milliseconds> PendingTimeout() const override;
  bool LookDue() const override;

  // Hands the terminal back in its normal mode (for a shell) and takes it
  // again afterwards, redrawing everything at the next Present.
  void Suspend();
  void Resume();

  // Whether the terminal shows 16 colours (else bright ones are bold).
  bool HasSixteenColours() const;

  // Text written on the terminal's normal screen once curses has let it go,
  // so that the last words of a program stay in view after it ends.
  void SetClosingText(std::string text);

 private:
  Terminal();
  struct State;
  void ReadWaitingBytes();
  void DrawCell(int row, int column, Cell cell);
  void ShowCursor(const ScreenModel& screen);
  void SetCursorStyle(const ScreenModel& screen);
  void WriteControl(const char* sequence);  // straight to the terminal
  static ::screen* NewScreen(const char* type, FILE* out, FILE* in);
  // Takes a new size of the terminal; true when it changed.
  bool FollowSize();
  void RepaintShown();
  std::unique_ptr<State> state_;
};

}  // namespace platform
