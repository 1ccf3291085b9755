// The caller's port: opened from the session and the command line, and
// renewed in place while the caller is idle.
#pragma once

#include <optional>

#include "doorkit/door_parts.h"
#include "doorkit/session_end.h"

namespace doorkit {

// Opens the caller's port from the session and the command line (the
// carrier-loss event not yet armed): the inherited connection a DOOR32.SYS
// names, or COM<ComPort>. On standard input and output the driver must
// answer; when it does not, the session ends (kNoFossilDriver).
[[nodiscard]] std::optional<SessionEnd> OpenCallersPort(DoorParts& door);

// The line OpenCallersPort opens for the session and the command line.
enum class CallersPort {
  kInheritedHandle,  // the descriptor a DOOR32.SYS names (CommHandle)
  kStandardIo,       // standard input and output ("/FD", or a DOOR32.SYS that puts him there)
  kSerialPort,       // COM<ComPort>
};
CallersPort PortOf(const dropfiles::DoorSession& session, const StartUpValues& startUp);

// Renews the caller's port in place. Closing it would hand a terminal back
// to the board's settings (cooked, with echo) for the pause, so a key typed
// then would be echoed and answered late; the port stays open, its
// settings are applied again, and carrier is looked at. A port that is not
// open is opened as door start-up opens it. The session is then no longer
// a local one.
[[nodiscard]] std::optional<SessionEnd> RenewCallersPort(DoorParts& door);

}  // namespace doorkit
