// The pieces of a JSON text: strings, numbers, and objects and arrays laid
// out one member or element to a line, so that a person can read the file
// and a program can parse it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

// A JSON string of UTF-8 text. Besides what JSON requires (quote,
// backslash, control characters), "<", ">" and "&" are written as \u
// escapes, so that the text may stand inside a web page's own script.
std::string JsonString(std::string_view utf8);
// A JSON string of PC text (code page 437).
std::string JsonPcString(std::string_view pcText);
// A whole number as an integer, anything else in its shortest exact form;
// a value that is no number (infinite) as 0.
std::string JsonNumber(double value);

using JsonMembers = std::vector<std::pair<std::string, std::string>>;  // name, JSON text

// {"name": value, ...} on one line.
std::string JsonInlineObject(const JsonMembers& members);
// An object with a member to a line, indented by `indent` blanks; the
// values already laid out for the level below.
std::string JsonObject(const JsonMembers& members, int indent);
// An array with an element to a line; "[]" when empty.
std::string JsonArray(const std::vector<std::string>& elements, int indent);

}  // namespace web
