// The caller's line: the serial port kit of the door.
//
// Direct form: port COMn is the device named by the environment variable
// GATEWERKS_COMn, else /dev/ttyS<n-1>; opened without becoming the
// controlling terminal, raw, speed, data bits and parity as the BBS left
// them, HUPCL cleared so that closing never hangs the caller up. CLOCAL is
// left as the BBS set it: carrier is the carrier-detect line where the
// device has modem lines and CLOCAL is off, otherwise (a pseudo-terminal, a
// null-modem line) a hang-up of the far side. At close the line gets back
// the settings the BBS left, except that HUPCL stays cleared (setting it
// again would hang the caller up when the last descriptor closes).
//
// FOSSIL form: the connection the BBS hands over on standard input and
// output (socket, pipe or pseudo-terminal), whatever the port number (a
// board's local logon names port 0 and still has the person there). Carrier is lost at end of input,
// hang-up or a broken pipe. The standard descriptors are never closed; they
// are made non-blocking while the port is open, and a terminal there is put
// in raw mode (no XON/XOFF: the BBS's connection does its own flow control);
// both are restored when the port is closed.
//
// Reads never block. The kernel's input queue is the receive buffer: the
// kit takes one character ahead at most, so that a wait on WaitHandle()
// always sees a character that has not been read yet.
//
// Writes never block either. SendText queues the text in the kit's transmit
// buffer; WriteQueued writes as much of it as the line takes now, so that
// what the door shows between two of its waits leaves in one write where
// the line takes it. The door waits for room (the waitHandle of what
// WriteQueued gives back) and decides how long a line that takes nothing may
// hold it.
//
// SIGHUP and SIGTERM count as a loss of carrier; SIGPIPE is ignored.
// Carrier loss is noted as an event; the door handles it at its next step.
//
// Before the process takes a file lock (work on files shared with other
// nodes, which may wait for them and for the disk) every open line writes
// what it has queued, as far as it takes it at once: on DOS the transmit
// buffer went on sending while the door worked, and the caller does not
// wait for the door's files to see what it has shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/inherited_descriptors.h"

namespace platform {

inline constexpr int kFossilSignature = 6484;  // 0x1954
inline constexpr int kFlowXonXoff = 1;
inline constexpr int kFlowRtsCts = 2;

// What is left of the text handed to the line after a write.
struct Unsent {
  // Bytes not sent yet: those queued in the kit or, once the kit has
  // written them all, those a terminal's driver still holds; 0 once carrier
  // is gone.
  std::size_t bytes = 0;
  // Where to wait for room to write; -1 when nothing is queued in the kit
  // (what a terminal's driver holds drains by itself).
  int waitHandle = -1;
};

// The device of COM<port>: the one the environment variable GATEWERKS_COM<port>
// names when it is set, else /dev/ttyS<port-1>.
std::string SerialDevicePath(int port);

// Writes what every open line has queued, as far as each takes it now,
// without waiting (the file locks call it before they lock).
void WriteQueuedOnOpenLines();

class SerialLine {
 public:
  // A line that takes no handed-over descriptor (OpenInherited refuses all).
  SerialLine();
  // A line that takes one of the descriptors the program was started with.
  explicit SerialLine(InheritedDescriptors handedOver);
  ~SerialLine();  // closes the port
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // Opens COM<port> (an open port is closed first). In the direct form port
  // 0 opens nothing and turns sending off. In the direct form `irq` is the
  // interrupt line (unused: the kernel driver owns it). Gives the
  // driver's answer: in the FOSSIL form kFossilSignature when standard
  // input and output are open (0 otherwise, and nothing is opened); 0 in
  // the direct form, which asks no driver.
  // flowControl is a sum of kFlowXonXoff and kFlowRtsCts (direct form only).
  // Throws RuntimeError when the device cannot be opened: 68 "Device
  // unavailable" when it is missing, busy or not a terminal, 70 without
  // permission; 5 for a negative port number.
  int OpenPort(int port, int irq, int flowControl, bool fossil);
  // Opens the connection a board handed over as an open descriptor (the
  // socket or terminal a DOOR32.SYS names), as the FOSSIL form opens
  // standard I/O: never closed here, its flags and settings given back at
  // ClosePort. Error 68, the handle and what it is named in its detail,
  // when the descriptor was not among those handed over, or is neither a
  // connected stream socket nor a terminal.
  void OpenInherited(int handle);
  void ClosePort();
  // True from a successful OpenPort (port 0 included) to ClosePort.
  bool IsOpen() const;

  void FlushInput();           // discards everything received so far
  bool CharsWaiting();         // a character waits
  int ReadChar();              // next character code; 0 at once when none
  bool CarrierLost();          // carrier is gone; false when closed
  // Queues the text to go out after what is queued already; nothing is
  // written here. Dropped when carrier is known to be gone.
  void SendText(std::string_view text);
  // Bytes queued in the kit and not written yet (no system call).
  std::size_t QueuedBytes() const;
  // Writes as much of the queued text as the line takes now, without
  // waiting; a line found down (or carrier gone) is a loss of carrier, and
  // what is queued is dropped.
  Unsent WriteQueued();
  // The line takes nothing more: what is queued (in the kit and in a
  // terminal's driver) is dropped, and carrier counts as lost.
  void GiveUpSending();
  // Renews the open port in place: the settings the kit gave the line (raw
  // mode, flow control, non-blocking descriptors) are applied again where
  // something changed them. The port stays open.
  void RenewPort();

  // The carrier-loss event: raised by SendText, WriteQueued and
  // GiveUpSending, CharsWaiting (and any read that meets the end of the
  // line) and the hang-up signals; seen by the door while it is armed.
  void ArmCarrierEvent(bool armed);
  bool CarrierEventPending() const;
  void ClearCarrierEvent();

  // The descriptor to wait on for received bytes; -1 when closed.
  int WaitHandle() const;

 private:
  struct State;
  State* state_;
};

}  // namespace platform
