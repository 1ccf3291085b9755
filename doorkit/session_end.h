// Why a door session ends. The kit's operations that can end the session
// give one of these back instead of ending the program themselves; the
// door program ends the session in one place (EndSession, doorkit/exit.h),
// with the words each ending has.
#pragma once

namespace doorkit {

enum class SessionEnd {
  kFarewell,        // back to the BBS with the farewell: the game is done, or the sysop's F8
  kIdleLimit,       // no key for longer than the idle limit
  kTimeUsedUp,      // the caller's time has run out
  kCarrierLost,     // carrier lost, or the BBS hung the session up
  kNoFossilDriver,  // the caller's port found no driver to answer
  kNotStarted,      // start-up could not bring the session up, and has said why
};

}  // namespace doorkit
