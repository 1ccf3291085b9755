// The sysop's terminal: shows a ScreenModel through ncursesw (CP437 turned
// into Unicode, the 16 PC colours mapped to the terminal's) and reads its
// keys through KeyDecoder. Without a terminal there is none of this: the
// screen model alone is kept, shown nowhere.
#pragma once

#include <memory>
#include <optional>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/screen_model.h"

namespace platform {

class Terminal final : public Keyboard {
 public:
  // Takes over standard input and output when both are terminals; nullptr
  // otherwise.
  static std::unique_ptr<Terminal> OpenStandard();
  ~Terminal() override;

  // Shows the cells that changed since the last call, the cursor and its
  // shape (cursor visibility styles).
  void Present(const ScreenModel& screen);
  // Sounds the terminal's bell.
  void Beep();

  std::optional<PcKey> ReadKey() override;
  int WaitHandle() const override;

  // Hands the terminal back in its normal mode (for a shell) and takes it
  // again afterwards, redrawing everything at the next Present.
  void Suspend();
  void Resume();

 private:
  Terminal();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
