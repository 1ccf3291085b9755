// The dictionary file read from the fuzzer's bytes, and a word looked up in
// it (the first three bytes, as a round's words are three letters).
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "game/dictionary.h"
#include "platform/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzz::Text(data, size);
  const std::string word = bytes.substr(0, 3);
  fuzz::Expecting([&] {
    platform::TextLines items(bytes.substr(word.size()));
    game::Dictionary dictionary;
    dictionary.AppendItems(items);
    dictionary.Accepts(word);
    dictionary.Accepts("CAT");
  });
  return 0;
}
