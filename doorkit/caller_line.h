// The caller's line as the door kit uses it: the port opened and closed,
// bytes in and out, and the loss of carrier. The kit reaches the serial port
// kit only through this interface, so that its logic can be tested on a line
// in memory, and so that layers on the line (option filtering, character
// translation) can be put between the kit and the port: a class derived
// from ForwardingCallerLine changes only the operations it cares about.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/serial_line.h"

namespace doorkit {

class CallerLine {
 public:
  virtual ~CallerLine() = default;

  // Opens COM<port> on the interrupt line `irq`; gives the driver's answer
  // (platform::kFossilSignature when the FOSSIL form finds it there, 0
  // otherwise). Throws platform::RuntimeError when the port cannot be had.
  virtual int OpenPort(int port, int irq, int flowControl, bool fossil) = 0;
  // Opens the connection the board handed over as an open descriptor (a
  // DOOR32.SYS socket); error 68 when it is not open.
  virtual void OpenInherited(int handle) = 0;
  virtual void ClosePort() = 0;
  virtual bool IsOpen() const = 0;

  virtual void FlushInput() = 0;      // discards everything received so far
  virtual int CharsWaiting() = 0;     // 1 when a character waits, else 0
  virtual int ReadChar() = 0;         // next character code; 0 at once when none
  virtual int CarrierLost() = 0;      // non-zero when carrier is gone; 0 when closed
  // Queues the text to go out after what is queued already; dropped when
  // carrier is gone. The door's sending (doorkit/sending.h) writes it.
  virtual void SendText(std::string_view text) = 0;
  // Bytes queued and not written yet.
  virtual std::size_t QueuedBytes() const = 0;
  // Writes as much of the queued text as the line takes now, without
  // waiting; what is left, and where to wait for room.
  virtual platform::Unsent WriteQueued() = 0;
  // The line takes nothing more: what is queued is dropped and carrier
  // counts as lost (the carrier-loss event is raised).
  virtual void GiveUpSending() = 0;
  // Renews the open port in place: its settings applied again, the port
  // kept open.
  virtual void RenewPort() = 0;

  // The carrier-loss event: noted by the line, seen by the door while armed.
  virtual void ArmCarrierEvent(bool armed) = 0;
  virtual bool CarrierEventPending() const = 0;
  virtual void ClearCarrierEvent() = 0;

  // True once the BBS has hung the session up (SIGHUP or SIGTERM), whether
  // or not a port is open: a local session ends on it too.
  virtual bool HungUp() const = 0;

  // The descriptor to wait on for received bytes; -1 when there is none.
  virtual int WaitHandle() const = 0;

  // The caller's terminal shows UTF-8: the layer that translates the PC
  // characters takes it, every other line passes it on or ignores it.
  virtual void SetCallerUtf8(bool /*utf8*/) {}
  // The caller's terminal may be of the xterm family, which leaves the
  // cursor where it was when it clears the screen: the cursor is sent home
  // after each clear. Taken by the same layer.
  virtual void SetHomeAfterClear(bool /*home*/) {}
};

// Every operation but HungUp passed on to an object with the same
// operations: the kit's line on the serial port kit, and layers on a line.
template <typename Inner>
class LineOver : public CallerLine {
 public:
  explicit LineOver(Inner& inner) : inner_(inner) {}

  int OpenPort(int port, int irq, int flowControl, bool fossil) override {
    return inner_.OpenPort(port, irq, flowControl, fossil);
  }
  void OpenInherited(int handle) override { inner_.OpenInherited(handle); }
  void ClosePort() override { inner_.ClosePort(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  void FlushInput() override { inner_.FlushInput(); }
  int CharsWaiting() override { return inner_.CharsWaiting(); }
  int ReadChar() override { return inner_.ReadChar(); }
  int CarrierLost() override { return inner_.CarrierLost(); }
  void SendText(std::string_view text) override { inner_.SendText(text); }
  std::size_t QueuedBytes() const override { return inner_.QueuedBytes(); }
  platform::Unsent WriteQueued() override { return inner_.WriteQueued(); }
  void GiveUpSending() override { inner_.GiveUpSending(); }
  void RenewPort() override { inner_.RenewPort(); }
  void ArmCarrierEvent(bool armed) override { inner_.ArmCarrierEvent(armed); }
  bool CarrierEventPending() const override { return inner_.CarrierEventPending(); }
  void ClearCarrierEvent() override { inner_.ClearCarrierEvent(); }
  int WaitHandle() const override { return inner_.WaitHandle(); }

 protected:
  Inner& inner_;
};

// Passes every operation on to another line; a layer on the line derives
// from it and overrides what it changes (ReadChar and SendText, say).
class ForwardingCallerLine : public LineOver<CallerLine> {
 public:
  using LineOver::LineOver;
  bool HungUp() const override { return inner_.HungUp(); }
  void SetCallerUtf8(bool utf8) override { inner_.SetCallerUtf8(utf8); }
  void SetHomeAfterClear(bool home) override { inner_.SetHomeAfterClear(home); }
};

// The caller's line on the serial port kit (direct form or FOSSIL form);
// the hang-up is the one the process's signal handlers noted.
class SerialCallerLine final : public LineOver<platform::SerialLine> {
 public:
  using LineOver::LineOver;
  bool HungUp() const override;
};

}  // namespace doorkit
