// Telnet's rules on a raw connection: the fuzzer's bytes are what a caller
// sends after the door's opening. Whatever he sends, the door's answers
// stay within what it gives per option, and a caller left in the middle of
// a command (a subnegotiation never ended, say) is heard again within a
// subnegotiation's length of plain keys.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::TelnetDecoder;
  TelnetDecoder decoder;
  decoder.Opening();
  std::string caller, replies;
  decoder.Push(std::string_view(reinterpret_cast<const char*>(data), size), caller, replies);
  // Each answer is three bytes; each side of each option has its share.
  const std::size_t mostReplies = 3 * 2 * 256 * TelnetDecoder::kAnswersPerOption;
  if (replies.size() > mostReplies || replies.size() % 3 != 0) std::abort();
  // The first key may complete a command left open (IAC WILL, say): one
  // answer at most.
  std::string keys;
  replies.clear();
  decoder.Push(std::string(TelnetDecoder::kSubnegotiationLimit + 2, 'k'), keys, replies);
  if (keys.find('k') == std::string::npos || replies.size() > 3) std::abort();
  return 0;
}
