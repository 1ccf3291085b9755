// The door's configuration file: lines 1 to 4 for the session, 5 to 7 for
// the game, read from the fuzzer's bytes as start-up reads them.
#include <cstdint>

#include "dropfiles/door_session.h"
#include "fuzz/fuzz_input.h"
#include "game/game_config.h"
#include "platform/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Expecting([&] {
    platform::TextLines config(fuzz::Text(data, size));
    dropfiles::DoorSession session;
    game::ReadSessionLines(config, session);
    game::ReadGameLines(config);
  });
  return 0;
}
