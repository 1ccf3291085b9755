/*
 * Finds a node's flow file and busy flag in a BinkleyTerm-style outbound, and appends a path to
 * the flow file while the node's flag is held. AttachFile creates the flag as a new file holding
 * this process's number and gives up if that fails, and BusyFlag deletes the flag when the scope
 * ends. RemoveStaleBusyFlag clears a flag whose recorded process has ended, so a later AttachFile
 * can go ahead.
 */
#include "league/bso.h"

#include <cstdio>

#include "platform/error.h"
#include "platform/file_entries.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"

namespace league {
namespace {

std::string Hex(int value, int digits) {
  char text[16];
  // The value is padded to at least `digits` lower-case hex digits: net 5020 with 4 digits gives
  // "139c".
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

// The directory of a zone's nodes.
std::string ZoneDirectory(const AttachOutbound& outbound, int zone) {
  if (zone == outbound.zone) return outbound.directory;
  // Zone 2 under an outbound whose own zone is 1 gives "<outbound>.002".
  return outbound.directory + "." + Hex(zone, 3);
}

// Takes the busy flag down when the scope ends.
class BusyFlag {
 public:
  explicit BusyFlag(std::string path) : path_(std::move(path)) {}
  ~BusyFlag() {
    try {
      platform::DeleteFile(path_);
    } catch (const platform::RuntimeError&) {
      // Gone already: nothing stays up.
    }
  }
  // With copying deleted, only one object ever deletes a given flag.
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  std::string path_;
};

// The process a busy flag's text names: its number on the first line, with
// nothing else there; nothing for any other text (an empty flag).
std::optional<int> FlagProcess(std::string_view text) {
  const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  const std::string_view number = platform::Trim(line);
  // Nine digits at most keeps std::stoi within the range of int.
  if (number.empty() || number.size() > 9 ||
      number.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::stoi(std::string(number));
}

}  // namespace

FlowFiles FlowFilesOf(const AttachOutbound& outbound, const FtnAddress& node) {
  std::string directory = ZoneDirectory(outbound, node.zone);
  std::string base = Hex(node.net, 4) + Hex(node.node, 4);
  // For a point, the node's base names a ".pnt" directory, and the flow file is named after the
  // point: point 3 gives "00000003.flo".
  if (node.point != 0) {
    directory += "/" + base + ".pnt";
    base = "0000" + Hex(node.point, 4);
  }
  return {directory, directory + "/" + base + ".flo", directory + "/" + base + ".bsy"};
}

bool FlowListsFile(std::string_view flowText, std::string_view path) {
  platform::TextLines lines{std::string(flowText)};
  while (!lines.AtEnd()) {
    const std::string text = lines.ReadLine();
    std::string_view line = text;
    if (line.starts_with('^') || line.starts_with('#')) line.remove_prefix(1);
    if (line == path) return true;
  }
  return false;
}

bool AttachFile(const AttachOutbound& outbound, const FtnAddress& node,
                std::string_view absolutePath) {
  const FlowFiles files = FlowFilesOf(outbound, node);
  if (!platform::FileExists(outbound.directory)) {
    throw LeagueError("the mailer's outbound " + outbound.directory + " (Attach =) is missing");
  }
  platform::MakeDirectory(ZoneDirectory(outbound, node.zone));
  platform::MakeDirectory(files.directory);
  const std::string flagText = std::to_string(platform::OwnProcessId()) + "\n";
  // BusyFlag is made only after the flag has been created here, so it never deletes a flag that
  // another process raised.
  if (!platform::CreateNewFile(files.busy, flagText, platform::NewFileAccess::kShared)) return false;
  BusyFlag flag(files.busy);
  const std::string flow =
      platform::FileExists(files.flow) ? platform::ReadWholeFile(files.flow) : std::string();
  // Already listed: nothing is written, and the flag still comes down on return.
  if (FlowListsFile(flow, absolutePath)) return true;
  // A last line without a line feed gets a CRLF first, so the new path does not join it.
  const bool lineOpen = !flow.empty() && flow.back() != '\n';
  platform::AppendToFile(files.flow, (lineOpen ? "\r\n" : "") + std::string(absolutePath) + "\r\n");
  return true;
}

std::optional<int> RemoveStaleBusyFlag(const AttachOutbound& outbound, const FtnAddress& node) {
  const FlowFiles files = FlowFilesOf(outbound, node);
  if (!platform::IsRegularFile(files.busy)) return std::nullopt;
  const std::optional<int> pid = FlagProcess(platform::ReadWholeFile(files.busy));
  if (!pid || !platform::ProcessEnded(*pid)) return std::nullopt;
  platform::DeleteFile(files.busy);
  return pid;
}

}  // namespace league
