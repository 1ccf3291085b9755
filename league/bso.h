// File attaches through a BinkleyTerm-style outbound (BSO), the spool of
// FTN mailers such as binkd: a node's flow file "NNNNnnnn.flo" (net and node
// in hexadecimal) lists the files to send it, one path a line; the zone of
// the outbound's own directory is its default, another zone Z has the
// directory "<outbound>.ZZZ", a point P of a node the flow file
// "NNNNnnnn.pnt/0000PPPP.flo". While a mailer is in a session with a node,
// the node's busy flag ("NNNNnnnn.bsy" beside the flow file) is up, and
// nobody else touches its flow file; the door raises it too while it writes.
// A flag holds the number of the process that raised it (as binkd's do), so
// that one left by a process that was killed can be told from a live one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "league/settings.h"

namespace league {

struct FlowFiles {
  std::string directory;  // where the flow file and the busy flag are
  std::string flow;
  std::string busy;
};

FlowFiles FlowFilesOf(const AttachOutbound& outbound, const FtnAddress& node);

// True when a flow file's text lists the path to be sent (as it is, or to
// be deleted "^" or truncated "#" once sent; a line "~" was sent already).
bool FlowListsFile(std::string_view flowText, std::string_view path);

// Lists the file in the node's flow file unless it is listed there already.
// False when the node is busy: the file was not attached. The door's own
// flag is up only while it writes, and comes down however the scope ends
// (a hang-up signal only notes the hang-up, see platform/signals.h).
bool AttachFile(const AttachOutbound& outbound, const FtnAddress& node,
                std::string_view absolutePath);

// A busy flag of the node whose process no longer runs on this host is
// stale: it is removed, and the number of that process given back. Nothing
// when no flag is up, or it names no process (an empty flag), or its process
// runs.
std::optional<int> RemoveStaleBusyFlag(const AttachOutbound& outbound, const FtnAddress& node);

}  // namespace league
