// GWERKS input: keyed input from the caller and the local keyboard in one
// loop, with echo, word wrap and time-out; the idle and time limits, the
// carrier watch and the sysop keys are served on every pass.
#pragma once

#include <cstdint>
#include <string>

#include "doorkit/door.h"

namespace doorkit {

// Result in door.InputText ("-1" when timeoutSeconds passed).
void ReadInput(Door& door, int maxLength, std::int32_t timeoutSeconds, int echoForeground,
               int echoBackground, int returnAtMax, std::string prompt, int promptForeground,
               int promptBackground, int row, int column, int echo);

void PressEnter(Door& door);
void PressEnterOrExit(Door& door);  // leaves "E" or "e" in InputText to stop

// Ends the door on the idle limit or when time is up; renews the port in the
// idle windows.
void CheckTime(Door& door, std::int32_t& lastKeySeconds);
// The carrier-loss handler: "Carrier lost ..." locally, then DoorExit "N".
[[noreturn]] void CarrierLostExit(Door& door);
// Keeps NowMinute, MinutesInDoor, MinutesUsed and TimeLeftMinutes current.
void UpdateTimes(Door& door);

// Waits n x 18 ticks of the PC timer (18.2 a second); 0 returns at once.
void Delay(Door& door, double seconds);
std::int32_t SecondsNow(const Door& door);

}  // namespace doorkit
