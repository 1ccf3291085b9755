// The key decoder fed the fuzzer's bytes one at a time, the escape delay
// passing wherever a byte 0xFF stands; every key taken out as it comes.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::KeyDecoder decoder;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      decoder.Flush();
    } else {
      decoder.Push(data[i]);
    }
    while (decoder.Next()) {
    }
  }
  decoder.Flush();
  while (decoder.Next()) {
  }
  return 0;
}
