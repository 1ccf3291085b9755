// "WEB DIRECTORY" from the board's timed event: the page and the JSON written
// into the directory from the door directory's files, or a message and exit
// status 1 with the files there left as they were.
#include "web/web_command.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "league/exchange.h"
#include "league/settings.h"
#include "platform/error.h"
#include "platform/event_wait.h"
#include "records/bulletins.h"
#include "records/high_score.h"
#include "records/standings.h"
#include "support/child_run.h"
#include "support/league_boards.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every test runs in a fresh temporary directory that is made the working directory, so the door's
// files, read and written by bare name, land there; the manual clock fixes the time at 14 March
// 2026, 04:05:06.
class WebWord : public ::testing::Test {
 protected:
  // A line that is not taken as the WEB word fails the test but still gives a default answer, so
  // the test's later checks run and report too.
  league::WordAnswer Answer(const std::string& line) {
    const std::optional<league::WordAnswer> answer = web::AnswerWebWord(line, clock);
    EXPECT_TRUE(answer) << line;
    return answer.value_or(league::WordAnswer{});
  }
  // A door directory after a round: Ada's 151 on the best-scores list.
  void PlayedMonth() {
    // The order matters: the high score file is prepared first, the month's plays are written, and
    // then the lists, champion and bulletins are made from them, so every file WEB reads exists
    // and belongs to one month.
    records::PrepareHighScoreFile(clock, "NEW", 1, [] {});
    testsupport::WriteDoorMonth(dir.path(), 3, {{"Ada", 2, 200, 151}, {"Grace", 1, 50, 50}});
    records::UpdateLists(clock, "Ada", "151", 1);
    records::UpdateChampion("Ada", "151");
    records::WriteBulletins(clock, 1);
  }

  testsupport::TempDir dir;
  // Declared after dir, so the temporary directory exists before it becomes the working directory.
  testsupport::ChangeDirectory here{dir.path()};
  // This time becomes the page's "written" stamp, 2026-03-14T04:05:06 in the JSON.
  platform::ManualClock clock{platform::LocalTime{2026, 3, 14, 4, 5, 6, 0.0}};
};

// No league is prepared here, so the page has only the door's block and the JSON's league member
// is null.
TEST_F(WebWord, WritesThePageAndTheJsonFromTheDoorsFiles) {
  PlayedMonth();
  fs::create_directory(dir.File("www"));
  const league::WordAnswer answer = Answer("WEB www");
  EXPECT_EQ(answer.exitStatus, 0) << answer.text;
  EXPECT_EQ(answer.text,
            "Wrote www/index.html and www/standings.json: the standings of March 2026\n");
  const std::string page = dir.Read("www/index.html");
  // "March 2026" comes from the month of the door's files.
  EXPECT_NE(page.find("Q-Lexor standings of March 2026"), std::string::npos);
  EXPECT_NE(page.find("Ada with high points of 151"), std::string::npos) << page;
  const std::string json = dir.Read("www/standings.json");
  EXPECT_NE(json.find("\"written\": \"2026-03-14T04:05:06\""), std::string::npos) << json;
  // Ada's 200 points over 2 plays give the average of 100, written as a whole number.
  EXPECT_NE(json.find("{\"place\": 1, \"name\": \"Ada\", \"average\": 100, \"plays\": 2}"),
            std::string::npos) << json;
  EXPECT_NE(json.find("{\"place\": 1, \"name\": \"Ada\", \"score\": 151}"), std::string::npos);
  EXPECT_NE(json.find("\"league\": null"), std::string::npos);
}

// The directory is the rest of the line, its letters as typed; the word may
// be in any case.
TEST_F(WebWord, TakesTheDirectoryAsTyped) {
  PlayedMonth();
  // The directory name holds a space, so the test shows that the whole rest of the line after the
  // word is taken, not just its next word.
  fs::create_directories(dir.File("Web Site/Q"));
  EXPECT_EQ(Answer("web Web Site/Q").exitStatus, 0);
  EXPECT_TRUE(dir.Exists("Web Site/Q/index.html"));
  EXPECT_TRUE(dir.Exists("Web Site/Q/standings.json"));
  // The word must stand alone: "WEBSITE" is not WEB, and any other word gives no answer, so
  // another handler can take the line.
  EXPECT_FALSE(web::AnswerWebWord("WEBSITE www", clock));
  EXPECT_FALSE(web::AnswerWebWord("LEAGUE", clock));
}

