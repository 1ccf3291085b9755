/*
 * These are the rules the readers share: a port becomes ComPort or a local session, CALLINFO.BBS
 * speed codes map to speeds, and a text drop file is guarded and read. A missing, irregular or
 * short file shows the console notice and then throws a run-time error carrying the reader's
 * location code.
 */
#include "dropfiles/drop_file_reader.h"

#include "platform/error.h"
#include "platform/file_entries.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

// The connect-speed codes of CALLINFO.BBS and the speeds they stand for.
struct SpeedCode {
  std::string_view code;
  std::string_view speed;
};
constexpr SpeedCode kSpeedCodes[] = {
    {"0", "2400"}, {"1", "300"}, {"2", "1200"}, {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"},
};

}  // namespace

void MakeLocal(DoorSession& session) {
  session.ConnectSpeed = "LOCAL";
  session.LocalMode = true;
}

void ApplyPortText(DoorSession& session, std::string_view portText) {
  // A text shorter than three characters cannot hold the "COM" prefix, so it throws. Otherwise the
  // rest of the text is parsed, so "COM1:" leaves "1:".
  if (portText.size() < 3) throw platform::RuntimeError(platform::errc::kIllegalFunctionCall);
  ApplyPortNumber(session, portText.substr(3));
}

void ApplyPortNumber(DoorSession& session, std::string_view line) {
  // The number is rounded as it is stored; only 1 to 15 name a port.
  const double number = platform::LeadingNumber(line);
  // The number is rounded half to even: 14.5 gives port 14, while 15.5 gives 16 and so a local
  // session. Zero, negatives, and anything from 100 up give 0.
  const std::int64_t port = number > 0 && number < 100 ? platform::RoundHalfEven(number) : 0;
  if (port >= 1 && port <= 15) {
    session.ComPort = static_cast<std::int16_t>(port);
    return;
  }
  session.ComPort = 0;
  MakeLocal(session);
}

std::string ConnectSpeedFromCode(std::string_view code) {
  for (const SpeedCode& entry : kSpeedCodes) {
    if (entry.code == code) return std::string(entry.speed);
  }
  // An unknown code, such as "14400", comes back unchanged.
  return std::string(code);
}

void RequireDropFile(std::string_view path, int locationCode,
                     const std::function<void()>& notice) {
  if (platform::FileReadable(path)) return;
  if (notice) notice();
  // A path that exists but is not a regular file gets the access error. A missing path, or a
  // regular file that cannot be read, gets file-not-found.
  const bool notAFile = platform::FileExists(path) && !platform::IsRegularFile(path);
  throw platform::RuntimeError(
      notAFile ? platform::errc::kFileAccessError : platform::errc::kFileNotFound, locationCode);
}

DropFileLines ReadTextDropFile(std::string_view path, const TextDropFileForm& form,
                               const std::function<void()>& notice) {
  RequireDropFile(path, form.location, notice);
  DropFileLines lines = DropFileLines::Read(path, form.blanks);
  // A file with exactly linesNeeded lines is enough, and any extra lines stay in what is returned.
  if (lines.Count() >= form.linesNeeded) return lines;
  if (notice) notice();
  throw platform::RuntimeError(platform::errc::kInputPastEnd, form.location);
}

}  // namespace dropfiles
