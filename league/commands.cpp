/*
 * Connects the league to the door's command words and rounds. LEAGUE and LEAGUE ABOVE run one
 * exchange with the timed event's lock patience and turn its report, or its failure, into text and
 * an exit status. Failures are also written to the league's log. JOIN reads the board's key file,
 * or makes one, and prints the members-list line from the settings, the key and the door config's
 * board-name line. ExchangeAfterRound runs the same exchange quietly and only logs what fails.
 */
#include "league/commands.h"

#include "league/exchange.h"
#include "league/league_bulletin.h"
#include "league/settings.h"
#include "league/signing.h"
#include "platform/config_layout.h"
#include "platform/error.h"
#include "platform/file_entries.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"

namespace league {
namespace {

// The empty suffix is for exactly one, so the text reads "1 packet" but "0 packets" and "2
// packets".
const char* Plural(std::size_t count) { return count == 1 ? "" : "s"; }

std::string ExchangeText(const LeagueSettings& settings, const ExchangeReport& report) {
  std::string text = "League \"" + settings.league + "\", board " + settings.board + ":\n";
  // An empty name means WriteOwnPacket returned early because the door's month is no longer kept,
  // so only the inbound side ran.
  if (report.written.empty()) {
    text += "  no packet written: the door's files hold a month the league no longer keeps\n";
  } else {
    text += "  wrote " + report.written + " (" + report.month.Text() + ", " +
            std::to_string(report.players) + " player" + Plural(report.players) + ", packet " +
            std::to_string(report.sequence) + ")\n";
  }
  text += "  took " + std::to_string(report.taken) + " packet" + Plural(report.taken) + ", " +
          std::to_string(report.duplicates) + " taken before, rejected " +
          std::to_string(report.rejected);
  // The log is named only when something was rejected, since CountVerdict writes one log line per
  // rejected file.
  text += report.rejected > 0 ? " (the reasons are in " + std::string(kLogFile) + ")\n" : "\n";
  for (const std::string& busy : report.busy) {
    text += "  not attached to " + busy + " (its mailer session is on): the next exchange does it\n";
  }
  return text;
}

// A run-time error of an exchange (the settings are read already): the
// door's files, the league's lock.
std::string ExchangeFault(const platform::RuntimeError& error) {
  return std::string("the league's exchange: ") + error.what();
}

// Every exchange failure is logged and answered with exit status 1.
WordAnswer Failure(const platform::Clock& clock, const std::string& message) {
  LogLine(clock, message);
  return {"qlexor: " + message + "\n", 1};
}

WordAnswer RunExchangeWord(const platform::Clock& clock, platform::EventWait& wait,
                           std::uint64_t numberAbove) {
  if (!LeagueSettingsPresent()) {
    return {"qlexor: no league here: " + std::string(kSettingsFile) +
                " is missing in the door directory\n",
            1};
  }
  // LeagueLockBusy derives from LeagueError, so it lands in the first handler.
  // LeagueLockInterrupted derives from platform::HangupWhileWaiting, so its handler must stay
  // above that one or it would get the door's-lock message.
  try {
    const LeagueSettings settings = LoadSettings();
    return {ExchangeText(settings, Exchange(clock, wait, settings,
                                            {.lockPatience = kEventLockPatience,
                                             .numberAbove = numberAbove})),
            0};
  } catch (const LeagueError& error) {
    return Failure(clock, error.what());
  } catch (const platform::RuntimeError& error) {
    return Failure(clock, ExchangeFault(error));
  } catch (const LeagueLockInterrupted&) {
    return Failure(clock, "stopped by a signal while waiting for the league's lock " +
                              std::string(kLockFile) + ": nothing was exchanged");
  } catch (const platform::HangupWhileWaiting&) {
    return Failure(clock, "stopped by a signal while waiting for the door's lock: nothing was exchanged");
  }
}

// "LEAGUE ABOVE <packet number>": the way out for a board whose clock was
// once ahead and whose QLEAGUE.DAT was lost since, so that the other boards
// reject its packets as not newer than one they took: its packets are
// numbered above that one from now on.
constexpr std::string_view kAboveWords = "LEAGUE ABOVE";
constexpr std::size_t kPacketNumberDigits = 14;  // YYYYMMDDhhmmss
constexpr std::string_view kAboveUsage =
    "qlexor: LEAGUE ABOVE wants the number of one of this board's packets, as the other "
    "boards' logs name it (\"not newer than packet 20260316040002\"): up to 14 digits\n";

// The packet number of a word of up to 14 digits, above 0.
std::optional<std::uint64_t> PacketNumber(std::string_view word) {
  if (word.empty() || word.size() > kPacketNumberDigits ||
      word.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  // At most 14 digits is below 10^14, which is far under the uint64 range, so stoull cannot
  // overflow here.
  const std::uint64_t number = std::stoull(std::string(word));
  // 0 is ExchangeOptions' value for "no such number", so it cannot be asked for.
  if (number == 0) return std::nullopt;
  return number;
}

// Line `number` of a text file, "" when it has none.
std::string LineOf(std::string_view path, int number) {
  if (!platform::FileReadable(path)) return "";
  platform::TextFileReader reader(path);
  std::string line;
  for (int i = 0; i < number && !reader.AtEnd(); ++i) line = reader.ReadLine();
  return line;
}

// The board's key: the one in the key file, or a new one put there, readable
// by its owner only.
std::pair<SecretKey, bool> BoardKey(const std::string& path) {
  // KeyFileFault returns "" for a regular or missing file. A directory or device at the path is
  // refused before anything is created.
  if (const std::string fault = KeyFileFault(path); !fault.empty()) {
    throw LeagueError(path + " is " + fault + ": move it away, or name another file with SecretKey =");
  }
  if (!platform::FileExists(path)) {
    SecretKey key = SecretKey::Generate();
    // When CreateNewFile returns false, no key is returned from here. The code falls through and
    // reads whatever key file is at the path, and `made` stays false.
    if (platform::CreateNewFile(path, key.FileText(), platform::NewFileAccess::kOwnerOnly)) {
      return {std::move(key), true};
    }
  }
  std::optional<SecretKey> key = SecretKey::FromFileText(platform::ReadWholeFile(path));
  if (!key) throw LeagueError(path + " holds no key; move it away and join again");
  return {std::move(*key), false};
}

WordAnswer RunJoinWord() {
  try {
    const std::string settings =
        LeagueSettingsPresent() ? platform::ReadWholeFile(kSettingsFile) : std::string();
    const std::string path = SecretKeyPathOf(settings);
    // `made` is true only when this call wrote the key file, and that choice decides which of the
    // two texts below is printed.
    const auto [key, made] = BoardKey(path);
    std::string board = BoardIdOf(settings);
    const int nameLine = platform::LineNumber(platform::ConfigLine::kBbsName);
    // The name is passed through ShownText with the league's board-name limit; an empty result
    // prints a placeholder instead.
    std::string name = ShownText(LineOf(platform::kConfigFileName, nameLine), kMaxBoardNameBytes);
    std::string text = made ? "Made this board's league keys. The secret key is " + path +
                                  ", readable by its owner only:\nkeep it, and keep it to yourself.\n"
                            : "This board's keys are made already; the secret key is " + path + ".\n";
    // Here this is only a warning. The exchange's LoadSecretKey refuses a key that others may
    // read.
    if (platform::OpenToOthers(path)) {
      text += "It may be read by others, and the league will not use it so: chmod 600 " + path + "\n";
    }
    text += "Send this line to the league's coordinator:\n\n  Member = " +
            (board.empty() ? std::string("<board id>") : board) + " " + PublicKeyText(key.Public()) +
            " " + (name.empty() ? std::string("<board name>") : name) + "\n";
    return {text, 0};
  } catch (const LeagueError& error) {
    return {"qlexor: " + std::string(error.what()) + "\n", 1};
  } catch (const platform::RuntimeError& error) {
    return {"qlexor: the board's keys: " + std::string(error.what()) + "\n", 1};
  }
}

}  // namespace

std::optional<WordAnswer> AnswerLeagueWord(std::string_view commandWord,
                                           const platform::Clock& clock,
                                           platform::EventWait& wait) {
  if (commandWord == "LEAGUE") return RunExchangeWord(clock, wait, 0);
  // This matches "LEAGUE ABOVE" alone or followed by a space. "LEAGUE ABOVEX" matches neither test
  // and falls through to nullopt. "LEAGUE ABOVE" alone trims to an empty word and gets the usage
  // text.
  if (commandWord == kAboveWords || commandWord.starts_with(std::string(kAboveWords) + " ")) {
    const std::optional<std::uint64_t> number =
        PacketNumber(platform::Trim(commandWord.substr(kAboveWords.size())));
    // A bad number answers with the usage text, writes no log line and runs no exchange.
    if (!number) return WordAnswer{std::string(kAboveUsage), 1};
    return RunExchangeWord(clock, wait, *number);
  }
  if (commandWord == "JOIN") return RunJoinWord();
  return std::nullopt;
}

// This uses the round's one-second patience. LeagueLockBusy is caught as a LeagueError and logged.
// A hang-up, including LeagueLockInterrupted, is not caught here and reaches the caller.
void ExchangeAfterRound(const platform::Clock& clock, platform::EventWait& wait) {
  if (!LeagueSettingsPresent()) return;
  try {
    Exchange(clock, wait, LoadSettings(), {.lockPatience = kRoundLockPatience});
  } catch (const LeagueError& error) {
    LogLine(clock, error.what());
  } catch (const platform::RuntimeError& error) {
    LogLine(clock, ExchangeFault(error));
  }
}

// Returns the bulletin's file name rather than its contents. A league whose first exchange has not
// yet written the bulletin gives nothing.
std::optional<std::string> BulletinForCallers() {
  if (!LeagueSettingsPresent() || !platform::FileExists(kColourBulletin)) return std::nullopt;
  return std::string(kColourBulletin);
}

}  // namespace league
