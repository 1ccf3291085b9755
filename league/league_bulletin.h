// The league's bulletins, beside the door's own and in their style:
// "QLEAGUEG" with ANSI colour codes and "QLEAGUE" without, the table of this
// month; "QLEAGUEG.Old" and "QLEAGUE.Old", the table of last month. 22
// lines each: the league, the month's best round, the ten best players by
// average with their boards, the minimum plays and the time of the update.
//
// Names come from other boards: control codes and DEL in them are shown as
// "?", and every name is cut to its column.
#pragma once

#include <string>
#include <string_view>

#include "league/table.h"
#include "platform/clock.h"

namespace league {

inline constexpr std::string_view kColourBulletin = "QLEAGUEG";
inline constexpr std::string_view kPlainBulletin = "QLEAGUE";
inline constexpr std::string_view kOldColourBulletin = "QLEAGUEG.Old";
inline constexpr std::string_view kOldPlainBulletin = "QLEAGUE.Old";

inline constexpr std::size_t kTablePlaces = 10;

// The 22 lines of a bulletin, each ended by CR LF.
std::string LeagueBulletinText(const LeagueTable& table, std::string_view leagueName,
                               int minimumPlays, const platform::LocalTime& updated,
                               bool colour);

// "March 2026"
std::string MonthName(YearMonth month);

// A text from outside as a bulletin shows it: control codes and DEL as
// "?", at most `most` bytes.
std::string ShownText(std::string_view text, std::size_t most);

}  // namespace league
