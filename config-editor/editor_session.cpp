/*
 * Runs one editing session: the title, form and fields are drawn into the screen model, each key
 * is handed to the FieldEditor, and the Reaction it returns is applied to the screen model, which
 * is shown after every key until the editor reports an ending. Keys are waited for on the keyboard
 * through EventWait rather than by polling in a loop, and a hang-up throws before anything reaches
 * SaveConfiguration. The finished values, with the reserved line fitted and finished the same way,
 * are then written under an "Updating" notice. The usage, help, version and error texts that the
 * program prints are built here as well.
 */
#include "config-editor/editor_session.h"

#include <chrono>

#include "config-editor/form.h"
#include "platform/config_layout.h"
#include "platform/error.h"
#include "platform/signals.h"
#include "platform/text.h"

namespace configeditor {

namespace {

// Longest sleep while no key is half read. Keys and the hang-up signals wake
// the wait at once; the pass only bounds a signal that came just before it.
constexpr std::chrono::milliseconds kIdlePass{1000};

// Sleeps until the sysop presses a key. A hang-up ends the program without
// writing anything.
platform::PcKey WaitForKey(platform::Keyboard& keyboard, platform::EventWait& wait,
                           const HangUpSource& hangUp) {
  // A key already waiting is returned before the hang-up flag is checked, and the flag is checked
  // again before every sleep.
  for (;;) {
    if (auto key = keyboard.ReadKey()) return *key;
    if (hangUp.HungUp()) throw platform::HangupWhileWaiting();
    // The wait ends as soon as a key or a signal arrives; kIdlePass only limits the delay when a
    // signal landed between the check and the wait.
    platform::WaitForInput(wait, {}, keyboard, kIdlePass);
  }
}

// Shows on the screen what the field editor asked for after a key.
void Apply(const Reaction& reaction, const FieldEditor& editor, platform::ScreenModel& screen,
           Display& display) {
  // The bell goes both into the screen model and out to the display, so a test's display sees it
  // too.
  if (reaction.beep) {
    screen.Bell();
    display.Beep();
  }
  if (reaction.redrawField) DrawField(screen, editor, *reaction.redrawField);
  // Once editing ends trimmed the cursor is hidden; a padded ending leaves it as it was, and
  // during editing it follows the editor's field and column.
  if (reaction.ending == Ending::kTrimmed) {
    screen.ShowCursor(false);
  } else if (reaction.ending == Ending::kNone) {
    PlaceCursor(screen, editor);
  }
}

}  // namespace

bool SignalledHangUp::HungUp() const { return platform::HangupSignalled(); }

std::string UsageText() {
  return "\n\nTo run program type:   QLCONFIG filename.CFG\n\n"
         "For example:           QLCONFIG QLEXOR.CFG\n";
}

std::string HelpText() {
  return "Usage: qlconfig FILE\n"
         "\n"
         "Edits the seven-line configuration of the qlexor door full-screen: the drop\n"
         "file's path, the BBS name, the sysop's first and last names, the plays per\n"
         "day and the minimum plays for the scoreboard. The arrow keys and ENTER\n"
         "move between fields, Ins switches insert mode; ENTER on the last field or\n"
         "Ctrl-F10 ends and writes the values trimmed, ESC ends and writes them\n"
         "padded to their fields. Without FILE it prints how to run it.\n"
         "\n"
         "Options:\n"
         "  -h, --help     this text\n"
         "  --version      the version\n"
         "\n"
         "See the qlconfig(6) manual page.\n";
}

std::string VersionText() { return "qlconfig (Q-Lexor) 1.4\n"; }

// For example, name "X.CFG" and code 62 give "QLCONFIG X.CFG: " followed by the platform message
// for 62 and " (error 62)".
std::string ErrorText(std::string_view name, int code) {
  return "QLCONFIG " + std::string(name) + ": " + std::string(platform::ErrorMessage(code)) +
         " (error " + std::to_string(code) + ")\n";
}

Configuration EditConfiguration(const Configuration& loaded, platform::ScreenModel& screen,
                                platform::Keyboard& keyboard, platform::EventWait& wait,
                                Display& display, const HangUpSource& hangUp) {
  DrawTitle(screen);
  DrawForm(screen);
  FieldEditor editor(loaded.fields);
  DrawFields(screen, editor);
  PlaceCursor(screen, editor);
  // The form is shown once before the first key, so the sysop sees the loaded values before
  // pressing anything.
  display.Show(screen);
  while (editor.ending() == Ending::kNone) {
    // Each pass waits for one key, applies its reaction and shows the screen; Press returns an
    // ending reaction on the key that ends editing, and that key's result is shown before the loop
    // exits.
    Apply(editor.Press(WaitForKey(keyboard, wait, hangUp)), editor, screen, display);
    display.Show(screen);
  }
  Configuration edited{editor.values(), {}};
  constexpr int kReservedWidth = platform::ConfigValueWidth(platform::ConfigLine::kReservedNumber);
  // The reserved line is never edited, but it is cut or padded to its width and then trimmed or
  // padded by the same ending as the fields, so all seven lines are written in one style.
  edited.reserved = FinishValue(FitToWidth(loaded.reserved, kReservedWidth), kReservedWidth,
                                editor.ending());
  return edited;
}

void EditAndSave(std::string_view name, const Configuration& loaded, platform::ScreenModel& screen,
                 platform::Keyboard& keyboard, platform::EventWait& wait, Display& display,
                 const HangUpSource& hangUp) {
  const Configuration edited = EditConfiguration(loaded, screen, keyboard, wait, display, hangUp);
  // The notice is drawn and shown before the write, so it stays on screen if SaveConfiguration
  // throws.
  DrawUpdating(screen, name);
  display.Show(screen);
  SaveConfiguration(name, edited);
  screen.SetTextAttribute(kFormAttribute);
}

}  // namespace configeditor
