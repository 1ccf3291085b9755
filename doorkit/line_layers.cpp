/*
 * The line layers' byte work. DecodingLayer keeps decoded bytes in received_ and reads raw bytes
 * from below only until one decodes into something or none remain. While the layer is not decoding
 * and nothing is buffered, reads pass straight through. TelnetLayer makes its opening offer once,
 * answers requests as it decodes, and escapes outgoing text. Utf8Layer applies at most one
 * transform to what it sends.
 */
#include "doorkit/line_layers.h"

namespace doorkit {

void DecodingLayer::FlushInput() {
  inner_.FlushInput();
  received_.clear();
}

void DecodingLayer::Fill() {
  // A byte may complete nothing yet, for example part of a telnet command, so reading goes on
  // until something decodes.
  while (received_.empty() && inner_.CharsWaiting()) {
    Decode(static_cast<std::uint8_t>(inner_.ReadChar()), received_);
  }
}

bool DecodingLayer::CharsWaiting() {
  // The buffer is checked first, so bytes decoded before decoding was turned off are still read
  // first.
  if (!Decoding() && received_.empty()) return inner_.CharsWaiting();
  Fill();
  return !received_.empty();
}

int DecodingLayer::ReadChar() {
  if (!Decoding() && received_.empty()) return inner_.ReadChar();
  Fill();
  // Every waiting byte was taken by the decoder and none completed anything for the door.
  if (received_.empty()) return 0;
  const auto c = static_cast<unsigned char>(received_.front());
  received_.erase(0, 1);
  return c;
}

int TelnetLayer::OpenPort(int port, int irq, int flowControl, bool fossil) {
  const int answer = inner_.OpenPort(port, irq, flowControl, fossil);
  OfferOptionsOnce();
  return answer;
}

void TelnetLayer::OpenInherited(int handle) {
  inner_.OpenInherited(handle);
  OfferOptionsOnce();
}

// The connection stays up when the door opens its port afresh: the offer is
// made once.
void TelnetLayer::OfferOptionsOnce() {
  if (offered_ || !inner_.IsOpen()) return;
  offered_ = true;
  inner_.SendText(decoder_.Opening());
}

// The caller's data for the door; answers to his requests straight back.
void TelnetLayer::Decode(std::uint8_t byte, std::string& data) {
  std::string replies;
  decoder_.Push(byte, data, replies);
  if (!replies.empty()) inner_.SendText(replies);
}

void TelnetLayer::SendText(std::string_view text) {
  inner_.SendText(platform::TelnetDecoder::Escape(text));
}

void Utf8Layer::SendText(std::string_view text) {
  // The UTF-8 setting is checked first; when it is on, the home-after-clear flag is not looked at
  // here.
  if (utf8_) return inner_.SendText(platform::ForUnicodeTerminal(text));
  if (homeAfterClear_) return inner_.SendText(platform::HomeAfterClear(text));
  inner_.SendText(text);
}

}  // namespace doorkit
