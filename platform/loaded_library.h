// Shared libraries a program loads the first time it needs them, rather than
// at its start: the curses of the sysop's terminal and the league's
// signatures are loaded only by the doors that use them, so that a door
// under a board's "/FD" starts without them and carries none of their
// memory. The build names each library by its soname (QL_*_LIBRARY), so the
// program loads the very version it was built against.
//
// A user keeps the names it needs in a table, each member named and typed
// as the library's header declares it:
//
//   #define SODIUM_NAMES(X) X(sodium_init) X(crypto_sign_detached)
//   QL_LOADED_TABLE(Sodium, SODIUM_NAMES)
//   static const std::optional<Sodium> sodium =
//       platform::LoadTable<Sodium>(QL_SODIUM_LIBRARY, FindAll, why);
#pragma once

#include <optional>
#include <string>

namespace platform {

// A library loaded for the rest of the program (loading it again finds the
// same one); its functions and variables found by name.
class LoadedLibrary {
 public:
  // The library of that soname, or an empty one, with the loader's reason in
  // `why`, when it cannot be loaded.
  static LoadedLibrary Load(const char* soname, std::string& why);

  bool loaded() const { return handle_ != nullptr; }
  const char* soname() const { return soname_; }
  // A function or variable of the library (or of the libraries it needs),
  // typed as its header declares it; nullptr when there is none of that name.
  template <typename T>
  T* Find(const char* name) const {
    return reinterpret_cast<T*>(Address(name));
  }

 private:
  void* Address(const char* name) const;
  void* handle_ = nullptr;
  const char* soname_ = "";
};

// One member of a table: the name, typed as its header declares it.
#define QL_LOADED_MEMBER(name) decltype(&::name) name = nullptr;
// Finds one member of `table` in `library`; false (the name in `why`) when
// the library has none of that name.
#define QL_LOADED_FIND(name) \
  if (!::platform::FindName(library, #name, table.name, why)) return false;
// The table `Table` of the names NAMES(X) lists, and FindAll, which fills it
// from a library (false, the missing name in `why`, when one is missing).
#define QL_LOADED_TABLE(Table, NAMES)                                                     \
  struct Table {                                                                          \
    NAMES(QL_LOADED_MEMBER)                                                               \
  };                                                                                      \
  [[maybe_unused]] bool FindAll(const ::platform::LoadedLibrary& library, Table& table,   \
                                std::string& why) {                                       \
    NAMES(QL_LOADED_FIND)                                                                 \
    return true;                                                                          \
  }

template <typename T>
bool FindName(const LoadedLibrary& library, const char* name, T*& address, std::string& why) {
  address = library.Find<T>(name);
  if (address == nullptr) why = std::string(library.soname()) + " has no " + name;
  return address != nullptr;
}

// The library of `soname` loaded and its table filled by `findAll`; nothing
// (the reason in `why`) when it cannot be loaded or lacks a name.
template <typename Table>
std::optional<Table> LoadTable(const char* soname,
                               bool (*findAll)(const LoadedLibrary&, Table&, std::string&),
                               std::string& why) {
  const LoadedLibrary library = LoadedLibrary::Load(soname, why);
  Table table;
  if (!library.loaded() || !findAll(library, table, why)) return std::nullopt;
  return table;
}

}  // namespace platform
