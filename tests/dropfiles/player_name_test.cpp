// The player's name: the caller's real name as the drop file gives it, or,
// when the sysop asks for handles, the handle the file carries (the real
// name where it carries none). Real files boards wrote, read by their readers.
#include "dropfiles/player_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/drop_file_kinds.h"
#include "platform/error.h"
#include "support/drop_file_fixture.h"

namespace {

using dropfiles::DropFileType;
using dropfiles::PlayerNameSource;

struct BoardFile {
  const char* sample;    // under the samples' folder
  const char* diskName;  // as the board names it beside the others
};

struct Case {
  const char* name;
  DropFileType type;
  std::vector<BoardFile> files;  // the last one is the file the configuration names
  const char* realName;
  const char* handleName;  // the player's name with handles asked for
};

class PlayerName : public testsupport::DropFileFixture {
 protected:
  std::string ReadAndChoose(const Case& c, PlayerNameSource source) {
    for (const BoardFile& f : c.files) {
      PutDropFile(f.diskName, FileBytes(std::string(QL_DROPFILE_SAMPLES) + "/" + f.sample));
    }
    dropfiles::ReadDropFile(c.type, session, Context());
    dropfiles::ChoosePlayerName(session, source);
    return session.UserName;
  }
};

TEST_F(PlayerName, TheHandleWhereTheFileCarriesOneTheRealNameOtherwise) {
  const Case cases[] = {
      {"Door32SysLine7", DropFileType::kDoor32Sys,
       {{"DOOR32.SYS/ec2game-talisman.sys", "DOOR32.SYS"}}, "Mason Green", "Zzzzrrr"},
      {"DoorSysLine36", DropFileType::kDoorSys,
       {{"DOOR.SYS/mg-advent-lowercase-crlf-yyyy.sys", "DOOR.SYS"}}, "Robbie Whiting",
       "j0hnny a1pha"},
      {"DoorSysHandleInOtherCase", DropFileType::kDoorSys,
       {{"DOOR.SYS/cycon-odyssey-52line.sys", "DOOR.SYS"}}, "CORPORAL CLEGG", "Corporal Clegg"},
      {"UserInfoDatLine15", DropFileType::kUserInfo,
       {{"DOOR.SYS/DOCEXAMPLE-gap-doorsys-52line.sys", "DOOR.SYS"},
        {"USERINFO.DAT/DOCEXAMPLE-wildcat30-wc30rec-18line.dat", "USERINFO.DAT"}},
       "Jim Harrer", "THEBOSS"},
      {"TriBbsSysTwentyLinesLine19", DropFileType::kTriBbs,
       {{"TRIBBS.SYS/DOCEXAMPLE-tribbs-doc-via-citadel-20line.sys", "TRIBBS.SYS"}}, "Mark Goodwin",
       "Programmer"},
      {"TriBbsSysEighteenLinesHasNoHandle", DropFileType::kTriBbs,
       {{"TRIBBS.SYS/DOCEXAMPLE-swag-jsdoor-18line.sys", "TRIBBS.SYS"}}, "Sean Laurent",
       "Sean Laurent"},
      {"DorinfoDefHasNoHandle", DropFileType::kDorinfo,
       {{"DORINFO1.DEF/DOCEXAMPLE-synchronet-wiki-13line.def", "DORINFO1.DEF"}}, "Jose Canseco",
       "Jose Canseco"},
      {"CallInfoBbsHasNoHandle", DropFileType::kCallInfo,
       {{"CALLINFO.BBS/DOCEXAMPLE-wildcat-synchronet-wiki-36line.bbs", "CALLINFO.BBS"}},
       "Jim Harrer", "Jim Harrer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const PlayerNameSource source : {PlayerNameSource::kRealName, PlayerNameSource::kHandle}) {
      session = {};
      EXPECT_EQ(ReadAndChoose(c, source),
                source == PlayerNameSource::kHandle ? c.handleName : c.realName);
    }
  }
}

// A handle line that is empty or blank leaves the real name. (A DOOR32.SYS
// that ends before its handle line ends before the minutes left too, and is
// not read at all.)
TEST_F(PlayerName, ABlankOrMissingHandleLeavesTheRealName) {
  const std::string lines1to6 = "2\n9\n38400\nBoard\n1\nAda Lovelace\n";
  const std::string rest = "10\n60\n1\n1\n";
  for (const std::string& bytes : {lines1to6 + "\n" + rest, lines1to6 + "   \n" + rest}) {
    session = {};
    PutDropFile("DOOR32.SYS", bytes);
    dropfiles::ReadDropFile(DropFileType::kDoor32Sys, session, Context());
    dropfiles::ChoosePlayerName(session, PlayerNameSource::kHandle);
    EXPECT_EQ(session.UserName, "Ada Lovelace");
  }
  session = {};
  PutDropFile("DOOR32.SYS", lines1to6);
  EXPECT_THROW(dropfiles::ReadDropFile(DropFileType::kDoor32Sys, session, Context()),
               platform::RuntimeError);
}

}  // namespace
