// qlconfig: the full-screen editor of the door's configuration file.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "config-editor/config_file.h"
#include "config-editor/editor_session.h"
#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/event_wait.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/text.h"

namespace {

// The sysop's terminal as the editor's display.
class TerminalDisplay final : public configeditor::Display {
 public:
  explicit TerminalDisplay(platform::Terminal& terminal) : terminal_(terminal) {}
  void Show(const platform::ScreenModel& screen) override { terminal_.Present(screen); }
  void Beep() override { terminal_.Beep(); }

 private:
  platform::Terminal& terminal_;
};

// Reads, edits and writes the file; gives the text to print once the
// terminal is handed back, so that the sysop still sees it after the
// full-screen display is gone: "Updating" and the name, or the run-time
// error message (nothing is written then).
std::string Run(const std::string& name) {
  std::unique_ptr<platform::Terminal> terminal;
  try {
    // Blanks at the end of a name mean nothing to DOS.
    const std::string path(platform::TrimRight(name));
    const configeditor::Configuration loaded = configeditor::LoadConfiguration(path);
    terminal = platform::Terminal::OpenStandard();
    if (!terminal) return "QLCONFIG needs a terminal: run it from the console or a terminal window.\n";
    TerminalDisplay display(*terminal);
    platform::ScreenModel screen;
    platform::PollWait wait;
    const configeditor::SignalledHangUp hangUp;
    configeditor::EditAndSave(path, loaded, screen, *terminal, wait, display, hangUp);
    return "Updating " + name + "\n";
  } catch (const platform::ProgramEnd&) {
    return {};  // stopped by a signal: nothing written
  } catch (const platform::RuntimeError& error) {
    return configeditor::ErrorText(name, error.code());
  } catch (const std::exception& error) {
    return "QLCONFIG " + name + ": " + error.what() + "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::InstallHangupHandlers();
  const std::string name = platform::CommandLine(argc, argv);
  const std::string after = name.empty() ? configeditor::UsageText() : Run(name);
  std::fputs(after.c_str(), stdout);
  return 0;
}
