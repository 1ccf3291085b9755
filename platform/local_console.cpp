#include "platform/local_console.h"

namespace platform {

std::unique_ptr<LocalConsole> LocalConsole::Open(bool standardIoIsCallersLine) {
  std::unique_ptr<Terminal> terminal;
  if (!standardIoIsCallersLine) terminal = Terminal::OpenStandard();
  return std::unique_ptr<LocalConsole>(new LocalConsole(std::move(terminal)));
}

std::unique_ptr<LocalConsole> LocalConsole::OnTerminal(std::unique_ptr<Terminal> terminal) {
  return std::unique_ptr<LocalConsole>(new LocalConsole(std::move(terminal)));
}

LocalConsole::LocalConsole(Keyboard& keyboard) : keyboard_(&keyboard) {}

LocalConsole::LocalConsole(std::unique_ptr<Terminal> terminal)
    : terminal_(std::move(terminal)), keyboard_(&noKeyboard_) {
  if (terminal_ != nullptr) {
    keyboard_ = terminal_.get();
    terminal_->Present(screen_);
  }
}

LocalConsole::~LocalConsole() = default;

void LocalConsole::Write(std::string_view bytes) {
  int bellsBefore = screen_.Bells();
  screen_.Write(bytes);
  if (terminal_ == nullptr) return;
  if (screen_.Bells() != bellsBefore) terminal_->Beep();
  terminal_->Present(screen_);
}

void LocalConsole::Refresh() {
  if (terminal_ != nullptr) terminal_->Present(screen_);
}

void LocalConsole::Beep() {
  screen_.Bell();
  if (terminal_ != nullptr) terminal_->Beep();
}

void LocalConsole::Suspend() {
  if (terminal_ != nullptr) terminal_->Suspend();
}

void LocalConsole::Resume() {
  if (terminal_ == nullptr) return;
  terminal_->Resume();
  terminal_->Present(screen_);
}

}  // namespace platform
