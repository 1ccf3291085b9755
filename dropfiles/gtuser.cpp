#include "dropfiles/gtuser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/text_drop_file.h"
#include "platform/config_layout.h"
#include "platform/error.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

constexpr int kCutFields = 9;  // fields 1 to 9 each end at a blank
constexpr int kDateField = 7;
constexpr std::size_t kLogonTimeWidth = 5;

// The line cut at its blanks: Field(k) is the text between the blanks that
// end fields k - 1 and k, stripped.
class GtUserFields {
 public:
  // Every one of the nine blanks must be there: a field without its end
  // cannot be cut out (illegal function call).
  explicit GtUserFields(std::string_view line) : line_(line) {
    std::size_t from = 0;
    for (int k = 1; k <= kCutFields; ++k) {
      // The date field is never ended by the character right after the blank
      // before it.
      if (k == kDateField) ++from;
      ends_[k - 1] = line.find(' ', from);
      if (ends_[k - 1] == std::string_view::npos) {
        throw platform::RuntimeError(platform::errc::kIllegalFunctionCall);
      }
      from = ends_[k - 1] + 1;
    }
  }
  // Fields 2 to 9.
  std::string Field(int k) const {
    const std::size_t begin = ends_[k - 2] + 1;
    return std::string(platform::Trim(line_.substr(begin, ends_[k - 1] - begin)));
  }

 private:
  std::string_view line_;
  std::array<std::size_t, kCutFields> ends_{};
};

// Field 5: the connect speed, after the port speed and a comma when the
// field gives both ("19200,2400").
void ReadSpeeds(DoorSession& s, const std::string& field) {
  const std::size_t comma = field.find(',');
  s.ConnectSpeed = comma == std::string::npos ? field : field.substr(comma + 1);
  if (field.find("LOCAL") != std::string::npos) MakeLocal(s);
}

// The minutes left: the smaller of the two allowances less the minutes since
// the logon (across midnight).
std::int16_t MinutesLeftOf(const std::string& allowedA, const std::string& allowedB,
                           std::int16_t logonMinute, const platform::LocalTime& now) {
  const int gone = platform::MinutesBetween(logonMinute, platform::MinutesSinceMidnight(now));
  const std::int64_t left = std::int64_t{std::min(Int32Of(allowedA), Int32Of(allowedB))} - gone;
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(
      left, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

void ReadGtUserConfigurationLines(DoorSession& session, platform::TextLines& config) {
  const platform::ConfigGtUserLines lines = platform::ReadConfigGtUserLines(config);
  if (lines.comPort) {
    const std::int64_t port = platform::LeadingInteger(*lines.comPort);
    session.ComPort = static_cast<std::int16_t>(port < 1 ? 1 : port > 15 ? 15 : port);
  }
  if (lines.node) {
    const std::int64_t node = platform::LeadingInteger(*lines.node);
    session.Node = static_cast<std::int16_t>(node < 1 ? 1 : node > 32767 ? 32767 : node);
  }
}

std::int32_t GtUserSecurityOf(char securityClass) {
  if (securityClass >= '0' && securityClass <= '9') return 62 - (securityClass - '0');
  if (securityClass >= 'A' && securityClass <= 'Z') return 52 - (securityClass - 'A');
  if (securityClass >= 'a' && securityClass <= 'z') return 26 - (securityClass - 'a');
  return 63;
}

void ReadGtUser(DoorSession& session, const ReaderContext& context) {
  session.DropFileType = DropFileType::kGtUser;
  RequireDropFile(session.DropFilePath, location::kGtUser, context.dropFileNotice);
  // Kept as read, as every text drop file is, though it never goes back.
  session.DropFileAsRead = DropFileLines::Read(session.DropFilePath);
  const std::string line = session.DropFileAsRead.Line(1);
  const GtUserFields fields(line);
  session.SecurityLevel = GtUserSecurityOf(line.front());
  session.UserFirstName = fields.Field(2);
  // A lone ";" stands for no last name.
  const std::string lastName = fields.Field(3) == ";" ? " " : fields.Field(3);
  session.UserName = session.UserFirstName + " " + lastName;
  ReadSpeeds(session, fields.Field(5));
  if (fields.Field(6) == "ANSI") session.ColourAllowed = true;
  session.LastDateOn = fields.Field(7);
  const platform::LocalTime now = context.clock.Now();
  SetLogonTime(session, line.substr(line.size() - kLogonTimeWidth), now);
  session.TimeLeftAtEntry = MinutesLeftOf(fields.Field(8), fields.Field(9), session.LogonMinute, now);
  session.ScreenDisplay = true;
  // No node line in the configuration, or one below 1: node 1.
  session.Node = std::max<std::int16_t>(1, session.Node);
}

}  // namespace dropfiles
