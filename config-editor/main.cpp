// qlconfig: the full-screen editor of the door's configuration file.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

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
  } catch (const platform::HangupWhileWaiting&) {
    return {};  // stopped by a signal: nothing written
  } catch (const platform::RuntimeError& error) {
    return configeditor::ErrorText(name, error.code());
  } catch (const std::exception& error) {
    return "QLCONFIG " + name + ": " + error.what() + "\n";
  }
}

bool IsHelp(const std::string& option) { return option == "--help" || option == "-h" || option == "-?"; }

// Options of today's command lines, answered before any file is read: the
// help or the version on standard output, or an unknown option named on
// standard error.
void AnswerOptions(const std::vector<std::string>& options) {
  for (const std::string& option : options) {
    if (!IsHelp(option) && option != "--version") {
      std::fprintf(stderr, "qlconfig: unknown option \"%s\" (qlconfig --help lists them)\n",
                   option.c_str());
      return;
    }
  }
  for (const std::string& option : options) {
    std::fputs((IsHelp(option) ? configeditor::HelpText() : configeditor::VersionText()).c_str(),
               stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const platform::SplitArguments arguments = platform::SplitOptions(argc, argv);
  if (!arguments.options.empty()) {
    AnswerOptions(arguments.options);
    return 0;
  }
  platform::InstallHangupHandlers();
  const std::string name =
      platform::UpperCase(platform::TrimLeft(platform::CommandTailOf(arguments.words)));
  const std::string after = name.empty() ? configeditor::UsageText() : Run(name);
  std::fputs(after.c_str(), stdout);
  return 0;
}
