// Playing the word game through a terminal, as a caller or the sysop does:
// the board read off the screen, the seven letters placed, the score worked
// out from the game's letter values and the example dictionary.
#pragma once

#include <set>
#include <string>

#include "support/door_run.h"

namespace testsupport {

// The door directory a board or a sysop sets up: the example configuration,
// dictionary and help text copied into `directory`, the configuration's
// first line replaced by `dropFileLine` when it is not empty.
void PrepareDoorDirectory(const std::string& directory, const std::string& dropFileLine = "");

// A board's 52-line DOOR.SYS for Ada Caller on COM1 at 38400, with ANSI
// colour and `minutes` left (line 19); the lines the door does not read
// are empty.
std::string SerialDoorSys(int minutes);

// The words of the example dictionary.
std::set<std::string> ExampleDictionary();

// Whether the board is on the screen with a dealt letter in the "Ltr" box.
bool BoardShown(DoorRun& door);
// Waits for that.
bool BoardReady(DoorRun& door);

// Places the dealt letters 1 1 1 2 2 3 3, reading each off the screen; the
// seven letters in the order dealt.
std::string PlayRound(DoorRun& door);
// One of those moves (0 to 6): the dealt letter read off the screen, its
// key pressed, and the letter waited for on its square; the letter.
inline constexpr int kRoundMoves = 7;
char PlaceLetter(DoorRun& door, int move);

// A round's total: word 1 once, word 2 twice, word 3 three times, a word
// not in the dictionary nothing. The words of letters l are l[0..2],
// l[2..4], l[4..6].
int RoundTotal(const std::string& letters, const std::set<std::string>& dictionary);
int WordValue(const std::string& word, const std::set<std::string>& dictionary);

// The plays this month of a player, as the player file in `directory`
// holds them (" 1  "); "no record" when the name is not there.
std::string PlaysOf(const std::string& directory, const std::string& name);

// A player's record as the door stores it in QLEXOR.USR: the name, one play
// today on 14 March 2024, the best round, the plays and the points of the
// month.
std::string StoredPlayer(const std::string& name, int best, int plays, int points);

// " 25" for 25, "-3" for -3, as the game writes numbers.
std::string NumberText(int n);

}  // namespace testsupport
