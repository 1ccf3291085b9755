// The dictionary: the sysop's word file read once per run into one text,
// "/" before every item, and the word check as a substring search of it.
#pragma once

#include <string>
#include <string_view>

#include "game/game_screen.h"
#include "platform/text_lines.h"

namespace game {

inline constexpr std::string_view kDictionaryFile = "QLEXOR.Dic";

class Dictionary {
 public:
  bool Empty() const { return text_.empty(); }
  const std::string& Text() const { return text_; }

  // Appends "/" and each item of the file's text. At least one item is
  // read, so a text that holds nothing at all is run-time error 62.
  // Items are kept as written (case included); an empty line is an empty
  // item. There is no bound on the length of the whole text.
  void AppendItems(platform::TextLines& items);

  // True when the word stands anywhere in the text, case-sensitively.
  bool Accepts(std::string_view word) const;

 private:
  std::string text_;
};

// Loads "QLEXOR.Dic" when the dictionary is still empty, with a notice box
// over the board while it reads. A missing file is run-time error 53.
void LoadDictionary(GameScreen& screen, Dictionary& dictionary);

}  // namespace game
