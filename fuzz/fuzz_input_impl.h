// The templates of fuzz_input.h.
#pragma once

#include "dropfiles/drop_file_kinds.h"
#include "platform/error.h"

namespace fuzz {

template <typename Reader>
void Expecting(Reader reader) {
  try {
    reader();
  } catch (const platform::RuntimeError&) {
  } catch (const dropfiles::SessionRefused&) {
  }
}

}  // namespace fuzz
