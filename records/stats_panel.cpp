#include "records/stats_panel.h"

#include <cmath>

#include "doorkit/boxit.h"
#include "platform/text.h"

namespace records {
namespace {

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
  doorkit::ShowAt(door, message, 20, 4,
                  "#PLAYS) Today:" + record.PlaysToday + " of " + std::string(playsPerDay));
  doorkit::ShowAt(door, message, 20, 31, "Total:" + record.TotalPlays);
  doorkit::ShowAt(door, message, 21, 4, "POINTS)  High:" + record.HighPoints);
  doorkit::ShowAt(door, message, 21, 31,
                  "  Avg:" + platform::SingleNumberText(PanelAverage(record)));
}

}  // namespace records
