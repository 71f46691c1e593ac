#include "engine/scenes/JsonDocument.h"

#include <algorithm>
#include <iterator>

#include "engine/core/MappedFile.h"
#include "engine/core/Str.h"

namespace hr {

using Json = nlohmann::json;

namespace {

// Feeds the parser one character at a time and counts the newlines it has consumed, so that
// every SAX event knows its line. The parser never reads ahead past a key or a '{', so the count
// is exact for the events we record.
class LineCountingIterator {
public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  LineCountingIterator(const char* at, int* newlines) : at_(at), newlines_(newlines) {}
  reference operator*() const { return *at_; }
  LineCountingIterator& operator++() {
    if (*at_ == '\n') ++*newlines_;
    ++at_;
    return *this;
  }
  LineCountingIterator operator++(int) {
    LineCountingIterator before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const LineCountingIterator& a, const LineCountingIterator& b) {
    return a.at_ == b.at_;
  }

private:
  const char* at_;
  int* newlines_;
};

// The message of a parser exception without its "[json.exception...] parse error at line L,
// column C: " preamble: we print our own position.
std::string ParserReason(const std::string& what) {
  std::size_t start = what.find("column ");
  if (start != std::string::npos) start = what.find(": ", start);
  if (start == std::string::npos) start = what.find("] ");
  return start == std::string::npos ? what : what.substr(start + 2);
}

}  // namespace

// Builds the DOM like nlohmann's own SAX DOM builder, and records the line of every key and of
// every '{' and '['.
class JsonLineRecorder {
public:
  JsonLineRecorder(JsonDocument& document, const int& newlines, std::string_view text)
      : document_(document), newlines_(newlines), text_(text) {}

  bool null() { return Add(Json(nullptr)); }
  bool boolean(bool value) { return Add(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return Add(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Add(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return Add(Json(value)); }
  bool string(Json::string_t& value) { return Add(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return Add(Json::binary(std::move(value))); }

  bool start_object(std::size_t) {
    Json* object = Place(Json(Json::value_t::object));
    Mark(object->get_ptr<Json::object_t*>());
    stack_.push_back(object);
    return true;
  }
  bool key(Json::string_t& name) {
    auto& members = stack_.back()->get_ref<Json::object_t&>();
    auto [it, inserted] = members.emplace(std::move(name), Json());
    if (!inserted) {
      failed_ = true;
      error_ = JsonParseError{Line(), 0, "duplicate key \"" + it->first + "\""};
      return false;
    }
    member_ = &it->second;
    Mark(member_);
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Json* array = Place(Json(Json::value_t::array));
    Mark(array->get_ptr<Json::array_t*>());
    stack_.push_back(array);
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    failed_ = true;
    // `position` counts the characters read, the one that stopped the parser included; the end
    // of the input counts as one, so an error there points just past the last character.
    const std::size_t read = std::min(position, text_.size() + 1);
    const std::size_t index = read > 0 ? read - 1 : 0;
    const std::string_view before = text_.substr(0, index);
    const std::size_t lastNewline = before.rfind('\n');
    error_.line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
    error_.column = static_cast<int>(lastNewline == std::string_view::npos ? index + 1
                                                                           : index - lastNewline);
    error_.message = ParserReason(ex.what());
    return false;
  }

  bool Failed() const { return failed_; }
  const JsonParseError& Error() const { return error_; }

private:
  int Line() const { return newlines_ + 1; }
  void Mark(const void* node) { document_.marks_.push_back({node, Line()}); }

  // Puts a value where the parser is: the document root, the end of the open array, or the member
  // whose key came last.
  Json* Place(Json&& value) {
    if (stack_.empty()) {
      document_.root_ = std::move(value);
      return &document_.root_;
    }
    Json* container = stack_.back();
    if (container->is_array()) {
      auto& items = container->get_ref<Json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    *member_ = std::move(value);
    return member_;
  }
  bool Add(Json&& value) {
    Place(std::move(value));
    return true;
  }

  JsonDocument& document_;
  const int& newlines_;
  std::string_view text_;
  std::vector<Json*> stack_;  // open containers; a container never moves while it is open
  Json* member_ = nullptr;    // the slot of the last key
  bool failed_ = false;
  JsonParseError error_;
};

bool JsonDocument::Parse(std::string_view text, JsonDocument& out, JsonParseError& error) {
  out = JsonDocument();
  // The parser takes a NUL byte for the end of the text and would drop what follows in silence.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    const std::string_view before = text.substr(0, nul);
    const std::size_t lastNewline = before.rfind('\n');
    error.line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
    error.column = static_cast<int>(lastNewline == std::string_view::npos ? nul + 1 : nul - lastNewline);
    error.message = "a NUL byte; the file must be text";
    return false;
  }
  int newlines = 0;
  JsonLineRecorder recorder(out, newlines, text);
  const LineCountingIterator first(text.data(), &newlines);
  const LineCountingIterator last(text.data() + text.size(), &newlines);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(first, last, &recorder, Json::input_format_t::json,
                             /*strict=*/true, /*ignore_comments=*/true);
  } catch (const std::exception& ex) {
    // The parser reports through parse_error; this is the guard for anything else it may throw.
    error = JsonParseError{newlines + 1, 0, ex.what()};
    out = JsonDocument();
    return false;
  }
  if (!parsed || recorder.Failed()) {
    error = recorder.Error();
    if (error.message.empty()) error = JsonParseError{newlines + 1, 0, "not valid JSON"};
    out = JsonDocument();
    return false;
  }
  return true;
}

bool JsonDocument::Load(const std::filesystem::path& file, std::string_view name,
                        JsonDocument& out, std::string& error) {
  out = JsonDocument();
  std::string text;
  std::string reason;
  if (!ReadRegularFile(file.string(), kFileLimitBytes, text, reason)) {
    error = Str(name, ": cannot read ", file.string(), ": ", reason);
    return false;
  }
  JsonParseError parseError;
  if (!Parse(text, out, parseError)) {
    error = DescribeParseError(name, parseError);
    return false;
  }
  return true;
}

std::string DescribeParseError(std::string_view file, const JsonParseError& error) {
  std::string text = Str(file, ":", error.line);
  if (error.column > 0) text += Str(":", error.column);
  return text + ": bad JSON: " + error.message;
}

int JsonDocument::LineOf(const Json& value, int fallback) const {
  if (!sorted_) {
    std::sort(marks_.begin(), marks_.end(),
              [](const LineMark& a, const LineMark& b) { return std::less<>()(a.node, b.node); });
    sorted_ = true;
  }
  const auto find = [this](const void* node) {
    const auto it = std::lower_bound(
        marks_.begin(), marks_.end(), node,
        [](const LineMark& mark, const void* key) { return std::less<>()(mark.node, key); });
    return it != marks_.end() && it->node == node ? it->line : 0;
  };
  if (const int line = find(&value)) return line;
  if (value.is_object()) {
    if (const int line = find(value.get_ptr<const Json::object_t*>())) return line;
  } else if (value.is_array()) {
    if (const int line = find(value.get_ptr<const Json::array_t*>())) return line;
  }
  return fallback;
}

}  // namespace hr
