/*
 * Chooses and opens the caller's line for a door session. PortOf picks an inherited DOOR32.SYS
 * handle, standard input and output, or a COM port. OpenCallersPort opens that line.
 * RenewCallersPort keeps an open line or opens one, then ends the session on lost carrier.
 */
#include "doorkit/callers_port.h"

#include <string>

#include "dropfiles/drop_file_kinds.h"
#include "platform/error.h"
#include "platform/serial_line.h"

namespace doorkit {

namespace {

constexpr int kFlowBoth = platform::kFlowXonXoff + platform::kFlowRtsCts;

// The connection a DOOR32.SYS names by its handle; the error log learns
// which handle it was when the door did not inherit it.
void OpenInheritedConnection(DoorParts& door) {
  try {
    door.line.OpenInherited(door.session.CommHandle);
  } catch (const platform::RuntimeError& error) {
    // Rethrown with the same code and location, only the detail prefixed, so callers handle it as
    // before.
    throw platform::RuntimeError(error.code(), error.location(),
                                 "DOOR32.SYS socket " + error.detail());
  }
}

}  // namespace

CallersPort PortOf(const dropfiles::DoorSession& session, const StartUpValues& startUp) {
  // Standard input and output takes precedence even when the session holds an inherited handle.
  if (dropfiles::HasInheritedHandle(session) && !startUp.StandardIoLine) {
    return CallersPort::kInheritedHandle;
  }
  return startUp.StandardIoLine ? CallersPort::kStandardIo : CallersPort::kSerialPort;
}

std::optional<SessionEnd> OpenCallersPort(DoorParts& door) {
  if (PortOf(door.session, door.startUp) == CallersPort::kInheritedHandle) {
    OpenInheritedConnection(door);
    return std::nullopt;
  }
  const int answer = door.line.OpenPort(door.session.ComPort, door.startUp.IrqNumber, kFlowBoth,
                                        door.startUp.StandardIoLine);
  // Only the standard-I/O open has its answer checked; a serial port's answer is ignored.
  if (door.startUp.StandardIoLine && answer != platform::kFossilSignature) {
    return SessionEnd::kNoFossilDriver;
  }
  return std::nullopt;
}

std::optional<SessionEnd> RenewCallersPort(DoorParts& door) {
  if (door.line.IsOpen()) {
    door.line.RenewPort();
  } else {
    if (const auto end = OpenCallersPort(door)) return end;
    door.line.ClearCarrierEvent();
    door.line.ArmCarrierEvent(true);
  }
  if (door.line.CarrierLost()) return SessionEnd::kCarrierLost;
  // Cleared only once carrier is present.
  door.session.LocalMode = false;
  return std::nullopt;
}

}  // namespace doorkit