TEST_F(WebWord, GivesTheLeaguesTableWhenCallersSeeTheLeague) {
  std::vector<testsupport::TestBoard> boards(1);
  boards[0].id = "2:250/1";
  boards[0].name = "Lakeside";
  testsupport::PrepareLeagueDirectory(dir.path(), "Lake League", boards[0], boards);
  PlayedMonth();
  platform::PollWait wait;  // nothing holds the league's lock
  // One exchange writes the league's state and bulletin, which WEB then reads for its league part.
  league::Exchange(clock, wait, league::LoadSettings());
  fs::create_directory(dir.File("www"));
  const league::WordAnswer answer = Answer("WEB www");
  EXPECT_EQ(answer.exitStatus, 0) << answer.text;
  EXPECT_NE(answer.text.find("and the league \"Lake League\""), std::string::npos);
  EXPECT_NE(dir.Read("www/index.html").find("<pre id=\"league\">"), std::string::npos);
  const std::string json = dir.Read("www/standings.json");
  // The league table writes its average in hundredths, so Ada's 100 appears as 100.00, unlike the
  // door's list.
  EXPECT_NE(json.find("{\"place\": 1, \"name\": \"Ada\", \"boardId\": \"2:250/1\", \"board\": "
                      "\"Lakeside\", \"plays\": 2, \"average\": 100.00, \"best\": 151}"),
            std::string::npos)
      << json;
}

// Each case gives a test name, the line typed and a part of the expected message; played false
// leaves the door directory empty, and leagueSettings, when set, is written as the league's
// settings.
struct FailureCase {
  const char* name;
  const char* line;
  const char* says;
  bool played = true;
  const char* leagueSettings = nullptr;  // QLEAGUE.CFG and a league bulletin
};

class WebWordFails : public WebWord, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WebWordFails, SaysWhyAndLeavesTheFilesAsTheyWere) {
  if (GetParam().played) PlayedMonth();
  if (GetParam().leagueSettings) {
    dir.Write("QLEAGUE.CFG", GetParam().leagueSettings);
    dir.Write("QLEAGUEG", "\x1b[1;31;40mLeague\r\n");
  }
  fs::create_directory(dir.File("www"));
  // Each file gets known old contents, so the test can check that a failure leaves it exactly as
  // it was.
  dir.Write("www/index.html", "old page");
  dir.Write("www/standings.json", "old json");
  const league::WordAnswer answer = Answer(GetParam().line);
  EXPECT_EQ(answer.exitStatus, 1);
  EXPECT_TRUE(answer.text.starts_with("qlexor: ")) << answer.text;
  EXPECT_NE(answer.text.find(GetParam().says), std::string::npos) << answer.text;
  EXPECT_EQ(dir.Read("www/index.html"), "old page");
  EXPECT_EQ(dir.Read("www/standings.json"), "old json");
  // Only the two old files remain, so the failure leaves no stray or temporary file in the
  // directory.
  EXPECT_EQ(testsupport::Names(dir.File("www")),
            (std::set<std::string>{"index.html", "standings.json"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebWordFails,
    ::testing::Values(
        FailureCase{"NoDirectoryGiven", "WEB", "qlexor WEB DIRECTORY"},
        FailureCase{"DirectoryMissing", "WEB nowhere", "the directory nowhere is missing"},
        FailureCase{"DoorFilesMissing", "WEB www", "QLEXOR.HI", false},
        FailureCase{"LeagueSettingsBroken", "WEB www", "QLEAGUE.CFG", true, "Colour = red\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The page goes first: when it cannot be written (a directory in its
// place), neither file changes.
TEST_F(WebWord, APageThatCannotBeWrittenChangesNeitherFile) {
  PlayedMonth();
  // A directory in the page's place makes writing the page fail.
  fs::create_directories(dir.File("www/index.html"));
  dir.Write("www/standings.json", "old json");
  const league::WordAnswer answer = Answer("WEB www");
  EXPECT_EQ(answer.exitStatus, 1);
  EXPECT_NE(answer.text.find("cannot write www/index.html"), std::string::npos) << answer.text;
  // The JSON is written only after the page, so it keeps its old contents.
  EXPECT_EQ(dir.Read("www/standings.json"), "old json");
}

// The board's user may not write the web directory: exit status 1 and the
// reason, the old files whole, no temporary file left.
TEST_F(WebWord, ADirectoryTheBoardMayNotWriteIsAMessage) {
  PlayedMonth();
  fs::create_directory(dir.File("www"));
  dir.Write("www/index.html", "old page");
  // The files are opened to everyone so that the unprivileged child can still read the door's
  // files.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.is_regular_file()) fs::permissions(entry.path(), fs::perms(0666));
  }
  testsupport::OpenToEveryone(dir.path());
  // Mode 0555 lets the directory be read and entered but not written.
  chmod(dir.File("www").c_str(), 0555);
  // The check runs in an unprivileged child, where the mode takes effect; the child throws on a
  // wrong answer, so an outcome of 0 means it saw status 1 and the reason.
  const int outcome = testsupport::ErrorInChild(
      [&] {
        const league::WordAnswer answer = Answer("WEB www");
        const bool told = answer.text.find("cannot write www/index.html") != std::string::npos;
        if (answer.exitStatus != 1 || !told) throw platform::RuntimeError(5, 0, answer.text);
      },
      {.unprivileged = true});
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(dir.Read("www/index.html"), "old page");
  EXPECT_EQ(testsupport::Names(dir.File("www")), (std::set<std::string>{"index.html"}));
}

}  // namespace
