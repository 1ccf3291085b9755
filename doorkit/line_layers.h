// Layers on the caller's line for today's boards: telnet's rules on a
// connection the board hands over raw, and UTF-8 for a caller whose
// terminal shows it. Each changes the bytes on their way and passes
// everything else to the line below it; the door kit above sees CP437 text
// and keys, as on a DOS caller's line.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "doorkit/caller_line.h"
#include "platform/telnet.h"
#include "platform/utf8_text.h"

namespace doorkit {

// Telnet on the line: the door's opening offer once the line is first
// opened, commands and negotiation taken out of what the caller sends (and
// answered), CR NUL and CR LF read as one Enter, byte 255 doubled out.
class TelnetLayer final : public ForwardingCallerLine {
 public:
  using ForwardingCallerLine::ForwardingCallerLine;

  void OpenPort(int port, int& irqOrAnswer, int flowControl, bool fossil) override;
  void OpenInherited(int handle) override;
  void FlushInput() override;
  int CharsWaiting() override;
  int ReadChar() override;
  void SendText(std::string_view text) override;

 private:
  void OfferOptionsOnce();
  void Fill();
  platform::TelnetDecoder decoder_;
  std::deque<char> received_;
  bool offered_ = false;
};

// The caller's terminal of today. With UTF-8 on, the PC characters go out
// as UTF-8 and UTF-8 typed comes back as PC characters; with UTF-8 on, or
// when asked, the cursor is sent home after each clear, as the ANSI-BBS
// terminals the door was written for do it themselves. Otherwise bytes pass
// as they are.
class Utf8Layer final : public ForwardingCallerLine {
 public:
  using ForwardingCallerLine::ForwardingCallerLine;

  void SetCallerUtf8(bool utf8) override { utf8_ = utf8; }
  void SetHomeAfterClear(bool home) override { homeAfterClear_ = home; }
  bool CallerUtf8() const { return utf8_; }
  void FlushInput() override;
  int CharsWaiting() override;
  int ReadChar() override;
  void SendText(std::string_view text) override;

 private:
  void Fill();
  bool utf8_ = false;
  bool homeAfterClear_ = false;
  platform::Utf8ToCp437 decoder_;
  std::string received_;
};

}  // namespace doorkit
