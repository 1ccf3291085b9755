#include "game/game_config.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/config_layout.h"
#include "platform/error.h"
#include "platform/text.h"

namespace game {

namespace {

std::int16_t ToShort(double value) {
  const double rounded = static_cast<double>(platform::RoundHalfEven(value));
  // Rounding is half to even and happens before the range test. Example: 32766.5 becomes 32766 and
  // passes, while 32767.5 becomes 32768 and throws the overflow error.
  if (std::isnan(value) || rounded < std::numeric_limits<std::int16_t>::min() ||
      rounded > std::numeric_limits<std::int16_t>::max()) {
    throw platform::RuntimeError(platform::errc::kOverflow);
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace

void ReadSessionLines(platform::TextLines& config, dropfiles::DoorSession& session) {
  using platform::ConfigText;
  using platform::ValueBlanks;
  // The drop-file path is read and not kept: there is none in local mode.
  const platform::ConfigSessionLines lines = platform::ReadConfigSessionLines(config);
  session.BbsName = ConfigText(lines.bbsName, ValueBlanks::kEndRemoved);
  session.SysopFirstName = ConfigText(lines.sysopFirstName, ValueBlanks::kKept);
  session.SysopLastName = ConfigText(lines.sysopLastName, ValueBlanks::kKept);
}

GameConfig ReadGameLines(platform::TextLines& config) {
  const platform::ConfigGameLines lines = platform::ReadConfigGameLines(config);
  GameConfig game;
  game.playsPerDay = platform::ConfigText(lines.playsPerDay, platform::ValueBlanks::kKept);
  // Unlike the minimum plays, this number is neither rounded nor range-checked.
  game.reservedNumber = platform::ConfigNumber(lines.reservedNumber);
  game.minPlaysForScoreboard = ToShort(platform::ConfigNumber(lines.minPlays));
  return game;
}

}  // namespace game
