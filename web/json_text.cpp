/*
 * Builds JSON text by hand, as ready strings that the callers nest inside each other. Strings are
 * escaped byte by byte, and PC text is first turned into UTF-8. Objects and arrays take their
 * values already laid out, so the innermost values are made first and handed up with the indent of
 * their level.
 */
#include "web/json_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/cp437.h"

namespace web {
namespace {

std::string UnicodeEscape(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04x", byte);
  return text;
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Items sit two blanks deeper than the close: with indent 2 and items a and b, the text is "{",
// then "    a," and "    b", then "  }", on four lines; no items give "{}".
std::string Lines(const std::vector<std::string>& items, char open, char close, int indent) {
  if (items.empty()) return std::string{open, close};
  std::string text(1, open);
  for (std::size_t i = 0; i < items.size(); ++i) {
    text += "\n" + Blanks(indent + 2) + items[i] + (i + 1 < items.size() ? "," : "");
  }
  return text + "\n" + Blanks(indent) + close;
}

std::string MemberText(const std::pair<std::string, std::string>& member) {
  return JsonString(member.first) + ": " + member.second;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string text = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"') {
      text += "\\\"";
    } else if (c == '\\') {
      text += "\\\\";
    } else if (byte < 0x20 || byte == 0x7f || c == '<' || c == '>' || c == '&') {
      text += UnicodeEscape(byte);
    } else {
      text += c;
    }
  }
  return text + "\"";
}

std::string JsonPcString(std::string_view pcText) {
  std::string utf8;
  for (const char c : pcText) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Below 128 a character is itself (a control code stays one, for
    // JsonString to escape); above, its PC letter or line.
    if (byte < 0x80) {
      utf8 += c;
    } else {
      platform::AppendUtf8(utf8, platform::Cp437ToUnicode(byte));
    }
  }
  return JsonString(utf8);
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "0";
  // Whole values under 1e15 in size print as integers (100.0 gives "100"); others go to %.15g
  // (12.5 gives "12.5").
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<std::int64_t>(value));
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

std::string JsonInlineObject(const JsonMembers& members) {
  std::string text = "{";
  for (std::size_t i = 0; i < members.size(); ++i) {
    text += (i == 0 ? "" : ", ") + MemberText(members[i]);
  }
  return text + "}";
}

std::string JsonObject(const JsonMembers& members, int indent) {
  std::vector<std::string> lines;
  for (const auto& member : members) lines.push_back(MemberText(member));
  return Lines(lines, '{', '}', indent);
}

std::string JsonArray(const std::vector<std::string>& elements, int indent) {
  return Lines(elements, '[', ']', indent);
}

}  // namespace web
