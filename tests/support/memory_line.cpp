/*
 * Implements the in-memory caller line. Sent text either goes straight into what the caller
 * received, or waits in an unwritten buffer that WriteQueued drains at the chosen pace. A hang-up
 * stops further sending and notes the carrier event.
 */
#include "support/memory_line.h"

#include <algorithm>

#include "platform/serial_line.h"

namespace testsupport {

int MemoryLine::Bells() const {
  return static_cast<int>(std::count(received_.begin(), received_.end(), '\a'));
}

void MemoryLine::HangUp() {
  carrierGone_ = true;
  eventNoted_ = true;
}

int MemoryLine::OpenPort(int, int, int, bool fossil) {
  open_ = true;
  ++opens_;
  // The FOSSIL form is served whenever a line is there.
  return fossil ? platform::kFossilSignature : 0;
}

void MemoryLine::OpenInherited(int handle) {
  open_ = true;
  ++opens_;
  inheritedHandle_ = handle;
}

int MemoryLine::ReadChar() {
  if (typed_.empty()) return 0;
  const auto c = static_cast<unsigned char>(typed_.front());
  typed_.pop_front();
  return c;
}

void MemoryLine::SendText(std::string_view text) {
  // A line without carrier takes nothing more.
  if (carrierGone_) return;
  if (pace_ == kAtOnce) {
    received_ += text;
  } else {
    unwritten_ += text;
  }
}

platform::Unsent MemoryLine::WriteQueued() {
  // After a hang-up, queued bytes are dropped rather than delivered.
  if (carrierGone_) unwritten_.clear();
  // With a pace of 2 and "hello" waiting, one write moves "he" and leaves 3 bytes; a pace of 0
  // moves nothing and counts no write.
  const std::size_t taken = std::min(pace_, unwritten_.size());
  if (taken > 0) {
    received_ += unwritten_.substr(0, taken);
    unwritten_.erase(0, taken);
    ++writes_;
  }
  return {unwritten_.size(), -1};
}

void MemoryLine::GiveUpSending() {
  unwritten_.clear();
  HangUp();
}

}  // namespace testsupport
