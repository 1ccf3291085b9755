// "WEB DIRECTORY", the command word of the board's timed event that puts the
// month's standings on the board's web site: DIRECTORY/index.html and
// DIRECTORY/standings.json (standings_page.h), written from the door
// directory's bulletins, lists and league, each file replaced whole.
#pragma once

#include <optional>
#include <string_view>

#include "league/commands.h"
#include "platform/clock.h"

namespace web {

// Answers the command line when its first word is "WEB" (in any case); the
// rest of the line is the directory, its letters as given. Exit status 1,
// with a message and neither file changed, when the directory is missing,
// the door's files cannot be read or a file cannot be written. Nothing for
// any other command line.
std::optional<league::WordAnswer> AnswerWebWord(std::string_view commandTail,
                                                const platform::Clock& clock);

}  // namespace web
