#include "dropfiles/drop_file_kinds.h"

#include "dropfiles/callinfo.h"
#include "dropfiles/door_sys.h"
#include "dropfiles/dorinfo.h"
#include "dropfiles/gtuser.h"

namespace dropfiles {

namespace {

// USERINFO.DAT: the board's DOOR.SYS beside it first, then USERINFO.DAT.
[[maybe_unused]] void ReadDoorSysThenUserInfo(DoorSession& session, const ReaderContext& context) {
  const std::string userInfoPath = session.DropFilePath;
  session.DropFilePath = SiblingDoorSysPath(userInfoPath);
  ReadDoorSys(session, context);
  session.DropFilePath = userInfoPath;
  // ReadUserInfo(session, context);
}

// In the order of the type codes. A reader or writer still missing is
// nullptr.
constexpr DropFileKind kKinds[] = {
    {DropFileType::kPcboardSys, "PCBOARD.SYS", nullptr, nullptr},
    {DropFileType::kUsersSys, "USERS.SYS", nullptr, nullptr},
    {DropFileType::kDoorSys, "DOOR.SYS", ReadDoorSys, WriteDoorSys},
    {DropFileType::kCallInfo, "CALLINFO.BBS", ReadCallInfo, WriteCallInfo},
    {DropFileType::kDorinfo, "DORINFOx.DEF", ReadDorinfo, WriteDorinfo},
    {DropFileType::kSfDoors, "SFDOORS.DAT", nullptr, nullptr},
    {DropFileType::kUserInfo, "USERINFO.DAT", nullptr, nullptr},
    {DropFileType::kGtUser, "GTUSER.BBS", ReadGtUser, nullptr},  // never written back
    {DropFileType::kTriBbs, "TRIBBS.SYS", nullptr, nullptr},
};

}  // namespace

const DropFileKind* KindOf(DropFileType type) {
  for (const DropFileKind& kind : kKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

bool ReadDropFile(DropFileType type, DoorSession& session, const ReaderContext& context) {
  const DropFileKind* kind = KindOf(type);
  if (kind == nullptr || kind->reader == nullptr) return false;
  kind->reader(session, context);
  return true;
}

std::string SiblingDoorSysPath(std::string_view userInfoPath) {
  const std::size_t keep = userInfoPath.size() >= 12 ? userInfoPath.size() - 12 : 0;
  return std::string(userInfoPath.substr(0, keep)) + "DOOR.SYS";
}

}  // namespace dropfiles
