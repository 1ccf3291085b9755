#include "platform/local_console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/cp437.h"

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

namespace {

// The rows from the top down to the cursor's, as a terminal's normal screen
// shows text: glyphs in UTF-8, trailing blanks dropped, CR LF after each.
std::string RowsUpToCursor(const ScreenModel& screen) {
  std::string text;
  for (int row = 1; row <= screen.CursorRow(); ++row) {
    std::string line;
    for (int column = 1; column <= kScreenColumns; ++column) {
      line += Cp437GlyphUtf8(screen.At(row, column).ch);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

}  // namespace

// As a DOS program left its screen behind, the sysop's terminal keeps the
// last words of the session (the farewell, "Returning you to DOS") once the
// console's own screen is gone.
LocalConsole::~LocalConsole() {
  if (terminal_ != nullptr) terminal_->SetClosingText(RowsUpToCursor(screen_));
  terminal_.reset();
  WritePendingReports();
}

void LocalConsole::Write(std::string_view bytes) {
  int bellsBefore = screen_.Bells();
  screen_.Write(bytes);
  if (terminal_ == nullptr) return;
  if (screen_.Bells() != bellsBefore) terminal_->Beep();
  Refresh();
}

void LocalConsole::Refresh() {
  if (terminal_ != nullptr && shown_) terminal_->Present(screen_);
}

void LocalConsole::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  PresentAll();
}

void LocalConsole::PresentAll() {
  if (terminal_ == nullptr) return;
  if (shown_) return terminal_->Present(screen_);
  ScreenModel empty;
  empty.ShowCursor(false);
  terminal_->Present(empty);
}

void LocalConsole::LetGoOfTerminal() {
  if (terminal_ == nullptr) return;
  if (keyboard_ == terminal_.get()) keyboard_ = &noKeyboard_;
  terminal_.reset();
  WritePendingReports();
}

void LocalConsole::ReportOnStandardError(std::string_view line) {
  pendingReports_.append(line);
  pendingReports_ += '\n';
  if (terminal_ == nullptr) WritePendingReports();
}

void LocalConsole::WritePendingReports() {
  std::string_view rest = pendingReports_;
  while (!rest.empty()) {
    const ssize_t n = write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // nowhere to write it: lost, as nothing else can be done
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  pendingReports_.clear();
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
  PresentAll();
}

}  // namespace platform
