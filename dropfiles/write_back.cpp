#include "dropfiles/write_back.h"

namespace dropfiles {

namespace {

// Kinds of drop file the write-back knows. A writer still missing is
// nullptr: its drop file is left as the BBS wrote it.
struct KnownKind {
  DropFileType type;
  DropFileWriter writer;
};

constexpr KnownKind kKinds[] = {
    {DropFileType::kPcboardSys, nullptr},  // WritePcboardSys: users-file record, PCBOARD.SYS
    {DropFileType::kUsersSys, nullptr},    // WriteUsersSys: users-file record, PCBOARD.SYS, USERS.SYS
    {DropFileType::kDoorSys, nullptr},     // WriteDoorSys
    {DropFileType::kCallInfo, nullptr},    // WriteCallInfo
    {DropFileType::kDorinfo, nullptr},     // WriteDorinfo
    {DropFileType::kSfDoors, nullptr},     // WriteSfDoors
    {DropFileType::kUserInfo, nullptr},    // WriteUserInfo (its DOOR.SYS stays as read)
    {DropFileType::kTriBbs, nullptr},      // WriteTriBbs
    // Never written back: GTUSER.BBS, and code 5, which no reader sets.
    {DropFileType::kGtUser, nullptr},
    {static_cast<DropFileType>(5), nullptr},
};

const KnownKind* FindKind(DropFileType type) {
  for (const KnownKind& kind : kKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

}  // namespace

DropFileWriter WriterFor(DropFileType type) {
  const KnownKind* kind = FindKind(type);
  return kind ? kind->writer : nullptr;
}

WriteBackResult WriteBackDropFile(DoorSession& session, const platform::LocalTime& now) {
  const KnownKind* kind = FindKind(session.DropFileType);
  if (kind == nullptr) return WriteBackResult::kNotWritten;
  if (kind->writer == nullptr) return WriteBackResult::kNothingToWrite;
  kind->writer(session, now);
  return WriteBackResult::kWritten;
}

}  // namespace dropfiles
