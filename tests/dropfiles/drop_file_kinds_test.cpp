// The table of drop-file kinds: start-up knows each kind by the end of the
// drop file's path, and no name is claimed by two kinds, so that the order
// of the table (the usage's) chooses nothing; each kind is found by its
// type and has a location code of its own, so that the error log names
// one place.
#include "dropfiles/drop_file_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "platform/text.h"

namespace {

using dropfiles::DropFileType;

// The one kind that claims the path; fails when none does, or another
// claims it too.
void ExpectClaimedAlone(const std::string& path, DropFileType type) {
  SCOPED_TRACE(path);
  const dropfiles::DropFileKind* kind = dropfiles::KindForPath(path);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->type, type);
  const std::string upper = platform::UpperCase(path);
  for (const dropfiles::DropFileKind& other : dropfiles::DropFileKinds()) {
    if (&other != kind) EXPECT_FALSE(other.match.Matches(upper)) << other.name;
  }
}

TEST(DropFileKinds, EachNameIsClaimedByItsKindAlone) {
  // Each kind's own name (DORINFO1.DEF for DORINFOx.DEF), on a DOS path and
  // in small letters on a Linux one.
  for (const dropfiles::DropFileKind& kind : dropfiles::DropFileKinds()) {
    std::string name(kind.name);
    std::replace(name.begin(), name.end(), 'x', '1');
    ExpectClaimedAlone("C:\\BBS\\NODE1\\" + name, kind.type);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    ExpectClaimedAlone("/bbs/node1/" + lower, kind.type);
  }
  // A name inside another, a DORINFO without its number, a DORINFO folder.
  ExpectClaimedAlone("/bbs/PCBUSERS.SYS", DropFileType::kUsersSys);
  ExpectClaimedAlone("/bbs/MYDOOR.SYS", DropFileType::kDoorSys);
  ExpectClaimedAlone("/bbs/node1/dorinfo.def", DropFileType::kDorinfo);
  ExpectClaimedAlone("/bbs/DORINFO/DOOR.SYS", DropFileType::kDoorSys);
  ExpectClaimedAlone("/bbs/DORINFO/DOOR32.SYS", DropFileType::kDoor32Sys);
  for (const char* path : {"C:\\BBS\\CHAIN.TXT", "", "DORINFO1.DEF.BAK", "/bbs/door.sys/x"}) {
    EXPECT_EQ(dropfiles::KindForPath(path), nullptr) << path;
  }
}

TEST(DropFileKinds, EachKindIsFoundByItsTypeAndNamesAPlaceOfItsOwn) {
  std::set<int> locations;
  for (const dropfiles::DropFileKind& kind : dropfiles::DropFileKinds()) {
    SCOPED_TRACE(std::string(kind.name));
    EXPECT_EQ(dropfiles::KindOf(kind.type), &kind);
    EXPECT_NE(kind.read, nullptr);
    EXPECT_TRUE(locations.insert(kind.location).second) << kind.location;
  }
  EXPECT_EQ(dropfiles::KindOf(DropFileType::kNone), nullptr);
  EXPECT_EQ(dropfiles::KindOf(static_cast<DropFileType>(5)), nullptr);
}

// The names as the check lists them to a sysop whose configuration names
// no kind the door reads.
TEST(DropFileKinds, NamesInTheUsagesOrder) {
  EXPECT_EQ(dropfiles::KindNames(", ", " or "),
            "DOOR.SYS, DOOR32.SYS, PCBOARD.SYS, USERS.SYS, CALLINFO.BBS, DORINFOx.DEF, "
            "SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS or TRIBBS.SYS");
}

}  // namespace
