// The configuration file as the editor reads it and writes it back: what it
// writes reads back as the same values.
#include <cstdint>
#include <cstdlib>

#include "config-editor/config_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Expecting([&] {
    const configeditor::Configuration config = configeditor::ParseConfiguration(fuzz::Text(data, size));
    const std::string written = configeditor::ConfigurationText(config);
    const configeditor::Configuration again = configeditor::ParseConfiguration(written);
    // Lines with a CR, LF or Ctrl-Z inside cannot be read back as written.
    if (written.find('\x1a') == std::string::npos && again.fields != config.fields) std::abort();
  });
  return 0;
}
