#include "platform/text_lines.h"

#include "platform/error.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace platform {

namespace {

constexpr char kCtrlZ = 26;

bool IsLineEndAt(const std::string& text, std::size_t pos) {
  return pos < text.size() && (text[pos] == '\r' || text[pos] == '\n');
}

}  // namespace

TextLines::TextLines(std::string text, TextEnd end) : text_(std::move(text)) {
  if (end == TextEnd::kAtLastByte) return;
  const std::size_t ctrlZ = text_.find(kCtrlZ);
  if (ctrlZ != std::string::npos) text_.resize(ctrlZ);
}

bool TextLines::AtEnd() const { return pos_ >= text_.size(); }

// Moves past a line end (CR, CR LF or LF) at the current position, if any.
static void SkipLineEnd(const std::string& text, std::size_t& pos) {
  if (pos < text.size() && text[pos] == '\r') {
    ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  } else if (pos < text.size() && text[pos] == '\n') {
    ++pos;
  }
}

// Moves past the separator that ends an item: everything up to the next
// comma or line end, and that comma or line end.
static void SkipItemEnd(const std::string& text, std::size_t& pos) {
  while (pos < text.size() && text[pos] != ',' && !IsLineEndAt(text, pos)) ++pos;
  if (pos < text.size() && text[pos] == ',') {
    ++pos;
  } else {
    SkipLineEnd(text, pos);
  }
}

static void SkipBlanks(const std::string& text, std::size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
}

std::string TextLines::ReadLine() {
  std::string lineEnd;
  return ReadLine(lineEnd);
}

std::string TextLines::ReadLine(std::string& lineEnd) {
  if (AtEnd()) throw RuntimeError(errc::kInputPastEnd);
  std::size_t end = pos_;
  while (end < text_.size() && !IsLineEndAt(text_, end)) ++end;
  std::string line = text_.substr(pos_, end - pos_);
  pos_ = end;
  SkipLineEnd(text_, pos_);
  lineEnd = text_.substr(end, pos_ - end);
  return line;
}

std::string TextLines::ReadItem() {
  if (AtEnd()) throw RuntimeError(errc::kInputPastEnd);
  SkipBlanks(text_, pos_);
  std::string item;
  if (pos_ < text_.size() && text_[pos_] == '"') {
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"' && !IsLineEndAt(text_, pos_)) {
      item += text_[pos_++];
    }
    if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
  } else {
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEndAt(text_, pos_)) {
      item += text_[pos_++];
    }
  }
  SkipItemEnd(text_, pos_);
  return item;
}

double TextLines::ReadNumber() {
  if (AtEnd()) throw RuntimeError(errc::kInputPastEnd);
  SkipBlanks(text_, pos_);
  std::string item;
  if (pos_ < text_.size() && text_[pos_] == '"') {
    // A quoted item is passed over whole; its characters start with the
    // quote, so it holds no leading number.
    item = '"' + ReadItem();
    return LeadingNumber(item);
  }
  while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ' ' &&
         !IsLineEndAt(text_, pos_)) {
    item += text_[pos_++];
  }
  SkipBlanks(text_, pos_);
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
  } else {
    SkipLineEnd(text_, pos_);
  }
  return LeadingNumber(item);
}

TextFileReader::TextFileReader(std::string_view path) : TextLines(ReadWholeFile(path)) {}

std::string CrLfLines(std::span<const std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
}  // namespace platform
