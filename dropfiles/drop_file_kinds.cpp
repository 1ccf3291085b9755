#include "dropfiles/drop_file_kinds.h"

#include "dropfiles/callinfo.h"
#include "dropfiles/door32_sys.h"
#include "dropfiles/door_sys.h"
#include "dropfiles/dorinfo.h"
#include "dropfiles/gtuser.h"
#include "dropfiles/pcboard.h"
#include "dropfiles/sfdoors.h"
#include "dropfiles/tribbs.h"
#include "dropfiles/userinfo.h"
#include "platform/error.h"

namespace dropfiles {

namespace {

// USERINFO.DAT: the board's DOOR.SYS beside it first, then USERINFO.DAT.
void ReadDoorSysThenUserInfo(DoorSession& session, const ReaderContext& context) {
  const std::string userInfoPath = session.DropFilePath;
  session.DropFilePath = SiblingDoorSysPath(userInfoPath);
  ReadDoorSys(session, context);
  session.DropFilePath = userInfoPath;
  ReadUserInfo(session, context);
}

// In the order of the type codes.
constexpr DropFileKind kKinds[] = {
    {DropFileType::kPcboardSys, ReadPcboardSys, WritePcboardSys},
    {DropFileType::kUsersSys, ReadUsersSys, WriteUsersSys},
    {DropFileType::kDoorSys, ReadDoorSys, WriteDoorSys},
    {DropFileType::kCallInfo, ReadCallInfo, WriteCallInfo},
    {DropFileType::kDorinfo, ReadDorinfo, WriteDorinfo},
    {DropFileType::kSfDoors, ReadSfDoors, WriteSfDoors},
    // Only USERINFO.DAT is written back; the DOOR.SYS stays as the board left it.
    {DropFileType::kUserInfo, ReadDoorSysThenUserInfo, WriteUserInfo},
    {DropFileType::kGtUser, ReadGtUser, nullptr},  // never written back
    {DropFileType::kTriBbs, ReadTriBbs, WriteTriBbs},
    {DropFileType::kDoor32Sys, ReadDoor32Sys, WriteDoor32Sys},
};

}  // namespace

const DropFileKind* KindOf(DropFileType type) {
  for (const DropFileKind& kind : kKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

void ReadDropFile(DropFileType type, DoorSession& session, const ReaderContext& context) {
  const DropFileKind* kind = KindOf(type);
  if (kind == nullptr) throw platform::RuntimeError(platform::errc::kIllegalFunctionCall);
  kind->reader(session, context);
}

std::string SiblingDoorSysPath(std::string_view userInfoPath) {
  const std::size_t keep = userInfoPath.size() >= 12 ? userInfoPath.size() - 12 : 0;
  return std::string(userInfoPath.substr(0, keep)) + "DOOR.SYS";
}

}  // namespace dropfiles
