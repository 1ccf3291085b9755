// GWERKS input: keyed input from the caller and the local keyboard in one
// loop, with echo, word wrap and time-out; the idle and time limits, the
// carrier watch and the sysop keys are served on every pass.
#pragma once

#include <cstdint>
#include <string>

#include "doorkit/door.h"

namespace doorkit {

// The arguments of one ReadInput, filled by name; anything not named is 0:
//   ReadInput(door, {.maxLength = 1, .timeoutSeconds = 180, .returnAtMax = 1});
struct InputRequest {
  int maxLength = 0;                // most characters accepted; 0: no limit
  std::int32_t timeoutSeconds = 0;  // 0: none; else "-1" once this many seconds pass
  int echoForeground = 0;           // colours of echoed characters
  int echoBackground = 0;
  int returnAtMax = 0;              // 1: input ends by itself at maxLength (hot key)
  std::string prompt;               // shown first, with colour-code markup
  int promptForeground = 0;
  int promptBackground = 0;
  int row = 0;                      // where the prompt goes; 0: the tracked position
  int column = 0;
  int echo = 0;                     // 1: typed characters are shown
};

// Result in door.input.InputText ("-1" when timeoutSeconds passed).
void ReadInput(Door& door, const InputRequest& request);

void PressEnter(Door& door);
void PressEnterOrExit(Door& door);  // leaves "E" or "e" in InputText to stop

// Ends the door on the idle limit or when time is up; renews the port in the
// idle windows (in place: the line stays open, with its settings).
void CheckTime(Door& door, std::int32_t& lastKeySeconds);
// True once the idle limit (since LastKeySeconds) or the caller's time has
// run out, the limits CheckTime ends the door on; the times are brought up
// to date first.
bool SessionLimitPassed(Door& door);
// The carrier-loss handler: "Carrier lost ..." locally, then DoorExit "N".
[[noreturn]] void CarrierLostExit(Door& door);
// Keeps NowMinute, MinutesInDoor, MinutesUsed and TimeLeftMinutes current.
void UpdateTimes(Door& door);

// Waits n x 18 ticks of the PC timer (18.2 a second); 0 returns at once.
void Delay(Door& door, double seconds);
// The seconds that Delay waits for n: n x 18 ticks of 1/18.2 second.
double PcTimerSeconds(double seconds);
std::int32_t SecondsNow(const Door& door);

}  // namespace doorkit
