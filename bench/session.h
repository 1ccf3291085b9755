// What the session benchmarks share: the door directory (the examples, and
// a caller on COM1 who may play as often as he likes, with a day's minutes
// in his DOOR.SYS), and a whole round played.
#pragma once

#include <cstdio>
#include <string>

#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace bench {

inline void PrepareDoorDirectory(const testsupport::TempDir& dir) {
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR.SYS");
  dir.Write("QLEXOR.CFG", "DOOR.SYS\r\nBench Board\r\nAda\r\nLovelace\r\n999\r\n0\r\n1\r\n");
  std::string doorSys = "COM1:\r\n33600\r\n8\r\n1\r\n33600\r\nY\r\nN\r\nN\r\nN\r\nBench Caller\r\n";
  for (int line = 11; line <= 52; ++line) {
    doorSys += (line == 19 ? "1440" : line == 20 ? "GR" : line == 15 ? "10" : "") + std::string("\r\n");
  }
  dir.Write("DOOR.SYS", doorSys);
}

// The seven letters placed, the results, a key for the next round; false
// (and why on standard error) when the next board did not come.
inline bool PlayWholeRound(testsupport::DoorRun& door) {
  testsupport::PlayRound(door);
  if (!door.WaitForText(11, "Press ENTER")) {
    std::fprintf(stderr, "the round was not scored\n");
    return false;
  }
  door.Press("x");
  door.WaitFor([&] { return door.screen().RowText(11).find("Press ENTER") == std::string::npos; });
  if (!testsupport::BoardReady(door)) {
    std::fprintf(stderr, "no board after the round\n");
    return false;
  }
  return true;
}

}  // namespace bench
