#include "game/game_config.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/error.h"
#include "platform/text.h"

namespace game {

namespace {

// One number of a line of its own: blanks before it skipped, it ends at a
// blank, a comma or the line end, and the rest of the line is consumed; an
// empty line reads as 0.
double ReadNumberLine(platform::TextLines& config) {
  const std::string line = config.ReadLine();
  const std::string_view text = platform::TrimLeft(line);
  const std::size_t end = text.find_first_of(" ,");
  return platform::LeadingNumber(text.substr(0, end));
}

std::int16_t ToShort(double value) {
  const double rounded = static_cast<double>(platform::RoundHalfEven(value));
  if (std::isnan(value) || rounded < std::numeric_limits<std::int16_t>::min() ||
      rounded > std::numeric_limits<std::int16_t>::max()) {
    throw platform::RuntimeError(platform::errc::kOverflow);
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace

void ReadSessionLines(platform::TextLines& config, dropfiles::DoorSession& session) {
  config.ReadLine();  // the drop-file path: there is none in local mode
  session.BbsName = std::string(platform::TrimRight(config.ReadLine()));
  session.SysopFirstName = config.ReadLine();
  session.SysopLastName = config.ReadLine();
  session.SysopName = std::string(platform::Trim(session.SysopFirstName)) + " " +
                      std::string(platform::Trim(session.SysopLastName));
}

GameConfig ReadGameLines(platform::TextLines& config) {
  GameConfig game;
  game.playsPerDay = config.ReadLine();
  game.reservedNumber = ReadNumberLine(config);
  game.minPlaysForScoreboard = ToShort(ReadNumberLine(config));
  return game;
}

double PlaysPerDayLimit(const GameConfig& config) {
  return platform::LeadingNumber(config.playsPerDay);
}

}  // namespace game
