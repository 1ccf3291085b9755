#include "records/stats_panel.h"

#include <cmath>

#include "doorkit/boxit.h"
#include "platform/text.h"

namespace records {
namespace {

// Where the total plays stand on the panel's first line.
constexpr int kTotalColumn = 31;

doorkit::BoxStyle PanelBox() {
  return {.style = 1, .frameForeground = 7, .frameBackground = 5, .fillForeground = 3,
          .fillBackground = 5, .fillCharacter = ' ', .shadowColour = -1,
          .title = "User Statistics", .titleForeground = 0, .titleBackground = 7};
}

}  // namespace

float PanelAverage(const PlayerRecord& record) {
  const double plays = platform::LeadingNumber(record.TotalPlays);
  if (!(plays > 1)) return 0.0F;
  const double points = platform::LeadingNumber(record.TotalPoints);
  return static_cast<float>(std::floor(points / (plays - 1) * 100) / 100);
}

void DrawStatisticsPanel(doorkit::Door& door, doorkit::ScreenMessage& message,
                         const PlayerRecord& record, std::string_view playsPerDay) {
  doorkit::BOXIT(door, 19, 2, 22, 44, PanelBox());
  message.background = 5;
  message.foreground = 16;
  // The plays line ends before "Total:" however long the configuration's
  // plays-per-day line is.
  // The fields as read from the player file, under the rule for what a
  // stored text may bring to the terminal.
  const std::string plays = "#PLAYS) Today:" + platform::SafeName(record.PlaysToday) + " of " +
                            std::string(playsPerDay);
  doorkit::ShowAt(door, message, 20, 4, plays.substr(0, kTotalColumn - 1 - 4));
  doorkit::ShowAt(door, message, 20, kTotalColumn,
                  "Total:" + platform::SafeName(record.TotalPlays));
  doorkit::ShowAt(door, message, 21, 4, "POINTS)  High:" + platform::SafeName(record.HighPoints));
  doorkit::ShowAt(door, message, 21, 31,
                  "  Avg:" + platform::SingleNumberText(PanelAverage(record)));
}

}  // namespace records
