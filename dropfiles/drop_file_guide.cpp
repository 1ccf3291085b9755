/*
 * A fixed table gives, for each drop-file type, the place where that kind keeps the caller's name,
 * handle, minutes left and ANSI flag, and GuideOf looks up a row by its type.
 */
#include "dropfiles/drop_file_guide.h"

namespace dropfiles {

namespace {

// Line fills only the line number and Words fills only the words, so Carried() is true for either
// one; kNotCarried fills neither, so its Carried() is false.
constexpr ValuePlace Line(int n) { return {.line = n}; }
constexpr ValuePlace Words(std::string_view where) { return {.where = where}; }
constexpr ValuePlace kNotCarried{};

// In the order of the type codes; USERINFO.DAT's lines are its own, read
// after the DOOR.SYS beside it.
constexpr DropFileGuide kGuides[] = {
    {DropFileType::kPcboardSys, "PCBOARD.SYS", Words("the caller's name in PCBOARD.SYS"),
     kNotCarried, Words("the minutes left in PCBOARD.SYS"), kNotCarried},
    {DropFileType::kUsersSys, "USERS.SYS", Words("the caller's name in USERS.SYS"),
     Words("the alias in USERS.SYS"), Words("the minutes left in PCBOARD.SYS"), kNotCarried},
    {DropFileType::kDoorSys, "DOOR.SYS", Line(10), Line(36), Line(19), kNotCarried},
    {DropFileType::kCallInfo, "CALLINFO.BBS", Line(1), kNotCarried, Line(5), kNotCarried},
    {DropFileType::kDorinfo, "DORINFOx.DEF", Words("lines 7 and 8, first and last name"),
     kNotCarried, Line(12), kNotCarried},
    {DropFileType::kSfDoors, "SFDOORS.DAT", Line(2), kNotCarried, Line(7), Line(10)},
    {DropFileType::kUserInfo, "USERINFO.DAT", Line(1), Line(15), Line(8), kNotCarried},
    {DropFileType::kGtUser, "GTUSER.BBS", Words("the first and last name on its line"),
     kNotCarried, Words("its two allowances less the minutes since the logon"), kNotCarried},
    {DropFileType::kTriBbs, "TRIBBS.SYS", Line(2), Line(19), Line(7), Line(6)},
    {DropFileType::kDoor32Sys, "DOOR32.SYS", Line(6), Line(7), Line(9), Line(10)},
};

}  // namespace

// This is a linear scan of the ten rows. The pointer it returns points into the static table and
// stays valid for the life of the program. Types 0 and 5 have no row, so they give nullptr.
const DropFileGuide* GuideOf(DropFileType type) {
  for (const DropFileGuide& guide : kGuides) {
    if (guide.type == type) return &guide;
  }
  return nullptr;
}

}  // namespace dropfiles
