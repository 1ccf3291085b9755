/*
 * Reads the configuration file's lines in file order from a shared TextLines reader and turns a
 * line's text into a value. Each reader consumes lines, so callers go session lines first, then
 * the GTUSER.BBS port and node if that form is used, then the game's lines. ConfigText and
 * ConfigNumber only shape text already read.
 */
#include "platform/config_layout.h"

#include "platform/text.h"

namespace platform {

ConfigSessionLines ReadConfigSessionLines(TextLines& config) {
  ConfigSessionLines lines;
  lines.dropFile = config.ReadLine();
  lines.bbsName = config.ReadLine();
  lines.sysopFirstName = config.ReadLine();
  lines.sysopLastName = config.ReadLine();
  return lines;
}

ConfigGtUserLines ReadConfigGtUserLines(TextLines& config) {
  ConfigGtUserLines lines;
  // Only these two lines check for the end, so a short file leaves the port or node unset instead
  // of failing.
  if (!config.AtEnd()) lines.comPort = config.ReadLine();
  if (!config.AtEnd()) lines.node = config.ReadLine();
  return lines;
}

ConfigGameLines ReadConfigGameLines(TextLines& config) {
  ConfigGameLines lines;
  lines.playsPerDay = config.ReadLine();
  lines.reservedNumber = config.ReadLine();
  lines.minPlays = config.ReadLine();
  return lines;
}

std::string ConfigText(std::string_view line, ValueBlanks blanks) {
  switch (blanks) {
    case ValueBlanks::kEndRemoved:
      return std::string(TrimRight(line));
    case ValueBlanks::kBothEndsRemoved:
      return std::string(Trim(line));
    case ValueBlanks::kKept:
      break;
  }
  return std::string(line);
}

double ConfigNumber(std::string_view line) {
  const std::string_view text = TrimLeft(line);
  // For "  12, 5" the leading blanks go, the text is cut at the comma to "12", and that is handed
  // to LeadingNumber.
  return LeadingNumber(text.substr(0, text.find_first_of(" ,")));
}

}  // namespace platform
