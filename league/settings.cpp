/*
 * Reads the league settings text into a LeagueSettings in two passes. SettingLines cuts the text
 * into numbered name and value pairs and skips blank and comment lines. Apply then hands each
 * pair, in file order, to the setter that kSettings lists for its name, so a later single setting
 * replaces an earlier one while each Member line adds a board. CheckWhole finally tests what only
 * the whole file can show, such as this board being among the members. Every error is a
 * LeagueError naming the file and, when one line is at fault, its number.
 */
#include "league/settings.h"

#include <algorithm>
#include <charconv>

#include "league/packet.h"
#include "platform/error.h"
#include "platform/file_entries.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"

namespace league {
namespace {

// One "Name = value" line: the name in capitals, the value without the
// blanks around it.
struct SettingLine {
  int number = 0;
  std::string name;
  std::string value;
};

// Cuts spaces, tabs and carriage returns from both ends, and gives "" for a text of nothing else.
// Once a first kept character exists, find_last_not_of cannot fail, so the length is at least 1.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

// The message reads as the file name, "line", the number, then the complaint, so the sysop can go
// straight to the line.
[[noreturn]] void Fail(int line, const std::string& message) {
  throw LeagueError(std::string(kSettingsFile) + " line " + std::to_string(line) + ": " + message);
}

// What some editors put first in a file they save as UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::vector<SettingLine> SettingLines(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<SettingLine> lines;
  platform::TextLines reader{std::string(text)};
  // The number counts every line read, blank and comment lines too, so the number in an error
  // matches what an editor shows.
  for (int number = 1; !reader.AtEnd(); ++number) {
    const std::string line = Trimmed(reader.ReadLine());
    // The test runs after trimming, so indented comments are skipped as well.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) Fail(number, "\"Name = value\" expected");
    // Only the first "=" splits the line, so a value may itself hold "=". The name is upper-cased
    // so that Apply and ValueOf match it against capital names whatever case the file uses.
    lines.push_back({number, platform::UpperCase(Trimmed(line.substr(0, equals))),
                     Trimmed(line.substr(equals + 1))});
  }
  return lines;
}

// The value's whole text as a number from `least` to `most`.
std::optional<int> WholeNumber(std::string_view text, int least, int most) {
  int value = 0;
  // from_chars takes no leading blank or "+" and fails on empty text, so " 3", "+3" and "" give
  // nothing. "3x" yields 3, but end stops short of the text's end, so it is refused too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

// The first blank-separated word of a text, and the rest without its blanks.
std::pair<std::string, std::string> FirstWord(std::string_view text) {
  const std::size_t blank = text.find_first_of(" \t");
  // With no blank, the whole text is the word and the rest is empty. A member line holding only an
  // id therefore has empty key text, which ParsePublicKey refuses.
  if (blank == std::string_view::npos) return {std::string(text), ""};
  return {std::string(text.substr(0, blank)), Trimmed(text.substr(blank))};
}

void SetLeague(LeagueSettings& s, const SettingLine& line) {
  if (!ValidLeagueName(line.value)) {
    Fail(line.number, "the league's name: 1 to 40 characters, no control codes");
  }
  s.league = line.value;
}

void SetBoard(LeagueSettings& s, const SettingLine& line) {
  if (!ValidBoardId(line.value)) {
    Fail(line.number, "a board id: 1 to 24 of A-Z a-z 0-9 : / . @ _ -");
  }
  s.board = line.value;
}

// These three values are stored unchecked; an empty Inbound or Outbound is caught only by
// CheckWhole.
void SetInbound(LeagueSettings& s, const SettingLine& line) { s.inbound = line.value; }
void SetOutbound(LeagueSettings& s, const SettingLine& line) { s.outbound = line.value; }
void SetSecretKey(LeagueSettings& s, const SettingLine& line) { s.secretKey = line.value; }

void SetMinimumPlays(LeagueSettings& s, const SettingLine& line) {
  // With 0, every player with a standing reaches the ranked list in ComputeTable.
  const std::optional<int> plays = WholeNumber(line.value, 0, 999);
  if (!plays) Fail(line.number, "the minimum plays: a number from 0 to 999");
  s.minimumPlays = *plays;
}

// "directory zone": the zone is the last word.
void SetAttach(LeagueSettings& s, const SettingLine& line) {
  // Only the last blank splits, so the directory may itself hold blanks. "/var/spool/ftn/outb 2"
  // gives the directory "/var/spool/ftn/outb" and zone 2, while a value with no blank has no zone
  // and fails.
  const std::size_t blank = line.value.find_last_of(" \t");
  const std::optional<int> zone =
      blank == std::string::npos ? std::nullopt
                                 : WholeNumber(std::string_view(line.value).substr(blank + 1), 1, 32767);
  if (!zone) Fail(line.number, "the outbound directory and its zone, as binkd's domain line has them");
  // blank is a real position here, because the zone is only present when a blank was found.
  s.attach = AttachOutbound{Trimmed(line.value.substr(0, blank)), *zone};
}

// "id key name"
void AddMember(LeagueSettings& s, const SettingLine& line) {
  // The key is the second word and the board name is all the rest, blanks included. "<id> <64
  // digits> My Board" gives the name "My Board".
  const auto [id, rest] = FirstWord(line.value);
  const auto [keyText, name] = FirstWord(rest);
  if (!ValidBoardId(id)) Fail(line.number, "a member's board id: 1 to 24 of A-Z a-z 0-9 : / . @ _ -");
  const std::optional<PublicKey> key = ParsePublicKey(keyText);
  if (!key) Fail(line.number, "a member's public key: 64 hexadecimal digits");
  if (!PlainText(name, kMaxBoardNameBytes)) {
    Fail(line.number, "a member's board name: 1 to 40 characters, no control codes");
  }
  // Ids are compared byte for byte, so two ids differing only in letter case count as two members.
  if (s.FindMember(id)) Fail(line.number, "board " + id + " is a member twice");
  // Two boards with one key could each sign in the other's name.
  const auto sameKey = std::find_if(s.members.begin(), s.members.end(),
                                    [&](const Member& m) { return m.key == *key; });
  if (sameKey != s.members.end()) {
    Fail(line.number, "board " + id + " has the public key of board " + sameKey->id +
                          ": each board has a key of its own");
  }
  // Members keep file order, and FindMember returns the first match.
  s.members.push_back({id, name, *key});
}

using Setter = void (*)(LeagueSettings&, const SettingLine&);
struct SettingName {
  std::string_view name;
  Setter set;
};
// Apply compares against these capital names because SettingLines has already upper-cased each
// name from the file.
constexpr SettingName kSettings[] = {
    {"LEAGUE", SetLeague},       {"BOARD", SetBoard},         {"INBOUND", SetInbound},
    {"OUTBOUND", SetOutbound},   {"SECRETKEY", SetSecretKey}, {"MINIMUMPLAYS", SetMinimumPlays},
    {"ATTACH", SetAttach},       {"MEMBER", AddMember},
};

void Apply(LeagueSettings& s, const SettingLine& line) {
  for (const SettingName& setting : kSettings) {
    // set returns void, so returning its call simply ends the search at the first match.
    if (setting.name == line.name) return setting.set(s, line);
  }
  // An unknown name is an error rather than being passed over.
  Fail(line.number, "\"" + line.name + "\" is no league setting");
}

[[noreturn]] void Missing(const std::string& what) {
  throw LeagueError(std::string(kSettingsFile) + ": " + what);
}

// The settings taken together: everything a packet needs is there, this
// board is a member, and with an attaching outbound every member has an
// address to attach to.
void CheckWhole(const LeagueSettings& s) {
  // Each of these strings is empty only when no line set it. The exception is secretKey, which
  // starts at the default file name, so only an explicit empty value fails it.
  if (s.league.empty()) Missing("no \"League =\" line");
  if (s.board.empty()) Missing("no \"Board =\" line");
  if (s.inbound.empty()) Missing("no \"Inbound =\" line");
  if (s.outbound.empty()) Missing("no \"Outbound =\" line");
  if (s.secretKey.empty()) Missing("an empty \"SecretKey =\" line");
  // This check waits for the whole file because the Board line may come before or after the Member
  // lines.
  if (!s.FindMember(s.board)) Missing("this board (" + s.board + ") is not among the members");
  // Without an Attach line, member ids only need to be valid board ids.
  if (!s.attach) return;
  for (const Member& member : s.members) {
    if (!ParseFtnAddress(member.id)) {
      Missing("files are attached to members by address, and " + member.id + " is none");
    }
  }
}

// Names are compared in the capitals SettingLines gives them, so callers pass capital names. Each
// matching line overwrites fallback, so the last one wins. No setter runs, so the value is not
// checked.
std::string ValueOf(std::string_view text, std::string_view name, std::string fallback) {
  for (const SettingLine& line : SettingLines(text)) {
    if (line.name == name) fallback = line.value;
  }
  return fallback;
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  // Any "@domain" part is dropped before parsing.
  text = text.substr(0, text.find('@'));
  const std::size_t colon = text.find(':');
  const std::size_t slash = text.find('/');
  // Both a colon and a slash must be present, with the colon first.
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) {
    return std::nullopt;
  }
  // The point's dot is searched for only after the slash.
  const std::size_t dot = text.find('.', slash);
  const std::string_view nodeText = text.substr(slash + 1, dot == std::string_view::npos
                                                               ? std::string_view::npos
                                                               : dot - slash - 1);
  // For "2:250/10.1": colon is at 1, slash at 5 and dot at 8, giving zone "2", net "250", node
  // "10" and point "1". Any empty or out-of-range part makes the whole address nothing.
  const auto zone = WholeNumber(text.substr(0, colon), 1, 32767);
  const auto net = WholeNumber(text.substr(colon + 1, slash - colon - 1), 0, 65535);
  const auto node = WholeNumber(nodeText, 0, 65535);
  // An address with no dot has point 0.
  const auto point = dot == std::string_view::npos ? std::optional<int>(0)
                                                   : WholeNumber(text.substr(dot + 1), 0, 65535);
  if (!zone || !net || !node || !point) return std::nullopt;
  return FtnAddress{*zone, *net, *node, *point};
}

const Member* LeagueSettings::FindMember(std::string_view id) const {
  const auto found = std::find_if(members.begin(), members.end(),
                                  [&](const Member& m) { return m.id == id; });
  // The pointer points into members and stays valid only while that vector is not reallocated.
  return found == members.end() ? nullptr : &*found;
}

LeagueSettings ParseSettings(std::string_view text) {
  LeagueSettings settings;
  // Setters run in file order, then the whole-file check, so no setter ever sees a later line.
  for (const SettingLine& line : SettingLines(text)) Apply(settings, line);
  CheckWhole(settings);
  return settings;
}

std::string SecretKeyPathOf(std::string_view text) {
  // When the text has no SecretKey line, the default key file name is returned.
  return ValueOf(text, "SECRETKEY", std::string(kDefaultSecretKeyFile));
}

std::string BoardIdOf(std::string_view text) { return ValueOf(text, "BOARD", ""); }

bool LeagueSettingsPresent() { return platform::FileExists(kSettingsFile); }

LeagueSettings LoadSettings() {
  std::string text;
  try {
    text = platform::ReadWholeFile(kSettingsFile);
  } catch (const platform::RuntimeError& error) {
    // A read failure is rewrapped with the file name. Errors from ParseSettings already carry
    // their own prefix.
    throw LeagueError(std::string(kSettingsFile) + ": " + error.what());
  }
  return ParseSettings(text);
}

}  // namespace league
