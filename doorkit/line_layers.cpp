#include "doorkit/line_layers.h"

namespace doorkit {

void TelnetLayer::OpenPort(int port, int& irqOrAnswer, int flowControl, bool fossil) {
  inner_.OpenPort(port, irqOrAnswer, flowControl, fossil);
  OfferOptionsOnce();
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

void TelnetLayer::FlushInput() {
  inner_.FlushInput();
  received_.clear();
}

// Reads from the line until a data byte comes or nothing more waits.
void TelnetLayer::Fill() {
  while (received_.empty() && inner_.CharsWaiting()) {
    std::string data, replies;
    decoder_.Push(static_cast<std::uint8_t>(inner_.ReadChar()), data, replies);
    if (!replies.empty()) inner_.SendText(replies);
    received_.insert(received_.end(), data.begin(), data.end());
  }
}

int TelnetLayer::CharsWaiting() {
  Fill();
  return received_.empty() ? 0 : 1;
}

int TelnetLayer::ReadChar() {
  Fill();
  if (received_.empty()) return 0;
  const auto c = static_cast<unsigned char>(received_.front());
  received_.pop_front();
  return c;
}

void TelnetLayer::SendText(std::string_view text) {
  inner_.SendText(platform::TelnetDecoder::Escape(text));
}

void Utf8Layer::FlushInput() {
  inner_.FlushInput();
  received_.clear();
}

// Reads from the line until a whole character comes or nothing more waits.
void Utf8Layer::Fill() {
  while (received_.empty() && inner_.CharsWaiting()) {
    decoder_.Push(static_cast<std::uint8_t>(inner_.ReadChar()), received_);
  }
}

int Utf8Layer::CharsWaiting() {
  if (!utf8_) return inner_.CharsWaiting();
  Fill();
  return received_.empty() ? 0 : 1;
}

int Utf8Layer::ReadChar() {
  if (!utf8_) return inner_.ReadChar();
  Fill();
  if (received_.empty()) return 0;
  const auto c = static_cast<unsigned char>(received_.front());
  received_.erase(0, 1);
  return c;
}

void Utf8Layer::SendText(std::string_view text) {
  if (utf8_) return inner_.SendText(platform::ForUnicodeTerminal(text));
  inner_.SendText(homeAfterClear_ ? platform::HomeAfterClear(text) : std::string(text));
}

}  // namespace doorkit
