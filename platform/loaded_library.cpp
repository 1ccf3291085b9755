/*
 * Opens a shared library by soname with dlopen and finds its names with dlsym; a library that
 * failed to load gives nullptr for any name.
 */
#include "platform/loaded_library.h"

#include <dlfcn.h>

namespace platform {

LoadedLibrary LoadedLibrary::Load(const char* soname, std::string& why) {
  LoadedLibrary library;
  library.soname_ = soname;
  library.handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library.handle_ == nullptr) {
    const char* error = dlerror();
    // When dlerror gives no message, the soname itself stands as the reason.
    why = error != nullptr ? error : soname;
  }
  return library;
}

void* LoadedLibrary::Address(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

}  // namespace platform
