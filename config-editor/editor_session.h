// One run of the editor: the form on the screen, the keys through the field
// editor until the editing ends, and the values to be written.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "config-editor/config_file.h"
#include "platform/event_wait.h"
#include "platform/keyboard.h"
#include "platform/screen_model.h"

namespace configeditor {

// Where the screen model is shown and the bell sounds: the sysop's terminal,
// or a test's stand-in.
class Display {
 public:
  virtual ~Display() = default;
  virtual void Show(const platform::ScreenModel& screen) = 0;
  virtual void Beep() = 0;
};

// Tells the editor that the sysop's session is gone (a hang-up or a
// termination signal): the editing then stops and nothing is written.
class HangUpSource {
 public:
  virtual ~HangUpSource() = default;
  virtual bool HungUp() const = 0;
};

// The hang-up signals the process has received.
class SignalledHangUp final : public HangUpSource {
 public:
  bool HungUp() const override;
};

// The text shown when no file is named.
std::string UsageText();
// What `qlconfig --help` and `qlconfig --version` print.
std::string HelpText();
std::string VersionText();

// The one line shown after the program when it stopped on a run-time error.
std::string ErrorText(std::string_view name, int code);

// Draws the title and the form, edits the values read from the file and
// returns them as they are to be written, the reserved line included.
// Keys are waited for on the keyboard's descriptor, never by spinning; a
// hang-up ends the editing (platform::HangupWhileWaiting) without a result.
Configuration EditConfiguration(const Configuration& loaded, platform::ScreenModel& screen,
                                platform::Keyboard& keyboard, platform::EventWait& wait,
                                Display& display, const HangUpSource& hangUp);

// Edits the values read from the named file and writes them back, showing
// "Updating" and the name before the file is written. Throws RuntimeError
// when the file cannot be written; the old file then stays as it was.
void EditAndSave(std::string_view name, const Configuration& loaded, platform::ScreenModel& screen,
                 platform::Keyboard& keyboard, platform::EventWait& wait, Display& display,
                 const HangUpSource& hangUp);

}  // namespace configeditor
