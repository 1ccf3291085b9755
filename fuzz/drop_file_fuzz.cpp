// A text drop file of one kind, read from the fuzzer's bytes and written
// back, as start-up and the door's exit do. The file's name comes from the
// build (QL_FUZZ_FILE) and picks the kind, as it does at start-up. A file
// the reader took goes back with every line it had, each ended as the board
// ended it, and with the Ctrl-Z that ended it.
#include <cstdint>
#include <cstdlib>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/write_back.h"
#include "fuzz/fuzz_input.h"

namespace {

// A board's DOOR.SYS, for a kind that reads the one beside it first
// (USERINFO.DAT; no kind reads another file first).
constexpr const char* kDoorSys =
    "COM1:\r\n2400\r\n8\r\n1\r\n19200\r\nY\r\nY\r\nY\r\nY\r\nRick Greer\r\nLewisville, Tx.\r\n"
    "214 221-7814\r\n214 221-7814\r\nPASSWORD\r\n110\r\n1456\r\n03/14/88\r\n7560\r\n126\r\nGR\r\n"
    "23\r\nY\r\n1,2,3,4,5,6,7\r\n7\r\n01/01/99\r\n1\r\nY\r\n0\r\n0\r\n0\r\n999999\r\n10/22/88\r\n"
    "G:\\GAP\\MAIN\r\nG:\\GAP\\GEN\r\nMichael\r\nStud\r\n00:05\r\nY\r\nN\r\nY\r\n14\r\n10\r\n"
    "07/07/90\r\n14:32\r\n07:30\r\n6\r\n3\r\n23456\r\n76329\r\nA File Sucker\r\n10\r\n10283\r\n";

// The file written back has every line the board wrote, each ended as the
// board ended it (a last line without an end gets one only when the format
// adds lines after it), every line the format adds, and the Ctrl-Z that
// ended the file.
void KeepsTheBoardsLines(const dropfiles::DropFileLines& asRead, const std::string& path) {
  const dropfiles::DropFileLines written = dropfiles::DropFileLines::Read(path);
  if (written.Count() < asRead.Count()) std::abort();
  if (written.EndOfFileMarks() != asRead.EndOfFileMarks()) std::abort();
  const int last = written.Count() == asRead.Count() ? asRead.Count() : asRead.Count() - 1;
  for (int n = 1; n <= last; ++n) {
    if (written.LineEnd(n) != asRead.LineEnd(n)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const dropfiles::DropFileKind* const kind = dropfiles::KindForPath(QL_FUZZ_FILE);
  if (kind == nullptr) std::abort();  // the build named a file no kind reads
  dropfiles::DoorSession session;
  session.DropFilePath = fuzz::PutFile(QL_FUZZ_FILE, fuzz::Text(data, size));
  if (kind->readFirst) {
    fuzz::PutFile(dropfiles::KindOf(kind->readFirst.type)->name, kDoorSys);
  }
  const dropfiles::ReaderContext context{
      .clock = fuzz::FixedClock(),
      .environment = [](std::string_view) { return std::string(); },
      .dropFileNotice = [] {},
  };
  bool read = false;
  fuzz::Expecting([&] { read = !dropfiles::ReadDropFile(*kind, session, context); });
  if (!read) return 0;
  // The minutes the session used change what goes back.
  session.TimeLeftMinutes = static_cast<std::int16_t>(session.TimeLeftMinutes - 3);
  bool written = false;
  fuzz::Expecting([&] {
    written = dropfiles::WriteBackDropFile(session, fuzz::FixedClock().Now()) ==
              dropfiles::WriteBackResult::kWritten;
  });
  if (written) KeepsTheBoardsLines(session.DropFileAsRead, session.DropFilePath);
  return 0;
}
