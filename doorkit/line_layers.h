// Layers on the caller's line for today's boards: telnet's rules on a
// connection the board hands over raw, and UTF-8 for a caller whose
// terminal shows it. Each changes the bytes on their way and passes
// everything else to the line below it; the door kit above sees CP437 text
// and keys, as on a DOS caller's line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "doorkit/caller_line.h"
#include "platform/telnet.h"
#include "platform/utf8_text.h"

namespace doorkit {

// A layer that turns what the caller sends into what the door reads, byte
// by byte: what a byte completes waits here until the door reads it.
class DecodingLayer : public ForwardingCallerLine {
 public:
  using ForwardingCallerLine::ForwardingCallerLine;

  void FlushInput() override;
  bool CharsWaiting() override;
  int ReadChar() override;

 protected:
  // Whether the layer decodes now; when not, bytes pass as they are.
  virtual bool Decoding() const { return true; }
  // One byte from the line below; what it completes goes to `data`.
  virtual void Decode(std::uint8_t byte, std::string& data) = 0;

 private:
  // Reads from the line below until something for the door comes or
  // nothing more waits.
  void Fill();
  std::string received_;
};

// Telnet on the line: the door's opening offer once the line is first
// opened, commands and negotiation taken out of what the caller sends (and
// answered), CR NUL and CR LF read as one Enter, byte 255 doubled out.
class TelnetLayer final : public DecodingLayer {
 public:
  using DecodingLayer::DecodingLayer;

  int OpenPort(int port, int irq, int flowControl, bool fossil) override;
  void OpenInherited(int handle) override;
  void SendText(std::string_view text) override;

 protected:
  void Decode(std::uint8_t byte, std::string& data) override;

 private:
  void OfferOptionsOnce();
  platform::TelnetDecoder decoder_;
  bool offered_ = false;
};

// The caller's terminal of today. With UTF-8 on, the PC characters go out
// as UTF-8 and UTF-8 typed comes back as PC characters; with UTF-8 on, or
// when asked, the cursor is sent home after each clear, as the ANSI-BBS
// terminals the door was written for do it themselves. Otherwise bytes pass
// as they are.
class Utf8Layer final : public DecodingLayer {
 public:
  using DecodingLayer::DecodingLayer;

  void SetCallerUtf8(bool utf8) override { utf8_ = utf8; }
  void SetHomeAfterClear(bool home) override { homeAfterClear_ = home; }
  bool CallerUtf8() const { return utf8_; }
  void SendText(std::string_view text) override;

 protected:
  bool Decoding() const override { return utf8_; }
  void Decode(std::uint8_t byte, std::string& data) override { decoder_.Push(byte, data); }

 private:
  bool utf8_ = false;
  bool homeAfterClear_ = false;
  platform::Utf8ToCp437 decoder_;
};

}  // namespace doorkit
