#include "game/stats_panel.h"

#include <cmath>

#include "doorkit/boxit.h"
#include "doorkit/display.h"
#include "doorkit/kit_modes.h"
#include "platform/text.h"

namespace game {
namespace {

// Where the total plays stand on the panel's first line.
constexpr int kTotalColumn = 31;

// The figures: colour 16 is outside the palette, so shown bright white.
constexpr TextStyle kFigureStyle{.foreground = 16, .background = doorkit::kMagenta};

doorkit::BoxStyle PanelBox() {
  return {.style = doorkit::BoxFrame::kSingle, .frameForeground = doorkit::kWhite,
          .frameBackground = doorkit::kMagenta, .fillForeground = doorkit::kCyan,
          .fillBackground = doorkit::kMagenta, .fillCharacter = ' ',
          .shadowColour = doorkit::kNoShadow, .title = "User Statistics",
          .titleForeground = doorkit::kBlack, .titleBackground = doorkit::kWhite};
}

}  // namespace

float PanelAverage(const records::PlayerRecord& record) {
  const double plays = platform::LeadingNumber(record.TotalPlays);
  if (!(plays > 1)) return 0.0F;
  const double points = platform::LeadingNumber(record.TotalPoints);
  return static_cast<float>(std::floor(points / (plays - 1) * 100) / 100);
}

void DrawStatisticsPanel(GameScreen& screen, const records::PlayerRecord& record,
                         std::string_view playsPerDay) {
  doorkit::BOXIT(screen.Door(), 19, 2, 22, 44, PanelBox());
  // The fields as read from the player file, under the rule for what a
  // stored text may bring to the terminal.
  const std::string plays = "#PLAYS) Today:" + platform::SafeName(record.PlaysToday) + " of " +
                            std::string(playsPerDay);
  // The plays line ends before "Total:" however long the configuration's
  // plays-per-day line is.
  screen.ShowAt(20, 4, plays.substr(0, kTotalColumn - 1 - 4), kFigureStyle);
  screen.ShowAt(20, kTotalColumn, "Total:" + platform::SafeName(record.TotalPlays), kFigureStyle);
  screen.ShowAt(21, 4, "POINTS)  High:" + platform::SafeName(record.HighPoints), kFigureStyle);
  screen.ShowAt(21, 31, "  Avg:" + platform::SingleNumberText(PanelAverage(record)),
                kFigureStyle);
}

}  // namespace game
