// The caller's line in memory, for the door kit's logic: what the door
// sends is collected at once (or, when asked, only as the door writes it,
// as slowly as the caller reads), what the caller types waits on the line
// at once, and the caller or the BBS can hang up at a chosen moment. No
// pseudo-terminal, no reader thread; the serial port kit's own tests and the
// end-to-end tests use real lines.
#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <string>
#include <string_view>

#include "doorkit/caller_line.h"

namespace testsupport {

class MemoryLine final : public doorkit::CallerLine {
 public:
  // The caller's side.

  // Bytes the caller typed; they wait on the line at once.
  void Type(std::string_view bytes) { typed_.insert(typed_.end(), bytes.begin(), bytes.end()); }
  // Everything the door has sent so far.
  const std::string& Received() const { return received_; }
  void ClearReceived() { received_.clear(); }
  // The bells the door has sent so far.
  int Bells() const;
  // The caller hangs up: carrier is gone, and the event is noted.
  void HangUp();
  // The BBS hangs the session up (as SIGHUP or SIGTERM would).
  void SignalHangUp() { hangupSignalled_ = true; }
  // From now on what the door sends waits on the line until the door
  // writes it, and each write takes at most `bytes` (0: the caller reads
  // nothing more, as a dead link or a full window does).
  void ReadNoMoreThan(std::size_t bytes) { pace_ = bytes; }
  // The door's writes that took something, and what waits unwritten.
  int Writes() const { return writes_; }
  const std::string& Unwritten() const { return unwritten_; }
  // How often the port was opened, and renewed in place.
  int Opens() const { return opens_; }
  int Renewals() const { return renewals_; }
  // The descriptor of the last OpenInherited; -1 when none.
  int InheritedHandle() const { return inheritedHandle_; }

  // The door's side.
  int OpenPort(int port, int irq, int flowControl, bool fossil) override;
  void OpenInherited(int handle) override;
  void ClosePort() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  void FlushInput() override { typed_.clear(); }
  bool CharsWaiting() override { return !typed_.empty(); }
  int ReadChar() override;
  bool CarrierLost() override { return open_ && carrierGone_; }
  void SendText(std::string_view text) override;
  std::size_t QueuedBytes() const override { return unwritten_.size(); }
  platform::Unsent WriteQueued() override;
  void GiveUpSending() override;
  void RenewPort() override { ++renewals_; }
  void ArmCarrierEvent(bool armed) override { armed_ = armed; }
  bool CarrierEventPending() const override { return armed_ && eventNoted_; }
  void ClearCarrierEvent() override { eventNoted_ = false; }
  bool HungUp() const override { return hangupSignalled_; }
  int WaitHandle() const override { return -1; }

 private:
  std::deque<char> typed_;
  std::string received_;
  bool open_ = false;
  bool carrierGone_ = false;
  bool armed_ = false;
  bool eventNoted_ = false;
  bool hangupSignalled_ = false;
  int opens_ = 0;
  int renewals_ = 0;
  static constexpr std::size_t kAtOnce = std::numeric_limits<std::size_t>::max();
  std::size_t pace_ = kAtOnce;  // bytes a write takes; kAtOnce: taken as sent
  std::string unwritten_;
  int writes_ = 0;
  int inheritedHandle_ = -1;
};

}  // namespace testsupport
