// The caller's line as the door kit uses it, in the parts its roles take:
// the port opened and closed, bytes in, bytes out, and the loss of carrier.
// The kit reaches the serial port kit only through these interfaces, so
// that its logic can be tested on a line in memory, and so that layers on
// the line (option filtering, character translation) can be put between the
// kit and the port: a class derived from ForwardingCallerLine changes only
// the operations it cares about.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/serial_line.h"

namespace doorkit {

// What the caller types, read without waiting: the key input's part of the
// line (and the terminal probe's).
class LineInput {
 public:
  virtual ~LineInput() = default;
  virtual void FlushInput() = 0;    // discards everything received so far
  virtual bool CharsWaiting() = 0;  // a received character waits
  virtual int ReadChar() = 0;       // next character code; 0 at once when none
  // The descriptor to wait on for received bytes; -1 when there is none.
  virtual int WaitHandle() const = 0;
};

// Where the text for the caller goes: the sending's part of the line.
class LineOutput {
 public:
  virtual ~LineOutput() = default;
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
};

// Whether the caller is still there: what the door's waits watch.
class LineCarrier {
 public:
  virtual ~LineCarrier() = default;
  virtual bool CarrierLost() = 0;  // carrier is gone; false when closed
  // The carrier-loss event: noted by the line, seen by the door while armed.
  virtual void ArmCarrierEvent(bool armed) = 0;
  virtual bool CarrierEventPending() const = 0;
  virtual void ClearCarrierEvent() = 0;
  // True once the BBS has hung the session up (SIGHUP or SIGTERM), whether
  // or not a port is open: a local session ends on it too.
  virtual bool HungUp() const = 0;
};

// The port itself, as start-up opens it, the waits renew it and the exit
// closes it.
class LinePort {
 public:
  virtual ~LinePort() = default;
  // Opens COM<port> on the interrupt line `irq`; gives the driver's answer
  // (platform::kFossilSignature when the FOSSIL form finds it there, 0
  // otherwise). Throws platform::RuntimeError when the port cannot be had.
  virtual int OpenPort(int port, int irq, int flowControl, bool fossil) = 0;
  // Opens the connection the board handed over as an open descriptor (a
  // DOOR32.SYS socket); error 68 when it is not open.
  virtual void OpenInherited(int handle) = 0;
  virtual void ClosePort() = 0;
  virtual bool IsOpen() const = 0;
  // Renews the open port in place: its settings applied again, the port
  // kept open.
  virtual void RenewPort() = 0;
};

// The caller's terminal as the line's layers take it: the layer that
// translates the PC characters acts on these, every other line passes them
// on or ignores them.
class CallerTerminal {
 public:
  virtual ~CallerTerminal() = default;
  // The caller's terminal shows UTF-8.
  virtual void SetCallerUtf8(bool /*utf8*/) {}
  // The caller's terminal may be of the xterm family, which leaves the
  // cursor where it was when it clears the screen: the cursor is sent home
  // after each clear.
  virtual void SetHomeAfterClear(bool /*home*/) {}
};

// The whole line: what the door's parts hold, and start-up and the exit
// use. Each role of the kit takes only the parts above that it uses.
class CallerLine : public LinePort,
                   public LineInput,
                   public LineOutput,
                   public LineCarrier,
                   public CallerTerminal {};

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
  bool CharsWaiting() override { return inner_.CharsWaiting(); }
  int ReadChar() override { return inner_.ReadChar(); }
  bool CarrierLost() override { return inner_.CarrierLost(); }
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
